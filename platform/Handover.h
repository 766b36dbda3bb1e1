#pragma once
// Hand-over of work from worker threads to the window thread.
//
// A window owns one Handover per kind of job it runs on a worker. Before it
// starts a job it calls NewGeneration() and gives the number to the job; the
// job hands each result over with Post(generation, fn). fn runs later on the
// window thread, inside the guard (Guard.h), and only if the generation is
// still the current one and the Handover still exists: a result of an older,
// cancelled job, or one arriving after the window is gone, is dropped.
//
// Contract:
// - Post may be called from any thread and never blocks: it only queues the
//   call; fn must own (capture by value) whatever it needs.
// - NewGeneration, Invalidate and the destructor run on the window thread.
// - Generation() may be read from any thread (a job may test it to stop
//   early).
// - fn runs on the window thread, the one writer of what the window shows.
#include <QCoreApplication>

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

#include "platform/Guard.h"

namespace platform {

class Handover {
public:
    Handover() : state_(std::make_shared<State>()) {}
    // Calls still queued are dropped.
    ~Handover() { state_->alive.store(false); }
    Handover(const Handover&) = delete;
    Handover& operator=(const Handover&) = delete;

    // Starts a new generation; calls posted for earlier ones are dropped.
    std::uint64_t NewGeneration() { return state_->generation.fetch_add(1) + 1; }
    // Drops every call posted so far without starting a job.
    void Invalidate() { NewGeneration(); }
    std::uint64_t Generation() const { return state_->generation.load(); }

    template <class F>
    void Post(std::uint64_t generation, F&& fn) const
    {
        QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr)
            return;
        QMetaObject::invokeMethod(
            app,
            [state = state_, generation, fn = std::forward<F>(fn)]() mutable {
                if (state->alive.load() && state->generation.load() == generation)
                    Guarded(fn);
            },
            Qt::QueuedConnection);
    }

private:
    struct State {
        std::atomic<std::uint64_t> generation{0};
        std::atomic<bool> alive{true};
    };
    std::shared_ptr<State> state_;
};

} // namespace platform
