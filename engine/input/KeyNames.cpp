/*
 * Looks up key codes by name and joins the names into one line, both from the same constant table,
 * so an entry added there is found and listed alike.
 */
#include "engine/input/KeyNames.h"

namespace engine::key_names {

namespace {

struct Named {
    std::string_view name;
    KeyCode key;
};

constexpr Named kKeys[] = {
    {"back", KeyCode::Back},   {"tab", KeyCode::Tab},       {"shift+tab", KeyCode::BackTab},
    {"left", KeyCode::Left},   {"right", KeyCode::Right},   {"up", KeyCode::Up},
    {"down", KeyCode::Down},   {"pageup", KeyCode::PageUp}, {"pagedown", KeyCode::PageDown},
    {"home", KeyCode::Home},   {"end", KeyCode::End},       {"enter", KeyCode::Enter},
    {"space", KeyCode::Space}, {"1", KeyCode::Digit1},      {"2", KeyCode::Digit2},
    {"3", KeyCode::Digit3},    {"4", KeyCode::Digit4},      {"5", KeyCode::Digit5},
    {"d", KeyCode::D},
};

} // namespace

// The comparison is exact, so "Tab" finds nothing while "tab" does.
std::optional<KeyCode> find(std::string_view name) {
    for (const Named& named : kKeys)
        if (named.name == name)
            return named.key;
    return std::nullopt;
}

std::string list() {
    std::string out;
    for (const Named& named : kKeys) {
        // The separator goes before each name but the first, leaving no comma at either end.
        if (!out.empty())
            out += ", ";
        out += named.name;
    }
    return out;
}

} // namespace engine::key_names
