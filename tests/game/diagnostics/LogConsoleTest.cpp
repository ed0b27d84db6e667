// The tester's log console: capture of the log stream, the panel's rows, their colours, the
// expand button, the periodic re-stack and the limits that keep a long session cheap.

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/UiSystem.h"
#include "game/diagnostics/DebugLogManager.h"
#include "game/diagnostics/LogsEntryGUIItem.h"
#include "game/diagnostics/LogsPanel.h"
#include "tests/game/ui/GuiFixture.h"

namespace {

using game::DebugLogManager;
using game::LogsEntryGUIItem;
using game::LogsPanel;

// Builds a scene with the UI system and a persistent DebugLogManager, then checks how log lines
// become stored entries and panel rows. A line enters through engine::log or directly through
// HandleLog, is kept in manager->logs(), and is shown as a row in LogsPanel::items while the panel
// is open. The log button opens and closes the panel by turns, and set-up leaves it closed, so a
// test's first press opens it. Row positions after a size change are only right after a re-stack,
// which UntilRestack waits for.
class LogConsole : public guitest::GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        engine::ui::UiSystem::Install(E());
        engine::SceneObject* o = E().CreateObject("DebugLogManager");
        E().DontDestroyOnLoad(o);
        manager = o->AddComponent<DebugLogManager>();
        Frame();
        // The first opening logs its dependency searches; later openings log nothing.
        manager->OnLogsButtonPressed();
        // The second press closes the panel again. With an odd number of presses here, the first
        // press in a test would close the panel instead of opening it.
        manager->OnLogsButtonPressed();
        Frame();
    }
    // The callers that use the result without a null check do so after a press has opened the
    // panel.
    LogsPanel* Panel() { return gui->GetPanelFromInstances<LogsPanel>(); }
    // A panel that was never created and one whose object is switched off both count as closed.
    bool PanelOpen() {
        LogsPanel* p = Panel();
        return p && p->gameObject()->activeSelf();
    }
    // Runs frames up to and including the next re-stack.
    void UntilRestack() {
        // The body runs before the test, so a call made on a re-stack frame goes on to the
        // following one instead of returning at once.
        do Frame();
        while (engine::Time::frameCount() % LogsPanel::RESTACK_FRAMES != 0);
    }
    // Copies the row texts in list order, so back() is the newest entry.
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (auto& item : Panel()->items) out.push_back(item->dataItem().condition);
        return out;
    }
    // Rows further down have lower values: y falls as the index grows.
    float Y(int i) {
        return Panel()->items[static_cast<std::size_t>(i)]->rectTransform()->anchoredPosition().y;
    }

    DebugLogManager* manager = nullptr;
};

TEST_F(LogConsole, RecordsTheLogStreamInOrderAndStopsWhenDestroyed) {
    // Set-up has already logged lines of its own, so the new entries are counted and indexed from
    // this size.
    const std::size_t before = manager->logs().size();
    engine::log::Info("first");
    engine::log::Warning("second");
    std::thread worker([] { engine::log::Error("from a worker"); });
    // After the join the worker's line has surely been issued, so a count of before + 2 shows that
    // it is waiting for the frame, not that it is late.
    worker.join();
    // An entry from another thread is recorded on the main thread at the next frame.
    ASSERT_EQ(manager->logs().size(), before + 2);
    Frame();
    ASSERT_EQ(manager->logs().size(), before + 3);
    EXPECT_EQ(manager->logs()[before].condition, "first");
    EXPECT_EQ(manager->logs()[before + 1].type, engine::LogType::Warning);
    EXPECT_EQ(manager->logs()[before + 2].condition, "from a worker");

    E().Destroy(manager->gameObject());
    Frame();
    engine::log::Info("after the console is gone");  // must not reach the destroyed component
}

TEST_F(LogConsole, RowsAreColouredByType) {
    struct Case {
        engine::LogType type;
        glm::vec4 color;
    };
    const glm::vec4 red{1, 0, 0, 1}, white{1, 1, 1, 1};
    for (Case c : {Case{engine::LogType::Error, red}, Case{engine::LogType::Assert, red},
                   Case{engine::LogType::Exception, red}, Case{engine::LogType::Log, white}}) {
        EXPECT_EQ(LogsEntryGUIItem::ColorOf(c.type), c.color) << int(c.type);
    }
    const glm::vec4 warning = LogsEntryGUIItem::ColorOf(engine::LogType::Warning);
    // Warnings are checked by range, so the exact shade of yellow may change as long as red and
    // green stay above 0.9 and blue below 0.1.
    EXPECT_GT(warning.r, 0.9f);
    EXPECT_GT(warning.g, 0.9f);
    EXPECT_LT(warning.b, 0.1f);

    engine::log::Warning("low fuel");
    engine::log::Exception(std::runtime_error("bad track"));
    engine::log::Info("hello");
    manager->OnLogsButtonPressed();
    const auto& items = Panel()->items;
    // The indexes below count back from an unsigned size, and n - 3 would wrap round with fewer
    // than three rows.
    ASSERT_GE(items.size(), 3u);
    const std::size_t n = items.size();
    EXPECT_EQ(items[n - 3]->logText->color, warning);
    EXPECT_EQ(items[n - 2]->logText->color, red);
    EXPECT_EQ(items[n - 1]->logText->color, white);
    // The row adds a line break to the message; the stored condition has none.
    EXPECT_EQ(items[n - 1]->logText->text(), "hello\n");
}

TEST_F(LogConsole, ButtonTogglesAndReopeningListsEverything) {
    engine::log::Info("one");
    manager->OnLogsButtonPressed();
    ASSERT_TRUE(PanelOpen());
    const std::size_t open = Panel()->items.size();
    EXPECT_EQ(open, manager->logs().size());
    EXPECT_EQ(Texts().back(), "one");

    manager->OnLogsButtonPressed();
    EXPECT_FALSE(PanelOpen());
    // The rows are gone only after a frame has run, not straight after the press.
    Frame();
    EXPECT_EQ(Panel()->logsParent->childCount(), 0) << "closing destroys the rows";

    engine::log::Info("two, while closed");
    manager->OnLogsButtonPressed();
    ASSERT_TRUE(PanelOpen());
    EXPECT_EQ(Panel()->items.size(), manager->logs().size());
    EXPECT_EQ(Texts().back(), "two, while closed");
    EXPECT_EQ(Panel()->logsParent->childCount(), static_cast<int>(Panel()->items.size()))
        << "the panel is subscribed once: no row is added twice";

    // Live: a new last row at once, placed one template height below the one before.
    engine::log::Info("three, live");
    EXPECT_EQ(Texts().back(), "three, live");
    const int last = static_cast<int>(Panel()->items.size()) - 1;
    // With a template height of 100, the row at index 3 sits at y = -300.
    EXPECT_FLOAT_EQ(Y(last), -Panel()->itemHeight * static_cast<float>(last));
}

TEST_F(LogConsole, ExpandingARowPushesTheFollowingOnesAtTheNextRestack) {
    for (int i = 0; i < 5; ++i) engine::log::Info("line " + std::to_string(i));
    manager->OnLogsButtonPressed();
    LogsPanel* panel = Panel();
    const int n = static_cast<int>(panel->items.size());
    ASSERT_GE(n, 5);
    const int third = n - 3;
    EXPECT_FLOAT_EQ(panel->itemHeight, 100.0f);
    // The starting positions are read after a re-stack, so that they compare with the later ones.
    UntilRestack();
    const float fourth = Y(third + 1), fifth = Y(third + 2);

    LogsEntryGUIItem* item = panel->items[static_cast<std::size_t>(third)].Get();
    item->OnSizeButtonClick();
    EXPECT_FALSE(item->smallSized);
    EXPECT_FLOAT_EQ(item->rectTransform()->rect().height, 600.0f);
    EXPECT_FLOAT_EQ(item->gameObject()->GetComponent<engine::ui::LayoutElement>()->minHeight, 600.0f);
    EXPECT_FLOAT_EQ(Y(third + 1), fourth) << "nothing moves before the re-stack";
    UntilRestack();
    // The row grew from 100 to 600, so each row below it moves down by the difference, 500.
    EXPECT_FLOAT_EQ(Y(third + 1), fourth - 500.0f);
    EXPECT_FLOAT_EQ(Y(third + 2), fifth - 500.0f);

    item->OnSizeButtonClick();
    EXPECT_TRUE(item->smallSized);
    EXPECT_FLOAT_EQ(item->rectTransform()->rect().height, 100.0f);
    UntilRestack();
    EXPECT_FLOAT_EQ(Y(third + 1), fourth);
}

TEST_F(LogConsole, RestackSwitchesOffRowsBelowTheScreen) {
    // At a height of 100 each, forty rows take up 4000 units.
    for (int i = 0; i < 40; ++i) engine::log::Info("row " + std::to_string(i));
    manager->OnLogsButtonPressed();
    UntilRestack();
    UntilRestack();
    const auto& items = Panel()->items;
    EXPECT_TRUE(items.front()->gameObject()->activeSelf());
    EXPECT_FALSE(items.back()->gameObject()->activeSelf());
}

TEST_F(LogConsole, ALongSessionKeepsTheLatestEntriesAndListsABoundedNumberOfRows) {
    const std::size_t extra = 25;
    const std::size_t total = DebugLogManager::MAX_KEPT_ENTRIES + extra;
    for (std::size_t i = 0; i < total; ++i)
        manager->HandleLog("entry " + std::to_string(i), "", engine::LogType::Log);
    ASSERT_EQ(manager->logs().size(), DebugLogManager::MAX_KEPT_ENTRIES);
    // Entries from set-up are pushed out as well, so the count may exceed 25.
    EXPECT_GE(manager->droppedCount(), extra);
    EXPECT_EQ(manager->logs().back().condition, "entry " + std::to_string(total - 1));

    manager->OnLogsButtonPressed();
    ASSERT_EQ(Panel()->items.size(), LogsPanel::MAX_LISTED_ITEMS);
    EXPECT_EQ(Texts().back(), "entry " + std::to_string(total - 1));
    manager->HandleLog("one more", "", engine::LogType::Log);
    // The list is full, so the new row takes the place of the oldest one.
    EXPECT_EQ(Panel()->items.size(), LogsPanel::MAX_LISTED_ITEMS);
    EXPECT_EQ(Texts().back(), "one more");
    Frame();
    // The displaced row must also leave the scene, not just the items list.
    EXPECT_EQ(Panel()->logsParent->childCount(), static_cast<int>(LogsPanel::MAX_LISTED_ITEMS));
}

TEST_F(LogConsole, AListenerThatLogsDoesNotRecurse) {
    int calls = 0;
    manager->onNewLogAdded.Add(this, [&](const DebugLogManager::LogEntry&) {
        ++calls;
        engine::log::Info("listener saw an entry");
    });
    engine::log::Info("start");
    // The line logged inside the listener must not call the listener again before the outer call
    // returns.
    EXPECT_EQ(calls, 1);
    // These frames give a postponed entry time to arrive. The limit of 2 allows the nested line to
    // be either dropped or recorded once.
    Frames(3);
    EXPECT_LE(calls, 2) << "a line logged by a listener is recorded at most once, never in a loop";
    // The listener holds a reference to the local calls, so it has to be removed before the test
    // returns.
    manager->onNewLogAdded.Remove(this);
}

}  // namespace
