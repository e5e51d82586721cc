#include "engine/platform/Dump.h"

#include "engine/app/Director.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {
// A label's text is not ours to trust: a broken UTF-8 sequence is replaced, not thrown over.
std::string text(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
} // namespace

std::string dumpLine(const Director& director) {
    nlohmann::json stack = nlohmann::json::array();
    for (const auto& scene : director.getSceneStack())
        stack.push_back(scene->typeName());
    // Written by hand so the keys keep the documented order; the values are JSON's own.
    std::string line = "{\"frame\": ";
    line += text(director.getFrameCount());
    line += ", \"time\": " + text(director.getTime());
    line += ", \"transitioning\": " + text(director.isTransitioning());
    line += ", \"stack\": " + text(stack);
    line += ", \"scene\": " + text(describeTree(director.getRunningScene())) + "}";
    return line;
}

} // namespace engine
