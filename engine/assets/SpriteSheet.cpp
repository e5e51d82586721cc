/*
 * Turns a sheet's JSON text into a list of frames with checked rectangles. readSpriteSheet finds
 * and reads the file, hands its bytes to parseSpriteSheet and then puts the sheet's folder before
 * the texture name. parseSpriteSheet runs an entry through frameRect first and readTrim second,
 * since the trim is measured against the rectangle. A fault in the document's outer shape rejects
 * the whole sheet, while a fault in one entry drops that entry and raises the skipped count.
 */
#include "engine/assets/SpriteSheet.h"

#include "engine/assets/FileSystem.h"
#include "engine/core/Log.h"

#include <climits>
#include <nlohmann/json.hpp>
#include <utility>

namespace engine {

namespace {

using nlohmann::json;

std::optional<int> pixelValue(const json& value) {
    // Unsigned goes first because is_number_integer is also true for unsigned values: read as
    // int64_t, 18446744073709551615 would become -1 and pass the range test. A float such as 4.0
    // matches neither branch and yields nothing.
    if (value.is_number_unsigned()) {
        auto v = value.get<uint64_t>();
        return v <= INT_MAX ? std::optional<int>(static_cast<int>(v)) : std::nullopt;
    }
    if (value.is_number_integer()) {
        auto v = value.get<int64_t>();
        return v >= INT_MIN && v <= INT_MAX ? std::optional<int>(static_cast<int>(v))
                                            : std::nullopt;
    }
    return std::nullopt;
}

// A pair of non-negative pixel values, as "sourceSize" and "offset" are.
std::optional<std::pair<int, int>> pixelPair(const json& entry, const char* key) {
    auto pair = entry.find(key);
    if (pair == entry.end() || !pair->is_array() || pair->size() != 2)
        return std::nullopt;
    auto first = pixelValue((*pair)[0]), second = pixelValue((*pair)[1]);
    if (!first || !second || *first < 0 || *second < 0)
        return std::nullopt;
    return std::pair{*first, *second};
}

// The whole frame's size and the trimmed box's place in it, both or neither; the box must lie
// inside the frame.
bool readTrim(const json& entry, SheetFrame& frame) {
    // Defaults for a whole frame: rect [0, 0, 32, 16] with neither key gives a 32x16 source at
    // offset 0, so trimmed() is false.
    frame.sourceWidth = frame.rect.width;
    frame.sourceHeight = frame.rect.height;
    bool hasSize = entry.contains("sourceSize"), hasOffset = entry.contains("offset");
    if (!hasSize && !hasOffset)
        return true;
    auto size = pixelPair(entry, "sourceSize");
    auto offset = pixelPair(entry, "offset");
    if (!size || !offset)
        return false;
    frame.sourceWidth = size->first;
    frame.sourceHeight = size->second;
    frame.offsetX = offset->first;
    frame.offsetY = offset->second;
    // Widened before adding, as both terms may be near INT_MAX and an int sum could overflow.
    // Offset 4 with width 20 fits a source width of 24, but not 23.
    return static_cast<long long>(frame.offsetX) + frame.rect.width <= frame.sourceWidth &&
           static_cast<long long>(frame.offsetY) + frame.rect.height <= frame.sourceHeight;
}

std::optional<PixelRect> frameRect(const json& entry) {
    if (!entry.is_object())
        return std::nullopt;
    auto rect = entry.find("rect");
    if (rect == entry.end() || !rect->is_array() || rect->size() != 4)
        return std::nullopt;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        auto component = pixelValue((*rect)[i]);
        if (!component)
            return std::nullopt;
        v[i] = *component;
    }
    if (v[0] < 0 || v[1] < 0 || v[2] <= 0 || v[3] <= 0)
        return std::nullopt;
    return PixelRect{v[0], v[1], v[2], v[3]};
}

} // namespace

std::optional<SpriteSheet> parseSpriteSheet(std::string_view text, const std::string& sheetName) {
    // Without exceptions a syntax error comes back as a discarded value, so that is tested before
    // anything is looked up.
    json document = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) {
        logf("sprite sheet '%s': not valid JSON", sheetName.c_str());
        return std::nullopt;
    }
    if (!document.is_object()) {
        logf("sprite sheet '%s': not a JSON object", sheetName.c_str());
        return std::nullopt;
    }
    auto texture = document.find("texture");
    // The type test must precede get_ref, which throws when the value is not a string.
    if (texture == document.end() || !texture->is_string() ||
        texture->get_ref<const std::string&>().empty()) {
        logf("sprite sheet '%s': no \"texture\" name", sheetName.c_str());
        return std::nullopt;
    }
    auto frames = document.find("frames");
    if (frames == document.end() || !frames->is_object()) {
        logf("sprite sheet '%s': no \"frames\" object", sheetName.c_str());
        return std::nullopt;
    }

    SpriteSheet sheet;
    sheet.texture = texture->get<std::string>();
    // The default json type keeps object keys sorted, so frames follow name order, not file order.
    for (const auto& [name, entry] : frames->items()) {
        auto rect = name.empty() ? std::nullopt : frameRect(entry);
        if (!rect) {
            logf("sprite sheet '%s': frame '%s' skipped: needs \"rect\": [x, y, w, h] with "
                 "x, y >= 0 and w, h > 0",
                 sheetName.c_str(), name.c_str());
            ++sheet.skipped;
            continue;
        }
        SheetFrame frame{name, *rect};
        if (!readTrim(entry, frame)) {
            logf("sprite sheet '%s': frame '%s' skipped: \"sourceSize\": [w, h] and "
                 "\"offset\": [x, y] must come together and hold the rect inside the frame",
                 sheetName.c_str(), name.c_str());
            ++sheet.skipped;
            continue;
        }
        sheet.frames.push_back(std::move(frame));
    }
    return sheet;
}

std::optional<SpriteSheet> readSpriteSheet(const std::string& sheetName) {
    std::string path = file_system::assetPath(sheetName);
    if (path.empty())
        return std::nullopt;
    auto bytes = file_system::readFile(path, file_system::kMaxTextAssetBytes);
    if (!bytes)
        return std::nullopt;
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    auto sheet = parseSpriteSheet(text, sheetName);
    if (!sheet)
        return std::nullopt;
    // The slash is kept: "ui/icons.json" naming "icons.png" gives "ui/icons.png". A sheet name
    // without a slash leaves the texture name as it is.
    std::size_t slash = sheetName.rfind('/');
    if (slash != std::string::npos)
        sheet->texture = sheetName.substr(0, slash + 1) + sheet->texture;
    return sheet;
}

} // namespace engine
