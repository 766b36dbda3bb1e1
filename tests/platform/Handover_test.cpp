/*
 * Checks that Handover carries calls posted from worker threads to the window thread. Each call is
 * tagged with a generation and runs only when the window thread processes events, in posting
 * order, and only while its generation is still current. A new generation, Invalidate or
 * destruction leaves earlier posts unrun, and a throwing call is guarded like any handler.
 */
#include "platform/Handover.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "platform/Messages.h"
#include "platform/WindowTest.h"

namespace {

TEST(Handover, WorkerResultsRunOnTheWindowThreadAndStaleOnesAreDropped)
{
    TestApp();
    platform::Handover handover;
    std::vector<int> shown;
    std::vector<bool> on_window_thread;
    const auto old_job = handover.NewGeneration();
    std::thread old_worker([&, old_job] {
        for (int i = 0; i < 3; ++i)
            handover.Post(old_job, [&, i] { shown.push_back(100 + i); });
    });
    old_worker.join();
    // A new job starts before the window thread got to the old job's results.
    const auto job = handover.NewGeneration();
    EXPECT_NE(job, old_job);
    std::thread worker([&, job] {
        for (int i = 0; i < 50; ++i)
            handover.Post(job, [&, i] {
                shown.push_back(i);
                on_window_thread.push_back(platform::OnWindowThread());
            });
    });
    worker.join();
    // Posting runs nothing on the worker; the calls wait until the window thread processes events.
    EXPECT_TRUE(shown.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(shown.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(shown[i], i);
    EXPECT_EQ(on_window_thread, std::vector<bool>(50, true));
}

TEST(Handover, CallsAfterInvalidateOrDestructionAreDroppedAndFailuresGuarded)
{
    TestApp();
    int ran = 0;
    {
        platform::Handover handover;
        const auto job = handover.NewGeneration();
        handover.Post(job, [&] { ++ran; });
        handover.Invalidate();
        // Neither post ever runs, one having been made before Invalidate and the other after it,
        // with the handover destroyed at the block's end while both are pending.
        handover.Post(handover.Generation(), [&] { ++ran; });
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 0);

    std::vector<QString> boxes;
    platform::ScopedResponder responder([&](const platform::MessageRequest& r) {
        boxes.push_back(r.text);
        return platform::Answer::Ok;
    });
    platform::Handover handover;
    const auto job = handover.NewGeneration();
    auto owned = std::make_shared<int>(5);
    // The throwing call leaves one box, and the next call of the same generation still runs. Both
    // lambdas hold a copy of owned, so the queued calls keep the int alive.
    handover.Post(job, [owned] { throw std::runtime_error("wynik"); });
    handover.Post(job, [&ran, owned] { ran = *owned; });
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes, std::vector<QString>{QStringLiteral("wynik")});
    EXPECT_EQ(ran, 5);
}

} // namespace
