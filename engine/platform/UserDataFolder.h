#pragma once
// The user data folder: where the preference store and the log file live.

#include <filesystem>

namespace engine {

// Overrides the folder (the --data-dir command-line option; main calls this before anything opens
// the store or the log). A relative path is taken from the current folder at the time of the call;
// an empty path restores the default.
void SetUserDataFolder(const std::filesystem::path& folder);

// The folder, created when missing: the one given to SetUserDataFolder, else
// SDL_GetPrefPath("ZRacer", "ZRacer") ($XDG_DATA_HOME/ZRacer/ZRacer/, by default
// ~/.local/share/ZRacer/ZRacer/). When SDL finds no home for it, "ZRacerData" in the current folder
// is used and an error is logged; a folder that cannot be created is logged and still returned, so
// the store then reports what it cannot do. Safe to call from any thread.
std::filesystem::path UserDataFolder();

}  // namespace engine
