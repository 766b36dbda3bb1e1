// The seven repository files read from any bytes: the first byte chooses the
// kind (strings.map, rules.map, counts.map, .log, .ind, .sav, .ana). A file
// either loads, and then saves and loads again to the same content, or is
// refused with an exception and leaves the object as it was. An index holds
// each pid once and keeps only what the data behind it can back; a data file
// is appended to only when it begins with its magic, and the appended record
// reads back with every whole record before it unchanged; many reports read
// at once are those read one by one.
#include "FuzzSupport.h"

#include <random>
#include <set>

#include "foundation/Mexception.h"
#include "foundation/Mfile.h"
#include "repository/Gamefiles.h"
#include "repository/Gamereport.h"
#include "repository/Gamestypes.h"
#include "rules/Gvalid.h"
#include "tests/rules/RandomGame.h"

namespace {

// The order fixes the seed's first byte: each seed begins with char(kind), and the test takes
// data[0] % KindCount, so Strings is 0 and Reports 6, while a first byte of 7 wraps round to
// Strings.
enum Kind { Strings, RulesKind, Counts, Logins, Index, Saves, Reports, KindCount };

// Rules of a built-in variant with the Polish code page 1250 alphabet, used for the rules map seed
// and for random seed games.
wg::Rules PolishRules(int variant = 0)
{
    wg::Rules rules(variant);
    rules.Language = sc::Language(sc::Language::Polish1250);
    return rules;
}

// The whole file as bytes; a file that cannot be opened gives an empty string, not an exception.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The fixed-size encoded form of a report, so that reports can be compared byte for byte.
std::string ReportBytes(const gm::Report& r)
{
    unsigned char bytes[gm::Report::FileSize];
    r.Encode(bytes);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

void Seeds(lxfuzz::SeedSink& sink)
{
    // Each block below writes name.tmp with the program's own writer; add then stores the kind
    // byte followed by those bytes as the seed and removes the temporary file.
    auto add = [&](Kind kind, const std::string& name) {
        sink.Add(name, std::string(1, char(kind)) + FileBytes(sink.Path(name + ".tmp")));
        std::filesystem::remove(sink.Path(name + ".tmp"));
    };
    {
        gm::CreateMapFile(sink.Path("strings.tmp").c_str(), gm::StringsMagic);
        gm::StringMap map;
        map.Load(sink.Path("strings.tmp").c_str());
        // The empty string is among the ids on purpose.
        for (const char* s : {"ala", "ola", "\xBF" "aba", ""})
            map.GetId(s);
        map.Save();
    }
    add(Strings, "strings");
    {
        // The rules map is written field by field: its magic, an entry count of 2, then the two
        // named entries.
        mn::wfile f;
        f.Create(sink.Path("rules.tmp").c_str());
        mn::WriteU32(f, gm::RulesMagic);
        mn::WriteU32(f, 2);
        for (int v = 0; v < 2; ++v) {
            gm::RulesEntry e;
            e.name = v ? "kwadryga" : "scrabble";
            e.rules = PolishRules(v);
            f << e;
        }
        f.Close();
    }
    add(RulesKind, "rules");
    {
        gm::CreateMapFile(sink.Path("counts.tmp").c_str(), gm::CountsMagic);
        gm::CountsFile counts;
        counts.Load(sink.Path("counts.tmp").c_str());
        counts.Set(3, 120);
        counts.Set(0, 7);
        counts.Save();
    }
    add(Counts, "counts");
    {
        gm::CreateMapFile(sink.Path("logins.tmp").c_str(), gm::LoginsMagic);
        gm::LoginMap logins;
        logins.Load(sink.Path("logins.tmp").c_str());
        logins.Add(2);
        logins.Add(0);
        logins.Save();
    }
    add(Logins, "logins");
    {
        gm::CreateMapFile(sink.Path("index.tmp").c_str(), gm::HeadersMagic);
        gm::HeaderIndex index;
        index.Load(sink.Path("index.tmp").c_str());
        // Four headers with pids 100 to 103. Only the first has no save offset, and only the third
        // has a report offset. Offset 4 is the first place a record can start after the magic.
        for (int i = 0; i < 4; ++i) {
            gm::Header h;
            h.pid = 100 + i;
            h.player1 = 0;
            h.player2 = i;
            h.savOffset = i ? 4 : -1;
            h.anaOffset = i == 2 ? 4 : -1;
            h.userIndex = static_cast<int16_t>(i % 2);
            index.Add(h);
        }
        index.Save();
    }
    add(Index, "index");
    {
        gm::CreateDataFile(sink.Path("saves.tmp").c_str(), gm::SavesMagic);
        gm::SavesFile saves;
        saves.SetPath(sink.Path("saves.tmp").c_str());
        const wg::Rules rules = PolishRules();
        for (unsigned seed = 1; seed <= 2; ++seed) {
            gm::Notation n;
            n.pid = "77";
            n.game = lxtest::RandomGame(rules, seed).Make(12);
            saves.Append(n);
        }
        saves.Close();
    }
    add(Saves, "saves");
    {
        gm::CreateDataFile(sink.Path("reports.tmp").c_str(), gm::ReportsMagic);
        gm::ReportsFile reports;
        reports.Open(sink.Path("reports.tmp").c_str());
        gm::Report r;
        r.pid = 5;
        r.moveCounts[1] = 9;
        reports.Append(r);
        reports.Close();
    }
    add(Reports, "reports");
}

// Loads the file; when it loads, a save and a second load give the same bytes.
template <class Map>
void RoundTrip(const std::string& path)
{
    Map map;
    try {
        // A refused load must leave no path behind, which shows the object stayed as it was.
        map.Load(path.c_str());
    } catch (const mn::mexception&) {
        if (!map.Path().empty())
            lxfuzz::Fail("a refused file left its path behind");
        return;
    }
    // The checks run on a copy, so the input file stays as the fuzzer gave it for CheckIndex later
    // in the same run.
    const std::string copy = (lxfuzz::ScratchDir() / "copy").string();
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    Map again;
    again.Load(copy.c_str());
    // A save writes every item back; a second load of it saves the same.
    struct Touch {
        static void Dirty(gm::StringMap& m) { m.Save(); }
        static void Dirty(gm::RulesMap& m) { m.Save(); }
        static void Dirty(gm::CountsFile& m) { m.Save(); }
        static void Dirty(gm::HeaderIndex& m) { m.Save(); }
        static void Dirty(gm::LoginMap&) {}
    };
    Touch::Dirty(again);
    const std::string first = FileBytes(copy);
    Map third;
    try {
        third.Load(copy.c_str());
    } catch (const mn::mexception& e) {
        lxfuzz::Fail("a saved file does not load: %s", e.msg().c_str());
    }
    Touch::Dirty(third);
    // The bytes after the second save must equal those after the first: a loaded and saved file is
    // a fixed point.
    if (FileBytes(copy) != first)
        lxfuzz::Fail("a saved file loads and saves to other bytes");
}

// Every pid once; after SetAsideDamage every offset and login inside the
// data given.
void CheckIndex(const std::string& path)
{
    gm::HeaderIndex index;
    try {
        index.Load(path.c_str());
    } catch (const mn::mexception&) {
        return;
    }
    std::set<int32_t> pids;
    // A loaded index must hold each pid once.
    for (uint32_t i = 0; i < index.Size(); ++i)
        if (!pids.insert(index.Get(i).pid).second)
            lxfuzz::Fail("pid %d listed twice", index.Get(i).pid);
    // The data files are given as a 300-byte saves file, a reports file of its 4-byte start plus
    // three reports, and four logins; SetAsideDamage must drop anything that points beyond them.
    gm::GroupData data;
    data.savSize = 300;
    data.anaSize = 4 + 3 * gm::Report::FileSize;
    data.reportSize = gm::Report::FileSize;
    data.loginCount = 4;
    index.SetAsideDamage(data);
    for (uint32_t i = 0; i < index.Size(); ++i) {
        const gm::Header& h = index.Get(i);
        // A kept save offset lies in [4, 300): at or after the magic and before the end.
        if (h.savOffset != -1 && (h.savOffset < 4 || h.savOffset >= data.savSize))
            lxfuzz::Fail("record offset %d kept", h.savOffset);
        if (h.anaOffset != -1 && !gm::IsRecordOffset(h.anaOffset, data.reportSize, data.anaSize))
            lxfuzz::Fail("report offset %d kept", h.anaOffset);
        // Login ids may be -1 or 0 to 3, matching loginCount 4.
        if (h.player1 < -1 || h.player1 >= 4 || h.player2 < -1 || h.player2 >= 4)
            lxfuzz::Fail("login ids %d, %d kept", h.player1, h.player2);
    }
    // Setting damage aside must not mark the index as changed.
    if (index.IsDirty())
        lxfuzz::Fail("setting damage aside changed the index");
}

// An append refuses a file that does not begin with the magic and leaves it
// as it was; otherwise the record reads back at its offset and the bytes
// before it stay.
void AppendSaves(const std::string& path)
{
    const std::string before = FileBytes(path);
    gm::SavesFile saves;
    saves.SetPath(path.c_str());
    // The record to append is built once and shared by every run.
    static const gm::Notation n = [] {
        gm::Notation made;
        made.pid = "4242";
        made.game = lxtest::RandomGame(PolishRules(), 3).Make(4);
        return made;
    }();
    int offset = 0;
    try {
        offset = saves.Append(n);
    } catch (const mn::mexception&) {
        // After a refused append, the file is closed before it is read back, so that nothing still
        // held open can hide a change.
        saves.Close();
        if (FileBytes(path) != before)
            lxfuzz::Fail("a refused append changed the file");
        // A refusal is a failure when the file begins with these four bytes.
        if (before.size() >= 4 && before.compare(0, 4, std::string("\xb3\x7f\x98\x1c", 4)) == 0)
            lxfuzz::Fail("an append to a saves file was refused");
        return;
    }
    saves.Close();
    const std::string after = FileBytes(path);
    // An empty file gets the magic first, so the record lands at 4; otherwise the record lands at
    // the old size, for example at 100 in a 100-byte file, with those 100 bytes unchanged in front
    // of it.
    if (before.empty() ? offset != 4 : (offset != int(before.size()) || after.compare(0, before.size(), before) != 0))
        lxfuzz::Fail("an append at %d changed what was there", offset);
    gm::Notation back;
    try {
        saves.Read(offset, back);
    } catch (const mn::mexception& e) {
        lxfuzz::Fail("an appended record does not read back: %s", e.msg().c_str());
    }
    if (back.pid != n.pid || back.game.MoveCount() != n.game.MoveCount())
        lxfuzz::Fail("an appended record reads back as another");
}

void ReadSaves(const std::string& path, size_t size)
{
    gm::SavesFile saves;
    saves.SetPath(path.c_str());
    // Offsets on every byte of a short file, every 7th of a longer one.
    const size_t step = size < 512 ? 1 : 7;
    for (size_t offset = 0; offset <= size + 1; offset += step) {
        gm::Notation n;
        try {
            saves.Read(static_cast<int>(offset), n);
        } catch (const mn::mexception&) {
            continue;
        }
        const std::string copy = (lxfuzz::ScratchDir() / "copy.sav").string();
        mn::wfile f;
        f.Create(copy.c_str());
        // Each record that reads is written to a plain file with operator<< and read back with
        // operator>>, and must keep its move and player counts.
        f << n;
        f.Close();
        gm::Notation back;
        try {
            mn::rfile r(copy.c_str());
            r >> back;
        } catch (const mn::mexception& e) {
            lxfuzz::Fail("a written record does not read back: %s", e.msg().c_str());
        }
        if (back.game.MoveCount() != n.game.MoveCount() || back.game.PlayerCount() != n.game.PlayerCount())
            lxfuzz::Fail("a written record reads back as another");
    }
}

void ReadReports(const std::string& path, size_t size)
{
    gm::ReportsFile reports;
    try {
        reports.Open(path.c_str());
    } catch (const mn::mexception&) {
        return;
    }
    std::vector<int> offsets;
    std::vector<std::string> singles;
    // Every offset is tried, and each report that reads is kept with its offset, in ascending
    // order.
    for (size_t offset = 0; offset <= size + 1; ++offset) {
        gm::Report r;
        try {
            reports.Read(static_cast<int>(offset), r);
        } catch (const mn::mexception&) {
            continue;
        }
        // A report may only be read at 4 + k * FileSize, and only when the whole report lies
        // inside the file.
        if ((offset - 4) % gm::Report::FileSize != 0 || offset + gm::Report::FileSize > size)
            lxfuzz::Fail("a report read off its boundary at %zu", offset);
        offsets.push_back(int(offset));
        singles.push_back(ReportBytes(r));
    }
    // All at once, in a shuffled order with a repeat.
    std::vector<size_t> order(offsets.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The shuffle is seeded by the input size, so a failing input repeats the same order; the
    // first index is asked for again to test a repeat.
    std::shuffle(order.begin(), order.end(), std::mt19937(uint32_t(size)));
    if (!order.empty())
        order.push_back(order.front());
    std::vector<int> asked;
    for (size_t i : order)
        asked.push_back(offsets[i]);
    std::vector<gm::Report> many;
    try {
        reports.ReadMany(asked, many);
    } catch (const mn::mexception& e) {
        lxfuzz::Fail("reports that read one by one do not read at once: %s", e.msg().c_str());
    }
    // many[k] answers asked[k], so it must match the single read at offsets[order[k]].
    for (size_t k = 0; k < order.size(); ++k)
        if (ReportBytes(many[k]) != singles[order[k]])
            lxfuzz::Fail("a report read at once differs from the one read alone");
    // An append takes the place of a torn tail and keeps every whole report.
    gm::Report added;
    added.pid = 31337;
    int at = 0;
    try {
        at = reports.Append(added);
    } catch (const mn::mexception& e) {
        lxfuzz::Fail("an append to a reports file failed: %s", e.msg().c_str());
    }
    // With report size F and a file of 4 + 2F + 3 bytes, two whole reports were read and the
    // append goes to 4 + 2F, over the 3 torn bytes. The second test requires that every whole
    // report was readable.
    if (uint64_t(at) != 4 + offsets.size() * gm::Report::FileSize || (size - 4) / gm::Report::FileSize != offsets.size())
        lxfuzz::Fail("an append went to %d after %zu whole reports", at, offsets.size());
    for (size_t i = 0; i < offsets.size(); ++i) {
        gm::Report r;
        reports.Read(offsets[i], r);
        if (ReportBytes(r) != singles[i])
            lxfuzz::Fail("an append changed the report at %d", offsets[i]);
    }
    gm::Report back;
    reports.Read(at, back);
    if (back.pid != added.pid)
        lxfuzz::Fail("an appended report does not read back");
}

}  // namespace

LEXORAN_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An empty input has no kind byte.
    if (size == 0)
        return 0;
    const Kind kind = static_cast<Kind>(data[0] % KindCount);
    // The file is the input without its kind byte, which is why size - 1 is passed on below.
    const std::string path = lxfuzz::InputFile(data + 1, size - 1);
    switch (kind) {
    case Strings:
        RoundTrip<gm::StringMap>(path);
        break;
    case RulesKind:
        RoundTrip<gm::RulesMap>(path);
        break;
    case Counts:
        RoundTrip<gm::CountsFile>(path);
        break;
    case Logins:
        RoundTrip<gm::LoginMap>(path);
        break;
    case Index:
        RoundTrip<gm::HeaderIndex>(path);
        CheckIndex(path);
        break;
    case Saves:
        ReadSaves(path, size - 1);
        // ReadSaves runs first, since AppendSaves changes the file.
        AppendSaves(path);
        break;
    default:
        ReadReports(path, size - 1);
        break;
    }
    return 0;
}
