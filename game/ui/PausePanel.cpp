#include "game/ui/PausePanel.h"

#include <fmt/format.h>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "game/profile/UserDataController.h"
#include "game/race/GameController.h"
#include "game/ui/GUIManager.h"
#include "game/ui/QuitPanel.h"

DI_REGISTER_DEPENDENCIES(game::PausePanel);

namespace game {
namespace {

std::string Line(const std::string& format, int count, float coins) {
    try {
        return engine::Format(format, count, coins);
    } catch (const std::exception&) {
        engine::log::Error("PausePanel: the reward format \"" + format + "\" does not fit");
        return engine::Format("x {0} : {1:f0}", count, coins);
    }
}

}  // namespace

std::string PausePanel::TotalText(float coins, float zombies, float turn360s) {
    const long long total =
        static_cast<long long>(coins) + static_cast<long long>(zombies) + static_cast<long long>(turn360s);
    return fmt::format("TOTAL: {0}", total);
}

void PausePanel::OnEnable() {
    DI::DependencyInjector::MakeDependenciesInjected(this);
    const UserDataController* profile = gdManager ? gdManager->userDataController() : nullptr;
    const JSONDataHolder* data = dbManager ? dbManager->dataHolder() : nullptr;
    const int zombies = profile ? profile->zombiesCounter() : 0;
    const int required = data ? data->bonusSettings.zombiesCountToBonusLevel : 0;
    if (bonusLevelSlider)
        bonusLevelSlider->SetValueWithoutNotify(required > 0 ? static_cast<float>(zombies) / required : 0.0f);
    if (bonusLevelSliderText) bonusLevelSliderText->SetText(fmt::format("{0}/{1}", zombies, required));
    const GameController* gc = GameController::Instance();
    if (!gc) return;
    const std::string& format = coinsBonusFormat;
    if (coinsRewardText)
        coinsRewardText->SetText(Line(format, gc->collectedCoinsCount, gc->collectedCoinsCoinsValue));
    if (zombiesRewardText)
        zombiesRewardText->SetText(Line(format, gc->collectedZombiesCount, gc->collectedZombiesCoinsValue));
    if (turn360RewardText)
        turn360RewardText->SetText(Line(format, gc->collectedTurn360Count, gc->collectedTurn360CoinsValue));
    if (totalCoinsText)
        totalCoinsText->SetText(TotalText(gc->collectedCoinsCoinsValue, gc->collectedZombiesCoinsValue,
                                          gc->collectedTurn360CoinsValue));
}

void PausePanel::OnGlobalBackButtonClick() {
    if (!guiManager) guiManager = DI::DependencyInjector::Resolve<GUIManager>();
    if (guiManager) guiManager->Show<QuitPanel>();
}

}  // namespace game
