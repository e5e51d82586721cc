#include "engine/assets/SpriteSheet.h"

#include "engine/assets/FileSystem.h"
#include "engine/core/Log.h"

#include <climits>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

using nlohmann::json;

std::optional<int> pixelValue(const json& value) {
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
    for (const auto& [name, entry] : frames->items()) {
        auto rect = name.empty() ? std::nullopt : frameRect(entry);
        if (!rect) {
            logf("sprite sheet '%s': frame '%s' skipped: needs \"rect\": [x, y, w, h] with "
                 "x, y >= 0 and w, h > 0",
                 sheetName.c_str(), name.c_str());
            ++sheet.skipped;
            continue;
        }
        sheet.frames.push_back({name, *rect});
    }
    return sheet;
}

std::optional<SpriteSheet> readSpriteSheet(const std::string& sheetName) {
    std::string path = files::assetPath(sheetName);
    if (path.empty())
        return std::nullopt;
    auto bytes = files::readFile(path);
    if (!bytes)
        return std::nullopt;
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    auto sheet = parseSpriteSheet(text, sheetName);
    if (!sheet)
        return std::nullopt;
    std::size_t slash = sheetName.rfind('/');
    if (slash != std::string::npos)
        sheet->texture = sheetName.substr(0, slash + 1) + sheet->texture;
    return sheet;
}

} // namespace engine
