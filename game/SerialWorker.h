// A thread of its own that runs jobs one after another, in the order they
// were given, so that slow work (a lock another program holds, a search)
// never holds the window up. The jobs still queued when it ends are
// dropped; the one running is waited for.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tamblox {

class SerialWorker {
public:
    SerialWorker() : thread_([this] { Run(); }) {}
    ~SerialWorker()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ending_ = true;
            jobs_.clear();
        }
        wake_.notify_all();
        thread_.join();
    }
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    void Add(std::function<void()> job)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            jobs_.push_back(std::move(job));
            ++pending_;
        }
        wake_.notify_all();
    }
    // Whether a job is queued or running.
    bool Busy() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return pending_ > 0;
    }

private:
    void Run()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
                if (ending_)
                    return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
            const std::lock_guard<std::mutex> lock(mutex_);
            --pending_;
        }
    }

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    int pending_ = 0;
    bool ending_ = false;
    std::thread thread_; // last: it starts once the rest is ready
};

} // namespace tamblox
