#pragma once
// Cars3DRuller: the shop's showroom row. Every car of the shop order stands as a still model: the
// first at the centre marker, each later one carDistance further along world -x, all turned as the
// marker is. The holder of the models slides along world x with the car scroller's scrollbar, so
// that scrollbar value i / (count - 1) brings car i to the marker. Once the row stands it tells
// the shop canvas, which takes the loading screen away.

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

class ShopCanvas;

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
    engine::Ref<ShopCanvas> shopCanvas;              // set in the scene
    std::vector<engine::Ref<Car>> carInstances;      // in shop order
    float totalLength = 0.0f;                        // carDistance x (count - 1)

    // Spawns the row, hands the scroller its snap positions and finishes the shop's loading. A car
    // whose template cannot be made keeps its place in carInstances as a null entry, so that the
    // models stay at the indices of the shop order.
    void SetupRuller(engine::ui::Scrollbar* scrollbar, CarScroller* scroller);
    void Update() override;

private:
    void SpawnCar(const CarMeta& car, int index);

    DB* dbManager = nullptr;
    GDManager* gdManager = nullptr;
};

}  // namespace game
