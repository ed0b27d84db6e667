#pragma once
// "Is a rewarded video ready to show?": the one question the common utilities ask of the ad
// service. The rewarded-ads service installs an implementation in the engine's Services bag; with
// none installed the answer is no.

namespace game {

class IAdsReadiness {
public:
    virtual ~IAdsReadiness() = default;
    virtual bool IsAdvertismentReady() const = 0;
};

}  // namespace game
