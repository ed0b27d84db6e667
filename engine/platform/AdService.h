#pragma once
// The rewarded-video advertising service: initialised once with the game's id, it loads videos in
// the background, says whether a placement is ready and shows it full screen. What happens is told
// to the registered listeners, always on the main thread and never from inside the call that caused
// it (at the earliest in the next frame).
//
// The desktop build shows our own house ads (engine/platform/HouseAdService.h); tests use
// FakeAdService (engine/platform/FakeAdService.h).

#include <string>
#include <string_view>

namespace engine {

// How a shown video ended, as the service reports it.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };
const char* ShowResultName(ShowResult result);

class IAdListener {
public:
    virtual ~IAdListener() = default;
    // A video of the placement has loaded and can be shown.
    virtual void OnAdReady(const std::string& placementId) = 0;
    // A video of the placement started playing.
    virtual void OnAdStarted(const std::string& placementId) = 0;
    // Something went wrong at the service (the message is the service's own).
    virtual void OnAdError(const std::string& message) = 0;
    // A video of the placement ended, was closed early, or could not be shown.
    virtual void OnAdFinished(const std::string& placementId, ShowResult result) = 0;
};

class IAdService {
public:
    virtual ~IAdService() = default;
    // Starts loading videos for `gameId`; test mode asks for test ads. Later calls are ignored.
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool isInitialized() const = 0;
    // A listener stays registered until it is removed; adding it twice registers it once.
    virtual void AddListener(IAdListener* listener) = 0;
    virtual void RemoveListener(IAdListener* listener) = 0;
    // Whether a video of the placement can be shown now.
    virtual bool IsReady(const std::string& placementId) const = 0;
    // Shows a video of the placement. A placement that is not ready is reported as an error and
    // a Failed finish.
    virtual void Show(const std::string& placementId) = 0;
    // True while a video is on screen.
    virtual bool isShowing() const = 0;
    // Advances loading and delivers pending listener calls (the platform calls it once per frame).
    virtual void Poll() = 0;
};

// How the desktop service behaves, for trying every path by hand (--ads ready|none|fail):
// Ready loads and plays house ads; None never has one ready; Fail has one ready but every show
// fails with an error.
enum class AdMode { Ready, None, Fail };
// "ready", "none" or "fail"; false for anything else.
bool ParseAdMode(std::string_view text, AdMode& out);

}  // namespace engine
