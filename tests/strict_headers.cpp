// Compiled, never run: every member of the stream classes instantiated for
// several item types under the strict warnings a consumer may use, and of
// the record classes for several field types.
#include <string>

#include "recordenumerator.hpp"
#include "streamenumerator.hpp"
#include "streamerror.hpp"

template class StreamEnumerator<int>;
template class StreamEnumerator<unsigned>;
template class StreamEnumerator<long long>;
template class StreamEnumerator<double>;
template class StreamEnumerator<char>;
template class StreamEnumerator<bool>;
template class StreamEnumerator<std::string>;
template class StreamEnumerator<float>;
template class StreamEnumerator<long double>;
template class StreamEnumerator<unsigned char>;
template class StreamEnumerator<short>;
template class ItemReader<unsigned long long>;
template class RecordEnumerator<std::string, int, double>;
template class RecordEnumerator<char, bool, unsigned>;
