/*
 * Evaluates one upgrade curve at a given level. The getters pass their own pair of end values to
 * Interpolate, which works in double and returns a float. The price and the button number are then
 * rounded to whole numbers, while speed, acceleration and coin values keep their fraction.
 */
#include "game/data/CarUpgrade.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace game {

long long RoundHalfToEven(double v) {
    const double lower = std::floor(v);
    const double diff = v - lower;
    auto result = static_cast<long long>(lower);
    // Testing != 0 rather than == 1 matters below zero: -2.5 has floor -3, and -3 % 2 is -1, so it
    // steps up to -2.
    if (diff > 0.5 || (diff == 0.5 && (result % 2 != 0))) ++result;
    return result;
}

float CarUpgrade::Interpolate(int minVal, int maxVal, int curLvl) const {
    if (curLvl <= 0) return 0.0f;
    // A one-level curve has no span to interpolate over: its only level is the top one.
    double t = maxLvl > 1 ? static_cast<double>(curLvl - 1) / static_cast<double>(maxLvl - 1) : 1.0;
    t = std::clamp(t, 0.0, 1.0);
    // With 100..500 over 5 levels, level 2 has t = 0.25 and gives 200. The subtraction is done in
    // double, so distant int ends cannot overflow.
    double v = minVal + (static_cast<double>(maxVal) - minVal) * t;
    if (v < minVal)
        v = minVal;
    else if (v > maxVal)
        v = maxVal;
    return static_cast<float>(v);
}

float CarUpgrade::GetCoinsPriceForLvl(int lvl) const {
    return static_cast<float>(RoundHalfToEven(Interpolate(minLvlCoinPrice, maxLvlCoinPrice, lvl)));
}

float CarUpgrade::GetAddTopSpeedForLvl(int lvl) const {
    return Interpolate(minLvlAddTopSpeedValue, maxLvlAddTopSpeedValue, lvl);
}

float CarUpgrade::GetAddAccelerationForLvl(int lvl) const {
    return Interpolate(minLvlAddAccelerationValue, maxLvlAddAccelerationValue, lvl);
}

float CarUpgrade::GetMultiplyCoinsForLvl(int lvl) const {
    return Interpolate(minLvlMultiplyCoinsValue, maxLvlMultiplyCoinsValue, lvl);
}

std::string CarUpgrade::GetGuiValueForLvl(int lvl) const {
    const long long value = RoundHalfToEven(Interpolate(minLvlGuiValue, maxLvlGuiValue, lvl));
    try {
        return engine::Format(guiValueFormat, value);
    } catch (const std::exception& e) {
        engine::log::Error("Cant format upgrade value with \"" + guiValueFormat + "\": " + e.what());
        return std::to_string(value);
    }
}

}  // namespace game
