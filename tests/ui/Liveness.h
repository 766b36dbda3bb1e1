#pragma once
// Watches a window while the program waits for a server. A timer of the
// event loop ticks every few milliseconds and asks the window to repaint;
// the ticks and the window's paints are counted. From the first tick at
// which `waiting` answers true, the watch lets the wait go on for holdMs,
// then runs `act` once (the test presses a button or closes the window
// there). A window whose thread is stuck in the wait counts neither ticks
// nor paints, and `act` never runs during the wait.
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <utility>

namespace uitest {

class Liveness : public QObject {
public:
    using Clock = std::chrono::steady_clock;

    Liveness(QWidget* window, std::function<bool()> waiting, int holdMs, std::function<void()> act)
        : window_(window), waiting_(std::move(waiting)), holdMs_(holdMs), act_(std::move(act))
    {
        window_->installEventFilter(this);
        connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
        timer_.start(10);
    }
    ~Liveness() override { window_->removeEventFilter(this); }
    Liveness(const Liveness&) = delete;
    Liveness& operator=(const Liveness&) = delete;

    bool Acted() const { return acted_; }
    // Counted from the start of the wait to the action.
    int TicksInWait() const { return ticksInWait_; }
    int PaintsInWait() const { return paintsInWait_; }
    // Milliseconds since the action.
    long long MsSinceAct() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - actedAt_).count();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Paint)
            ++paints_;
        return false;
    }

private:
    void Tick()
    {
        ++ticks_;
        window_->update();
        if (acted_ || !waiting_())
            return;
        const Clock::time_point now = Clock::now();
        if (!inWait_) {
            inWait_ = true;
            waitStart_ = now;
            ticksInWait_ = ticks_;
            paintsInWait_ = paints_;
            return;
        }
        if (now - waitStart_ < std::chrono::milliseconds(holdMs_))
            return;
        acted_ = true;
        ticksInWait_ = ticks_ - ticksInWait_;
        paintsInWait_ = paints_ - paintsInWait_;
        act_();
        actedAt_ = Clock::now();
    }

    QWidget* window_;
    std::function<bool()> waiting_;
    int holdMs_;
    std::function<void()> act_;
    QTimer timer_;
    int ticks_ = 0;
    int paints_ = 0;
    bool inWait_ = false;
    bool acted_ = false;
    Clock::time_point waitStart_;
    Clock::time_point actedAt_;
    int ticksInWait_ = 0;
    int paintsInWait_ = 0;
};

}  // namespace uitest
