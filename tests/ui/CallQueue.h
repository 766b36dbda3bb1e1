#pragma once
// The window thread's queue, played by the calling thread: the analysis
// workers post calls, the test or benchmark runs them in order.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "ui/Bestmovesthread.h"

namespace analysistest {

class CallQueue {
public:
    BestMovesSearchThread::Poster Poster()
    {
        return [this](std::function<void()> call) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                calls_.push_back(std::move(call));
                ++posted_;
            }
            ready_.notify_one();
        };
    }
    // Runs queued calls, waiting for more, until done() holds after a call.
    void RunUntil(const std::function<bool()>& done)
    {
        while (!done()) {
            std::function<void()> call;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                ready_.wait(lock, [this] { return !calls_.empty(); });
                call = std::move(calls_.front());
                calls_.pop_front();
            }
            call();
        }
    }
    // Runs what is queued now.
    void Drain()
    {
        for (;;) {
            std::function<void()> call;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (calls_.empty())
                    return;
                call = std::move(calls_.front());
                calls_.pop_front();
            }
            call();
        }
    }
    // Drops what is queued now.
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.clear();
    }
    int Posted()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return posted_;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> calls_;
    int posted_ = 0;
};

}  // namespace analysistest
