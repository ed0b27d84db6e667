#pragma once
// One upgrade curve of the design file: values at level 1 and at maxLvl, interpolated in between.

#include <string>

#include "engine/core/Json.h"

namespace game {

enum class UpgradeType : int { Speed = 0, Coins = 1, StartBoost = 2 };

struct CarUpgrade {
    UpgradeType type = UpgradeType::Speed;
    int maxLvl = 0;  // levels run from 0 (not bought) to maxLvl
    int minLvlCoinPrice = 0;
    int maxLvlCoinPrice = 0;
    int minLvlAddTopSpeedValue = 0;  // km/h (Speed, StartBoost)
    int maxLvlAddTopSpeedValue = 0;
    int minLvlAddAccelerationValue = 0;  // km/h per second (Speed, StartBoost)
    int maxLvlAddAccelerationValue = 0;
    int minLvlMultiplyCoinsValue = 0;  // race coin multiplier (Coins)
    int maxLvlMultiplyCoinsValue = 0;
    int minLvlGuiValue = 0;  // number shown on the upgrade button
    int maxLvlGuiValue = 0;
    std::string guiValueFormat;      // composite format with the number as {0}
    float maxZDistanceBoost = 0.0f;  // StartBoost: world z (metres) below which the boost applies

    // 0 for curLvl <= 0; else minVal + (maxVal - minVal) * t with t = (curLvl - 1) / (maxLvl - 1) clamped
    // to 0..1, the result clamped to minVal..maxVal. A curve with maxLvl <= 1 gives maxVal from level 1.
    float Interpolate(int minVal, int maxVal, int curLvl) const;

    // Price of buying level `lvl`, rounded to the nearest integer with halves to the even neighbour.
    float GetCoinsPriceForLvl(int lvl) const;
    float GetAddTopSpeedForLvl(int lvl) const;
    float GetAddAccelerationForLvl(int lvl) const;
    float GetMultiplyCoinsForLvl(int lvl) const;
    // The button number (rounded as the price) formatted with guiValueFormat. A format that cannot
    // be applied is logged and the plain number is shown.
    std::string GetGuiValueForLvl(int lvl) const;
};
ZR_JSON_RECORD(CarUpgrade, type, maxLvl, minLvlCoinPrice, maxLvlCoinPrice, minLvlAddTopSpeedValue,
               maxLvlAddTopSpeedValue, minLvlAddAccelerationValue, maxLvlAddAccelerationValue,
               minLvlMultiplyCoinsValue, maxLvlMultiplyCoinsValue, minLvlGuiValue, maxLvlGuiValue,
               guiValueFormat, maxZDistanceBoost)

// Rounds to the nearest integer; exact halves go to the even neighbour (2.5 -> 2, 3.5 -> 4).
long long RoundHalfToEven(double v);

}  // namespace game
