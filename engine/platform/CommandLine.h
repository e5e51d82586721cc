#pragma once
// The command line: what the user asked for, parsed without side effects.

#include <optional>
#include <string>
#include <vector>

namespace engine {

struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    int width = 960, height = 640;
    std::string storePath;             // empty: the user's data folder
    std::string assetDir;              // empty: beside the executable, else the build's folder
    std::optional<std::string> script; // "-" reads standard input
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

} // namespace engine
