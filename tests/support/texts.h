#pragma once
// What a shown text is written in.

#include <string>

namespace texts {

// Whether any character is CJK (or a full-width mark): in UTF-8 each is three bytes led by 0xE3
// to 0xEF, a byte no Latin text has.
bool hasCjk(const std::string& utf8);

} // namespace texts
