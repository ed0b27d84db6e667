#pragma once
// The race's view of the live player profile (UserDataController) and the game services'
// track leaderboard.

#include "game/race/RaceProfile.h"

namespace game {

class UserDataController;

class UserDataRaceProfile final : public RaceProfile {
public:
    explicit UserDataRaceProfile(UserDataController& profile) : m_profile(profile) {}

    int currentTrack() const override;
    void SetCurrentTrack(int track) override;
    int zombiesCounter() const override;
    void SetZombiesCounter(int value) override;
    void SaveUserDataLocalAndOnCloud() override;
    int LastSelectedCarId() const override;
    bool IsCarUnlocked(int carId) const override;
    std::optional<Rgba> GetLastSelectedCorColorForCar(int carId) const override;
    void ReportTrackScore(int trackNum) override;
    // The live profile behind this view (the car reads the upgrades and settings from it).
    UserDataController& controller() const { return m_profile; }

private:
    UserDataController& m_profile;
};

}  // namespace game
