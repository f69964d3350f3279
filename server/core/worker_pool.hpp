#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vhms {

// Fixed threads for blocking work (database calls) so the network threads never wait on it.
// The queue is bounded: when it is full, try_submit refuses and the caller answers "busy".
class WorkerPool {
public:
    WorkerPool(std::size_t threads, std::size_t queue_limit);
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    ~WorkerPool();

    bool try_submit(std::function<void()> task);
    // Runs what is queued, then joins the threads.
    void shutdown();

private:
    void run();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::size_t queue_limit_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace vhms
