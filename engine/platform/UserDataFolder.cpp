/*
 * Holds one process-wide folder override behind a mutex and resolves the folder actually used.
 * SetUserDataFolder stores the path; UserDataFolder copies it, asks SDL when it is empty, falls
 * back to the current folder when SDL fails, and then creates the result on disk. Nothing is
 * cached, so a later override takes effect on the next call.
 */
#include "engine/platform/UserDataFolder.h"

#include <mutex>
#include <system_error>

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr const char* ORGANISATION = "ZRacer";
constexpr const char* APPLICATION = "ZRacer";
constexpr const char* FALLBACK_FOLDER = "ZRacerData";

std::mutex& OverrideMutex() {
    static std::mutex mutex;
    return mutex;
}

std::filesystem::path& Override() {
    static std::filesystem::path folder;
    return folder;
}

}  // namespace

void SetUserDataFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    // An empty path skips absolute() and stays empty, because UserDataFolder reads empty as no
    // override.
    std::filesystem::path absolute = folder.empty() ? folder : std::filesystem::absolute(folder, ec);
    if (ec) absolute = folder;
    std::lock_guard lock(OverrideMutex());
    Override() = absolute;
}

std::filesystem::path UserDataFolder() {
    std::filesystem::path folder;
    {
        // The lock covers just the copy, so SDL and disk calls run without holding it.
        std::lock_guard lock(OverrideMutex());
        folder = Override();
    }
    if (folder.empty()) {
        // SDL creates the folder itself; it needs no SDL_Init.
        if (char* pref = SDL_GetPrefPath(ORGANISATION, APPLICATION)) {
            folder = pref;
            SDL_free(pref);
        } else {
            std::error_code ec;
            folder = std::filesystem::current_path(ec) / FALLBACK_FOLDER;
            log::Error(std::string("No user data folder (") + SDL_GetError() + "); using " + folder.string());
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) log::Error("Cannot create the user data folder " + folder.string() + ": " + ec.message());
    return folder;
}

}  // namespace engine
