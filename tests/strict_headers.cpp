// Compiled, never run: every member of the stream classes instantiated for
// several item types under the strict warnings a consumer may use, of the
// record classes for several field types, and of the patterns that answer
// with sequences. An explicit instantiation names the class in its own
// namespace.
#include <string>

#include "copying.hpp"
#include "inplacesummation.hpp"
#include "partitioning.hpp"
#include "recordenumerator.hpp"
#include "recordwriting.hpp"
#include "streamenumerator.hpp"
#include "streamerror.hpp"
#include "writing.hpp"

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
template class faktorialis::Copying<int>;
template class faktorialis::Copying<char, char, std::string>;
template class faktorialis::Partitioning<std::string>;
template class faktorialis::Writing<int>;
template class faktorialis::Writing<double>;
template class faktorialis::Writing<std::string>;
template class faktorialis::InPlaceSummation<std::string, std::string>;
template class faktorialis::RecordWriting<std::string, int, double, bool, char, unsigned long long>;
