/*
 * Gives each object a fresh id and a shared control block whose target is nulled on destruction.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<std::uint64_t> g_nextId{1};
}

Object::Object() : m_control(std::make_shared<ObjectControl>()), m_id(g_nextId++) {
    m_control->target = this;
}

Object::~Object() {
    m_control->target = nullptr;
}

}  // namespace engine
