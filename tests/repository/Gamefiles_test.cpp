#include "repository/Gamefiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "dictionary/Lang.h"
#include "foundation/ScratchDir.h"
#include "repository/Gamereport.h"
#include "repository/RepoTestSupport.h"

namespace {

using lxtest::Failure;
using lxtest::HeaderBytes;
using lxtest::Hex;
using lxtest::M;
using lxtest::S;

const std::string WrongMagic = sc::WrongMagicMessage;

std::string U32(uint32_t v)
{
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>(v >> (8 * i));
    return out;
}

std::string Str(const std::string& s)
{
    return U32(static_cast<uint32_t>(s.size())) + s;
}

TEST(StringMapFile, IdsArePositionsAndSurviveASave)
{
    ScratchDir dir;
    const std::string path = dir.File("strings.map");
    gm::CreateMapFile(M(path), gm::StringsMagic);
    {
        gm::StringMap map;
        map.Load(M(path));
        for (int i = 0; i < 300; ++i)
            EXPECT_EQ(map.GetId(M("login" + std::to_string(i))), i);
        EXPECT_EQ(map.GetId(M("login7")), 7);
        EXPECT_TRUE(map.IsDirty());
    }  // saved by the destructor
    gm::StringMap back;
    back.Load(M(path));
    EXPECT_FALSE(back.IsDirty());
    ASSERT_EQ(back.Size(), 300u);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(S(back.GetName(i)), "login" + std::to_string(i));
    EXPECT_EQ(back.Find(M("nobody")), -1);
    EXPECT_EQ(Failure([&] { back.GetName(300); }), "Index not found in the map");
    EXPECT_EQ(Failure([&] { back.GetName(-1); }), "Index not found in the map");
}

TEST(StringMapFile, ARepeatedStringKeepsItsPositionSoNoLaterIdShifts)
{
    ScratchDir dir;
    const std::string bytes = U32(gm::StringsMagic) + U32(3) + Str("ala") + Str("ola") + Str("ala");
    const std::string path = dir.Write("strings.map", bytes);
    gm::StringMap map;
    map.Load(M(path));
    EXPECT_EQ(map.Find(M("ala")), 0);
    EXPECT_EQ(S(map.GetName(2)), "ala");
    EXPECT_EQ(map.GetId(M("ewa")), 3);
    map.Save();
    EXPECT_EQ(dir.Read("strings.map"), U32(gm::StringsMagic) + U32(4) + Str("ala") + Str("ola") + Str("ala") + Str("ewa"));
}

TEST(CountsMapFile, WrittenAscendingByLoginWhateverTheOrderOfSetting)
{
    ScratchDir dir;
    const std::string path = dir.File("counts.map");
    gm::CreateMapFile(M(path), gm::CountsMagic);
    gm::CountsFile counts;
    counts.Load(M(path));
    EXPECT_EQ(counts.Set(9, 100), 0);
    EXPECT_EQ(counts.Set(2, 5), 0);
    EXPECT_EQ(counts.Set(9, 120), 100);
    counts.Set(-3, 1);
    counts.Save();
    EXPECT_EQ(dir.Read("counts.map"),
              Hex("b5 7f 98 1c 03 00 00 00 fd ff ff ff 01 00 00 00 02 00 00 00 05 00 00 00 09 00 00 00 78 00 00 00"));
    gm::CountsFile back;
    back.Load(M(path));
    EXPECT_EQ(back.Get(9), 120);
    EXPECT_EQ(back.Get(4), 0);
}

TEST(LoginMapFile, AddsEachIdOnceInOrderAndSavesOnlyWhenChanged)
{
    ScratchDir dir;
    const std::string path = dir.File("g.log");
    gm::CreateMapFile(M(path), gm::LoginsMagic);
    gm::LoginMap logins;
    logins.Load(M(path));
    EXPECT_EQ(logins.Add(5), 0u);
    EXPECT_EQ(logins.Add(2), 1u);
    EXPECT_EQ(logins.Add(5), 0u);
    logins.Save();
    EXPECT_EQ(dir.Read("g.log"), Hex("af 7f 98 1c 02 00 00 00 05 00 00 00 02 00 00 00"));
    dir.Write("g.log", "changed elsewhere");
    logins.Save();  // nothing changed since: the file is not touched
    EXPECT_EQ(dir.Read("g.log"), "changed elsewhere");
}

TEST(HeaderIndexFile, APidAlreadyPresentChangesNothing)
{
    ScratchDir dir;
    const std::string path = dir.File("g.ind");
    gm::CreateMapFile(M(path), gm::HeadersMagic);
    gm::HeaderIndex index;
    index.Load(M(path));
    gm::Header h;
    h.pid = 42;
    h.score1 = 1;
    EXPECT_EQ(index.Add(h), 0);
    h.score1 = 2;
    EXPECT_EQ(index.Add(h), -1);
    EXPECT_EQ(index.Get(0).score1, 1);
    EXPECT_EQ(index.Size(), 1u);
    EXPECT_EQ(Failure([&] { index.Get(1); }), "Invalid header index");
    EXPECT_EQ(Failure([&] { index.IndexOf(43); }), "Invalid gid");
    index.SetSave(42, 4);
    index.SetReport(42, 4);
    index.Save();
    gm::HeaderIndex back;
    back.Load(M(path));
    EXPECT_EQ(back.Get(0).savOffset, 4);
    EXPECT_EQ(back.Get(0).anaOffset, 4);
    EXPECT_EQ(back.IndexOf(42), 0u);
}

TEST(MapFiles, ALoadOfAChangedObjectFirstSavesItToItsOldPath)
{
    ScratchDir dir;
    gm::CreateMapFile(M(dir.File("a.map")), gm::StringsMagic);
    gm::CreateMapFile(M(dir.File("b.map")), gm::StringsMagic);
    gm::StringMap map;
    map.Load(M(dir.File("a.map")));
    map.GetId(M("ala"));
    map.Load(M(dir.File("b.map")));
    EXPECT_EQ(map.Size(), 0u);
    EXPECT_EQ(dir.Read("a.map"), U32(gm::StringsMagic) + U32(1) + Str("ala"));
}

// One damaged file of each map kind: the load fails with the reader's text
// and the object keeps its content and its path.
struct Damage {
    const char* name;
    std::string bytes;
    std::string message;
};

std::vector<Damage> DamagedFiles(uint32_t magic, const std::string& oneItem)
{
    return {
        {"wrong magic", U32(magic ^ 1) + U32(0), WrongMagic},
        {"empty file", "", "Read error"},
        {"truncated count", U32(magic) + "\x01\x00", "Read error"},
        {"count beyond the file", U32(magic) + U32(1000) + oneItem, "Read error"},
        {"huge count", U32(magic) + U32(0xFFFFFFFF) + oneItem, "Read error"},
        {"truncated item", U32(magic) + U32(1) + oneItem.substr(0, oneItem.size() - 1), "Read error"},
    };
}

template <class Map>
void ExpectDamageRefused(uint32_t magic, const std::string& oneItem, const std::string& good,
                         const std::function<void(const Map&)>& check)
{
    ScratchDir dir;
    const std::string goodPath = dir.Write("good", good);
    for (const Damage& d : DamagedFiles(magic, oneItem)) {
        Map map;
        map.Load(M(goodPath));
        const std::string path = dir.Write("bad", d.bytes);
        EXPECT_EQ(Failure([&] { map.Load(M(path)); }), d.message) << d.name;
        EXPECT_EQ(S(map.Path()), goodPath) << d.name;
        check(map);
    }
}

TEST(MapFiles, DamagedFilesAreRefusedAndTheObjectStaysAsItWas)
{
    const std::string login = Str("ala");
    ExpectDamageRefused<gm::StringMap>(gm::StringsMagic, login, U32(gm::StringsMagic) + U32(1) + login,
                                       [](const gm::StringMap& m) {
                                           ASSERT_EQ(m.Size(), 1u);
                                           EXPECT_EQ(S(m.GetName(0)), "ala");
                                       });
    const std::string pair = U32(3) + U32(30);
    ExpectDamageRefused<gm::CountsFile>(gm::CountsMagic, pair, U32(gm::CountsMagic) + U32(1) + pair,
                                        [](const gm::CountsFile& c) { EXPECT_EQ(c.Get(3), 30); });
    const std::string id = U32(4);
    ExpectDamageRefused<gm::LoginMap>(gm::LoginsMagic, id, U32(gm::LoginsMagic) + U32(1) + id,
                                      [](const gm::LoginMap& l) {
                                          ASSERT_EQ(l.Size(), 1u);
                                          EXPECT_EQ(l[0], 4);
                                      });
    gm::Header h;
    h.pid = 77;
    const std::string header = HeaderBytes(h);
    ExpectDamageRefused<gm::HeaderIndex>(gm::HeadersMagic, header, U32(gm::HeadersMagic) + U32(1) + header,
                                         [](const gm::HeaderIndex& i) {
                                             ASSERT_EQ(i.Size(), 1u);
                                             EXPECT_EQ(i.Get(0).pid, 77);
                                         });
    ExpectDamageRefused<gm::RulesMap>(gm::RulesMagic, Str("x") + U32(1), U32(gm::RulesMagic) + U32(0),
                                      [](const gm::RulesMap& r) { EXPECT_EQ(r.Entries().size(), 0u); });
}

TEST(HeaderIndexFile, StoredValuesThatCannotBeRightMakeTheFileDamaged)
{
    struct Case {
        const char* name;
        std::function<void(gm::Header&)> spoil;
    } cases[] = {
        {"seat 2", [](gm::Header& h) { h.userIndex = 2; }},
        {"seat -1", [](gm::Header& h) { h.userIndex = -1; }},
        {"record offset -2", [](gm::Header& h) { h.savOffset = -2; }},
        {"report without a record", [](gm::Header& h) { h.anaOffset = 4; }},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        gm::Header h;
        h.pid = 5;
        c.spoil(h);
        const std::string path = dir.Write("g.ind", U32(gm::HeadersMagic) + U32(1) + HeaderBytes(h));
        gm::HeaderIndex index;
        EXPECT_EQ(Failure([&] { index.Load(M(path)); }), "Read error") << c.name;
        EXPECT_EQ(index.Size(), 0u);
    }
}

TEST(HeaderIndexFile, OffsetsMustLieInsideTheirDataFiles)
{
    gm::HeaderIndex index;
    gm::Header h;
    h.pid = 1;
    h.savOffset = 4;
    index.Add(h);
    EXPECT_EQ(Failure([&] { index.CheckOffsets(100, 4, 184); }), "");
    EXPECT_EQ(Failure([&] { index.CheckOffsets(4, 4, 184); }), "Read error");
    h.pid = 2;
    h.savOffset = 0;  // over the magic
    index.Add(h);
    EXPECT_EQ(Failure([&] { index.CheckOffsets(100, 4, 184); }), "Read error");

    gm::HeaderIndex reports;
    h.savOffset = 4;
    for (int offset : {5, 188}) {
        gm::HeaderIndex one;
        h.anaOffset = offset;
        one.Add(h);
        EXPECT_EQ(Failure([&] { one.CheckOffsets(100, 4 + 184, 184); }), "Read error") << offset;
    }
    h.anaOffset = 4;
    reports.Add(h);
    EXPECT_EQ(Failure([&] { reports.CheckOffsets(100, 4 + 184, 184); }), "");
}

TEST(SavesDataFile, RecordsAreAppendedAfterTheMagicAndReadBackByOffset)
{
    ScratchDir dir;
    const std::string path = dir.File("g.sav");
    gm::CreateDataFile(M(path), gm::SavesMagic);
    gm::SavesFile saves;
    saves.SetPath(M(path));
    const wg::Rules rules = lxtest::PolishRules();
    std::vector<gm::Notation> written(6);
    std::vector<int> offsets;
    for (unsigned i = 0; i < written.size(); ++i) {
        written[i].pid = M(std::to_string(100 + i));
        written[i].game = lxtest::RandomGame(rules, i + 1).Make(20);
        offsets.push_back(saves.Append(written[i]));
        EXPECT_EQ(saves.GetMode(), gm::SavesFile::Writing);
        // Reading in between switches the file over and back.
        gm::Notation back;
        saves.Read(offsets[0], back);
        EXPECT_EQ(saves.GetMode(), gm::SavesFile::Reading);
        EXPECT_EQ(S(back.pid), "100");
    }
    EXPECT_EQ(offsets[0], 4);
    for (unsigned i = 0; i < written.size(); ++i) {
        gm::Notation back;
        saves.Read(offsets[i], back);
        lxtest::ExpectSameGame(back.game, written[i].game);
    }
    gm::Notation back;
    EXPECT_EQ(Failure([&] { saves.Read(0, back); }), "Read error");
    EXPECT_EQ(Failure([&] { saves.Read(1 << 30, back); }), "Read error");
}

TEST(SavesDataFile, AnEmptyFileGetsItsMagicWithTheFirstRecord)
{
    ScratchDir dir;
    const std::string path = dir.Write("g.sav", "");
    gm::SavesFile saves;
    saves.SetPath(M(path));
    gm::Notation n;
    n.pid = "1";
    EXPECT_EQ(saves.Append(n), 4);
    saves.Close();
    EXPECT_EQ(dir.Read("g.sav").substr(0, 4), Hex("b3 7f 98 1c"));
}

TEST(SavesDataFile, AppendsPastTheRangeOfOffsetsAreRefused)
{
    ScratchDir dir;
    const std::string path = dir.File("g.sav");
    gm::CreateDataFile(M(path), gm::SavesMagic);
    gm::SavesFile saves;
    saves.SetPath(M(path));
    gm::Notation n;
    n.pid = "1";
    // A sparse file: no disk space is used for the hole.
    std::filesystem::resize_file(path, uint64_t(INT32_MAX));
    EXPECT_EQ(saves.Append(n), INT32_MAX);
    saves.Close();
    const auto size = std::filesystem::file_size(path);
    EXPECT_EQ(Failure([&] { saves.Append(n); }), "File too large: " + path);
    saves.Close();
    EXPECT_EQ(std::filesystem::file_size(path), size);
}

TEST(SavesDataFile, AFileWithAnotherMagicIsRefused)
{
    ScratchDir dir;
    const std::string path = dir.Write("g.sav", U32(gm::ReportsMagic) + std::string(40, '\0'));
    gm::SavesFile saves;
    saves.SetPath(M(path));
    gm::Notation n;
    EXPECT_EQ(Failure([&] { saves.Read(4, n); }), WrongMagic);
}

TEST(ReportsDataFile, ReportsAreAppendedOverwrittenAndReadOnRecordBoundaries)
{
    ScratchDir dir;
    const std::string path = dir.File("g.ana");
    gm::CreateDataFile(M(path), gm::ReportsMagic);
    gm::ReportsFile reports;
    reports.Open(M(path));
    gm::Report a, b;
    a.pid = 11;
    b.pid = 22;
    EXPECT_EQ(reports.Append(a), 4);
    EXPECT_EQ(reports.Append(b), 4 + 184);
    a.pid = 33;
    reports.Write(4, a);
    gm::Report back;
    reports.Read(4, back);
    EXPECT_EQ(back.pid, 33);
    reports.Read(188, back);
    EXPECT_EQ(back.pid, 22);
    for (int offset : {0, 5, 372, -4})
        EXPECT_EQ(Failure([&] { reports.Read(offset, back); }), "Read error") << offset;
    EXPECT_EQ(Failure([&] { reports.Write(100, a); }), "Read error");
    reports.Close();
    EXPECT_EQ(dir.Read("g.ana").size(), 4u + 2 * 184);
}

TEST(ReportsDataFile, AWrongMagicKeepsTheFileOpenBefore)
{
    ScratchDir dir;
    const std::string good = dir.File("g.ana");
    gm::CreateDataFile(M(good), gm::ReportsMagic);
    const std::string bad = dir.Write("h.ana", U32(gm::SavesMagic));
    gm::ReportsFile reports;
    reports.Open(M(good));
    EXPECT_EQ(Failure([&] { reports.Open(M(bad)); }), WrongMagic);
    EXPECT_EQ(S(reports.Path()), good);
    EXPECT_EQ(reports.Append(gm::Report()), 4);
}

}  // namespace
