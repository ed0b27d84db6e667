/*
 * Keeps the shop's controls in step with two scroll positions: the car scrollbar picks the browsed
 * car, and the strip's offset picks the paint. OnEnable resets the indices and rebuilds the
 * swatches, so the next Update treats the car and the paint as changed. UpdateCarControls redraws
 * the buttons from the profile after a new selection or a purchase attempt. Video purchases pass
 * through RequestVideo, while m_leaving, once set by play or back, blocks further button actions
 * until the panel is enabled again.
 */
#include "game/ui/shop/ShopPanel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/common.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "game/app/MainState.h"
#include "game/app/States.h"
#include "game/app/TimeHelper.h"
#include "game/profile/UserDataController.h"
#include "game/services/AdsManager.h"

DI_REGISTER_DEPENDENCIES(game::ShopPanel);

namespace game {
namespace {

// How fast a tapped swatch slides to the strip's centre: the share of the way per second.
constexpr float COLOR_SLIDE_SPEED = 12.0f;

// Serves references to components; for a plain scene object the non-template overload below is the
// better match and is chosen instead.
template <class T>
void SetActive(const engine::Ref<T>& c, bool active) {
    if (c) c->gameObject()->SetActive(active);
}
void SetActive(const engine::Ref<engine::SceneObject>& o, bool active) {
    if (o) o->SetActive(active);
}
void SetText(const engine::Ref<engine::ui::Text>& t, std::string text) {
    if (t) t->SetText(std::move(text));
}

}  // namespace

UserDataController* ShopPanel::userData() const {
    return gdManager ? gdManager->userDataController() : nullptr;
}

const CarMeta* ShopPanel::currentCar() const {
    // The index is -1 from OnEnable until the first Update that finds a car, so callers must
    // expect null.
    if (currentCarIndex < 0 || currentCarIndex >= static_cast<int>(sortedCars.size())) return nullptr;
    return &sortedCars[static_cast<std::size_t>(currentCarIndex)];
}

// --- Building ---

void ShopPanel::OnEnable() {
    DI::DependencyInjector::MakeDependenciesInjected(this);
    // The same query the row of cars spawns from, so an index here also names the model in
    // carInstances.
    sortedCars = dbManager ? dbManager->GetGUISortedCars() : std::vector<CarMeta>{};
    // Shown again: everything is read afresh on the next frame.
    currentCarIndex = -1;
    // GetCurrentColorIndex returns nothing below 0, so -1 makes the first pass over the strip
    // count as a change and paints the model.
    lastCarColorIndex = -1;
    currentCarColorIndex = -2;
    m_leaving = false;
    BuildColorStrip();
    car3dRuller = engine::Engine::Get().FindObjectOfType<Cars3DRuller>();
}

void ShopPanel::BuildColorStrip() {
    // A panel shown again rebuilds its strip rather than adding a second set of swatches.
    for (auto& item : carColorsItems)
        if (item && item.Get() != carColorsPrefab.Get()) {
            // Hidden first, so the old swatch is out of sight even if its destruction only takes
            // effect later.
            item->gameObject()->SetActive(false);
            engine::Engine::Get().Destroy(item->gameObject());
        }
    carColorsItems.clear();
    m_colorSlideTarget.reset();
    const JSONDataHolder* data = dbManager ? dbManager->dataHolder() : nullptr;
    if (data && carColorsParent) {
        for (const CarColor& color : data->carColors) {
            engine::SceneObject* copy =
                engine::Resources::InstantiateUnder(carColorsItemTemplate, carColorsParent->transform());
            CarColorGUIItem* item = copy ? copy->GetComponent<CarColorGUIItem>() : nullptr;
            if (!item) {
                engine::log::Error("ShopPanel: a colour swatch could not be made from its template");
                if (copy) engine::Engine::Get().Destroy(copy);
                continue;
            }
            // Activated explicitly, so that a template kept inactive still gives a visible swatch.
            copy->SetActive(true);
            item->SetupItem(color);
            // The place in the strip, not in the colour data: a swatch that could not be made
            // takes no index, which keeps the strip free of gaps.
            const int index = static_cast<int>(carColorsItems.size());
            if (engine::ui::Button* button = copy->GetComponent<engine::ui::Button>()) {
                engine::Ref<ShopPanel> self(this);
                button->onClick.Add(this, [self, index] {
                    if (self) self->SlideColorsTo(index);
                });
            }
            carColorsItems.emplace_back(item);
        }
    }
    if (carColorsPrefab) carColorsPrefab->gameObject()->SetActive(false);
    if (!carColorsContentLayoutGroup || !carColorsScrollRect || !carColorsPrefabRect) return;
    // Insets that let the first and the last swatch reach the centre of the strip.
    const float stripWidth = engine::ui::GetRect(carColorsScrollRect->gameObject())->rect().width;
    const float swatchWidth = carColorsPrefabRect->rect().width;
    // A strip 700 wide with swatches of 100 gets insets of 300, so the first swatch is centred at
    // offset 0. The cast drops any fraction.
    const int inset = static_cast<int>((stripWidth - swatchWidth) / 2.0f);
    carColorsContentLayoutGroup->padding = {inset, inset, 0, 0};
    carColorsContentLayoutGroup->spacing = COLOR_ITEMS_SPACING;
    // The content is sized here rather than by a fitter, so that the strip can be scrolled to a
    // swatch in the very frame it is built.
    if (carColorsParentRect) {
        const auto n = static_cast<float>(carColorsItems.size());
        // Less the strip's own width, this leaves n - 1 pitches of travel (apart from the inset's
        // rounding), which is why index / (n - 1) is the scroll position that centres a swatch.
        const float width = 2.0f * static_cast<float>(inset) + n * swatchWidth +
                            std::max(n - 1.0f, 0.0f) * COLOR_ITEMS_SPACING;
        carColorsParentRect->SetSizeDelta({width, carColorsParentRect->sizeDelta().y});
    }
}

// --- Every frame ---

void ShopPanel::Update() {
    // The car goes first: changing it may scroll the strip to that car's remembered paint, which
    // UpdateCurrentColor then reads in the same frame.
    UpdateCurrentCar();
    UpdateCurrentColor();
}

void ShopPanel::UpdateCurrentCar() {
    if (!scrollToFollow || sortedCars.empty()) return;
    const int n = static_cast<int>(sortedCars.size());
    int nearest = 0;
    if (n > 1) {
        const float step = 1.0f / static_cast<float>(n - 1);
        // The same rounding as CarScroller::PickTarget, so the browsed car is the one the scroller
        // would settle on. With 4 cars the step is 1/3, and a value of 0.4 rounds from 1.2 to car
        // 1.
        nearest = std::clamp(static_cast<int>(std::lround(scrollToFollow->value() / step)), 0, n - 1);
    }
    if (nearest == currentCarIndex) return;
    // Set before the calls below, because UpdateCarControls finds the car through this index.
    currentCarIndex = nearest;
    UpdateCarControls(true);
    for (auto& item : carColorsItems)
        if (item) item->UpdateLockState(sortedCars[static_cast<std::size_t>(nearest)].id);
}

void ShopPanel::UpdateCurrentColor() {
    // UpdateCarControls hides the strip for a locked car, so the model of such a car is not
    // repainted from here.
    if (!carColorsScrollRect || !carColorsScrollRect->gameObject()->activeInHierarchy() ||
        carColorsItems.empty())
        return;
    // Moves the strip before the index is read, so the frame and the paint match what is shown in
    // this frame.
    SlideColors();
    currentCarColorIndex = GetCurrentColorIndex();
    if (currentCarColorIndex != lastCarColorIndex) {
        try {
            for (std::size_t i = 0; i < carColorsItems.size(); ++i)
                if (carColorsItems[i])
                    carColorsItems[i]->SetSelected(static_cast<int>(i) == currentCarColorIndex);
            if (!car3dRuller) throw std::runtime_error("the row of cars is not there yet");
            // at() throws for an index outside the list, including -1 cast to a huge size, and so
            // leads to the handler below instead of a bad read.
            const auto& swatch = carColorsItems.at(static_cast<std::size_t>(currentCarColorIndex));
            const auto& model = car3dRuller->carInstances.at(static_cast<std::size_t>(currentCarIndex));
            // A car whose model could not be made keeps its place in the row as nothing to paint.
            if (model && swatch) model->ApplyColor(swatch->dataItem().color);
            // False leaves the strip where the player put it; true would pull it back to the
            // remembered paint.
            UpdateCarControls(false);
        } catch (const std::exception& e) {
            // Tried again next frame: the last index is left as it was.
            engine::log::Warning(engine::Format("currentCarColorIndex={0}", currentCarColorIndex));
            engine::log::Exception(e);
            return;
        }
    }
    lastCarColorIndex = currentCarColorIndex;
}

int ShopPanel::GetCurrentColorIndex() const {
    const int n = static_cast<int>(carColorsItems.size());
    // An empty strip gives 0 as well, so callers still have to check the index against the list.
    if (n <= 1 || !carColorsParentRect || !carColorsPrefabRect) return 0;
    // One swatch's pitch, the layout's spacing included.
    const float w = carColorsPrefabRect->rect().width + COLOR_ITEMS_SPACING;
    // More negative as the strip scrolls left.
    const float x = carColorsParentRect->anchoredPosition().x;
    // With a pitch of 100, an offset of -40 is still swatch 0, -60 gives int(0.1) + 1 = 1, and
    // -160 gives int(1.1) + 1 = 2: the switch comes halfway between two swatches.
    const int index = x > -w / 2.0f ? 0 : static_cast<int>((std::abs(x) - w / 2.0f) / w) + 1;
    return std::clamp(index, 0, n - 1);
}

// Jumps at once, and cancels a slide begun by a tap, which would otherwise drag the strip away
// again on the next frame. The index is not checked here; the caller passes one taken from the
// strip.
void ShopPanel::ScrollColorsTo(int index) {
    m_colorSlideTarget.reset();
    if (!carColorsScrollRect) return;
    const int n = static_cast<int>(carColorsItems.size());
    // Ends leftover inertia, so the strip stays on the chosen swatch.
    carColorsScrollRect->StopMovement();
    carColorsScrollRect->SetNormalizedPosition(
        n > 1 ? static_cast<float>(index) / static_cast<float>(n - 1) : 0.0f, engine::ui::Axis::Horizontal);
}

void ShopPanel::SlideColorsTo(int index) {
    const int n = static_cast<int>(carColorsItems.size());
    // Also keeps the division below from meeting n - 1 = 0.
    if (n <= 1 || index < 0 || index >= n) return;
    // Only the goal is stored; SlideColors covers the distance frame by frame. Index 3 of 5
    // swatches becomes 0.75.
    m_colorSlideTarget = static_cast<float>(index) / static_cast<float>(n - 1);
}

void ShopPanel::SlideColors() {
    if (!m_colorSlideTarget || !carColorsScrollRect) return;
    // A finger on the strip takes over.
    if (carColorsScrollRect->dragging()) {
        m_colorSlideTarget.reset();
        return;
    }
    const float now = carColorsScrollRect->horizontalNormalizedPosition();
    // Unscaled time keeps the slide running when game time is slowed or stopped. At 60 frames per
    // second each frame covers 0.2 of the remaining way.
    const float t = std::min(1.0f, engine::Time::unscaledDeltaTime() * COLOR_SLIDE_SPEED);
    float next = glm::mix(now, *m_colorSlideTarget, t);
    // Easing by shares only creeps towards the goal, so the last thousandth is closed in one step
    // and the slide ends.
    if (std::abs(next - *m_colorSlideTarget) < 1e-3f) {
        next = *m_colorSlideTarget;
        m_colorSlideTarget.reset();
    }
    carColorsScrollRect->StopMovement();
    carColorsScrollRect->SetNormalizedPosition(next, engine::ui::Axis::Horizontal);
}

// --- Controls ---

void ShopPanel::UpdateCarControls(bool shouldMoveCarColors) {
    const CarMeta* car = currentCar();
    UserDataController* profile = userData();
    if (!car || !profile) return;
    SetText(carNameText, car->name);
    const bool unlocked = profile->IsCarUnlocked(car->id);
    // Provisional for an owned car: once the paint is known, it is set again from the paint's own
    // lock.
    SetActive(playButton, unlocked);
    SetActive(carColorsScrollRect, unlocked);
    SetActive(buyForGemsButton, !unlocked);
    SetActive(buyForAdsButton, !unlocked);
    SetActive(lockedCarGO, !unlocked);
    if (unlocked) {
        try {
            // The fallback when the car has no remembered paint or that paint has no swatch.
            int index = GetCurrentColorIndex();
            if (shouldMoveCarColors) {
                const CarColor* chosen = profile->GetLastSelectedCorColorForCar(car->id);
                for (std::size_t i = 0; chosen && i < carColorsItems.size(); ++i)
                    if (carColorsItems[i] && carColorsItems[i]->dataItem().id == chosen->id)
                        index = static_cast<int>(i);
                ScrollColorsTo(index);
            }
            // An empty strip makes at() throw; the handler logs it, and the play button keeps the
            // state set from the car alone.
            CarColorGUIItem* item = carColorsItems.at(static_cast<std::size_t>(index)).Get();
            if (!item) throw std::runtime_error("the browsed colour swatch is gone");
            item->UpdateLockState(car->id);
            const CarColor& color = item->dataItem();
            const bool colorUnlocked = profile->IsCarColorUnlocked(car->id, color.id);
            SetActive(playButton, colorUnlocked);
            // The opposite of playButton, so an owned car whose paint is known shows one of the
            // two; the small one appears together with the video offer.
            SetActive(playButtonSmall, !colorUnlocked);
            SetActive(buyColorForAdsButton, !colorUnlocked);
            // One counted video and an adCost of 3 read as 1/3.
            if (!colorUnlocked)
                SetText(buyColorForAdsButtonText,
                        engine::Format("{0}/{1}", profile->watchedAdForCarColors(), color.adCost));
        } catch (const std::exception& e) {
            engine::log::Exception(e);
        }
    } else {
        // Both belong to an owned car with a locked paint and may still be on from the car browsed
        // before.
        SetActive(playButtonSmall, false);
        SetActive(buyColorForAdsButton, false);
        SetText(buyForAdsButtonText, engine::Format("{0}/{1}", profile->watchedAdForCars(), car->adCost));
        SetText(buyForGemsButtonText, std::to_string(car->gemsCost));
    }
}

// --- Buttons ---

void ShopPanel::OnBuyForGemsButtonClick() {
    const CarMeta* car = currentCar();
    UserDataController* profile = userData();
    if (!car || !profile || m_leaving) return;
    // Short of gems or already owned: the profile does nothing, and nothing changes on screen.
    profile->TryUnlockCarForHardMoney(car->id);
    // After a purchase the strip, hidden until now, appears at the paint remembered for the car.
    UpdateCarControls(true);
}

void ShopPanel::OnBuyForAdsButtonClick() {
    RequestVideo(&ShopPanel::OnShowCarAds);
}

void ShopPanel::OnShowCarAds() {
    UserDataController* profile = userData();
    if (!profile) return;
    // Counted before the attempt, so the video just watched already goes towards the unlock.
    profile->AddWatchedAdForCars();
    profile->TryUnlockCarsForAd();
    UpdateCarControls(true);
}

void ShopPanel::OnBuyColorForAdsButtonClick() {
    RequestVideo(&ShopPanel::OnShowColorAds);
}

void ShopPanel::OnShowColorAds() {
    UserDataController* profile = userData();
    const CarMeta* car = currentCar();
    if (!profile) return;
    profile->AddWatchedAdForCarColors();
    // The car and the paint are read when the video has been watched, not when the button was
    // pressed, so the reward goes to whatever is browsed by then.
    const int index = GetCurrentColorIndex();
    if (car && index < static_cast<int>(carColorsItems.size()) &&
        carColorsItems[static_cast<std::size_t>(index)])
        profile->TryUnlockCarColorForAd(car->id,
                                        carColorsItems[static_cast<std::size_t>(index)]->dataItem().id);
    // The strip stays on the paint that was just paid for.
    UpdateCarControls(false);
    // The swatch's lock follows at once.
    if (car)
        for (auto& item : carColorsItems)
            if (item) item->UpdateLockState(car->id);
}

// Lets one video request run at a time. The flag is held from the click until no video turns out
// to be ready, the video has been watched, or the second callback reports back; onWatched runs
// only from the first callback.
void ShopPanel::RequestVideo(void (ShopPanel::*onWatched)()) {
    if (m_videoRequested || m_leaving) return;
    m_videoRequested = true;
    engine::Ref<ShopPanel> self(this);
    TimeHelper::AddCallback(BUTTON_DELAY, [self, onWatched] {
        // The panel may be gone after the delay or the video, so the reference is tested again in
        // each callback.
        if (!self) return;
        // No video ready: the request is dropped and the shop stays as it was.
        if (!AdsManager::IsAdvertismentReady()) {
            self->m_videoRequested = false;
            return;
        }
        AdsManager::ShowAds(
            [self, onWatched] {
                if (!self) return;
                // Cleared before the reward is handed out, so the flag is already free if that
                // handler throws.
                self->m_videoRequested = false;
                (self.Get()->*onWatched)();
            },
            [self] {
                if (self) self->m_videoRequested = false;
            });
    });
}

void ShopPanel::OnPlayButtonClick() {
    if (m_leaving) return;
    // Set at the click rather than after the delay, so a second click, a purchase or a new video
    // request is ignored in between.
    m_leaving = true;
    engine::Ref<ShopPanel> self(this);
    TimeHelper::AddCallback(BUTTON_DELAY, [self] {
        if (self) self->Play();
    });
}

// Stores the choice and returns to the main state. A locked car changes nothing in the profile,
// but the state change still follows.
void ShopPanel::Play() {
    UserDataController* profile = userData();
    const CarMeta* car = currentCar();
    if (profile && car && profile->IsCarUnlocked(car->id)) {
        profile->LastSelectedCarId = car->id;
        const int index = GetCurrentColorIndex();
        if (index < static_cast<int>(carColorsItems.size()) &&
            carColorsItems[static_cast<std::size_t>(index)]) {
            const int colorId = carColorsItems[static_cast<std::size_t>(index)]->dataItem().id;
            // A paint that is only being browsed is not saved: the car is selected, and its
            // earlier paint choice stands.
            if (profile->IsCarColorUnlocked(car->id, colorId))
                profile->SetLastSelectedCarColor(car->id, colorId);
        }
    }
    if (States::isInited()) States::Change<MainState>();
}

void ShopPanel::OnBackButtonClick() {
    if (m_leaving) return;
    // Unlike play, this leaves without a delay and without storing the browsed car or paint.
    m_leaving = true;
    if (States::isInited()) States::Change<MainState>();
}

void ShopPanel::OnGlobalBackButtonClick() {
    // Goes through the button's handler, so the m_leaving guard covers both ways out.
    OnBackButtonClick();
}

}  // namespace game
