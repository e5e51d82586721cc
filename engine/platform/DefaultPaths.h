#pragma once
// Where the game finds its assets and keeps its store when the command line does not say.

#include <string>

namespace engine {

// <executable's folder>/assets when that exists, so a moved build still finds its art; else the
// folder the build wrote its assets to.
std::string defaultAssetDir();
// <the user's data folder>/store.
std::string defaultStorePath();

} // namespace engine
