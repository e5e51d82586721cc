#include "engine/platform/ScriptCommand.h"

#include "engine/core/StdCompat.h"
#include "engine/input/KeyNames.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace engine {

namespace {

std::vector<std::string_view> words(std::string_view line) {
    if (auto hash = line.find('#'); hash != std::string_view::npos)
        line = line.substr(0, hash);
    std::vector<std::string_view> out;
    constexpr std::string_view space = " \t\r\n\v\f";
    std::size_t i = 0;
    while ((i = line.find_first_not_of(space, i)) != std::string_view::npos) {
        std::size_t end = line.find_first_of(space, i);
        if (end == std::string_view::npos)
            end = line.size();
        out.push_back(line.substr(i, end - i));
        i = end;
    }
    return out;
}

bool toNumber(std::string_view word, double& out) {
    auto [end, ec] = compat::fromChars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size() && std::isfinite(out);
}

// Touch points are floats: a number beyond their range would become infinite.
bool toCoordinate(std::string_view word, float& out) {
    double value = 0;
    if (!toNumber(word, value) || std::fabs(value) > FLT_MAX)
        return false;
    out = static_cast<float>(value);
    return true;
}

bool toCount(std::string_view word, long long& out) {
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size() && out >= 0;
}

ScriptLine fail(std::string why) {
    return {std::nullopt, std::move(why)};
}

// A word of the line as a message quotes it: a runaway line must not become a runaway message.
std::string quoted(std::string_view word) {
    return "'" + scriptExcerpt(word) + "'";
}

ScriptLine ok(ScriptCommand command) {
    return {std::move(command), {}};
}

using Kind = ScriptCommand::Kind;
using Words = std::vector<std::string_view>;

ScriptLine wrongCount(const Words& w, const char* expected) {
    return fail(quoted(w[0]) + " takes " + expected);
}

// wait S: round(S x 60) frames; the upper bound keeps the count inside a 64-bit integer.
ScriptLine parseWait(const Words& w, Kind) {
    double seconds = 0;
    if (w.size() != 2)
        return wrongCount(w, "one number of seconds");
    if (!toNumber(w[1], seconds) || seconds < 0 || seconds * kScriptFramesPerSecond > 1e18)
        return fail("wait: " + quoted(w[1]) + " is not a non-negative number of seconds");
    return ok({Kind::Frames, std::llround(seconds * kScriptFramesPerSecond), {}, {}});
}

// frames N: a whole, non-negative count.
ScriptLine parseFrames(const Words& w, Kind) {
    long long n = 0;
    if (w.size() != 2)
        return wrongCount(w, "one whole number");
    if (!toCount(w[1], n))
        return fail("frames: " + quoted(w[1]) + " is not a non-negative whole number");
    return ok({Kind::Frames, n, {}, {}});
}

// tap, down, move, up: a design point X Y.
ScriptLine parsePoint(const Words& w, Kind kind) {
    float x = 0, y = 0;
    if (w.size() != 3)
        return wrongCount(w, "two numbers X Y");
    if (!toCoordinate(w[1], x) || !toCoordinate(w[2], y))
        return fail(std::string(w[0]) + ": X and Y must be numbers within the range of a float");
    return ok({kind, 0, {x, y}, {}});
}

// key NAME: one of the names in engine/input/KeyNames.h.
ScriptLine parseKey(const Words& w, Kind) {
    std::optional<KeyCode> key;
    if (w.size() == 2)
        key = key_names::find(w[1]);
    if (!key)
        return fail("key takes one key name: " + key_names::list());
    ScriptCommand command{Kind::Key, 0, {}, {}};
    command.key = *key;
    return ok(std::move(command));
}

// shot FILE.
ScriptLine parseShot(const Words& w, Kind) {
    if (w.size() != 2)
        return wrongCount(w, "one file name");
    return ok({Kind::Shot, 0, {}, std::string(w[1])});
}

// resize W H: the surface's new pixel size, each side as large as a window may be (X11's
// largest), so that a script can do what a window can; the frame follows only within the
// engine's limits, as for a window.
ScriptLine parseResize(const Words& w, Kind) {
    if (w.size() != 3)
        return wrongCount(w, "two whole numbers W H");
    constexpr long long kMostSide = 65535;
    long long width = 0, height = 0;
    if (!toCount(w[1], width) || !toCount(w[2], height) || width < 1 || height < 1 ||
        width > kMostSide || height > kMostSide)
        return fail("resize: W and H must be whole numbers from 1 to " + std::to_string(kMostSide));
    ScriptCommand command{Kind::Resize, 0, {}, {}};
    command.width = static_cast<int>(width);
    command.height = static_cast<int>(height);
    return ok(std::move(command));
}

// background, foreground, dump, quit: no arguments.
ScriptLine parseBare(const Words& w, Kind kind) {
    if (w.size() != 1)
        return wrongCount(w, "no arguments");
    return ok({kind, 0, {}, {}});
}

struct CommandSyntax {
    std::string_view name;
    Kind kind;
    ScriptLine (*parse)(const Words&, Kind);
};

constexpr CommandSyntax kCommands[] = {
    {"wait", Kind::Frames, parseWait},
    {"frames", Kind::Frames, parseFrames},
    {"tap", Kind::Tap, parsePoint},
    {"down", Kind::Down, parsePoint},
    {"move", Kind::Move, parsePoint},
    {"up", Kind::Up, parsePoint},
    {"key", Kind::Key, parseKey},
    {"shot", Kind::Shot, parseShot},
    {"resize", Kind::Resize, parseResize},
    {"background", Kind::Background, parseBare},
    {"foreground", Kind::Foreground, parseBare},
    {"dump", Kind::Dump, parseBare},
    {"quit", Kind::Quit, parseBare},
};

} // namespace

ScriptLine parseScriptLine(std::string_view line) {
    Words w = words(line);
    if (w.empty())
        return {}; // blank or a comment
    for (const CommandSyntax& command : kCommands)
        if (w[0] == command.name)
            return command.parse(w, command.kind);
    return fail("unknown command " + quoted(w[0]));
}

std::string scriptExcerpt(std::string_view text) {
    constexpr std::size_t kLength = 40;
    std::size_t cut = std::min(text.size(), kLength);
    // Cut before a UTF-8 continuation byte would split a character.
    while (cut < text.size() && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    std::string excerpt(text.substr(0, cut));
    for (char& c : excerpt) // control bytes would act on the terminal that shows the message
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    if (cut < text.size())
        excerpt += "... (" + std::to_string(text.size()) + " bytes)";
    return excerpt;
}

} // namespace engine
