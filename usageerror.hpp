/// @file
/// @brief UsageError: what the framework throws where a program breaks a
/// documented precondition that can be checked cheaply.
///
/// @class faktorialis::UsageError
/// A UsageError is a fault of the program, not of its data: it is a
/// std::logic_error, no Error (error.hpp), and its what() begins with
/// `faktorialis: `. RecordEnumerator throws it for columns by name that
/// don't name each field once, Copying and Partitioning for a hook that took
/// their container's room away during the run. A run() without an
/// enumerator throws the value Procedure::MISSING_ENUMERATOR instead, as it
/// always has.
///
/// @code
/// #include "recordenumerator.hpp"
/// std::istringstream in("name,score\n");
/// std::string why;
/// try {
///     RecordEnumerator<std::string, int> enor(in, ',', {"name"});
/// } catch (const faktorialis::UsageError& e) {
///     why = e.what();
/// }
/// const bool said = why == "faktorialis: RecordEnumerator: 1 columns named for 2 fields";
/// // said == true
/// @endcode
///
/// Cost: that of std::logic_error, and only when thrown.
#ifndef FAKTORIALIS_USAGEERROR_HPP
#define FAKTORIALIS_USAGEERROR_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <stdexcept>
#include <string>

namespace faktorialis {

/// A call that breaks a documented precondition.
class UsageError : public std::logic_error {
public:
    /// The error whose what() is `faktorialis: ` and `words`.
    explicit UsageError(const std::string& words) : std::logic_error("faktorialis: " + words) {}
};

}  // namespace faktorialis

#ifndef FAKTORIALIS_NO_GLOBAL_NAMES
using faktorialis::UsageError;
#endif

#endif  // C++17
#endif
