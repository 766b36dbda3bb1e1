#pragma once
// A group of analysed games on disk for the benchmarks that read reports:
// every game has a small stored record and a report, the reports written in
// index order as the bulk analysis writes them. The folder lies under the
// system's temporary folder and is removed with the object.

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "foundation/Conv.h"
#include "repository/Gamesrep.h"

namespace benchgroup {

struct AnalysedGroup {
    static constexpr int FirstPid = 1000000;

    std::filesystem::path dir;
    int games;

    AnalysedGroup(int gameCount, const std::string& name) : games(gameCount)
    {
        dir = std::filesystem::temp_directory_path() / ("lexoran-bench-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        const mn::mstring folder = Dir();
        gm::Explorer::CreateGroup("g", folder);
        {
            gm::Explorer e;
            e.Open("g", folder);
            e.AddLogin("anna");
            e.AddLogin("jan");
            e.Save();
        }
        gm::SavesFile saves;
        saves.SetPath(folder + "/g.sav");
        gm::ReportsFile reports;
        reports.Open(folder + "/g.ana");
        gm::HeaderIndex index;
        index.Load(folder + "/g.ind");
        std::mt19937 rng(3);
        for (int i = 0; i < games; ++i) {
            gm::Header h;
            h.pid = FirstPid + i;
            h.player1 = 0;
            h.player2 = 1;
            h.score1 = static_cast<int32_t>(rng() % 600);
            h.score2 = static_cast<int32_t>(rng() % 600);
            h.time = 1200000000 + i * 600;
            gm::Notation n;
            n.pid = mn::Conv<int>::ToString(h.pid);
            h.savOffset = saves.Append(n);
            gm::Report r;
            r.pid = h.pid;
            r.playerIndex = static_cast<int32_t>(rng() % 2);
            for (int& count : r.moveCounts)
                count = static_cast<int32_t>(rng() % 20);
            r.finalScore = h.score1;
            r.opponentScore = h.score2;
            h.anaOffset = reports.Append(r);
            index.Add(h);
        }
        saves.Close();
        reports.Close();
        index.Save();
    }
    ~AnalysedGroup() { std::filesystem::remove_all(dir); }
    AnalysedGroup(const AnalysedGroup&) = delete;
    AnalysedGroup& operator=(const AnalysedGroup&) = delete;

    mn::mstring Dir() const { return dir.string().c_str(); }
};

}  // namespace benchgroup
