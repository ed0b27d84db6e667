#pragma once
// ThreadPool: a fixed set of worker threads that run queued jobs in order of submission. Used by
// the scheduler for background jobs whose results go back to the main thread. Submit may be called
// from any thread. Stopping drops the jobs that have not started and joins the workers.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace game {

class ThreadPool {
public:
    // `threads` workers (at least 1).
    explicit ThreadPool(std::size_t threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Queues a job; false when the pool is stopping (the job is not run) or the job is empty.
    bool Submit(std::function<void()> job);
    // Drops pending jobs and waits for the running ones. Further submits are refused.
    void Stop();
    std::size_t threadCount() const { return m_workers.size(); }

private:
    void WorkerLoop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

}  // namespace game
