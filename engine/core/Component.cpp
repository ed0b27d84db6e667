/*
 * Turns the enabled flag into lifecycle calls and hands frame tasks to the scheduler, both through
 * the owning object's engine. The queries also answer without an owner, but StartTask needs one.
 * The stop calls test the task count first, so a component without tasks never reaches the
 * scheduler.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/TaskScheduler.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const {
    return m_object ? m_object->transform() : nullptr;
}

const std::string& Component::name() const {
    static const std::string none;
    return m_object ? m_object->name() : none;
}

bool Component::isActiveAndEnabled() const {
    return m_enabled && m_object && m_object->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // The flag is kept even if no hook may run now; ActivateComponent reads it later.
    if (!m_object || !m_object->activeInHierarchy() || IsDestroyRequested()) return;
    Engine& e = m_object->m_engine;
    if (enabled) {
        if (!m_awoken && e.constructing()) return;  // wakes when the construction scope closes
        e.ActivateComponent(this);
    } else {
        e.DeactivateComponent(this);
    }
}

TaskHandle Component::StartTask(Task task) {
    return m_object->m_engine.tasks().Start(this, std::move(task));
}

void Component::StopTask(TaskHandle handle) {
    if (m_taskCount > 0) m_object->m_engine.tasks().Stop(handle);
}

void Component::StopAllTasks() {
    if (m_taskCount > 0) m_object->m_engine.tasks().StopAll(this);
}

}  // namespace engine
