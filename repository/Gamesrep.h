#pragma once
// gm::Explorer: the one object through which the program works on a games
// repository. It opens a group of a repository directory with its files,
// creates missing groups, keeps the shared login strings, lists and counts
// headers, and runs the long jobs of the games browser: downloading a
// login's headers and records, adding them to the group, completing headers
// that lack their record, upgrading old headers, and the bulk analysis.
//
// Every operation runs on the caller's thread. Jobs report through the
// progress callback: a start with the total, a step after each unit of
// work, an end; a step answered with 0 stops the job at once (no end
// report). A record that cannot be read is reported as a message and
// skipped; the job goes on.
//
// Durability: the .sav and .ana files grow in place; the map files are
// rewritten whole by Save, after the data they point at is on disk, so a
// save cut short at any point leaves a group that opens with every game of
// the previous save.

#include <list>
#include <optional>
#include <vector>

#include "foundation/Logger.h"
#include "foundation/Mstring.h"
#include "foundation/Mvector.h"
#include "repository/Gamefiles.h"
#include "repository/Gamefilter.h"
#include "repository/Gamereport.h"
#include "repository/Gamestypes.h"
#include "rules/Gtypes.h"

namespace sc {
class Dictionary;
}
namespace wg {
class Rules;
}

namespace gm {

class JobProgress;

// The counts of CountGames.
struct GameCounts {
    int32_t games = 0;     // headers
    int32_t stored = 0;    // with a stored record
    int32_t analysed = 0;  // with a record and a report
};

class Explorer {
public:
    // How many downloaded records CompleteGames keeps before appending them.
    static constexpr unsigned CompleteBatch = 50;

    Explorer();
    // Writes every changed map file; never throws.
    ~Explorer();
    Explorer(const Explorer&) = delete;
    Explorer& operator=(const Explorer&) = delete;

    // The main dictionary and the rules (whose alphabet encodes the records);
    // borrowed, not owned.
    void SetObjects(const sc::Dictionary* dictionary, const wg::Rules* rules);
    const sc::Dictionary* GetDictionary() const { return dictionary_; }
    const wg::Rules* GetRules() const { return rules_; }

    // Opens the group: the map files are loaded, the .sav file checked and
    // its path taken, the .ana file opened. A failure (a file missing, a
    // wrong magic, a map file that cannot be read whole) names the file and
    // leaves the group open before (or none) as it was. A changed group is
    // saved first.
    //
    // Damage confined to single games does not keep the group shut: a
    // header pointing outside the .sav or .ana file leaves its game without
    // a record or report, a login id that strings.map lacks becomes unknown,
    // a pid listed twice keeps its first header, an .ind cut short keeps the
    // headers before the cut. Nor does a file that only remembers or can be
    // computed again: a counts.map that cannot be read is taken as empty, a
    // missing .ana is made anew with every report set aside. This is set
    // aside in memory only (the files change when the group is next changed
    // and saved), and each item is named in Damage().
    void Open(const mn::mstring& group, const mn::mstring& directory);
    // What the last Open set aside, one line for the user each.
    const std::vector<mn::mstring>& Damage() const { return damage_; }
    // Writes every changed map file, after the data files are on disk.
    void Save();
    // Creates the directory and every missing file of the group; the .ind,
    // which marks the group as existing, comes last.
    static void CreateGroup(const mn::mstring& group, const mn::mstring& directory);
    static bool GroupExists(const mn::mstring& group, const mn::mstring& directory);
    // The names of the directory's groups (of its .ind files), in file name
    // order; see Paths for the names on disk.
    static std::vector<mn::mstring> ListGroups(const mn::mstring& directory);
    // Whether name is one plain path component (not empty, ".", "..", no
    // separator or control character); CheckGroupName throws a message for
    // the user when it is not.
    static bool IsGroupName(const mn::mstring& name);
    static void CheckGroupName(const mn::mstring& name);

    const Paths& GetPaths() const { return paths_; }
    bool IsDirty() const { return dirty_; }
    const IntPair& LastDownload() const { return lastDownload_; }

    // Login strings of the directory.
    const mn::mstring& GetLoginName(int id) const;
    int GetLoginId(const mn::mstring& login);
    // Adds the login to the group's logins; its position there.
    int AddLogin(const mn::mstring& login);
    void GetLogins(mn::mvector<int>& ids) const;

    // The group's headers of uid (all for -1); the number of headers.
    int CountGames(int uid, GameCounts& counts) const;
    // Headers of uid (all for uid < 0) with their logins; the list size.
    int GetHeaders(int uid, std::list<StrHeader>& out) const;
    int GetHeaders(const Filter& filter, std::list<StrHeader>& out) const;
    uint32_t HeaderCount() const { return headers_.Size(); }
    const Header& GetHeader(uint32_t index) const { return headers_.Get(index); }
    // "Invalid gid" for a pid the group does not hold.
    int FindHeader(int pid) const;
    // "Game not found" when the header has no record. A record that does
    // not read leaves its game without one, in memory only, like damage set
    // aside at opening: the message names the game, and the next completion
    // fetches it again.
    bool ReadGame(uint32_t index, Notation& out);
    // "Report not found" for a negative offset.
    bool ReadReport(int offset, Report& out);
    // out[i] becomes the report at offsets[i], all read in one pass over the
    // .ana file; "Report not found" for a negative offset. On failure out
    // stays as it was.
    void ReadReports(const std::vector<int>& offsets, std::vector<Report>& out);

    // Turns every header of version 0 into version 1; the header count.
    int UpgradeHeaders();

    // The login's headers the server lists beyond the games the group is
    // known to hold (see StoredGamesCount); the number of them the group
    // does not hold yet (0 when stopped). It ends early at a page without games, at a page whose
    // first record is not on the server and at a page that brings no game
    // it has not met; each such page, and a page with games it could not
    // read, is named in a message. Only a download that read every game
    // down to the stored ones leaves the server's count for AddGames;
    // another leaves the count it relied on.
    int DownloadHeaders(const mn::mstring& login, std::list<StrHeader>& out, mn::ProgressCallback callback);
    // One game per header (empty for headers the group holds and for records
    // that could not be read); the number of records downloaded.
    int DownloadRecords(const std::list<StrHeader>& headers, std::list<gp::Game>& games,
                        mn::ProgressCallback callback);
    // Adds the new headers with their games (parallel lists); a header whose
    // game is empty is added without a record. The count the last header
    // download left is stored when that download was of this login and ran
    // in this group. The number added.
    int AddGames(int loginId, const std::list<StrHeader>& headers, const std::list<gp::Game>& games);
    // Downloads the records of headers that have none, and of those whose
    // stored record no longer reads (each named in a message; its damaged
    // bytes stay where they are). The stored records are read for that at
    // the first completion after the group was opened. The number stored.
    int CompleteGames(mn::ProgressCallback callback);

    // Bulk analysis: the indexes of uid's headers (all for -1) with a record
    // and, when skipAnalysed, without a report; the count.
    int SelectForAnalysis(int uid, bool skipAnalysed, std::vector<int>& indexes) const;
    // Computes and stores the report of each selected game; the number of
    // reports written.
    int AnalyseGames(int uid, bool useEngine, bool all, mn::ProgressCallback callback);

private:
    // Writes the data files, then each changed map file; dirty_ cleared.
    void SaveFiles();
    // Appends the notation and points the header of pid at it.
    void StoreRecord(int pid, const Notation& notation);
    // Downloads and reads the record of pid into game, moves in code form.
    // False for an empty text, and for a text that cannot be read (reported
    // as a message with the pid: the job goes on).
    bool FetchRecord(int pid, gp::Game& game, JobProgress& progress);
    // Reads h's record; false, with the reason naming the file, when the
    // record does not read or is another game's. A file that cannot be read
    // at all throws, the game's pid after its text.
    bool ReadRecord(const Header& h, Notation& out, mn::mstring& reason);
    // What a message about an unreadable record adds: the game is fetched
    // again.
    static mn::mstring RefetchNote(int pid);
    // Sets aside every stored record that does not read, once a group is
    // opened; false when stopped.
    bool SetAsideUnreadable(mn::ProgressCallback callback);
    // "Objs not set" unless both borrowed objects are given.
    void RequireObjects() const;
    // How many of the login's games, the oldest of its list, the download
    // may take as held. counts.map is shared by the groups of the
    // directory: its count is relied on only for a login of this group
    // that plays in at least as many of its games (in either seat: a game
    // of two of its logins is held once, for both); otherwise the whole
    // list is read (the adding skips what the group holds).
    int StoredGamesCount(int uid) const;

    Paths paths_;
    LoginMap logins_;
    HeaderIndex headers_;
    SavesFile saves_;
    StringMap strings_;
    CountsFile counts_;
    RulesMap rulesMap_;
    ReportsFile reports_;
    IntPair lastDownload_;
    // The group that the last header download ran in: AddGames stores its
    // count only there.
    std::optional<Paths> lastDownloadPaths_;
    std::vector<mn::mstring> damage_;
    // Every stored record was read since the group was opened.
    bool recordsChecked_ = false;
    bool dirty_ = false;
    const sc::Dictionary* dictionary_ = nullptr;
    const wg::Rules* rules_ = nullptr;
};

}  // namespace gm
