#include "repository/Gamesrep.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/Conv.h"
#include "foundation/Cp1250.h"
#include "foundation/Mexception.h"
#include "foundation/Misc.h"
#include "foundation/Paths.h"
#include "repository/Jobprogress.h"
#include "repository/Serverpages.h"
#include "repository/Serverurls.h"
#include "rules/Gvalid.h"
#include "rules/Rules.h"

namespace gm {

namespace {

const char HeadersTitle[] = "Pobieranie nag\xB3\xF3wk\xF3w gier";
const char RecordsTitle[] = "Pobieranie zapis\xF3w gier";
const char CompleteTitle[] = "Uzupe\xB3nianie gier";
const char CheckTitle[] = "Sprawdzanie zapis\xF3w gier";

bool IsEmptyGame(const gp::Game& game)
{
    return game.PlayerCount() == 0 && game.MoveCount() == 0;
}

// " (pid <pid>)", after a message about the game's record.
mn::mstring PidText(int pid)
{
    return " (pid " + mn::Conv<int>::ToString(pid) + ")";
}

// Whether text is the decimal text of pid, as a record's pid text must be.
bool IsPidText(const mn::mstring& text, int pid)
{
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", pid);
    return n > 0 && text.length() == unsigned(n) && std::memcmp(text.c_str(), digits, size_t(n)) == 0;
}

mn::mstring FileName(const mn::mstring& group, const char* extension)
{
    return group + extension;
}

// A log line about a page of the login's game list: "Strona <page> listy
// gier" + what + the page address.
mn::mstring PageNote(const mn::mstring& login, int page, const mn::mstring& what)
{
    return mn::format("Strona %d listy gier", page) + what + " (" + MakeStatPageUrl(gServerURLs, login, page) + ")";
}

}  // namespace

Explorer::Explorer() = default;

Explorer::~Explorer()
{
    try {
        Save();
    } catch (...) {
    }
}

void Explorer::SetObjects(const sc::Dictionary* dictionary, const wg::Rules* rules)
{
    dictionary_ = dictionary;
    rules_ = rules;
}

void Explorer::RequireObjects() const
{
    if (!dictionary_ || !rules_)
        throw mn::mexception("Objs not set");
}

bool Explorer::IsGroupName(const mn::mstring& name)
{
    bool ok = !name.empty() && name != "." && name != "..";
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\')
            ok = false;
    return ok;
}

void Explorer::CheckGroupName(const mn::mstring& name)
{
    if (!IsGroupName(name))
        throw mn::badargs_ex("Nieprawid\xB3owa nazwa grupy: \"" + name + "\"");
}

// ---- Opening and saving ----

namespace {

// Sets aside, in memory, what single games hold that the group's files
// cannot back (see Explorer::Open); the lines naming it. The .sav must
// begin with its magic.
std::vector<mn::mstring> SetAsideDamage(const StringMap& strings, LoginMap& logins, HeaderIndex& headers,
                                        const SavesFile& saves, ReportsFile& reports)
{
    GroupData data;
    data.savPath = saves.Path();
    data.savSize = saves.Check();
    data.anaPath = reports.Path();
    data.anaSize = reports.WholeEnd();
    data.reportSize = Report::FileSize;
    data.stringsPath = strings.Path();
    data.loginCount = strings.Size();
    headers.SetAsideDamage(data);
    std::vector<mn::mstring> damage = headers.Damage();
    const auto known = [&](int id) { return id >= 0 && id < int64_t(strings.Size()); };
    for (int id : logins.SetAside(known))
        damage.push_back(DamageNote(logins.Path(), UnknownLoginText(id, strings.Path())));
    const int64_t torn = FileLength(reports.Path()) - data.anaSize;
    if (torn > 0)
        damage.push_back(DamageNote(reports.Path(), "niepe\xB3ny ostatni raport (" + mn::Conv<int>::ToString(int(torn)) +
                                                        " bajt\xF3w); nast\xEApny raport zajmie jego miejsce"));
    return damage;
}

// counts.map only remembers what the server showed at the last downloads:
// one that cannot be read is left out (logged) and the next download asks
// the server again. The file is rewritten when a count is next stored.
void LoadCounts(const mn::mstring& path, CountsFile& counts, std::vector<mn::mstring>& healed)
{
    try {
        counts.Load(path);
    } catch (const mn::mexception& e) {
        counts.Clear(path);
        healed.push_back(e.msg() + "; plik pomini\xEAto, liczby gier zostan\xB9 pobrane z serwera ponownie");
    }
}

// The .ana holds only what the analysis computes again from the stored
// records: a missing one is made anew, and the reports the headers point at
// are set aside as missing (the next analysis computes them). One that
// exists must open with its magic.
void OpenReports(const mn::mstring& path, ReportsFile& reports, HeaderIndex& headers,
                 std::vector<mn::mstring>& healed)
{
    if (!FileExists(path.c_str())) {
        CreateDataFile(path, ReportsMagic);
        const uint32_t dropped = headers.SetAsideReports();
        healed.push_back("Brak pliku " + mn::PathText(path) +
                         mn::format("; utworzono go od nowa, raporty %u gier zostan\xB9 obliczone przy "
                                    "nast\xEApnej analizie",
                                    unsigned(dropped)));
    }
    reports.Open(path);
}

}  // namespace

void Explorer::Open(const mn::mstring& group, const mn::mstring& directory)
{
    CheckGroupName(group);
    // Whatever changed in the open group reaches its files before the new
    // group's shared maps are read from the same directory.
    Save();

    Paths paths{group, directory};
    StringMap strings;
    strings.Load(paths.MakePath("strings.map"));
    RulesMap rulesMap;
    rulesMap.Load(paths.MakePath("rules.map"));
    LoginMap logins;
    logins.Load(paths.MakePath(FileName(group, ".log")));
    HeaderIndex headers;
    headers.Load(paths.MakePath(FileName(group, ".ind")));
    std::vector<mn::mstring> healed;
    CountsFile counts;
    LoadCounts(paths.MakePath("counts.map"), counts, healed);
    SavesFile saves;
    saves.SetPath(paths.MakePath(FileName(group, ".sav")));
    saves.Check();
    ReportsFile reports;
    OpenReports(paths.MakePath(FileName(group, ".ana")), reports, headers, healed);

    std::vector<mn::mstring> damage = SetAsideDamage(strings, logins, headers, saves, reports);
    damage.insert(damage.end(), healed.begin(), healed.end());

    // Everything read: the new group replaces the old one.
    paths_ = paths;
    strings_.swap(strings);
    rulesMap_.swap(rulesMap);
    logins_.swap(logins);
    headers_.swap(headers);
    counts_.swap(counts);
    reports_ = std::move(reports);
    saves_.SetPath(saves.Path());
    damage_.swap(damage);
    recordsChecked_ = false;
    dirty_ = false;
}

void Explorer::Save()
{
    if (paths_.group.empty())
        return;
    SaveFiles();
}

void Explorer::SaveFiles()
{
    // The records and reports first: the index must never point at data
    // that is not on disk.
    saves_.Sync();
    reports_.Sync();
    if (strings_.IsDirty())
        strings_.Save();
    if (rulesMap_.IsDirty())
        rulesMap_.Save();
    logins_.Save();
    if (headers_.IsDirty())
        headers_.Save();
    // Last: a count that ran ahead of the index would hide games from the
    // next download.
    if (counts_.IsDirty())
        counts_.Save();
    dirty_ = false;
}

void Explorer::CreateGroup(const mn::mstring& group, const mn::mstring& directory)
{
    CheckGroupName(group);
    if (!ForceDirectories(directory.c_str()))
        throw mn::io_mexception("Cannot create directory: " + mn::PathText(directory),
                                mn::mstring("Explorer::CreateGroup"));
    const Paths paths{group, directory};
    auto missing = [&](const mn::mstring& name) {
        const mn::mstring path = paths.MakePath(name);
        return FileExists(path.c_str()) ? mn::mstring() : path;
    };
    auto createMap = [&](const mn::mstring& name, uint32_t magic) {
        const mn::mstring path = missing(name);
        if (!path.empty())
            CreateMapFile(path, magic);
    };
    auto createData = [&](const mn::mstring& name, uint32_t magic) {
        const mn::mstring path = missing(name);
        if (!path.empty())
            CreateDataFile(path, magic);
    };
    createMap(FileName(group, ".log"), LoginsMagic);
    createMap("counts.map", CountsMagic);
    createData(FileName(group, ".sav"), SavesMagic);
    createData(FileName(group, ".ana"), ReportsMagic);
    createMap("strings.map", StringsMagic);
    createMap("rules.map", RulesMagic);
    // The index marks the group as existing: it comes when the rest is there.
    createMap(FileName(group, ".ind"), HeadersMagic);
}

bool Explorer::GroupExists(const mn::mstring& group, const mn::mstring& directory)
{
    return FileExists(Paths{group, directory}.MakePath(FileName(group, ".ind")).c_str());
}

std::vector<mn::mstring> Explorer::ListGroups(const mn::mstring& directory)
{
    static const char extension[] = ".ind";
    const size_t extensionLength = sizeof extension - 1;
    std::vector<mn::mstring> groups;
    const io::FileSet indexes(std::string(directory.c_str(), directory.length()) + "/*" + extension);
    for (const std::string& file : indexes.files) {
        mn::mstring group;
        if (!NameFromDisk(std::string_view(file).substr(0, file.size() - extensionLength), group) ||
            !IsGroupName(group))
            continue;
        // An older version's name and its UTF-8 namesake are one group.
        if (std::find(groups.begin(), groups.end(), group) == groups.end())
            groups.push_back(group);
    }
    return groups;
}

// ---- Logins ----

const mn::mstring& Explorer::GetLoginName(int id) const
{
    return strings_.GetName(id);
}

int Explorer::GetLoginId(const mn::mstring& login)
{
    return strings_.GetId(login);
}

int Explorer::AddLogin(const mn::mstring& login)
{
    const int position = static_cast<int>(logins_.Add(strings_.GetId(login)));
    dirty_ = true;
    return position;
}

void Explorer::GetLogins(mn::mvector<int>& ids) const
{
    ids.clear();
    ids.reserve(logins_.Size());
    for (uint32_t i = 0; i < logins_.Size(); ++i)
        ids.push_back(logins_[i]);
}

// ---- Headers and games ----

int Explorer::CountGames(int uid, GameCounts& counts) const
{
    counts = GameCounts();
    for (uint32_t i = 0; i < headers_.Size(); ++i) {
        const Header& h = headers_.Get(i);
        if (uid != -1 && h.player1 != uid)
            continue;
        ++counts.games;
        if (h.savOffset >= 0) {
            ++counts.stored;
            if (h.anaOffset >= 0)
                ++counts.analysed;
        }
    }
    return static_cast<int>(headers_.Size());
}

namespace {

StrHeader WithLogins(const Header& h, const StringMap& strings)
{
    StrHeader s;
    static_cast<Header&>(s) = h;
    if (h.player1 >= 0)
        s.login1 = strings.GetName(h.player1);
    if (h.player2 >= 0)
        s.login2 = strings.GetName(h.player2);
    return s;
}

}  // namespace

int Explorer::GetHeaders(int uid, std::list<StrHeader>& out) const
{
    out.clear();
    for (uint32_t i = 0; i < headers_.Size(); ++i) {
        const Header& h = headers_.Get(i);
        if (uid < 0 || h.player1 == uid)
            out.push_back(WithLogins(h, strings_));
    }
    return static_cast<int>(out.size());
}

int Explorer::GetHeaders(const Filter& filter, std::list<StrHeader>& out) const
{
    out.clear();
    const ExtFilter ext(filter, strings_);
    const bool all = filter.AcceptsAll();
    for (uint32_t i = 0; i < headers_.Size(); ++i) {
        const Header& h = headers_.Get(i);
        if (all || ext.Matches(h))
            out.push_back(WithLogins(h, strings_));
    }
    return static_cast<int>(out.size());
}

int Explorer::FindHeader(int pid) const
{
    return static_cast<int>(headers_.IndexOf(pid));
}

bool Explorer::ReadGame(uint32_t index, Notation& out)
{
    const Header& h = headers_.Get(index);
    if (h.savOffset < 0)
        throw mn::mexception("Game not found");
    Notation read;
    mn::mstring reason;
    if (!ReadRecord(h, read, reason)) {
        // The game is fetched again like one set aside at opening; the
        // damaged bytes stay where they are.
        const int32_t pid = h.pid;
        headers_.SetAsideRecord(index);
        throw mn::mexception(reason + PidText(pid) + RefetchNote(pid));
    }
    out.pid.swap(read.pid);
    std::swap(out.game.players, read.game.players);
    std::swap(out.game.moves, read.game.moves);
    return true;
}

mn::mstring Explorer::RefetchNote(int pid)
{
    return "; gra " + mn::Conv<int>::ToString(pid) +
           " zostanie pobrana ponownie przy nast\xEApnym \"Dodaj gry\"";
}

bool Explorer::ReadRecord(const Header& h, Notation& out, mn::mstring& reason)
{
    // A failure of the whole file (gone, another magic) is no game's damage.
    try {
        if (!saves_.TryRead(h.savOffset, out, reason))
            return false;
    } catch (const mn::mexception&) {
        RethrowWithContext(PidText(h.pid));
    }
    // A record at an offset that belongs to another game is damage, not data.
    if (IsPidText(out.pid, h.pid))
        return true;
    try {
        InFile(saves_.Path(), [] { ThrowDamaged(); });
    } catch (const mn::mexception& e) {
        reason = e.msg();
    }
    return false;
}

bool Explorer::ReadReport(int offset, Report& out)
{
    if (offset < 0)
        throw mn::mexception("Report not found");
    return reports_.Read(offset, out);
}

void Explorer::ReadReports(const std::vector<int>& offsets, std::vector<Report>& out)
{
    for (int offset : offsets)
        if (offset < 0)
            throw mn::mexception("Report not found");
    reports_.ReadMany(offsets, out);
}

int Explorer::UpgradeHeaders()
{
    for (uint32_t i = 0; i < headers_.Size(); ++i) {
        Header h = headers_.Get(i);
        if (h.version != 0)
            continue;
        const int64_t d = int64_t(h.score1) - h.score2;
        if ((h.result == 3 && d < 0) || (h.result == 1 && d >= 1))
            std::swap(h.score1, h.score2);
        h.time = Clamp32(int64_t(h.time) + 86400);
        h.version = 1;
        headers_.Replace(i, h);
    }
    dirty_ = true;
    return static_cast<int>(headers_.Size());
}

// ---- Jobs ----

int Explorer::StoredGamesCount(int uid) const
{
    const int count = counts_.Get(uid);
    if (count <= 0 || !logins_.Contains(uid))
        return 0;
    // A game between two logins of the group is stored once, under the
    // login whose list brought it first, and is a game of both lists.
    int64_t held = 0;
    for (uint32_t i = 0; i < headers_.Size(); ++i) {
        const Header& h = headers_.Get(i);
        if (h.player1 == uid || h.player2 == uid)
            ++held;
    }
    return held >= count ? count : 0;
}

int Explorer::DownloadHeaders(const mn::mstring& login, std::list<StrHeader>& out, mn::ProgressCallback callback)
{
    JobProgress progress(callback, HeadersTitle);
    const int uid = strings_.GetId(login);
    const int64_t stored = StoredGamesCount(uid);
    const int64_t total = GetServerGamesCount(login);
    progress.Start(total - stored);
    out.clear();
    int64_t fetched = 0;
    // Whether every page read so far gave all of its games: a page that
    // came back odd leaves games between the pages read and the stored ones.
    bool whole = true;
    std::unordered_set<int32_t> seen;
    int page = 0;
    mn::mvector<StrHeader> headers;
    std::vector<StrHeader> fresh;
    while (stored + fetched < total && page < INT32_MAX) {
        ++page;
        int rows = 0;
        const int n = FetchHeadersPage(login, page, headers, &rows);
        auto note = [&](const mn::mstring& what) {
            whole = false;
            progress.Message(PageNote(login, page, what));
        };
        if (n < rows)
            note(mn::format(": odczytano %d z %d gier", n, rows));
        else if (n == 0)
            note(" nie zawiera gier");
        if (n == 0)
            break;
        if (!RecordExists(headers[0].pid)) {
            note(mn::format(": zapis pierwszej gry (%d) nie istnieje na serwerze", headers[0].pid));
            break;
        }
        // Only games this download has not met count: a server that shows
        // a page again brings nothing, and the download ends there.
        fresh.clear();
        for (const StrHeader& h : headers)
            if (seen.insert(h.pid).second)
                fresh.push_back(h);
        if (fresh.empty()) {
            note(" powtarza pobrane ju\xBF gry");
            break;
        }
        fetched += static_cast<int64_t>(fresh.size());
        if (!progress.Step(fetched))
            return 0;
        for (StrHeader& h : fresh) {
            h.player1 = strings_.GetId(h.login1);
            h.player2 = strings_.GetId(h.login2);
            if (h.player2 == uid) {
                std::swap(h.player1, h.player2);
                std::swap(h.score1, h.score2);
                h.login1.swap(h.login2);
                h.userIndex = 1;
            }
            out.push_back(std::move(h));
        }
    }
    // The list is newest first and the count stands for the oldest games:
    // it may grow to the server's only when every game above the stored
    // ones was read. Otherwise the count this download relied on is kept,
    // so that the next one reads the same pages again.
    const bool complete = whole && stored + fetched >= total;
    if (!complete)
        progress.Message(mn::format("Niepe\xB3na lista gier loginu '%s': pobrano %lld z %lld nowych; brakuj\xB9"
                                    "ce gry zostan\xB9 pobrane przy nast\xEApnym pobieraniu",
                                    login.c_str(), static_cast<long long>(fetched),
                                    static_cast<long long>(total - stored)));
    progress.End(fetched);
    lastDownload_ = IntPair(uid, static_cast<int32_t>(complete ? total : stored));
    lastDownloadPaths_ = paths_;
    return static_cast<int>(std::count_if(out.begin(), out.end(),
                                          [&](const StrHeader& h) { return !headers_.Contains(h.pid); }));
}

bool Explorer::FetchRecord(int pid, gp::Game& game, JobProgress& progress)
{
    const mn::mstring text = DownloadRecordText(pid);
    if (text.empty())
        return false;
    try {
        gp::Game parsed;
        ParseRecord(text, parsed);
        GValidator::EncodeMoves(rules_->Language, parsed);
        std::swap(game.players, parsed.players);
        std::swap(game.moves, parsed.moves);
        return true;
    } catch (const mn::mexception& e) {
        // The address before the reason, which may be long: a log line is cut.
        progress.Message("Pomini\xEAto zapis gry " + mn::Conv<int>::ToString(pid) + " (" + MakeRecordUrl(pid) +
                         "): " + e.msg());
        return false;
    }
}

int Explorer::DownloadRecords(const std::list<StrHeader>& headers, std::list<gp::Game>& games,
                              mn::ProgressCallback callback)
{
    RequireObjects();
    JobProgress progress(callback, RecordsTitle);
    progress.Start(static_cast<int64_t>(headers.size()));
    games.clear();
    int count = 0;
    for (const StrHeader& h : headers) {
        games.emplace_back();
        if (!headers_.Contains(h.pid) && FetchRecord(h.pid, games.back(), progress))
            ++count;
        if (!progress.Step(count))
            return count;
    }
    progress.End(count);
    return count;
}

int Explorer::AddGames(int loginId, const std::list<StrHeader>& headers, const std::list<gp::Game>& games)
{
    auto game = games.begin();
    int added = 0;
    for (const StrHeader& h : headers) {
        const bool known = headers_.Contains(h.pid);
        const gp::Game* record = nullptr;
        if (game != games.end())
            record = &*game++;
        if (known)
            continue;
        Header copy = h;
        copy.savOffset = -1;
        copy.anaOffset = -1;
        // An empty record stays to be fetched again by the completion.
        if (record && !IsEmptyGame(*record)) {
            Notation notation;
            notation.pid = mn::Conv<int>::ToString(h.pid);
            notation.game = *record;
            copy.savOffset = saves_.Append(notation);
        }
        headers_.Add(copy);
        ++added;
    }
    // The count belongs to the login whose headers were downloaded last,
    // into this group.
    if (lastDownloadPaths_ && *lastDownloadPaths_ == paths_ && lastDownload_.first == loginId)
        counts_.Set(lastDownload_.first, lastDownload_.second);
    logins_.Add(loginId);
    dirty_ = true;
    return added;
}

void Explorer::StoreRecord(int pid, const Notation& notation)
{
    headers_.SetSave(pid, saves_.Append(notation));
}

bool Explorer::SetAsideUnreadable(mn::ProgressCallback callback)
{
    // Once a group is opened: what is appended while it is open was just
    // written by this program.
    if (recordsChecked_)
        return true;
    GameCounts counts;
    CountGames(-1, counts);
    if (counts.stored == 0) {
        recordsChecked_ = true;
        return true;
    }
    JobProgress progress(callback, CheckTitle);
    progress.Start(counts.stored);
    // A step for every few records: the check of one is quick.
    constexpr int StepEvery = 256;
    int checked = 0;
    Notation notation;
    mn::mstring reason;
    for (uint32_t i = 0; i < headers_.Size(); ++i) {
        const Header h = headers_.Get(i);
        if (h.savOffset < 0)
            continue;
        if (!ReadRecord(h, notation, reason)) {
            headers_.SetAsideRecord(i);
            progress.Message("Nieczytelny zapis gry " + mn::Conv<int>::ToString(h.pid) + ": " + reason +
                             "; zapis zostanie pobrany ponownie");
        }
        if (++checked % StepEvery == 0 && !progress.Step(checked))
            return false;
    }
    progress.End(checked);
    recordsChecked_ = true;
    return true;
}

int Explorer::CompleteGames(mn::ProgressCallback callback)
{
    RequireObjects();
    // Records that no longer read are fetched with the missing ones.
    if (!SetAsideUnreadable(callback))
        return 0;
    JobProgress progress(callback, CompleteTitle);
    GameCounts counts;
    CountGames(-1, counts);
    progress.Start(counts.games - counts.stored);

    // Each record leaves the queue once appended, so that a flush cut short
    // by a failure never appends one twice.
    std::deque<std::pair<int, Notation> > queue;
    int stored = 0;
    auto flush = [&] {
        while (!queue.empty()) {
            StoreRecord(queue.front().first, queue.front().second);
            queue.pop_front();
            ++stored;
        }
    };
    try {
        int done = 0;
        for (uint32_t i = 0; i < headers_.Size(); ++i) {
            const Header h = headers_.Get(i);
            if (h.savOffset >= 0)
                continue;
            Notation notation;
            if (FetchRecord(h.pid, notation.game, progress)) {
                notation.pid = mn::Conv<int>::ToString(h.pid);
                queue.emplace_back(h.pid, std::move(notation));
            }
            if (queue.size() == CompleteBatch)
                flush();
            ++done;
            if (!progress.Step(done)) {
                flush();
                return stored;
            }
        }
        flush();
    } catch (...) {
        // What was fetched before the failure is kept.
        try {
            flush();
        } catch (...) {
        }
        throw;
    }
    progress.End(stored);
    return stored;
}

}  // namespace gm
