#pragma once
// Stand-ins for the few standard library pieces an older library lacks: the WebAssembly
// toolchain's libc++ 13 has no std::bit_cast and no floating-point std::to_chars/from_chars.
// Where the library has them they are used as they are, so the text a native build writes is
// exactly the library's; the stand-ins write the same text (tests hold them to the library).

#include <charconv>
#include <version>

#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif

namespace engine::compat {

template <class To, class From> constexpr To bitCast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

// The stand-ins, built everywhere so that a native test can compare them with the library.
namespace fallback {
// The shortest text that reads back as `value`, in the form std::to_chars(first, last, value)
// picks: fixed or scientific, whichever is shorter (fixed on a tie).
std::to_chars_result toChars(char* first, char* last, float value);
// std::from_chars's general format: an optional '-', digits with an optional point and
// exponent, or inf/infinity/nan; no leading space, no '+', no hexadecimal.
std::from_chars_result fromChars(const char* first, const char* last, float& value);
std::from_chars_result fromChars(const char* first, const char* last, double& value);
} // namespace fallback

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
inline std::to_chars_result toChars(char* first, char* last, float value) {
    return std::to_chars(first, last, value);
}
inline std::from_chars_result fromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}
inline std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}
#else
using fallback::fromChars;
using fallback::toChars;
#endif

} // namespace engine::compat
