#include "game/ui/shop/Cars3DRuller.h"

#include "engine/core/Resources.h"
#include "engine/physics/Rigidbody.h"
#include "game/profile/UserDataController.h"
#include "game/race/CarBot.h"

namespace game {

DI_REGISTER_DEPENDENCIES(Cars3DRuller);

void Cars3DRuller::SetupRuller(engine::ui::Scrollbar* scrollbar, CarScroller* scroller) {
    DI::DependencyInjector::MakeDependenciesInjected(this);
    scrollToFollow = scrollbar;
    carScroller = scroller;
    for (auto& car : carInstances)
        if (car) engine::Engine::Get().Destroy(car->gameObject());
    carInstances.clear();
    if (!dbManager || !centerPosMarker || !carsHolder) {
        engine::log::Error("Cars3DRuller: the design data, the centre marker or the holder is missing");
        return;
    }
    const std::vector<CarMeta> cars = dbManager->GetGUISortedCars();
    for (int i = 0; i < static_cast<int>(cars.size()); ++i) SpawnCar(cars[static_cast<std::size_t>(i)], i);
    const int count = static_cast<int>(cars.size());
    if (carScroller) carScroller->stepsCount = count;
    totalLength = carDistance * static_cast<float>(count > 0 ? count - 1 : 0);
}

void Cars3DRuller::SpawnCar(const CarMeta& meta, int index) {
    const glm::vec3 position = centerPosMarker->position() - centerPosMarker->right() * (index * carDistance);
    engine::SceneObject* o = engine::Resources::Instantiate(engine::Resources::Load(meta.prefabPath),
                                                            position, centerPosMarker->rotation());
    if (!o) return;
    o->transform()->SetParent(carsHolder.Get(), true);
    // A still model: nothing drives it and it does not fall.
    if (auto* bot = o->GetComponent<CarBot>()) bot->SetEnabled(false);
    if (auto* body = o->GetComponent<engine::Rigidbody>()) body->SetIsKinematic(true);
    Car* car = o->GetComponent<Car>();
    if (!car) {
        engine::log::Errorf("Cars3DRuller: the template {} has no car", meta.prefabPath);
        return;
    }
    car->SetEnabled(false);
    carInstances.emplace_back(car);
    UserDataController* profile = gdManager ? gdManager->userDataController() : nullptr;
    if (const CarColor* color = profile ? profile->GetLastSelectedCorColorForCar(meta.id) : nullptr)
        car->ApplyColor(color->color);
}

void Cars3DRuller::Update() {
    if (!scrollToFollow || !carsHolder) return;
    glm::vec3 p = carsHolder->position();
    p.x = scrollToFollow->value() * totalLength;
    carsHolder->SetPosition(p);
}

}  // namespace game
