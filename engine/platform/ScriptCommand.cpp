#include "engine/platform/ScriptCommand.h"

#include "engine/core/StdCompat.h"

#include <charconv>
#include <cmath>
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

bool toCount(std::string_view word, long long& out) {
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size() && out >= 0;
}

ScriptLine fail(std::string why) {
    return {std::nullopt, std::move(why)};
}

ScriptLine ok(ScriptCommand command) {
    return {std::move(command), {}};
}

} // namespace

ScriptLine parseScriptLine(std::string_view line) {
    auto w = words(line);
    if (w.empty())
        return {};
    using Kind = ScriptCommand::Kind;
    std::string_view name = w[0];
    std::size_t args = w.size() - 1;
    auto wrongCount = [&](const char* expected) {
        return fail(std::string(name) + " takes " + expected);
    };

    if (name == "wait") {
        double seconds = 0;
        if (args != 1)
            return wrongCount("one number of seconds");
        // The upper bound keeps the frame count inside a 64-bit integer.
        if (!toNumber(w[1], seconds) || seconds < 0 || seconds * kScriptFramesPerSecond > 1e18)
            return fail("wait: '" + std::string(w[1]) +
                        "' is not a non-negative number of seconds");
        return ok({Kind::Frames, std::llround(seconds * kScriptFramesPerSecond), {}, {}});
    }
    if (name == "frames") {
        long long n = 0;
        if (args != 1)
            return wrongCount("one whole number");
        if (!toCount(w[1], n))
            return fail("frames: '" + std::string(w[1]) + "' is not a non-negative whole number");
        return ok({Kind::Frames, n, {}, {}});
    }
    static constexpr std::pair<std::string_view, Kind> pointCommands[] = {
        {"tap", Kind::Tap}, {"down", Kind::Down}, {"move", Kind::Move}, {"up", Kind::Up}};
    for (auto [word, kind] : pointCommands) {
        if (name != word)
            continue;
        double x = 0, y = 0;
        if (args != 2)
            return wrongCount("two numbers X Y");
        if (!toNumber(w[1], x) || !toNumber(w[2], y))
            return fail(std::string(name) + ": X and Y must be numbers");
        return ok({kind, 0, {static_cast<float>(x), static_cast<float>(y)}, {}});
    }
    if (name == "key") {
        if (args != 1 || w[1] != "back")
            return fail("key takes one key name: back");
        return ok({Kind::KeyBack, 0, {}, {}});
    }
    if (name == "shot") {
        if (args != 1)
            return wrongCount("one file name");
        return ok({Kind::Shot, 0, {}, std::string(w[1])});
    }
    static constexpr std::pair<std::string_view, Kind> bareCommands[] = {
        {"background", Kind::Background},
        {"foreground", Kind::Foreground},
        {"dump", Kind::Dump},
        {"quit", Kind::Quit}};
    for (auto [word, kind] : bareCommands) {
        if (name != word)
            continue;
        if (args != 0)
            return wrongCount("no arguments");
        return ok({kind, 0, {}, {}});
    }
    return fail("unknown command '" + std::string(name) + "'");
}

} // namespace engine
