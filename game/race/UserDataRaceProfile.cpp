/*
 * Forwards the race's reads and writes of track, zombie count, cars and saving to the live profile
 * it holds by reference, and keeps no copy, so both sides see each change at once. Track scores
 * alone bypass the profile and go to GPGSManager.
 */
#include "game/race/UserDataRaceProfile.h"

#include "game/profile/GPGSManager.h"
#include "game/profile/UserDataController.h"

namespace game {

int UserDataRaceProfile::currentTrack() const {
    return m_profile.currentTrack();
}
void UserDataRaceProfile::SetCurrentTrack(int track) {
    m_profile.SetCurrentTrack(track);
}
int UserDataRaceProfile::zombiesCounter() const {
    return m_profile.zombiesCounter();
}
void UserDataRaceProfile::SetZombiesCounter(int value) {
    m_profile.SetZombiesCounter(value);
}
void UserDataRaceProfile::SaveUserDataLocalAndOnCloud() {
    m_profile.SaveUserDataLocalAndOnCloud();
}
int UserDataRaceProfile::LastSelectedCarId() const {
    return m_profile.LastSelectedCarId;
}
bool UserDataRaceProfile::IsCarUnlocked(int carId) const {
    return m_profile.IsCarUnlocked(carId);
}
std::optional<Rgba> UserDataRaceProfile::GetLastSelectedCorColorForCar(int carId) const {
    // The profile answers with a pointer, null for no colour; copying the value out spares callers
    // that pointer's lifetime.
    if (const CarColor* c = m_profile.GetLastSelectedCorColorForCar(carId)) return c->color;
    return std::nullopt;
}
void UserDataRaceProfile::ReportTrackScore(int trackNum) {
    GPGSManager::ReportTrackNum(trackNum);
}

}  // namespace game
