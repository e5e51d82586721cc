#pragma once
// The text form of the key-value store: a line of the application's magic word and the format's
// version, one "value key" line per entry and a checksum line, so that a truncated or damaged
// file, or someone else's, is recognised instead of half-read.
//
//   <magic> 1
//   0.5 TIME_SETTING_PIC_RMEBER_KEY
//   checksum 89abcdef01234567
//
// Values are the shortest decimal text that reads back as the same float; the checksum is
// FNV-1a 64 over every byte before the checksum line.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using StoreValues = std::map<std::string, float>;

// Keys are any non-empty text without a line break.
bool isValidStoreKey(std::string_view key);

std::string encodeStore(const StoreValues& values, std::string_view magic);
// Nothing when the text is not a complete, undamaged store of this magic; `error` then says what
// is wrong.
std::optional<StoreValues> decodeStore(std::string_view text, std::string_view magic,
                                       std::string& error);

} // namespace engine
