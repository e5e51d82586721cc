#include "engine/core/StdCompat.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine::compat::fallback {

namespace {

// A decimal number: digits (no leading or trailing zeros) times ten to the power of `exponent`,
// the position of the first digit (1.5 is "15" with exponent 0).
struct Decimal {
    std::string digits;
    int exponent = 0;
};

bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// `mantissa` × 10^`scale`, normalised.
Decimal decimal(uint64_t mantissa, int scale) {
    std::string digits = std::to_string(mantissa);
    Decimal d{digits, scale + static_cast<int>(digits.size()) - 1};
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

bool readsBackAs(const Decimal& d, float value) {
    std::string text = d.digits + "e" + std::to_string(d.exponent - int(d.digits.size()) + 1);
    return sameBits(std::strtof(text.c_str(), nullptr), value);
}

long double distance(const Decimal& d, float value) {
    long double number = std::strtold(
        (d.digits + "e" + std::to_string(d.exponent - int(d.digits.size()) + 1)).c_str(), nullptr);
    return std::fabs(number - static_cast<long double>(value));
}

// The shortest digits that read back as `value` (finite, positive); of several, the closest.
// The correctly rounded digits of each length are tried first; when the gap below the value is
// narrower than the one above (a power of two), the next digits up may read back where they do
// not, so both neighbours are tried too.
Decimal shortest(float value) {
    for (int precision = 1; precision <= 9; ++precision) {
        char text[48];
        std::snprintf(text, sizeof text, "%.*e", precision - 1, static_cast<double>(value));
        uint64_t mantissa = 0;
        const char* p = text;
        for (; *p && *p != 'e'; ++p)
            if (*p >= '0' && *p <= '9')
                mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
        int scale = std::atoi(p + 1) - (precision - 1);
        Decimal best;
        bool found = false;
        for (uint64_t candidate : {mantissa, mantissa + 1, mantissa - 1}) {
            if (candidate == 0)
                continue;
            Decimal d = decimal(candidate, scale);
            if (!readsBackAs(d, value))
                continue;
            if (!found || distance(d, value) < distance(best, value))
                best = d;
            found = true;
        }
        if (found)
            return best;
    }
    return decimal(0, 0); // not reached: nine digits always read back
}

std::string scientific(const Decimal& d) {
    std::string text(1, d.digits[0]);
    if (d.digits.size() > 1)
        text += "." + d.digits.substr(1);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+',
                  std::abs(d.exponent));
    return text + exponent;
}

// Whole numbers are written with all their digits, exactly, as printf's "%.0f" does.
std::string fixed(const Decimal& d, float value) {
    int count = static_cast<int>(d.digits.size());
    if (d.exponent >= count - 1) {
        char text[64];
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
        return text;
    }
    if (d.exponent >= 0)
        return d.digits.substr(0, d.exponent + 1) + "." + d.digits.substr(d.exponent + 1);
    return "0." + std::string(-d.exponent - 1, '0') + d.digits;
}

std::to_chars_result put(char* first, char* last, const std::string& text) {
    if (last - first < static_cast<std::ptrdiff_t>(text.size()))
        return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

bool matchesWord(const char* p, const char* last, const char* word) {
    std::size_t n = std::strlen(word);
    if (last - p < static_cast<std::ptrdiff_t>(n))
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if ((p[i] | 0x20) != word[i])
            return false;
    return true;
}

// The end of the longest prefix in from_chars's general format, or `first` when there is none.
const char* scanNumber(const char* first, const char* last) {
    const char* p = first;
    if (p < last && *p == '-')
        ++p;
    if (matchesWord(p, last, "infinity"))
        return p + 8;
    if (matchesWord(p, last, "inf"))
        return p + 3;
    if (matchesWord(p, last, "nan")) {
        p += 3;
        const char* q = p;
        if (q < last && *q == '(') {
            ++q;
            while (q < last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_'))
                ++q;
            if (q < last && *q == ')')
                return q + 1;
        }
        return p;
    }
    bool digits = false;
    while (p < last && *p >= '0' && *p <= '9')
        ++p, digits = true;
    if (p < last && *p == '.') {
        ++p;
        while (p < last && *p >= '0' && *p <= '9')
            ++p, digits = true;
    }
    if (!digits)
        return first;
    if (p < last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < last && (*q == '+' || *q == '-'))
            ++q;
        if (q < last && *q >= '0' && *q <= '9') {
            while (q < last && *q >= '0' && *q <= '9')
                ++q;
            p = q;
        }
    }
    return p;
}

template <class T, class Parse>
std::from_chars_result parse(const char* first, const char* last, T& value, Parse convert) {
    const char* end = scanNumber(first, last);
    if (end == first)
        return {first, std::errc::invalid_argument};
    std::string text(first, end);
    errno = 0;
    T number = convert(text.c_str());
    // Too large, or too small to be anything but zero; a subnormal result is kept.
    if (errno == ERANGE && (std::isinf(number) || number == 0))
        return {end, std::errc::result_out_of_range};
    value = number;
    return {end, std::errc()};
}

} // namespace

std::to_chars_result toChars(char* first, char* last, float value) {
    std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value))
        return put(first, last, sign + "nan");
    if (std::isinf(value))
        return put(first, last, sign + "inf");
    if (value == 0)
        return put(first, last, sign + "0");
    float magnitude = std::fabs(value);
    Decimal d = shortest(magnitude);
    std::string asFixed = fixed(d, magnitude);
    std::string asScientific = scientific(d);
    return put(first, last,
               sign + (asFixed.size() <= asScientific.size() ? asFixed : asScientific));
}

std::from_chars_result fromChars(const char* first, const char* last, float& value) {
    return parse(first, last, value, [](const char* text) { return std::strtof(text, nullptr); });
}

std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return parse(first, last, value, [](const char* text) { return std::strtod(text, nullptr); });
}

} // namespace engine::compat::fallback
