#include "engine/core/ClassWide.h"

#include "engine/core/Engine.h"

namespace engine::detail {

void AddClassWideReset(std::function<void()> reset) {
    // Slots in different classes may be first used on different threads at once.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    Engine::AddTeardownHook(std::move(reset));
}

}  // namespace engine::detail
