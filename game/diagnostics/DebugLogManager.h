#pragma once
// DebugLogManager: the tester's log console. While it lives it records every entry of the engine's
// log stream and draws a small "LOGS" button above every screen that opens and closes LogsPanel.
// The game places it only when started with --log-console, so players never see the button.
//
// Entries logged on another thread (the thread pool, HTTP) are queued and recorded on the main
// thread at the next Update; those logged on the main thread are recorded at once. A long session
// keeps the latest MAX_KEPT_ENTRIES entries: older ones are dropped and counted, so hours of logging
// cannot exhaust memory.

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/ui/Gui.h"
#include "game/app/DependencyInjector.h"
#include "game/ui/GUIManager.h"

namespace game {

class DebugLogManager : public engine::Component {
public:
    struct LogEntry {
        std::string condition;
        std::string stackTrace;  // may be empty
        engine::LogType type = engine::LogType::Log;
    };

    // Entries kept before the oldest are dropped.
    static constexpr std::size_t MAX_KEPT_ENTRIES = 20000;

    static auto DependencyFields() {
        return DI::Dependencies<DebugLogManager>().Field("m_guiManager", &DebugLogManager::m_guiManager);
    }

    // The "LOGS" button, in immediate-mode pixels from the top left.
    engine::ui::GuiRect buttonRect{20.0f, 220.0f, 100.0f, 100.0f};

    // Raised on the main thread with each recorded entry.
    engine::Event<const LogEntry&> onNewLogAdded;

    // The recorded entries, oldest first.
    const std::deque<LogEntry>& logs() const { return m_logs; }
    // Entries dropped from the front since the component was created.
    std::size_t droppedCount() const { return m_dropped; }

    // Records an entry as the log stream would deliver it (from any thread).
    void HandleLog(const std::string& condition, const std::string& stackTrace, engine::LogType type);
    // What a press of "LOGS" does: shows the panel when it is missing or hidden, else hides it.
    void OnLogsButtonPressed();

    void Awake() override;
    void Update() override;
    void OnGUI() override;
    void OnDestroy() override;

private:
    void Record(LogEntry entry);
    void DrainPending();

    std::deque<LogEntry> m_logs;
    std::size_t m_dropped = 0;
    std::thread::id m_mainThread;
    std::mutex m_pendingMutex;
    std::vector<LogEntry> m_pending;  // from other threads, guarded by m_pendingMutex
    bool m_dispatching = false;       // an entry logged by a listener is queued, not raised inside it
    GUIManager* m_guiManager = nullptr;
};

}  // namespace game
