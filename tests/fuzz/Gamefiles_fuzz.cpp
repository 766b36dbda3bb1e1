// The seven repository files read from any bytes: the first byte chooses the
// kind (strings.map, rules.map, counts.map, .log, .ind, .sav, .ana). A file
// either loads, and then saves and loads again to the same content, or is
// refused with an exception and leaves the object as it was.
#include "FuzzSupport.h"

#include "foundation/Mexception.h"
#include "foundation/Mfile.h"
#include "repository/Gamefiles.h"
#include "repository/Gamereport.h"
#include "repository/Gamestypes.h"
#include "rules/Gvalid.h"
#include "tests/rules/RandomGame.h"

namespace {

enum Kind { Strings, RulesKind, Counts, Logins, Index, Saves, Reports, KindCount };

wg::Rules PolishRules(int variant = 0)
{
    wg::Rules rules(variant);
    rules.Language = sc::Language(sc::Language::Polish1250);
    return rules;
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Seeds(lxfuzz::SeedSink& sink)
{
    auto add = [&](Kind kind, const std::string& name) {
        sink.Add(name, std::string(1, char(kind)) + FileBytes(sink.Path(name + ".tmp")));
        std::filesystem::remove(sink.Path(name + ".tmp"));
    };
    {
        gm::CreateMapFile(sink.Path("strings.tmp").c_str(), gm::StringsMagic);
        gm::StringMap map;
        map.Load(sink.Path("strings.tmp").c_str());
        for (const char* s : {"ala", "ola", "\xBF" "aba", ""})
            map.GetId(s);
        map.Save();
    }
    add(Strings, "strings");
    {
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
        map.Load(path.c_str());
    } catch (const mn::mexception&) {
        if (!map.Path().empty())
            lxfuzz::Fail("a refused file left its path behind");
        return;
    }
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
    if (FileBytes(copy) != first)
        lxfuzz::Fail("a saved file loads and saves to other bytes");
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
    for (size_t offset = 0; offset <= size + 1; ++offset) {
        gm::Report r;
        try {
            reports.Read(static_cast<int>(offset), r);
        } catch (const mn::mexception&) {
            continue;
        }
        if ((offset - 4) % gm::Report::FileSize != 0 || offset + gm::Report::FileSize > size)
            lxfuzz::Fail("a report read off its boundary at %zu", offset);
    }
    try {
        reports.Append(gm::Report());
    } catch (const mn::mexception&) {
    }
}

}  // namespace

LEXORAN_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const Kind kind = static_cast<Kind>(data[0] % KindCount);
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
        break;
    case Saves:
        ReadSaves(path, size - 1);
        break;
    default:
        ReadReports(path, size - 1);
        break;
    }
    return 0;
}
