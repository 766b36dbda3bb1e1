/*
 * Runs a game's analysis on a worker thread and delivers each step to a Target through the poster,
 * tagged with the generation read from the analyser at Resume. The receiving side stores results
 * and refreshes the view only while that generation still matches the analyser's, so hand-overs
 * from an older run are dropped. Execute wraps RunAnalysis so that any exception becomes one
 * AnalysisFailed hand-over.
 */
#include "ui/Bestmovesthread.h"

#include <exception>
#include <memory>
#include <string>

#include "foundation/Mexception.h"
#include "ui/Gvisualizer.h"

namespace {

// The text of the exception being handled, as the windows show it.
mn::mstring CurrentExceptionText()
{
    try {
        // A bare throw rethrows the exception now being handled so the catch clauses can sort it
        // by type; this function must only be called from inside a catch block.
        throw;
    } catch (const mn::mexception& e) {
        return e.msg();
    } catch (const std::string& s) {
        return mn::mstring(s.c_str());
    } catch (const char* s) {
        return mn::mstring(s != nullptr ? s : "");
    } catch (const std::exception& e) {
        return mn::mstring(e.what());
    } catch (...) {
        return mn::mstring("Nieznany b\xB3\xB9" "d.");
    }
}

}  // namespace

BestMovesSearchThread::BestMovesSearchThread(bool createSuspended)
{
    (void)createSuspended;  // the thread starts only with Resume
}

BestMovesSearchThread::~BestMovesSearchThread()
{
    // Stopping before joining matters: the worker checks the flag only between moves, so the join
    // waits at most for the move in progress.
    Terminate();
    WaitFor();
}

void BestMovesSearchThread::SetObjects(GAnalizer* analizer, Target* target, Poster poster)
{
    analizer_ = analizer;
    target_ = target;
    poster_ = std::move(poster);
}

void BestMovesSearchThread::Resume()
{
    // A second Resume while the thread is still joinable, even one that has finished, does nothing
    // until WaitFor has joined it; nor does a Resume before SetObjects has given an analyser.
    if (thread_.joinable() || analizer_ == nullptr)
        return;
    // Read on the calling thread before the worker starts, so every hand-over of this run carries
    // the same generation.
    generation_ = analizer_->Generation();
    thread_ = std::thread([this] { Execute(); });
}

void BestMovesSearchThread::WaitFor()
{
    if (thread_.joinable())
        thread_.join();
}

void BestMovesSearchThread::Execute()
{
    try {
        RunAnalysis();
    } catch (...) {
        // Target and generation go into the queued call by value, so it reads nothing of this
        // object when it runs later.
        Target* target = target_;
        const unsigned generation = generation_;
        poster_([target, generation, text = CurrentExceptionText()] { target->AnalysisFailed(generation, text); });
    }
}

void BestMovesSearchThread::RunAnalysis()
{
    Target* target = target_;
    const unsigned generation = generation_;
    // The game does not change while the worker runs.
    const int moves = analizer_->GetGame().MoveCount();
    for (int i = 0; i < moves && !Terminated(); ++i) {
        auto result = std::make_shared<GMoveResult>();
        analizer_->SearchMove(i, *result);
        // The frame gets a copy, which shares the store that the evaluation
        // only reads.
        auto searched = std::make_shared<GMoveResult>(*result);
        // The callable is held through shared_ptr because std::function needs a copyable callable,
        // while the result itself is moved out once on the window thread.
        poster_([target, generation, i, searched] { target->MoveSearched(generation, i, std::move(*searched)); });
        analizer_->EvaluateMove(i, *result);
        poster_([target, generation, i, result] { target->MoveAnalysed(generation, i, std::move(*result)); });
    }
    // Posted also when Terminate cut the loop short, so the window still sums up the moves done.
    poster_([target, generation] { target->AnalysisEnded(generation); });
}

void AnalysisReceiver::MoveSearched(unsigned generation, int i, GMoveResult&& result)
{
    // The line is redrawn only when PutResult reports true.
    if (analizer_->PutResult(i, generation, std::move(result)))
        view_->UpdateMoveLine(i);
}

void AnalysisReceiver::MoveAnalysed(unsigned generation, int i, GMoveResult&& result)
{
    analizer_->PutResult(i, generation, std::move(result));
}

void AnalysisReceiver::AnalysisEnded(unsigned generation)
{
    // The end of an older run changes nothing.
    if (generation != analizer_->Generation())
        return;
    analizer_->SumUpScores();
    view_->RefreshPlayers();
    view_->FillBestMoves();
}

void AnalysisReceiver::AnalysisFailed(unsigned generation, const mn::mstring& text)
{
    if (generation == analizer_->Generation() && onError_)
        onError_(text);
}
