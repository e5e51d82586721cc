#pragma once
// Where a POSIX platform finds the assets and keeps the user's data.

#include <string>

namespace engine::posix {

// <the executable's folder>/assets when that exists, so a moved build still finds its art; else
// the installed assets where `cmake --install` puts them relative to the executable (so an
// installed tree works under any prefix, or unpacked anywhere); else the folder the build wrote
// its assets to.
std::string defaultAssetRoot();
// The same for an executable at `executable`; `buildTree` is the last resort.
std::string assetRootFor(const std::string& executable, const std::string& installed,
                         const std::string& buildTree);

// $XDG_DATA_HOME/<name>, or ~/.local/share/<name> (relative XDG values are ignored, as the XDG
// rules say); created when missing, with a log line when that fails.
std::string userDataFolder(const std::string& name);

} // namespace engine::posix
