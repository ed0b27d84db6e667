#pragma once
// The advertising templates: the advertising manager's object "Services/AdsManager" and the
// desktop's house-ad overlay "Ads/HouseAdOverlay", and the scene "house-ad" that shows the overlay
// over a stand-in garage.

namespace game {
void RegisterAdsTemplates();
}
