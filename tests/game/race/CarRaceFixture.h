#pragma once
// The race world of RaceFixture with the game's real car templates instead of the stand-in.
#include <string>
#include "tests/game/race/RaceFixture.h"

namespace race_test {

inline std::string WithCar(std::string design, const std::string& path = "Cars/Car01") {
    for (std::size_t at = design.find("Cars/TestCar"); at != std::string::npos;
         at = design.find("Cars/TestCar"))
        design.replace(at, 12, path);
    return design;
}

class CarRaceFixture : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        LoadDesign(WithCar(TestDesign()));
    }
};

}  // namespace race_test
