/*
 * Looks for CJK by UTF-8 lead bytes, without decoding characters.
 */
#include "texts.h"

namespace texts {

bool hasCjk(const std::string& utf8) {
    // Unsigned, because as negative chars these bytes would fail the comparison.
    for (unsigned char c : utf8)
        if (c >= 0xE3 && c <= 0xEF)
            return true;
    return false;
}

} // namespace texts
