// One script line: parsed to a command or an error, never both, and every number it yields is
// finite (a touch point or a frame count the game can use as it is).

#include "engine/platform/ScriptCommand.h"
#include "fuzz_target.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    auto line = engine::parseScriptLine({reinterpret_cast<const char*>(data), size});
    if (line.command && !line.error.empty())
        std::abort();
    if (line.command && !(std::isfinite(line.command->point.x) &&
                          std::isfinite(line.command->point.y) && line.command->frames >= 0))
        std::abort();
    return 0;
}
