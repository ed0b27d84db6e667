/*
 * Shows recorded log entries as rows and follows the live stream while the panel is open. Show
 * back-fills from DebugLogManager and then subscribes AddItem to its event, so old and new entries
 * take the same path. AddItem gives a row a provisional place, and Restack later corrects it from
 * real heights. OnDisable destroys the rows and ends the subscription.
 */
#include "game/diagnostics/LogsPanel.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/PlatformServices.h"
#include "game/diagnostics/LogsEntryGUIItem.h"

namespace game {

DI_REGISTER_DEPENDENCIES(LogsPanel);

void LogsPanel::Show() {
    BaseGUIPanel::Show();
    items.clear();
    if (logEntryTemplate) itemHeight = logEntryTemplate->rect().height;
    parentRectTransform = logsParent;
    KeepListBelowButton();
    if (m_logManager) {
        const auto& logs = m_logManager->logs();
        // The sizes are unsigned, so the comparison keeps a short log from wrapping below zero.
        // With 1200 entries the list starts at index 700.
        const std::size_t first = logs.size() > MAX_LISTED_ITEMS ? logs.size() - MAX_LISTED_ITEMS : 0;
        for (std::size_t i = first; i < logs.size(); ++i) AddItem(logs[i]);
        m_logManager->onNewLogAdded.AddUnique(this, &LogsPanel::AddItem);
    } else {
        engine::log::Warning("LogsPanel: no DebugLogManager in the scene");
    }
    if (logEntryTemplate) logEntryTemplate->gameObject()->SetActive(false);
}

void LogsPanel::KeepListBelowButton() {
    if (!listRect || !m_logManager) return;
    const engine::ui::RectTransform* root = engine::ui::GetRect(gameObject());
    const float units = root->rect().height;
    const float pixels = root->screenRect().height;
    if (units <= 0.0f || pixels <= 0.0f) return;
    const engine::ui::GuiRect& button = m_logManager->buttonRect;
    // Converts the button's bottom edge from pixels to canvas units and adds a gap of 20. With the
    // default button (220 + 100) on a root of 1080 units and 2160 pixels: 320 * 1080 / 2160 + 20 =
    // 180.
    const float top = (button.y + button.height) * units / pixels + 20.0f;
    listRect->SetOffsetMax({listRect->offsetMax().x, -top});
}

void LogsPanel::AddItem(const DebugLogManager::LogEntry& entry) {
    if (!logsParent) return;
    if (items.size() >= MAX_LISTED_ITEMS) {
        if (items.front()) engine::Engine::Get().Destroy(items.front()->gameObject());
        items.erase(items.begin());
    }
    engine::SceneObject* copy = engine::Resources::InstantiateUnder(logEntryPrefab, logsParent.Get());
    if (!copy) return;
    copy->SetActive(true);
    auto* item = copy->GetComponent<LogsEntryGUIItem>();
    if (!item) {
        engine::log::Error("LogsPanel: the row template has no LogsEntryGUIItem");
        engine::Engine::Get().Destroy(copy);
        return;
    }
    item->SetupItem(entry);
    engine::ui::RectTransform* rt = item->rectTransform();
    // Assumes that the siblings before this row have the sample height; expanded rows are
    // accounted for at the next Restack.
    const float index = static_cast<float>(copy->transform()->GetSiblingIndex());
    rt->SetAnchoredPosition({rt->anchoredPosition().x, -(itemHeight * index)});
    items.emplace_back(item);
}

void LogsPanel::Update() {
    if (engine::Time::frameCount() % RESTACK_FRAMES == 0) Restack();
}

void LogsPanel::Restack() {
    const auto* screen = engine::Engine::Get().services().Get<engine::IScreen>();
    const float screenHeight = screen ? static_cast<float>(screen->height()) : 0.0f;
    float total = 0.0f;
    for (auto& item : items) {
        if (!item) continue;
        engine::ui::RectTransform* rt = item->rectTransform();
        // The position is read before the row is moved, so visibility reflects the previous
        // layout. A row switched off here still adds its height below, which keeps the content
        // length steady.
        const float y = rt->screenPosition().y;
        item->gameObject()->SetActive(y > 0.0f && y < screenHeight);
        rt->SetAnchoredPosition({rt->anchoredPosition().x, -total});
        total += rt->rect().height;
    }
    if (parentRectTransform)
        parentRectTransform->SetSizeWithCurrentAnchors(engine::ui::Axis::Vertical, total + 200.0f);
}

void LogsPanel::OnDisable() {
    if (logsParent) {
        engine::Transform* parent = logsParent.Get();
        // Counts down so that removing a child cannot shift the ones still to be visited.
        for (int i = parent->childCount() - 1; i >= 0; --i)
            engine::Engine::Get().Destroy(parent->GetChild(i)->gameObject());
    }
    items.clear();
    if (m_logManager) m_logManager->onNewLogAdded.Remove(this, &LogsPanel::AddItem);
}

}  // namespace game
