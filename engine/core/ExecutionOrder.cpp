/*
 * Looks up a type's order by class name in one table and remembers the answer per type; every
 * change empties that cache and raises the version, so stale orders are not reused.
 */
#include "engine/core/ExecutionOrder.h"

#include "engine/core/TypeName.h"

namespace engine {

void ExecutionOrder::Set(std::string_view className, int order) {
    if (order == 0) {
        if (auto it = m_table.find(className); it != m_table.end()) m_table.erase(it);
    } else {
        m_table.insert_or_assign(std::string(className), order);
    }
    m_byType.clear();
    ++m_version;
}

int ExecutionOrder::Of(std::string_view className) const {
    auto it = m_table.find(className);
    return it == m_table.end() ? 0 : it->second;
}

int ExecutionOrder::Of(const std::type_info& type) const {
    if (m_table.empty()) return 0;
    auto [it, added] = m_byType.try_emplace(std::type_index(type), 0);
    // Types absent from the table are cached too, as 0.
    if (added) it->second = Of(ClassNameOf(type));
    return it->second;
}

void ExecutionOrder::Clear() {
    m_table.clear();
    m_byType.clear();
    ++m_version;
}

}  // namespace engine
