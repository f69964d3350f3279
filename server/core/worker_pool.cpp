/*
 * A fixed set of threads takes tasks from one deque guarded by mutex_ and woken through wake_.
 * try_submit adds tasks until queue_limit_ is reached, and run pops and executes them outside the
 * lock. shutdown sets stopping_, wakes every thread and joins them; the destructor calls it.
 */
#include "core/worker_pool.hpp"

namespace vhms {

WorkerPool::WorkerPool(std::size_t threads, std::size_t queue_limit) : queue_limit_(queue_limit) {
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

WorkerPool::~WorkerPool() { shutdown(); }

bool WorkerPool::try_submit(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        // Once stopping_ is set, new work is refused even if there is room, so the queue can only
        // drain.
        if (stopping_ || queue_.size() >= queue_limit_) return false;
        queue_.push_back(std::move(task));
    }
    // Notifying after the lock is released lets the woken worker take the mutex at once.
    wake_.notify_one();
    return true;
}

void WorkerPool::shutdown() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_)
        if (t.joinable()) t.join();
    // Clearing the threads makes a second shutdown, such as the destructor's after an explicit
    // call, join nothing.
    threads_.clear();
}

void WorkerPool::run() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            // A stopping pool still pops while tasks remain, and a thread returns only when
            // stopping_ is set and the queue is empty.
            if (queue_.empty()) return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();
    }
}

}  // namespace vhms
