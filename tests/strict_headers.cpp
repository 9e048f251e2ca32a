// Compiled, never run: every member of the stream classes instantiated for
// several item types under the strict warnings a consumer may use, and of
// the record classes for several field types. An explicit instantiation
// names the class in its own namespace.
#include <string>

#include "recordenumerator.hpp"
#include "streamenumerator.hpp"
#include "streamerror.hpp"

template class faktorialis::StreamEnumerator<int>;
template class faktorialis::StreamEnumerator<unsigned>;
template class faktorialis::StreamEnumerator<long long>;
template class faktorialis::StreamEnumerator<double>;
template class faktorialis::StreamEnumerator<char>;
template class faktorialis::StreamEnumerator<bool>;
template class faktorialis::StreamEnumerator<std::string>;
template class faktorialis::StreamEnumerator<float>;
template class faktorialis::StreamEnumerator<long double>;
template class faktorialis::StreamEnumerator<unsigned char>;
template class faktorialis::StreamEnumerator<short>;
template class faktorialis::detail::ItemReader<unsigned long long>;
template class faktorialis::RecordEnumerator<std::string, int, double>;
template class faktorialis::RecordEnumerator<char, bool, unsigned>;
