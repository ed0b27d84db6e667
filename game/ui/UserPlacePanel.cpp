#include "game/ui/UserPlacePanel.h"

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/app/DependencyInjector.h"
#include "game/race/GameController.h"
#include "game/services/UtilsCommon.h"
#include "game/ui/GUIManager.h"

namespace game {

void UserPlacePanel::OnEnable() {
    UpdatePlace();
}

void UserPlacePanel::Update() {
    UpdatePlace();
}

void UserPlacePanel::UpdatePlace() {
    GameController* gc = GameController::Instance();
    if (!gc) return;
    // After the finish the marker would stay frozen above the car, drawn over the results screen
    // that opens in front of the race: put it away instead.
    if (gc->currentState() == GameState::RaceFinished) {
        if (userPlaceCrown) userPlaceCrown->SetActive(false);
        if (userPlaceText) userPlaceText->gameObject()->SetActive(false);
        return;
    }
    const IRaceCar* car = gc->playerCar();
    engine::SceneObject* carObject = gc->carInstance();
    if (!car || !carObject) return;
    const bool leads = car->Place() == 1;
    if (userPlaceCrown) userPlaceCrown->SetActive(leads);
    if (userPlaceText) {
        userPlaceText->gameObject()->SetActive(!leads);
        if (!leads) userPlaceText->SetText(UtilsCommon::GetPlaceString(car->Place()));
    }
    const engine::Camera* camera = engine::Camera::main();
    engine::ui::RectTransform* rect = engine::ui::GetRect(gameObject());
    if (!camera || !rect) return;
    const glm::vec3 screen = camera->WorldToScreenPoint(carObject->transform()->position() +
                                                        glm::vec3(0.0f, positionUpDelta, 0.0f));
    // Screen pixels to the units of the canvas the marker is drawn on, with the scale the canvas
    // really has: on a screen taller than the reference shape that is the width's ratio, not the
    // height's (GUIManager::GetCanvasScale), which would put the marker low and to the left.
    const engine::ui::Canvas* canvas = gameObject()->GetComponentInParent<engine::ui::Canvas>();
    auto* gui = canvas ? nullptr : DI::DependencyInjector::Resolve<GUIManager>();
    const float scale = canvas ? canvas->scaleFactor() : gui ? gui->GetCanvasScale() : 1.0f;
    rect->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rect->SetAnchoredPosition(glm::vec2(screen.x, screen.y) / (scale > 0.0f ? scale : 1.0f));
}

}  // namespace game
