/// @file
/// @brief Error: the base of the errors the framework throws where the data
/// or a stream fails, StreamError and OrderError.
///
/// @class faktorialis::Error
/// One handler catches every failure of the data and of the streams, each
/// with a what() that says where and why: a StreamError (streamerror.hpp)
/// from a reader or a writer, an OrderError (ordererror.hpp) from a merge.
/// Errors of the program itself, a call that breaks a documented
/// precondition, are no Error but a UsageError (usageerror.hpp), a
/// std::logic_error; a run() without an enumerator throws the value
/// Procedure::MISSING_ENUMERATOR, which is no exception class at all.
///
/// @code
/// #include "streamenumerator.hpp"
/// std::istringstream in("4 x");
/// StreamEnumerator<int> enor(in);
/// std::string why;
/// try {
///     for (enor.first(); !enor.end(); enor.next()) {
///         use(enor.current());
///     }
/// } catch (const faktorialis::Error& e) {
///     why = e.what();
/// }
/// const bool said = why == "line 1, item 2: \"x\" is malformed";
/// // said == true
/// @endcode
///
/// To add an error of your own to the family, derive from Error, or from
/// StreamError or OrderError to be caught with them. Cost: that of
/// std::runtime_error: the message is held once, copies share it.
#ifndef FAKTORIALIS_ERROR_HPP
#define FAKTORIALIS_ERROR_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <stdexcept>
#include <string>

namespace faktorialis {

/// A failure of the data or of a stream, which what() describes.
class Error : public std::runtime_error {
public:
    /// The error whose what() is `what`.
    explicit Error(const std::string& what) : std::runtime_error(what) {}

protected:
    /// Puts `words` and a comma before what() (`left source, line 3, ...`),
    /// for an error rethrown by whoever knows more of where it happened.
    void prefix(const std::string& words)
    {
        std::runtime_error::operator=(std::runtime_error(words + ", " + what()));
    }
};

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::Error;
#endif

#endif  // C++17
#endif
