// The store file decoder: any bytes decode to values or to an error, and what decodes encodes
// back to a file that decodes to the same values.

#include "engine/assets/StoreFormat.h"
#include "fuzz_target.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {
constexpr std::string_view kMagic = "huemind-store"; // the game's
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto values = engine::decodeStore(text, kMagic, error);
    if (!values)
        return 0;
    std::string again;
    auto decoded = engine::decodeStore(engine::encodeStore(*values, kMagic), kMagic, again);
    if (!decoded || decoded->size() != values->size())
        std::abort();
    for (const auto& [key, value] : *values) {
        auto found = decoded->find(key);
        // Bit for bit, but any NaN may come back as any NaN.
        bool same = found != decoded->end() &&
                    (std::isnan(value) ? std::isnan(found->second)
                                       : std::memcmp(&found->second, &value, sizeof value) == 0);
        if (!same)
            std::abort();
    }
    return 0;
}
