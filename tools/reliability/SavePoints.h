#pragma once
// The game's save points, played one after another on a SaveRig's live profile through the game's
// own save code, for the crash driver. Step `seq` changes the profile (and, for some points, the
// stored track or a device setting) and saves it as that save point does. The profile carries the
// step's number in totalZombiesCounter (a counter that only grows), so a loaded profile tells which
// step it came from.

#include <string>

#include "tools/reliability/SaveRig.h"

namespace reliability {

enum class SavePoint {
    TrackGenerated,   // the next track stored, then the profile saved (the race controller)
    CarForGems,       // a car bought with gems (the shop)
    CarsForAds,       // cars unlocked by the rewarded-ad total (the shop)
    CarForPoints,     // a car claimed with first-place points (the results screen)
    ColourForAds,     // a colour unlocked with rewarded ads (the shop)
    ResultsClaim,     // gems and bonus coins claimed on the results screen
    PolicyAccepted,   // the privacy policy accepted (the garage)
    SettingsClosed,   // the settings panel closed, with the sound volume changed
    ApplicationQuit,  // the game manager's save on quit
    Count
};

const char* Name(SavePoint point);

// The save point played for step `seq`.
SavePoint PointOf(long seq);

// Plays step `seq` (seq >= 1) on the rig's profile and returns when the save has returned.
void PlayStep(SaveRig& rig, long seq);

// What the rig holds as stored state in one line: the profile's JSON, the track record's JSON (or
// "-") and the sound volume, tab-separated. The child reports it after each step; the verifier
// prints it from a fresh load.
std::string StateLine(SaveRig& rig);

// The step number a profile carries.
long StepOf(const game::UserDataController& profile);

// Empty when the profile holds its rules (money and counters not negative, a valid track number,
// the selected car unlocked, every car with its default colour, ids the design data knows);
// otherwise what is wrong.
std::string CheckInvariants(const game::UserDataController& profile, const game::DB& db);

}  // namespace reliability
