// The profile's change events and the panels that follow them: a panel destroyed without
// unsubscribing is never called again (under ASan, a call into the released panel would show).

#include "game/profile/ValueChangedEvent.h"

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "tests/support/EngineFixture.h"

namespace {

class CoinsLabel : public engine::Component {
public:
    std::vector<int> shown;
};

class ValueChangedEventTest : public testing_support::EngineFixture {};

TEST_F(ValueChangedEventTest, APanelDestroyedWithoutUnsubscribingIsNeverCalled) {
    game::ValueChangedEvent<int> coins;
    auto* gone = E().CreateObject("gone")->AddComponent<CoinsLabel>();
    auto* kept = E().CreateObject("kept")->AddComponent<CoinsLabel>();
    coins.AddUnique(gone, [gone](int v) { gone->shown.push_back(v); });
    coins.AddUnique(kept, [kept](int v) { kept->shown.push_back(v); });
    coins.Invoke(10);
    E().Destroy(gone->gameObject());
    coins.Invoke(20);  // destroy requested: already silent
    EXPECT_EQ(gone->shown, (std::vector<int>{10}));
    Frame();  // released
    coins.Invoke(30);
    EXPECT_EQ(kept->shown, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(coins.Count(), 1u);
    coins.Remove(kept);
    EXPECT_EQ(coins.Count(), 0u);
}

}  // namespace
