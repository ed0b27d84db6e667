#pragma once
// RaceProfile: what one race reads from and writes to the player's profile. The race controller
// and track generation go through it, so that a race can be set up from the live profile in the
// game and from a small hand-made profile in tests and benchmarks.

#include <optional>

#include "game/data/DesignRecords.h"

namespace game {

class RaceProfile {
public:
    virtual ~RaceProfile() = default;

    virtual int currentTrack() const = 0;
    virtual void SetCurrentTrack(int track) = 0;
    // Zombies run over since the last bonus level; a bonus level is due at the design threshold.
    virtual int zombiesCounter() const = 0;
    virtual void SetZombiesCounter(int value) = 0;
    // Writes the profile locally at once and to the cloud when signed in.
    virtual void SaveUserDataLocalAndOnCloud() = 0;

    virtual int LastSelectedCarId() const = 0;
    virtual bool IsCarUnlocked(int carId) const = 0;
    // The car's paint: the player's last choice, else its default colour, else the first colour.
    virtual std::optional<Rgba> GetLastSelectedCorColorForCar(int carId) const = 0;

    // Reports the new track number to the game services' track leaderboard (which logs
    // "ReportScore trackNum success={0}" when the report completes).
    virtual void ReportTrackScore(int trackNum) = 0;
};

}  // namespace game
