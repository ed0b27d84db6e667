#include "game/app/ThreadPool.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Guard.h"

namespace game {

ThreadPool::ThreadPool(std::size_t threads) {
    threads = std::max<std::size_t>(1, threads);
    m_workers.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) m_workers.emplace_back([this] { WorkerLoop(); });
}

ThreadPool::~ThreadPool() {
    Stop();
}

bool ThreadPool::Submit(std::function<void()> job) {
    if (!job) return false;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) return false;
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
    return true;
}

void ThreadPool::Stop() {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping && m_workers.empty()) return;
        m_stopping = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    for (auto& w : m_workers)
        if (w.joinable()) w.join();
    m_workers.clear();
}

void ThreadPool::WorkerLoop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // A failing job must not take the process down with it (an escaping exception on a
        // worker thread terminates the program): log it and keep the worker.
        engine::GuardedCall("a thread pool job", job);
    }
}

}  // namespace game
