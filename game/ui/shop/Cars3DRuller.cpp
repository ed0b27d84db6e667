/*
 * Builds the row of car models and slides it with the scrollbar. SetupRuller removes the old
 * models, spawns one for each sorted car and derives both the scroller's stop count and the travel
 * length from their number; Update then maps the bar's value onto the holder's x. With 4 cars 8
 * units apart totalLength is 24, so a value of 1/3 puts the holder at x = 8 and brings car 1 to
 * the marker. This holds if the holder stood at x = 0 when the models were parented to it.
 */
#include "game/ui/shop/Cars3DRuller.h"

#include "engine/core/Resources.h"
#include "engine/physics/Rigidbody.h"
#include "game/profile/UserDataController.h"
#include "game/race/CarBot.h"
#include "game/ui/shop/ShopCanvas.h"

namespace game {

DI_REGISTER_DEPENDENCIES(Cars3DRuller);

void Cars3DRuller::SetupRuller(engine::ui::Scrollbar* scrollbar, CarScroller* scroller) {
    DI::DependencyInjector::MakeDependenciesInjected(this);
    scrollToFollow = scrollbar;
    carScroller = scroller;
    for (auto& car : carInstances)
        if (car) engine::Engine::Get().Destroy(car->gameObject());
    carInstances.clear();
    std::vector<CarMeta> cars;
    if (dbManager && centerPosMarker && carsHolder)
        cars = dbManager->GetGUISortedCars();
    else
        engine::log::Error("Cars3DRuller: the design data, the centre marker or the holder is missing");
    for (int i = 0; i < static_cast<int>(cars.size()); ++i) SpawnCar(cars[static_cast<std::size_t>(i)], i);
    const int count = static_cast<int>(cars.size());
    // May be 0 for an empty row; PickTarget then answers 0 without dividing.
    if (carScroller) carScroller->stepsCount = count;
    totalLength = carDistance * static_cast<float>(count > 0 ? count - 1 : 0);
    // An empty showroom still takes the loading screen away: the player can go back.
    if (!shopCanvas) shopCanvas = engine::Engine::Get().FindObjectOfType<ShopCanvas>();
    if (shopCanvas)
        shopCanvas->FinishLoadingCanvas();
    else
        engine::log::Error("Cars3DRuller: there is no shop canvas to finish the loading");
}

void Cars3DRuller::SpawnCar(const CarMeta& meta, int index) {
    // Along world x whatever the marker's turn, so that sliding the holder along x lines each car
    // up with the marker.
    const glm::vec3 position =
        centerPosMarker->position() - glm::vec3(1.0f, 0.0f, 0.0f) * (static_cast<float>(index) * carDistance);
    engine::SceneObject* o = engine::Resources::Instantiate(engine::Resources::Load(meta.prefabPath),
                                                            position, centerPosMarker->rotation());
    if (!o) {
        // ShopPanel looks models up here by its own index into the sorted cars, so a skipped entry
        // would shift every later car onto the wrong model.
        carInstances.emplace_back();
        return;
    }
    o->transform()->SetParent(carsHolder.Get(), true);
    // A still model: nothing drives it and it does not fall.
    if (auto* bot = o->GetComponent<CarBot>()) bot->SetEnabled(false);
    if (auto* body = o->GetComponent<engine::Rigidbody>()) body->SetIsKinematic(true);
    Car* car = o->GetComponent<Car>();
    if (!car) {
        engine::log::Errorf("Cars3DRuller: the template {} has no car", meta.prefabPath);
        carInstances.emplace_back();
        return;
    }
    car->SetEnabled(false);
    // Added before the paint is looked up: without a profile or a remembered colour the car still
    // joins the row, in its template's paint.
    carInstances.emplace_back(car);
    UserDataController* profile = gdManager ? gdManager->userDataController() : nullptr;
    if (const CarColor* color = profile ? profile->GetLastSelectedCorColorForCar(meta.id) : nullptr)
        car->ApplyColor(color->color);
}

void Cars3DRuller::Update() {
    if (!scrollToFollow || !carsHolder) return;
    glm::vec3 p = carsHolder->position();
    // Only x is driven; the holder's y and z stay as placed in the scene.
    p.x = scrollToFollow->value() * totalLength;
    carsHolder->SetPosition(p);
}

}  // namespace game
