/// @file
/// @brief isBlank(): the blanks that cut tokens and records, those of the "C"
/// locale whatever the stream's locale says.
///
/// @class faktorialis::detail::Blank
/// @code
/// using faktorialis::detail::isBlank;
/// const bool tab = isBlank('\t');
/// const bool nbsp = isBlank('\xa0');                 // no-break space
/// // tab == true, nbsp == false
/// @endcode
///
/// The blanks are space, `\t`, `\n`, `\v`, `\f` and `\r`. Blank is the same
/// test as a function object, for the scans of StreamReader. Cost: two
/// comparisons.
#ifndef FAKTORIALIS_DETAIL_BLANK_HPP
#define FAKTORIALIS_DETAIL_BLANK_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

namespace faktorialis::detail {

/// Whether `c` is a blank of the "C" locale: space, tab, line feed, vertical
/// tab, form feed or carriage return.
constexpr bool isBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

/// isBlank() as a function object.
struct Blank {
    /// isBlank(c).
    constexpr bool operator()(char c) const { return isBlank(c); }
};

}  // namespace faktorialis::detail

#endif  // C++17
#endif
