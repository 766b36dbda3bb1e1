#pragma once
// BestMovesSearchThread: the worker that analyses a game move by move while
// the analysis window stays responsive. For each move it runs the engine
// search into a result of its own and hands the moves found to the window
// thread, so that the move's line shows its best score at once; then it
// evaluates them and hands the result over again. At the end it hands over
// the request to sum up the scores. It writes nothing that the window reads: the window thread stores
// each result into its frame (Receiver below). A failure is handed over as
// text and the worker ends.
//
// Every hand-over carries the analysis generation the worker was started in,
// and goes through a poster that queues a call on the window thread without
// waiting, so stopping and joining the worker from the window thread cannot
// deadlock. Nothing here includes window code: the poster is the window's.

#include <atomic>
#include <functional>
#include <thread>

#include "foundation/Mstring.h"
#include "ui/Ganalizer.h"

class GVisualizer;

class BestMovesSearchThread {
public:
    // Queues a call to run later on the window thread; never blocks.
    using Poster = std::function<void(std::function<void()>)>;

    // What the window thread does with the hand-overs.
    class Target {
    public:
        virtual ~Target() = default;
        // The engine moves of move i, not yet evaluated.
        virtual void MoveSearched(unsigned generation, int i, GMoveResult&& result) = 0;
        // The same moves with their evaluation: move i is done.
        virtual void MoveAnalysed(unsigned generation, int i, GMoveResult&& result) = 0;
        virtual void AnalysisEnded(unsigned generation) = 0;
        virtual void AnalysisFailed(unsigned generation, const mn::mstring& text) = 0;
    };

    // Created suspended: nothing runs before Resume.
    explicit BestMovesSearchThread(bool createSuspended = true);
    // Asks the worker to stop and waits until it has ended.
    ~BestMovesSearchThread();
    BestMovesSearchThread(const BestMovesSearchThread&) = delete;
    BestMovesSearchThread& operator=(const BestMovesSearchThread&) = delete;

    // Binds the worker; call before Resume, on the window thread.
    void SetObjects(GAnalizer* analizer, Target* target, Poster poster);
    // Starts the thread over the analysis's current generation.
    void Resume();
    // Asks the worker to stop after the move in progress.
    void Terminate() { stop_.store(true, std::memory_order_relaxed); }
    bool Terminated() const { return stop_.load(std::memory_order_relaxed); }
    // Waits until the thread has ended; nothing when it never started.
    void WaitFor();
    // The generation the worker hands its results over with.
    unsigned Generation() const { return generation_; }

private:
    // The thread body: the analysis, and the hand-over of a failure.
    void Execute();
    void RunAnalysis();

    GAnalizer* analizer_ = nullptr;
    Target* target_ = nullptr;
    Poster poster_;
    unsigned generation_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The window thread's side of the hand-overs: each result goes into its
// frame, and the search's rewrites the move's line; the end sums up the
// scores and refreshes the players and the best moves. Results of another
// generation are dropped. onError shows a failure to the user.
class AnalysisReceiver : public BestMovesSearchThread::Target {
public:
    AnalysisReceiver(GAnalizer* analizer, GVisualizer* view, std::function<void(const mn::mstring&)> onError)
        : analizer_(analizer), view_(view), onError_(std::move(onError))
    {
    }
    void MoveSearched(unsigned generation, int i, GMoveResult&& result) override;
    void MoveAnalysed(unsigned generation, int i, GMoveResult&& result) override;
    void AnalysisEnded(unsigned generation) override;
    void AnalysisFailed(unsigned generation, const mn::mstring& text) override;

private:
    GAnalizer* analizer_;
    GVisualizer* view_;
    std::function<void(const mn::mstring&)> onError_;
};
