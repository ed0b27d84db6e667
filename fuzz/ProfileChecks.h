#pragma once
// What every saved profile the game reads must satisfy, whichever copy it came from (the local
// store or the cloud slot), and what the live profile must satisfy once a record is applied to it.

#include <string>

#include "game/profile/UserDataSaveHolder.h"

namespace game {
class DB;
class UserDataController;
}  // namespace game

namespace fuzz {

// The shipped design, loaded once into the injector's database (the profile reads it).
game::DB& SharedDesign();

// The ranges a read record keeps to (money and counters not negative, a track from 1, known
// upgrade types, a finite sensitivity); aborts with the field that breaks one.
void CheckReadRecord(const game::UserDataSaveHolder& r, const std::string& where);

// Written and read back (through the store), the record is equal in every field.
void CheckRecordRoundTrip(const game::UserDataSaveHolder& r, const std::string& where);

// Applies the record to a fresh live profile and checks the profile's invariants: unlocked cars
// never empty, the selected car unlocked, every design car's default colour unlocked, the zombie
// counter within 0..zombiesCountToBonusLevel, first-place points not negative. The snapshot of the
// live profile reads back equal too.
void CheckApplied(const game::UserDataSaveHolder& r, const std::string& where);

}  // namespace fuzz
