#pragma once
// Questions to the window thread from a thread of its own, asked one after
// another, each waiting for its answer: as a screen reader walks a window
// over the accessibility bus (to a button, then its extents, and so on),
// each step a call the window thread must answer. How long the walk takes
// tells how soon the window thread gets to calls that other threads queue
// for it; the median question says it without the odd one that a busy
// machine keeps waiting.
#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <chrono>
#include <algorithm>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace uitest {

class RoundTrips {
public:
    using Clock = std::chrono::steady_clock;

    // n questions to target's thread; each runs `question` there.
    RoundTrips(QObject* target, int n, std::function<void()> question)
        : target_(target), n_(n), question_(std::move(question))
    {
    }
    ~RoundTrips() { Finish(); }
    RoundTrips(const RoundTrips&) = delete;
    RoundTrips& operator=(const RoundTrips&) = delete;

    // Starts the walk (from the window thread, which must keep running its
    // events for the walk to end).
    void Start()
    {
        thread_ = std::thread([this] {
            const Clock::time_point start = Clock::now();
            for (int i = 0; i < n_; ++i) {
                const Clock::time_point asked = Clock::now();
                QMetaObject::invokeMethod(target_, question_, Qt::BlockingQueuedConnection);
                answers_.push_back(Clock::now() - asked);
            }
            ms_ = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
            done_ = true;
        });
    }
    bool Started() const { return thread_.joinable(); }
    bool Done() const { return done_; }
    // The whole walk, in milliseconds; -1 before it has ended.
    long long Ms() const { return done_ ? ms_.load() : -1; }
    // How many questions were answered within ms milliseconds; -1 before
    // the walk has ended.
    int AnsweredWithin(double ms) const
    {
        if (!done_)
            return -1;
        return static_cast<int>(std::count_if(answers_.begin(), answers_.end(), [&](Clock::duration d) {
            return std::chrono::duration<double, std::milli>(d).count() <= ms;
        }));
    }
    // How long the median question waited for its answer, in milliseconds;
    // -1 before the walk has ended.
    double MedianMs() const
    {
        if (!done_ || answers_.empty())
            return -1;
        std::vector<Clock::duration> sorted = answers_;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        return std::chrono::duration<double, std::milli>(sorted[sorted.size() / 2]).count();
    }

    // Answers the questions still coming and waits for the walk's end.
    void Finish()
    {
        if (!thread_.joinable())
            return;
        while (!done_)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        thread_.join();
    }

private:
    QObject* target_;
    int n_;
    std::function<void()> question_;
    std::thread thread_;
    std::vector<Clock::duration> answers_;  // the walk's thread writes it before done_
    std::atomic<bool> done_{false};
    std::atomic<long long> ms_{0};
};

// How long the median of n questions waits for its answer while the target's
// thread sleeps in its event loop with nothing else to do: the pace of this
// machine at the moment, which a loaded machine slows for every question
// alike.
inline double IdleMedianMs(QObject* target, int n, const std::function<void()>& question)
{
    QEventLoop loop;
    int answered = 0;
    RoundTrips idle(target, n, [&] {
        question();
        if (++answered == n)
            loop.quit();
    });
    idle.Start();
    loop.exec();
    idle.Finish();
    return idle.MedianMs();
}

}  // namespace uitest
