// Compiled, never run: every member of the stream classes instantiated for
// several item types under the strict warnings a consumer may use.
#include <string>

#include "streamenumerator.hpp"
#include "streamerror.hpp"

template class StreamEnumerator<int>;
template class StreamEnumerator<unsigned>;
template class StreamEnumerator<long long>;
template class StreamEnumerator<double>;
template class StreamEnumerator<char>;
template class StreamEnumerator<bool>;
template class StreamEnumerator<std::string>;
