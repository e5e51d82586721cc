/*
 * Converts a map of float values to checksummed text and back. encodeStore writes the header and
 * the entries in the map's key order, then a checksum over all of that. decodeStore checks in turn
 * the final line break, the checksum, the header and the entries, and returns at the first failure
 * with error set, so a caller gets the whole store or nothing.
 */
#include "engine/assets/StoreFormat.h"

#include "engine/core/StdCompat.h"

#include <charconv>
#include <cinttypes>
#include <cstdint>
#include <cstdio>

namespace engine {

namespace {

// The format's version, after the application's magic word on the first line.
constexpr std::string_view kVersion = "1";
// Must match the literal in checksumLine, or decodeStore would refuse what encodeStore wrote.
constexpr std::string_view kChecksumPrefix = "checksum ";

std::string headerLine(std::string_view magic) {
    std::string line(magic);
    line += ' ';
    line += kVersion;
    return line;
}

uint64_t fnv1a64(std::string_view bytes) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    // Unsigned, so bytes above 0x7f are not sign-extended into the hash's upper bits.
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string checksumLine(std::string_view body) {
    char line[48];
    std::snprintf(line, sizeof line, "checksum %016" PRIx64 "\n", fnv1a64(body));
    return line;
}

// One "value key" line without its line break.
bool decodeEntry(std::string_view line, StoreValues& values) {
    // The first space splits the line, so a key may hold spaces: "0.5 my key" gives 0.5 and "my
    // key".
    std::size_t space = line.find(' ');
    if (space == std::string_view::npos)
        return false;
    std::string_view key = line.substr(space + 1);
    if (!isValidStoreKey(key))
        return false;
    float value = 0;
    const char* end = line.data() + space;
    auto [stop, ec] = compat::fromChars(line.data(), end, value);
    if (ec != std::errc() || stop != end)
        return false;
    values[std::string(key)] = value;
    return true;
}

} // namespace

bool isValidStoreKey(std::string_view key) {
    return !key.empty() && key.find('\n') == std::string_view::npos;
}

std::string encodeStore(const StoreValues& values, std::string_view magic) {
    std::string text = headerLine(magic);
    text += '\n';
    for (const auto& [key, value] : values) {
        char number[64];
        auto result = compat::toChars(number, number + sizeof number, value);
        text.append(number, result.ptr);
        text += ' ';
        text += key;
        text += '\n';
    }
    text += checksumLine(text);
    return text;
}

std::optional<StoreValues> decodeStore(std::string_view text, std::string_view magic,
                                       std::string& error) {
    if (text.empty() || text.back() != '\n') {
        error = "the file is empty or cut short";
        return std::nullopt;
    }
    // Starts before the final line break to find the one that precedes the last line. For a lone
    // line break size() - 2 wraps to npos, the search finds index 0 and the last line is empty, so
    // the prefix test fails.
    std::size_t lastLine = text.rfind('\n', text.size() - 2);
    lastLine = lastLine == std::string_view::npos ? 0 : lastLine + 1;
    std::string_view body = text.substr(0, lastLine);
    if (!text.substr(lastLine).starts_with(kChecksumPrefix)) {
        error = "the checksum line is missing";
        return std::nullopt;
    }
    if (text.substr(lastLine) != checksumLine(body)) {
        error = "the checksum does not match";
        return std::nullopt;
    }
    // An empty body leaves the header empty too, which cannot equal headerLine, so headerEnd + 1
    // is not reached with npos.
    std::size_t headerEnd = body.find('\n');
    std::string_view header = body.substr(0, headerEnd);
    if (header != headerLine(magic)) {
        bool ours = header.starts_with(magic) && header.substr(magic.size()).starts_with(' ');
        error = ours ? "unsupported version" : "not a store file";
        return std::nullopt;
    }
    StoreValues values;
    for (std::size_t start = headerEnd + 1; start < body.size();) {
        // body ends with a line break, so one is found for each entry.
        std::size_t end = body.find('\n', start);
        if (!decodeEntry(body.substr(start, end - start), values)) {
            error = "malformed entry";
            return std::nullopt;
        }
        start = end + 1;
    }
    return values;
}

} // namespace engine
