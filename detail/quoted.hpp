/// @file
/// @brief quoted(): a text as the framework's error messages show it, in
/// double quotes, cut after 40 bytes, every byte outside printable ASCII as
/// `\xNN`.
///
/// @code
/// // faktorialis::detail::quoted("a\tb") == "\"a\\x09b\""
/// @endcode
///
/// So nothing in the text is invisible (control characters, each byte of a
/// UTF-8 byte order mark or no-break space) and a message stays on one line;
/// the cut never splits such an escape, and a cut text ends in `"...`.
#ifndef FAKTORIALIS_DETAIL_QUOTED_HPP
#define FAKTORIALIS_DETAIL_QUOTED_HPP

#if __cplusplus < 201703L
#error "faktorialis needs C++17 or later (-std=c++17)"
#else

#include <cstddef>
#include <string>

namespace faktorialis::detail {

/// `text` in double quotes, cut after 40 bytes, bytes outside printable
/// ASCII as `\xNN`.
inline std::string quoted(const std::string& text)
{
    const std::size_t shown = 40;
    const auto hexDigit = [](unsigned d) {
        return static_cast<char>(d < 10 ? '0' + d : 'a' + (d - 10));
    };
    std::string q = "\"";
    for (std::size_t i = 0; i < text.size() && i < shown; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte >= 0x7f) {
            q += "\\x";
            q += hexDigit(byte / 16U);
            q += hexDigit(byte % 16U);
        } else {
            q += text[i];
        }
    }
    q += text.size() > shown ? "\"..." : "\"";
    return q;
}

}  // namespace faktorialis::detail

#endif  // C++17
#endif
