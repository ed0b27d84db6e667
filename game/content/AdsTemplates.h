#pragma once
// The advertising templates: the advertising manager's object "Services/AdsManager" and the
// desktop's house-ad overlay "Ads/HouseAdOverlay".

namespace game {
void RegisterAdsTemplates();
}
