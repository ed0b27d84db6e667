/*
 * Keeps a bounded list of log entries, announces them to listeners and toggles the logs panel from
 * an on-screen button. Entries logged on the main thread are recorded at once; those from other
 * threads, or logged while listeners run, wait in m_pending until Update records them. Awake
 * stores the main thread's id before it adds the handler, because HandleLog compares against it.
 */
#include "game/diagnostics/DebugLogManager.h"

#include <utility>

#include "game/diagnostics/LogsPanel.h"
#include "game/services/UtilsCommon.h"
#include "game/ui/GUIManager.h"

namespace game {

DI_REGISTER_DEPENDENCIES(DebugLogManager);

void DebugLogManager::Awake() {
    m_mainThread = std::this_thread::get_id();
    engine::log::AddStreamHandler(
        this, [this](const std::string& m, const std::string& s, engine::LogType t) { HandleLog(m, s, t); });
    DI::DependencyInjector::MakeDependenciesInjected(this);
}

void DebugLogManager::OnDestroy() {
    engine::log::RemoveStreamHandler(this);
}

void DebugLogManager::HandleLog(const std::string& condition, const std::string& stackTrace,
                                engine::LogType type) {
    LogEntry entry{condition, stackTrace, type};
    if (std::this_thread::get_id() != m_mainThread || m_dispatching) {
        std::lock_guard lock(m_pendingMutex);
        m_pending.push_back(std::move(entry));
        return;
    }
    Record(std::move(entry));
}

void DebugLogManager::Record(LogEntry entry) {
    m_logs.push_back(std::move(entry));
    if (m_logs.size() > MAX_KEPT_ENTRIES) {
        m_logs.pop_front();
        ++m_dropped;
    }
    // While this is set, a listener that logs has its entry queued by HandleLog instead of
    // re-entering Record.
    m_dispatching = true;
    UtilsCommon::SafeCall([&] { onNewLogAdded.Invoke(m_logs.back()); });
    m_dispatching = false;
}

void DebugLogManager::DrainPending() {
    std::vector<LogEntry> pending;
    {
        // Swapping lets Record run after the lock is released; a listener that logs makes
        // HandleLog take this same mutex.
        std::lock_guard lock(m_pendingMutex);
        pending.swap(m_pending);
    }
    for (LogEntry& e : pending) Record(std::move(e));
}

void DebugLogManager::Update() {
    DrainPending();
}

void DebugLogManager::OnGUI() {
    if (engine::ui::GUI::Button(buttonRect, "LOGS")) OnLogsButtonPressed();
}

void DebugLogManager::OnLogsButtonPressed() {
    // Injection is tried again if the manager is still unset.
    if (!m_guiManager) DI::DependencyInjector::MakeDependenciesInjected(this);
    if (!m_guiManager) {
        engine::log::Warning("DebugLogManager: no GUIManager to show the logs panel");
        return;
    }
    LogsPanel* panel = m_guiManager->GetPanelFromInstances<LogsPanel>();
    if (!panel || !panel->gameObject()->activeSelf())
        m_guiManager->Show<LogsPanel>();
    else
        panel->Hide();
}

}  // namespace game
