#pragma once
// Cars3DRuller: the shop's showroom row. Every car of the shop order stands as a still model: the
// first at the centre marker, each later one carDistance further to the left. The holder of the
// models slides along world x with the car scroller's scrollbar, so that scrollbar value
// i / (count - 1) brings car i to the marker.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Slider.h"
#include "game/app/DependencyInjector.h"
#include "game/app/GDManager.h"
#include "game/data/DB.h"
#include "game/race/Car.h"
#include "game/ui/shop/CarScroller.h"

namespace game {

class Cars3DRuller : public engine::Component {
public:
    static auto DependencyFields() {
        return DI::Dependencies<Cars3DRuller>()
            .Field("dbManager", &Cars3DRuller::dbManager)
            .Field("gdManager", &Cars3DRuller::gdManager);
    }

    engine::Ref<engine::ui::Scrollbar> scrollToFollow;
    engine::Ref<CarScroller> carScroller;
    engine::Ref<engine::Transform> centerPosMarker;  // set in the scene
    engine::Ref<engine::Transform> carsHolder;       // set in the scene
    float carDistance = 8.0f;                        // world units between neighbouring cars
    std::vector<engine::Ref<Car>> carInstances;      // in shop order
    float totalLength = 0.0f;                        // carDistance x (count - 1)

    // Spawns the row and hands the scroller its snap positions.
    void SetupRuller(engine::ui::Scrollbar* scrollbar, CarScroller* scroller);
    void Update() override;

private:
    void SpawnCar(const CarMeta& car, int index);

    DB* dbManager = nullptr;
    GDManager* gdManager = nullptr;
};

}  // namespace game
