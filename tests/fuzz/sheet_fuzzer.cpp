// The sprite sheet description: any text parses to frames or to nothing.

#include "engine/assets/SpriteSheet.h"
#include "fuzz_target.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    silenceEngineLog();
    engine::parseSpriteSheet({reinterpret_cast<const char*>(data), size}, "fuzz.plist");
    return 0;
}
