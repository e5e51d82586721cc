/*
 * Turns the argument list into either an Options value or one error message, and picks the message
 * locale through a lookup the caller supplies. Parsing is a single pass from left to right that
 * stops at the first bad argument, so a failure hands back no half-filled options. Nothing here
 * prints or exits: help and version are only flags for the caller to act on.
 */
#include "engine/platform/CommandLine.h"

#include <charconv>

namespace engine {

namespace {

// Succeeds only when the digits fill the whole range and the number is in bounds: "12a" stops
// before `last`, and a number too large for int comes back as an error code. `out` may already
// hold a rejected value such as 0, so parseSize reads into locals and sets its results only once
// both sides pass.
bool parseSide(const char* first, const char* last, int& out) {
    if (first == last)
        return false;
    auto [end, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && end == last && out >= 1 && out <= kMaxSurfaceSide;
}

} // namespace

bool parseSize(const std::string& text, int& width, int& height) {
    // The split is at the first x: "3x4x5" leaves "4x5" as the height, which fails at its own x,
    // and "x4" has an empty width.
    auto x = text.find('x');
    if (x == std::string::npos)
        return false;
    const char* s = text.data();
    int w = 0, h = 0;
    // from_chars accepts no sign or space, so "+3x4" and " 3x4" fail as they should.
    if (!parseSide(s, s + x, w) || !parseSide(s + x + 1, s + text.size(), h))
        return false;
    width = w;
    height = h;
    return true;
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
    Options options;
    auto fail = [](std::string message) {
        return ParsedCommandLine{std::nullopt, std::move(message)};
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves `i` onto the option's value so that the loop does not read it as an option. The
        // value is taken whatever it looks like, which lets "--script -" through.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--reduced-motion") {
            options.reducedMotion = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--size") {
            if (!value(text))
                return fail("--size needs a value WxH");
            if (!parseSize(text, options.width, options.height))
                return fail("--size: bad size '" + text + "' (want WxH, each 1 to " +
                            std::to_string(kMaxSurfaceSide) + ")");
        } else if (arg == "--store") {
            if (!value(options.storePath) || options.storePath.empty())
                return fail("--store needs a file");
        } else if (arg == "--assets") {
            if (!value(options.assetDir) || options.assetDir.empty())
                return fail("--assets needs a folder");
        } else if (arg == "--script") {
            if (!value(text) || text.empty())
                return fail("--script needs a file, or - for standard input");
            options.script = text;
        } else {
            return fail("unknown argument '" + arg + "'");
        }
    }
    return {options, {}};
}

std::vector<std::string> localeLanguages(const std::function<const char*(const char*)>& env) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = env(name);
        if (!value || !*value)
            continue;
        std::string locale = value;
        // The first variable with a value decides alone: LC_ALL=C with LANG=de_DE gives an empty
        // list, not de_DE. The prefix test covers forms such as C.UTF-8.
        if (locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0)
            return {};
        return {locale};
    }
    return {};
}

std::string usage(const std::string& program) {
    return "usage: " + program +
           " [--headless] [--size WxH] [--store FILE] [--assets DIR] [--script FILE|-]\n"
           "       [--reduced-motion] [--version]\n"
           "  --headless        run without a window (virtual clock, one frame interval a frame)\n"
           "  --size WxH        surface size in pixels (default 960x640)\n"
           "  --store FILE      the settings store (default: the user's data folder)\n"
           "  --assets DIR      the asset folder (default: assets beside the executable)\n"
           "  --script FILE     run the commands in FILE, - for standard input, then exit\n"
           "  --reduced-motion  screens cut instead of wiping; dialogs and the countdown keep\n"
           "                    still (every duration stays the same)\n"
           "  --help            show this and exit\n"
           "  --version         print the version and exit\n";
}

} // namespace engine
