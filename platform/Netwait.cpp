#include "platform/Netwait.h"

#include <QEventLoop>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include <poll.h>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Whether fd is ready for events within timeoutMs.
bool ReadyWithin(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    int n = 0;
    do {
        n = ::poll(&p, 1, std::max(timeoutMs, 0));
    } while (n < 0 && errno == EINTR);
    return n > 0;
}

} // namespace

mn::NetWaitScope::Turn WaitInEventLoop(int fd, short events, int timeoutMs)
{
    const Clock::time_point start = Clock::now();
    QEventLoop loop;
    QSocketNotifier notifier(fd, (events & POLLOUT) != 0 ? QSocketNotifier::Write : QSocketNotifier::Read);
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    bool woken = false;
    // The notifier fires as long as the socket stays ready: it is switched
    // off at once, so that a dialog opened meanwhile does not spin on it
    // until it closes and this loop can end.
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
        notifier.setEnabled(false);
        woken = true;
        loop.quit();
    });
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        woken = true;
        loop.quit();
    });
    timer.start(std::max(timeoutMs, 0));
    loop.exec();
    const auto given = std::chrono::milliseconds(std::max(timeoutMs, 0));
    if (!woken) {
        // The loop would not run (the application is quitting): the rest of
        // the turn waits as a plain poll, rather than coming back at once.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(start + given - Clock::now()).count();
        ReadyWithin(fd, events, static_cast<int>(left));
    }
    mn::NetWaitScope::Turn turn;
    const auto spent = Clock::now() - start;
    if (spent > given)
        turn.held = std::chrono::floor<std::chrono::milliseconds>(spent - given);
    turn.ready = ReadyWithin(fd, events, 0);
    return turn;
}

} // namespace platform
