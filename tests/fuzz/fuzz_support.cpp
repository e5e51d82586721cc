/*
 * Silences the engine's log; the static flag installs the sink once.
 */
#include "engine/core/Log.h"
#include "fuzz_target.h"

void silenceEngineLog() {
    static bool silenced = false;
    if (!silenced)
        engine::setLogSink([](std::string_view) {});
    silenced = true;
}
