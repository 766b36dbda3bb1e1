// The explorer's bulk analysis: a report for each stored game of a login,
// kept in the group's .ana file and pointed at by the game's header.

#include "foundation/Conv.h"
#include "foundation/Mexception.h"
#include "repository/Gameanalysis.h"
#include "repository/Gamesrep.h"
#include "repository/Jobprogress.h"
#include "rules/Gvalid.h"
#include "rules/Rules.h"

namespace gm {

namespace {

const char AnalyseTitle[] = "Analizowanie gier";

}  // namespace

int Explorer::SelectForAnalysis(int uid, bool skipAnalysed, std::vector<int>& indexes) const
{
    indexes.clear();
    for (uint32_t i = 0; i < headers_.Size(); ++i) {
        const Header& h = headers_.Get(i);
        if (h.savOffset >= 0 && (uid == -1 || h.player1 == uid) && !(skipAnalysed && h.anaOffset >= 0))
            indexes.push_back(int(i));
    }
    return int(indexes.size());
}

int Explorer::AnalyseGames(int uid, bool useEngine, bool all, mn::ProgressCallback callback)
{
    RequireObjects();
    JobProgress progress(callback, AnalyseTitle);
    std::vector<int> selected;
    SelectForAnalysis(uid, !all, selected);
    progress.Start(int64_t(selected.size()));

    // The reports already written are on disk before the file's length is
    // taken; from then on it grows only by the reports appended here.
    reports_.Sync();
    int64_t anaSize = FileLength(reports_.Path());
    int written = 0, done = 0;
    Notation notation;
    for (int index : selected) {
        const Header h = headers_.Get(uint32_t(index));
        Report report;
        bool analysed = false;
        try {
            ReadGame(uint32_t(index), notation);
            GValidator::EncodeMoves(rules_->Language, notation.game);
            ComputeReport(*dictionary_, *rules_, notation.game, h.userIndex, useEngine, report);
            analysed = true;
        } catch (const mn::mexception& e) {
            // The game stays without a report and is offered again next time;
            // the job goes on with the others.
            progress.Message("Pomini\xEAto analiz\xEA gry " + mn::Conv<int>::ToString(h.pid) + ": " + e.msg());
        }
        if (analysed) {
            report.pid = h.pid;
            report.playerId = h.player1;
            int offset = h.anaOffset;
            if (IsRecordOffset(offset, Report::FileSize, anaSize)) {
                reports_.Write(offset, report);
            } else {
                offset = reports_.Append(report);
                anaSize = int64_t(offset) + Report::FileSize;
            }
            headers_.SetReport(h.pid, offset);
            dirty_ = true;
            ++written;
        }
        ++done;
        if (!progress.Step(done))
            return written;
    }
    progress.End(written);
    return written;
}

}  // namespace gm
