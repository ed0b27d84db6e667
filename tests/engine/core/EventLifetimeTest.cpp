// Event subscriptions that cannot outlive their owner: a handler added for a component is never
// called once the component's destroy was requested, and is dropped, while removal by owner and
// method, and subscribe-once, keep working. Run under ASan, a call into a released component would
// be reported here.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

// A screen that follows a money counter.
class Panel : public Component {
public:
    Panel(Journal* journal, std::string id) : journal(journal), id(std::move(id)) {}
    Journal* journal;
    std::string id;
    std::vector<int> shown;
    void OnMoneyChanged(int v) {
        shown.push_back(v);
        journal->push_back(id + ":" + std::to_string(v));
    }
    void OnMoneyChangedAgain(int v) { journal->push_back(id + " again:" + std::to_string(v)); }
};

// A derived screen subscribing a method of its base.
class CoinsPanel : public Panel {
public:
    using Panel::Panel;
};

class EventLifetimeTest : public testing_support::EngineFixture {
protected:
    Panel* MakePanel(const std::string& id) {
        return E().CreateObject(id)->AddComponent<Panel>(&journal, id);
    }
    Journal journal;
    Event<int> money;
};

TEST_F(EventLifetimeTest, ADestroyedComponentsHandlersAreNeverCalledAndAreDropped) {
    Panel* gone = MakePanel("gone");
    Panel* kept = MakePanel("kept");
    Panel* byObject = MakePanel("byObject");
    money.Add(gone, &Panel::OnMoneyChanged);
    money.Add(gone, [this](int v) { journal.push_back("gone lambda:" + std::to_string(v)); });
    money.Add(kept, &Panel::OnMoneyChanged);
    money.Add(byObject, &Panel::OnMoneyChanged);
    money.Invoke(1);
    EXPECT_EQ(journal, (Journal{"gone:1", "gone lambda:1", "kept:1", "byObject:1"}));

    // From the moment of the request (the component is still in memory until the frame ends).
    E().Destroy(gone);
    E().Destroy(byObject->gameObject());
    journal.clear();
    money.Invoke(2);
    EXPECT_EQ(journal, (Journal{"kept:2"}));
    EXPECT_EQ(money.Count(), 1u);

    // After the frame both are released: invoking touches neither.
    Frame();
    journal.clear();
    money.Invoke(3);
    EXPECT_EQ(journal, (Journal{"kept:3"}));
    EXPECT_EQ(money.Count(), 1u);
}

TEST_F(EventLifetimeTest, RemovalByOwnerAndMethodAndSubscribeOnceStillWork) {
    Panel* a = MakePanel("a");
    auto* b = E().CreateObject("b")->AddComponent<CoinsPanel>(&journal, "b");
    money.Add(a, &Panel::OnMoneyChanged);
    money.Add(a, &Panel::OnMoneyChangedAgain);
    money.Add(b, &Panel::OnMoneyChanged);        // a base-class method of a derived panel
    money.AddUnique(a, &Panel::OnMoneyChanged);  // moves a's handler to the end, once
    money.Invoke(1);
    EXPECT_EQ(journal, (Journal{"a again:1", "b:1", "a:1"}));

    money.Remove(a, &Panel::OnMoneyChanged);  // the other method of the same owner stays
    money.Remove(b, &Panel::OnMoneyChanged);
    journal.clear();
    money.Invoke(2);
    EXPECT_EQ(journal, (Journal{"a again:2"}));

    money.Add(b, [this](int) { journal.push_back("b lambda"); });
    money.RemoveAll(b);
    money.RemoveAll(a);
    EXPECT_TRUE(money.Empty());
}

TEST_F(EventLifetimeTest, InvokingWhileAHandlerDestroysItsOwnerIsSafe) {
    Panel* first = MakePanel("first");
    Panel* dying = MakePanel("dying");
    Panel* last = MakePanel("last");
    money.Add(first, &Panel::OnMoneyChanged);
    // The dying panel's first handler destroys its own object: its second handler is skipped,
    // the next panel still hears the same change.
    money.Add(dying, [this, dying](int v) {
        journal.push_back("dying:" + std::to_string(v));
        E().Destroy(dying->gameObject());
    });
    money.Add(dying, &Panel::OnMoneyChangedAgain);
    // A handler that destroys a later panel mid-call: that one is skipped from then on.
    money.Add(first, [this, last](int v) {
        if (v == 2) E().Destroy(last);
    });
    money.Add(last, &Panel::OnMoneyChanged);
    money.Invoke(1);
    EXPECT_EQ(journal, (Journal{"first:1", "dying:1", "last:1"}));
    journal.clear();
    money.Invoke(2);
    EXPECT_EQ(journal, (Journal{"first:2"}));
    Frame();
    journal.clear();
    money.Invoke(3);
    EXPECT_EQ(journal, (Journal{"first:3"}));
}

TEST_F(EventLifetimeTest, ManySubscribersThatDieWithoutAnInvocationDoNotPileUp) {
    // Obstacles that subscribe and go without the event ever firing; each handler holds a token,
    // so the token's count tells how many handlers the event still keeps.
    auto token = std::make_shared<int>(0);
    for (int i = 0; i < 200; ++i) {
        Panel* p = MakePanel("p" + std::to_string(i));
        money.Add(p, [token](int) {});
        E().Destroy(p->gameObject());
        Frame();
    }
    EXPECT_EQ(money.Count(), 0u);
    EXPECT_LE(token.use_count(), 1 + 32);
}

}  // namespace
