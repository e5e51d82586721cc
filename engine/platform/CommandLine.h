#pragma once
// The command line: what the user asked for, parsed without side effects.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct Options {
    bool headless = false;
    bool help = false;
    bool reducedMotion = false; // cuts for wipes and calmer animations, the same timing
    bool version = false;
    int width = 960, height = 640;
    std::string storePath;             // empty: the user's data folder
    std::string assetDir;              // empty: beside the executable, else the build's folder
    std::optional<std::string> script; // "-" reads standard input
    // Not from the command line: the player's languages as the platform knows them (the
    // locale, the browser's list), most preferred first; none in scripted and headless runs.
    std::vector<std::string> languages;
};

struct ParsedCommandLine {
    std::optional<Options> options; // empty when the line is wrong
    std::string error;              // names the offending argument
};

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);
std::string usage(const std::string& program);

// "WxH" with both parts whole numbers in [1, kMaxSurfaceSide].
constexpr int kMaxSurfaceSide = 8192;
bool parseSize(const std::string& text, int& width, int& height);

// The language the POSIX locale names for messages: the first of LC_ALL, LC_MESSAGES and LANG
// that is set and not empty, as `env` gives them; nothing for the C and POSIX locales, which
// name no language.
std::vector<std::string> localeLanguages(const std::function<const char*(const char*)>& env);

} // namespace engine
