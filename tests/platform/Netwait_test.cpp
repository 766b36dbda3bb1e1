#include "platform/Netwait.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QMetaObject>
#include <QTimer>

#include <chrono>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/WindowTest.h"

namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Two connected local sockets: what is written into one can be read from
// the other.
struct SocketPair {
    int fd[2] = {-1, -1};
    SocketPair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fd), 0); }
    ~SocketPair()
    {
        ::close(fd[0]);
        ::close(fd[1]);
    }
    void Send() const { EXPECT_EQ(::write(fd[1], "x", 1), 1); }
};

// A turn wakes when the socket is ready, lasts its time when it is not, and
// reports nothing held when nothing of the thread's own kept it.
TEST(NetwaitTest, ATurnEndsWhenTheSocketIsReadyOrItsTimeIsUp)
{
    TestApp();
    {
        SocketPair pair;
        pair.Send();
        const Clock::time_point start = Clock::now();
        const mn::NetWaitScope::Turn turn = platform::WaitInEventLoop(pair.fd[0], POLLIN, 5000);
        EXPECT_TRUE(turn.ready);
        EXPECT_EQ(turn.held.count(), 0);
        EXPECT_LT(MsSince(start), 2500);
    }
    {
        SocketPair pair;
        const Clock::time_point start = Clock::now();
        const mn::NetWaitScope::Turn turn = platform::WaitInEventLoop(pair.fd[0], POLLIN, 100);
        EXPECT_FALSE(turn.ready);
        EXPECT_GE(MsSince(start), 100);
    }
    {
        // A socket with room to send is ready for writing.
        SocketPair pair;
        EXPECT_TRUE(platform::WaitInEventLoop(pair.fd[1], POLLOUT, 5000).ready);
    }
}

// The thread's events are handled during the turn as they come: a call that
// another thread queues for it runs before the turn ends.
TEST(NetwaitTest, CallsQueuedByOtherThreadsRunDuringTheTurn)
{
    QApplication& app = TestApp();
    SocketPair pair;
    bool ranInTurn = false, inTurn = true;
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        QMetaObject::invokeMethod(&app, [&] { ranInTurn = inTurn; }, Qt::QueuedConnection);
    });
    const mn::NetWaitScope::Turn turn = platform::WaitInEventLoop(pair.fd[0], POLLIN, 1000);
    inTurn = false;
    other.join();
    QCoreApplication::processEvents();
    EXPECT_FALSE(turn.ready);
    EXPECT_TRUE(ranInTurn);
}

// A dialog opened during the turn runs its own loop inside it; the turn
// ends when the dialog closes, tells the time beyond its own as held, and
// sees what arrived meanwhile.
TEST(NetwaitTest, ADialogOpenedDuringTheTurnHoldsIt)
{
    TestApp();
    SocketPair pair;
    QDialog dialog;
    QTimer::singleShot(10, &dialog, [&] {
        QTimer::singleShot(50, &dialog, [&] { pair.Send(); });
        QTimer::singleShot(400, &dialog, [&] { dialog.reject(); });
        dialog.exec();
    });
    const Clock::time_point start = Clock::now();
    const mn::NetWaitScope::Turn turn = platform::WaitInEventLoop(pair.fd[0], POLLIN, 50);
    EXPECT_GE(MsSince(start), 400);
    EXPECT_TRUE(turn.ready);
    EXPECT_GE(turn.held.count(), 300);
    EXPECT_LE(turn.held.count(), MsSince(start));
}

}  // namespace
