#pragma once
// The car shop's content: the scene "CarShop" (a showroom: floor, back wall with light panels, a
// spotlit turntable at the centre marker, the row of cars and a camera that frames the browsed
// car, under the shop canvas), the template "GUI/Panels/ShopPanel" with its colour swatch
// "GUI/Items/CarColorItem", and the scene "shop", which starts the game as usual and walks from
// the garage straight into the shop (for a look at it, e.g. `zracer --scene shop --screenshot`).

namespace game {

inline constexpr const char* CAR_COLOR_ITEM_TEMPLATE = "GUI/Items/CarColorItem";

void RegisterShopScenes();
void RegisterShopPanelTemplate();

}  // namespace game
