/*
 * Exercises the repository's map files (string map, counts, login map, header index, rules map)
 * and its data files (saves and reports) through their byte layouts. Those layouts are written by
 * hand with U32 and Str or compared with expected bytes. Map objects load a whole file and track
 * whether they changed: the tests show a save skipped when nothing changed, and a pending change
 * written to the old path before a new load. A damaged map file is refused with the reader's
 * message and the path, and the object keeps what it had. The header index instead keeps what it
 * can of a cut or inconsistent file and lists the problems, in memory only. The data files append
 * records after a four-byte magic and read them back at the offset an append returned.
 */
#include "repository/Gamefiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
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

// The expected text of a wrong-magic refusal, to which the failing reader appends ": " and the
// path.
const std::string WrongMagic = sc::WrongMagicMessage;

// Little-endian: byte i holds bits 8i to 8i+7. So U32(3) is 03 00 00 00, and U32(0xFFFFFFFF) is
// four FF bytes.
std::string U32(uint32_t v)
{
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>(v >> (8 * i));
    return out;
}

// A length-prefixed string, as the string map stores it: Str("ala") is U32(3) followed by the
// three letters.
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
        // Each new string gets the next position as its id, and asking again for a known string
        // returns its id without adding it.
        for (int i = 0; i < 300; ++i)
            EXPECT_EQ(map.GetId(M("login" + std::to_string(i))), i);
        EXPECT_EQ(map.GetId(M("login7")), 7);
        EXPECT_TRUE(map.IsDirty());
    }  // saved by the destructor
    gm::StringMap back;
    back.Load(M(path));
    // A freshly loaded map has nothing to save.
    EXPECT_FALSE(back.IsDirty());
    ASSERT_EQ(back.Size(), 300u);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(S(back.GetName(i)), "login" + std::to_string(i));
    EXPECT_EQ(back.Find(M("nobody")), -1);
    // Ids outside 0 to Size()-1, here 300 and -1, throw.
    EXPECT_EQ(Failure([&] { back.GetName(300); }), "Index not found in the map");
    EXPECT_EQ(Failure([&] { back.GetName(-1); }), "Index not found in the map");
}

TEST(StringMapFile, ARepeatedStringKeepsItsPositionSoNoLaterIdShifts)
{
    ScratchDir dir;
    // The file holds "ala" twice, at positions 0 and 2.
    const std::string bytes = U32(gm::StringsMagic) + U32(3) + Str("ala") + Str("ola") + Str("ala");
    const std::string path = dir.Write("strings.map", bytes);
    gm::StringMap map;
    map.Load(M(path));
    // Find returns the first position of a repeated string.
    EXPECT_EQ(map.Find(M("ala")), 0);
    EXPECT_EQ(S(map.GetName(2)), "ala");
    // A new string takes id 3, the entry count, because the repeat is not dropped.
    EXPECT_EQ(map.GetId(M("ewa")), 3);
    map.Save();
    // Save writes back all four entries, repeat included, so ids 0 to 3 keep their meaning after a
    // reload.
    EXPECT_EQ(dir.Read("strings.map"), U32(gm::StringsMagic) + U32(4) + Str("ala") + Str("ola") + Str("ala") + Str("ewa"));
}

TEST(CountsMapFile, WrittenAscendingByLoginWhateverTheOrderOfSetting)
{
    ScratchDir dir;
    const std::string path = dir.File("counts.map");
    gm::CreateMapFile(M(path), gm::CountsMagic);
    gm::CountsFile counts;
    counts.Load(M(path));
    // Set returns the value held before: 0 for a login not yet set, and 100 when 9 is set again.
    EXPECT_EQ(counts.Set(9, 100), 0);
    EXPECT_EQ(counts.Set(2, 5), 0);
    EXPECT_EQ(counts.Set(9, 120), 100);
    // A negative login is accepted, and in the saved bytes it sorts before 2 and 9.
    counts.Set(-3, 1);
    counts.Save();
    EXPECT_EQ(dir.Read("counts.map"),
              Hex("b5 7f 98 1c 03 00 00 00 fd ff ff ff 01 00 00 00 02 00 00 00 05 00 00 00 09 00 00 00 78 00 00 00"));
    gm::CountsFile back;
    back.Load(M(path));
    EXPECT_EQ(back.Get(9), 120);
    // A login that was never set reads as 0.
    EXPECT_EQ(back.Get(4), 0);
}

TEST(LoginMapFile, AddsEachIdOnceInOrderAndSavesOnlyWhenChanged)
{
    ScratchDir dir;
    const std::string path = dir.File("g.log");
    gm::CreateMapFile(M(path), gm::LoginsMagic);
    gm::LoginMap logins;
    logins.Load(M(path));
    // Add returns the id's position: 5 goes to 0 and 2 to 1, and adding 5 again returns its old 0
    // without a second entry.
    EXPECT_EQ(logins.Add(5), 0u);
    EXPECT_EQ(logins.Add(2), 1u);
    EXPECT_EQ(logins.Add(5), 0u);
    logins.Save();
    EXPECT_EQ(dir.Read("g.log"), Hex("af 7f 98 1c 02 00 00 00 05 00 00 00 02 00 00 00"));
    // Overwriting the file behind the object's back shows whether the next Save rewrites it.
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
    // Add returns the new header's position, or -1 when its pid is already there. The first header
    // stays, which is why score1 is still 1.
    EXPECT_EQ(index.Add(h), 0);
    h.score1 = 2;
    EXPECT_EQ(index.Add(h), -1);
    EXPECT_EQ(index.Get(0).score1, 1);
    EXPECT_EQ(index.Size(), 1u);
    // An out-of-range position and an unknown pid both throw.
    EXPECT_EQ(Failure([&] { index.Get(1); }), "Invalid header index");
    EXPECT_EQ(Failure([&] { index.IndexOf(43); }), "Invalid gid");
    // SetSave and SetReport find the header by pid and set its record and report offsets, and both
    // values survive a Save and a Load.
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
    // The added string makes the map dirty before the second Load.
    map.GetId(M("ala"));
    map.Load(M(dir.File("b.map")));
    // The new file's empty content replaces the old, and the pending string reached a.map first.
    EXPECT_EQ(map.Size(), 0u);
    EXPECT_EQ(dir.Read("a.map"), U32(gm::StringsMagic) + U32(1) + Str("ala"));
}

// One damaged file of each map kind: the load fails with the reader's text
// followed by the file's path, and the object keeps its content and its
// path.
struct Damage {
    // name labels the case in failure output, bytes is the whole file, and message is the text
    // expected before ": " and the path.
    const char* name;
    std::string bytes;
    std::string message;
};

// The files cut short after their count: every kind but the index (which
// keeps its whole headers) refuses them.
std::vector<Damage> TornFiles(uint32_t magic, const std::string& oneItem)
{
    // The file ends after one item with its count set to 1000 or to 0xFFFFFFFF. In the third case,
    // with a count of 1, the single item lacks its last byte.
    return {
        {"count beyond the file", U32(magic) + U32(1000) + oneItem, "Read error"},
        {"huge count", U32(magic) + U32(0xFFFFFFFF) + oneItem, "Read error"},
        {"truncated item", U32(magic) + U32(1) + oneItem.substr(0, oneItem.size() - 1), "Read error"},
    };
}

// The three fixed cases are a wrong magic, no bytes at all, and a count cut to two bytes. torn
// adds the three TornFiles cases.
std::vector<Damage> DamagedFiles(uint32_t magic, const std::string& oneItem, bool torn)
{
    std::vector<Damage> files = {
        {"wrong magic", U32(magic ^ 1) + U32(0), WrongMagic},
        {"empty file", "", "Read error"},
        {"truncated count", U32(magic) + "\x01\x00", "Read error"},
    };
    if (torn)
        for (const Damage& d : TornFiles(magic, oneItem))
            files.push_back(d);
    return files;
}

// The good file is loaded first, so each refused load is checked against an object that already
// holds content and a path. A fresh Map per case keeps the cases apart, and check asserts that the
// content is still the good file's.
template <class Map>
void ExpectDamageRefused(uint32_t magic, const std::string& oneItem, const std::string& good,
                         const std::function<void(const Map&)>& check, bool torn = true)
{
    ScratchDir dir;
    const std::string goodPath = dir.Write("good", good);
    for (const Damage& d : DamagedFiles(magic, oneItem, torn)) {
        Map map;
        map.Load(M(goodPath));
        const std::string path = dir.Write("bad", d.bytes);
        // Failure returns the thrown message, which is expected to be the reader's text, ": " and
        // the bad path.
        EXPECT_EQ(Failure([&] { map.Load(M(path)); }), d.message + ": " + path) << d.name;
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
                                         },
                                         false);
    // A rules entry is written as Str("x") followed by U32(1). The good file has zero entries, so
    // check expects none.
    ExpectDamageRefused<gm::RulesMap>(gm::RulesMagic, Str("x") + U32(1), U32(gm::RulesMagic) + U32(0),
                                      [](const gm::RulesMap& r) { EXPECT_EQ(r.Entries().size(), 0u); });
}

// The data behind an index of headers: a .sav of 100 bytes, an .ana of two
// reports, a strings.map of 3 logins.
gm::GroupData SomeData()
{
    gm::GroupData data;
    data.savPath = "g.sav";
    // Records must start at or after 4, past the magic, and before 100.
    data.savSize = 100;
    data.anaPath = "g.ana";
    // The reports file is its 4-byte magic plus two 184-byte reports, so the only report offsets
    // it can back are 4 and 188.
    data.anaSize = 4 + 2 * 184;
    data.reportSize = 184;
    data.stringsPath = "strings.map";
    // Login ids 0 to 2 are backed, and the cases show that -1 is accepted as well.
    data.loginCount = 3;
    return data;
}

// Each header that the data cannot back keeps its place; only what is wrong
// in it is set aside, in memory, and named with the file, the game and what
// was set aside. The file is not touched.
TEST(HeaderIndexFile, WhatTheDataCannotBackIsSetAsideAndNamed)
{
    // Each case spoils the first of two headers (pid 5) and states what that header becomes after
    // SetAsideDamage. The second header (pid 6) is sound and must come back unchanged. An offset
    // of -1 is accepted as no record, and it is also what a bad offset is set to.
    struct Case {
        const char* name;
        std::function<void(gm::Header&)> spoil;
        std::function<void(gm::Header&)> expect;  // what the loaded header becomes
        std::string note;                         // "" when the header is sound
    } cases[] = {
        {"sound", [](gm::Header&) {}, [](gm::Header&) {}, ""},
        {"report without a record", [](gm::Header& h) { h.savOffset = -1; }, [](gm::Header&) {}, ""},
        {"record offset -2", [](gm::Header& h) { h.savOffset = -2; },
         [](gm::Header& h) { h.savOffset = -1; }, "zapis poza plikiem g.sav"},
        {"record over the magic", [](gm::Header& h) { h.savOffset = 3; },
         [](gm::Header& h) { h.savOffset = -1; }, "zapis poza plikiem g.sav"},
        {"record at the end of the data", [](gm::Header& h) { h.savOffset = 100; },
         [](gm::Header& h) { h.savOffset = -1; }, "zapis poza plikiem g.sav"},
        {"report offset -9", [](gm::Header& h) { h.anaOffset = -9; },
         [](gm::Header& h) { h.anaOffset = -1; }, "raport poza plikiem g.ana"},
        {"report off a record boundary", [](gm::Header& h) { h.anaOffset = 5; },
         [](gm::Header& h) { h.anaOffset = -1; }, "raport poza plikiem g.ana"},
        {"report past the last whole one", [](gm::Header& h) { h.anaOffset = 4 + 2 * 184; },
         [](gm::Header& h) { h.anaOffset = -1; }, "raport poza plikiem g.ana"},
        {"user login past the strings", [](gm::Header& h) { h.player1 = 3; },
         [](gm::Header& h) { h.player1 = -1; }, "login 3 spoza pliku strings.map"},
        {"opponent login below -1", [](gm::Header& h) { h.player2 = -2; },
         [](gm::Header& h) { h.player2 = -1; }, "login -2 spoza pliku strings.map"},
        {"seat 2", [](gm::Header& h) { h.userIndex = 2; }, [](gm::Header& h) { h.userIndex = 2; },
         "miejsce 2"},
    };
    // Worked limits: a record offset of 3 lies inside the magic, and 100 is the end of a 100-byte
    // file. A report offset of 5 is not 4 plus a multiple of 184, and 372 = 4 + 2*184 is past the
    // last whole report. Seat 2 keeps its value but is still named.
    ScratchDir dir;
    for (const Case& c : cases) {
        gm::Header sound;
        sound.pid = 6;
        sound.player1 = 0;
        sound.player2 = 2;
        sound.savOffset = 4;
        sound.anaOffset = 4 + 184;
        gm::Header spoilt = sound;
        spoilt.pid = 5;
        c.spoil(spoilt);
        const std::string bytes = U32(gm::HeadersMagic) + U32(2) + HeaderBytes(spoilt) + HeaderBytes(sound);
        const std::string path = dir.Write("g.ind", bytes);
        gm::HeaderIndex index;
        index.Load(M(path));
        // SetAsideDamage checks each header against the sizes in SomeData. Its repairs stay in
        // memory, so the index is not dirty and the file keeps its bytes.
        index.SetAsideDamage(SomeData());
        ASSERT_EQ(index.Size(), 2u) << c.name;
        gm::Header expected = spoilt;
        c.expect(expected);
        EXPECT_EQ(HeaderBytes(index.Get(0)), HeaderBytes(expected)) << c.name;
        EXPECT_EQ(HeaderBytes(index.Get(1)), HeaderBytes(sound)) << c.name;
        EXPECT_FALSE(index.IsDirty()) << c.name;
        EXPECT_EQ(dir.Read("g.ind"), bytes) << c.name;
        if (c.note.empty()) {
            EXPECT_TRUE(index.Damage().empty()) << c.name;
            continue;
        }
        ASSERT_EQ(index.Damage().size(), 1u) << c.name;
        const std::string note = S(index.Damage()[0]);
        // The note starts with a fixed prefix, the path and the game's pid, and c.note is looked
        // for anywhere after that.
        EXPECT_EQ(note.rfind("Uszkodzony plik " + path + ": gra 5 ", 0), 0u) << note;
        EXPECT_NE(note.find(c.note), std::string::npos) << note;
    }
}

// A pid listed twice would have every analysis append its report again: the
// first header stays, taking the record or report of a repeat when it has
// none of its own, and the repeat is named.
// An index cut short after its count keeps every whole header before the
// cut, names the cut, and is not rewritten by loading; the headers after it
// are gone from the group (the next download brings them back).
TEST(HeaderIndexFile, AnIndexCutShortKeepsItsWholeHeaders)
{
    ScratchDir dir;
    const std::string path = dir.path().string() + "/g.ind";
    gm::HeaderIndex written;
    // The index is written through the class itself, so the bytes that are then cut are its own
    // output.
    written.Load(M(dir.Write("g.ind", U32(gm::HeadersMagic) + U32(0))));
    for (int pid = 1; pid <= 3; ++pid) {
        gm::Header h;
        h.pid = pid;
        h.savOffset = 4 * pid;
        // savOffset 4*pid lets each header be told apart after the cut.
        written.Add(h);
    }
    written.Save();
    const std::string whole = dir.Read("g.ind");
    // whole.substr(8, Header::FileSize) is the first header, skipping the magic and the count.
    for (const Damage& d : TornFiles(gm::HeadersMagic, whole.substr(8, gm::Header::FileSize))) {
        dir.Write("g.ind", d.bytes);
        gm::HeaderIndex index;
        // A cut index loads without throwing.
        ASSERT_EQ(Failure([&] { index.Load(M(path)); }), "") << d.name;
        // The one whole header, unless the cut went through it.
        const bool cutThrough = d.bytes.size() < 8 + gm::Header::FileSize;
        ASSERT_EQ(index.Size(), cutThrough ? 0u : 1u) << d.name;
        if (!cutThrough) {
            EXPECT_EQ(index.Get(0).pid, 1) << d.name;
        }
        EXPECT_EQ(index.Damage().size(), 1u) << d.name;
    }
    struct Cut {
        size_t bytes;  // kept of the file
        uint32_t headers;
    } cuts[] = {{8 + 48 * 2 + 47, 2}, {8 + 48 * 2, 2}, {8 + 48 + 1, 1}, {8, 0}};
    for (const Cut& c : cuts) {
        const std::string bytes = whole.substr(0, c.bytes);
        dir.Write("g.ind", bytes);
        gm::HeaderIndex index;
        ASSERT_EQ(Failure([&] { index.Load(M(path)); }), "") << c.bytes;
        ASSERT_EQ(index.Size(), c.headers) << c.bytes;
        for (uint32_t i = 0; i < c.headers; ++i) {
            EXPECT_EQ(index.Get(i).pid, int(i + 1)) << c.bytes;
            EXPECT_EQ(index.Get(i).savOffset, int(4 * (i + 1))) << c.bytes;
        }
        ASSERT_EQ(index.Damage().size(), 1u) << c.bytes;
        // The note carries the number of headers kept and the file's count of 3.
        EXPECT_EQ(S(index.Damage()[0]), "Uszkodzony plik " + path + ": plik urwany po " + std::to_string(c.headers) +
                                             " z 3 nag\xB3\xF3wk\xF3w; brakuj\xB9" "ce gry zostan\xB9 pobrane przy "
                                             "nast\xEApnym pobieraniu") << c.bytes;
        // Loading does not rewrite the cut file.
        EXPECT_FALSE(index.IsDirty()) << c.bytes;
        EXPECT_EQ(dir.Read("g.ind"), bytes) << c.bytes;
    }
}

TEST(HeaderIndexFile, ARepeatedPidKeepsTheFirstHeader)
{
    struct Offsets {
        int sav, ana;
    };
    struct Case {
        const char* name;
        std::vector<Offsets> copies;  // in file order
        Offsets kept;
    } cases[] = {
        {"repeat without a report", {{4, 4}, {4, -1}}, {4, 4}},
        {"repeat with a report", {{4, -1}, {40, 188}}, {4, 188}},
        {"first without a record", {{-1, -1}, {40, -1}, {50, 4}}, {40, 4}},
        {"both with their own", {{4, 4}, {40, 188}}, {4, 4}},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        // The copies of pid 7 sit between pids 1 and 2, and the count covers every header written.
        std::string bytes = U32(gm::HeadersMagic) + U32(uint32_t(c.copies.size() + 2));
        gm::Header other;
        other.pid = 1;
        bytes += HeaderBytes(other);
        for (size_t i = 0; i < c.copies.size(); ++i) {
            gm::Header h;
            h.pid = 7;
            // score1 marks each copy's place, so the test can tell which copy was kept.
            h.score1 = int(i);
            h.savOffset = c.copies[i].sav;
            h.anaOffset = c.copies[i].ana;
            bytes += HeaderBytes(h);
        }
        other.pid = 2;
        bytes += HeaderBytes(other);
        const std::string path = dir.Write("g.ind", bytes);
        gm::HeaderIndex index;
        index.Load(M(path));
        ASSERT_EQ(index.Size(), 3u) << c.name;
        EXPECT_EQ(index.Get(0).pid, 1) << c.name;
        EXPECT_EQ(index.Get(1).pid, 7) << c.name;
        EXPECT_EQ(index.Get(2).pid, 2) << c.name;
        // Repeats take no position, so pid 2 is at 2.
        EXPECT_EQ(index.IndexOf(2), 2u) << c.name;
        EXPECT_EQ(index.Get(1).score1, 0) << c.name;
        // The first copy keeps its offsets unless an offset is -1; then the first later copy that
        // has one supplies it. In "first without a record" the record 40 comes from the second
        // copy and the report 4 from the third.
        EXPECT_EQ(index.Get(1).savOffset, c.kept.sav) << c.name;
        EXPECT_EQ(index.Get(1).anaOffset, c.kept.ana) << c.name;
        // One note per repeat, the first of them naming pid 7.
        ASSERT_EQ(index.Damage().size(), c.copies.size() - 1) << c.name;
        EXPECT_EQ(S(index.Damage()[0]),
                  "Uszkodzony plik " + path + ": gra 7 powt\xF3rzona; zostaje pierwszy nag\xB3\xF3wek");
        // Loading leaves the file with its repeats until the next save.
        EXPECT_EQ(dir.Read("g.ind"), bytes) << c.name;
        // A save writes the index without the repeats.
        index.SetSave(7, index.Get(1).savOffset);
        index.Save();
        gm::HeaderIndex back;
        back.Load(M(path));
        EXPECT_EQ(back.Size(), 3u) << c.name;
        EXPECT_TRUE(back.Damage().empty()) << c.name;
    }
}

TEST(LoginMapFile, SetAsideDropsValuesFromMemoryOnly)
{
    ScratchDir dir;
    // The ids are 2, 9, 0 and -4, the last stored as the unsigned form of -4.
    const std::string bytes = U32(gm::LoginsMagic) + U32(4) + U32(2) + U32(9) + U32(0) + U32(uint32_t(-4));
    const std::string path = dir.Write("g.log", bytes);
    gm::LoginMap logins;
    logins.Load(M(path));
    // SetAside keeps the ids the predicate accepts and returns the others in file order.
    const std::vector<int> dropped = logins.SetAside([](int id) { return id >= 0 && id < 3; });
    EXPECT_EQ(dropped, (std::vector<int>{9, -4}));
    ASSERT_EQ(logins.Size(), 2u);
    EXPECT_EQ(logins[0], 2);
    EXPECT_EQ(logins[1], 0);
    EXPECT_EQ(logins.Add(0), 1u);
    // Add(0) finds 0 at its new position 1. Dropping ids alone does not make the map dirty, so the
    // next Save leaves the file holding 9 and -4.
    EXPECT_FALSE(logins.IsDirty());
    logins.Save();
    EXPECT_EQ(dir.Read("g.log"), bytes);
    EXPECT_EQ(logins.Add(9), 2u);
    logins.Save();
    // Only a real change, Add(9) at position 2, makes Save write, and then the file holds just the
    // ids in memory.
    EXPECT_EQ(dir.Read("g.log"), U32(gm::LoginsMagic) + U32(3) + U32(2) + U32(0) + U32(9));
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
        // Append returns the offset where the record starts.
        offsets.push_back(saves.Append(written[i]));
        EXPECT_EQ(saves.GetMode(), gm::SavesFile::Writing);
        // Reading in between switches the file over and back.
        gm::Notation back;
        saves.Read(offsets[0], back);
        EXPECT_EQ(saves.GetMode(), gm::SavesFile::Reading);
        EXPECT_EQ(S(back.pid), "100");
    }
    // The first record starts right after the 4-byte magic.
    EXPECT_EQ(offsets[0], 4);
    for (unsigned i = 0; i < written.size(); ++i) {
        gm::Notation back;
        saves.Read(offsets[i], back);
        lxtest::ExpectSameGame(back.game, written[i].game);
    }
    gm::Notation back;
    // Offset 0 points into the magic and 1<<30 is past the end, and both give a read error with
    // the path.
    EXPECT_EQ(Failure([&] { saves.Read(0, back); }), "Read error: " + path);
    EXPECT_EQ(Failure([&] { saves.Read(1 << 30, back); }), "Read error: " + path);
}

TEST(SavesDataFile, AnEmptyFileGetsItsMagicWithTheFirstRecord)
{
    ScratchDir dir;
    const std::string path = dir.Write("g.sav", "");
    gm::SavesFile saves;
    saves.SetPath(M(path));
    gm::Notation n;
    n.pid = "1";
    // An empty file gets the magic written before the record, so the first offset is still 4.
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
    // The append at the file's end gets offset INT32_MAX, the largest value an int offset holds.
    EXPECT_EQ(saves.Append(n), INT32_MAX);
    saves.Close();
    const auto size = std::filesystem::file_size(path);
    // The next record would start past INT32_MAX, so Append refuses it and the file keeps the size
    // it had after the first append.
    EXPECT_EQ(Failure([&] { saves.Append(n); }), "File too large: " + path);
    saves.Close();
    EXPECT_EQ(std::filesystem::file_size(path), size);
}

// A file that does not begin with the magic is not a saves file: reading,
// checking and appending refuse it with the text of a wrong magic and the
// path, and leave it as it was (a record appended to it could never be read
// back, and one in a file shorter than the magic would get an offset inside
// it).
TEST(SavesDataFile, AFileWithoutTheMagicIsRefusedAndNeverAppendedTo)
{
    // The one-byte and three-byte files are shorter than the magic.
    const struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"another magic", U32(gm::ReportsMagic) + std::string(40, '\0')},
        {"one byte", Hex("b3")},
        {"three bytes", Hex("b3 7f 98")},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.Write("g.sav", c.bytes);
        gm::SavesFile saves;
        saves.SetPath(M(path));
        gm::Notation n;
        n.pid = "1";
        // Read, Check and Append all refuse with the same text, and the check after Close shows
        // the bytes unchanged.
        EXPECT_EQ(Failure([&] { saves.Read(4, n); }), WrongMagic + ": " + path) << c.name;
        EXPECT_EQ(Failure([&] { saves.Check(); }), WrongMagic + ": " + path) << c.name;
        EXPECT_EQ(Failure([&] { saves.Append(n); }), WrongMagic + ": " + path) << c.name;
        saves.Close();
        EXPECT_EQ(dir.Read("g.sav"), c.bytes) << c.name;
    }
}

// A new reports file holding only its magic, opened; its path.
std::string NewReportsFile(const ScratchDir& dir, gm::ReportsFile& reports)
{
    // The caller's ReportsFile is left open on the new file.
    const std::string path = dir.File("g.ana");
    gm::CreateDataFile(M(path), gm::ReportsMagic);
    reports.Open(M(path));
    return path;
}

TEST(ReportsDataFile, ReportsAreAppendedOverwrittenAndReadOnRecordBoundaries)
{
    ScratchDir dir;
    gm::ReportsFile reports;
    const std::string path = NewReportsFile(dir, reports);
    gm::Report a, b;
    a.pid = 11;
    b.pid = 22;
    // Reports are appended at 4, then at 4+184 = 188.
    EXPECT_EQ(reports.Append(a), 4);
    EXPECT_EQ(reports.Append(b), 4 + 184);
    a.pid = 33;
    // Write replaces the report at an existing boundary. The reads show 33 there and the second
    // report untouched.
    reports.Write(4, a);
    gm::Report back;
    reports.Read(4, back);
    EXPECT_EQ(back.pid, 33);
    reports.Read(188, back);
    EXPECT_EQ(back.pid, 22);
    // 0 lies inside the magic, 5 is off a boundary, 372 = 4 + 2*184 is just past the last report,
    // and -4 is negative.
    for (int offset : {0, 5, 372, -4})
        EXPECT_EQ(Failure([&] { reports.Read(offset, back); }), "Read error: " + path) << offset;
    // A report appended after a read reads back.
    gm::Report c;
    c.pid = 44;
    // 372 becomes a valid offset once the third report is appended there.
    EXPECT_EQ(reports.Append(c), 372);
    reports.Read(372, back);
    EXPECT_EQ(back.pid, 44);
    // Writing off a boundary, at 100, is refused with the read-error text.
    EXPECT_EQ(Failure([&] { reports.Write(100, a); }), "Read error: " + path);
    reports.Close();
    // 4 + 3*184 bytes: the magic and three reports, since the overwrite added nothing.
    EXPECT_EQ(dir.Read("g.ana").size(), 4u + 3 * 184);
}

TEST(ReportsDataFile, AWrongMagicKeepsTheFileOpenBefore)
{
    ScratchDir dir;
    gm::ReportsFile reports;
    const std::string good = NewReportsFile(dir, reports);
    // The bad file holds the magic of the saves kind, not the reports kind.
    const std::string bad = dir.Write("h.ana", U32(gm::SavesMagic));
    EXPECT_EQ(Failure([&] { reports.Open(M(bad)); }), WrongMagic + ": " + bad);
    // A two-byte file is too short for the magic and is refused the same way.
    EXPECT_EQ(Failure([&] { reports.Open(M(dir.Write("i.ana", Hex("b4 7f")))); }),
              WrongMagic + ": " + dir.File("i.ana"));
    const std::string missing = dir.File("none.ana");
    EXPECT_EQ(Failure([&] { reports.Open(M(missing)); }), "Cannot open file for writing: " + missing);
    // After all three failures the first file is still open, and the next append lands at 4.
    EXPECT_EQ(S(reports.Path()), good);
    EXPECT_EQ(reports.Append(gm::Report()), 4);
}

// An append cut short leaves part of a report after the last whole one. It
// holds nothing whole: the next append takes its place and every whole
// report before it stays.
TEST(ReportsDataFile, AnAppendAfterATornTailTakesItsPlace)
{
    // 1, 100 and 183 bytes of the third 184-byte report are left behind.
    for (uint32_t torn : {1u, 100u, 183u}) {
        ScratchDir dir;
        std::vector<gm::Report> whole(2);
        std::string path;
        {
            gm::ReportsFile reports;
            path = NewReportsFile(dir, reports);
            for (size_t i = 0; i < whole.size(); ++i) {
                whole[i].pid = int(10 + i);
                whole[i].finalScore = int(300 + i);
                reports.Append(whole[i]);
            }
            gm::Report cut;
            cut.pid = 99;
            reports.Append(cut);
        }
        // The cut keeps the magic, two whole reports and `torn` bytes of the third.
        std::filesystem::resize_file(path, 4 + 2 * 184 + torn);
        gm::ReportsFile reports;
        reports.Open(M(path));
        // WholeEnd rounds down to the end of the last whole report, 372.
        EXPECT_EQ(reports.WholeEnd(), 4 + 2 * 184);
        gm::Report next;
        next.pid = 30;
        // The first append lands at 372, over the torn bytes, and the second lands right after it.
        EXPECT_EQ(reports.Append(next), 4 + 2 * 184) << torn;
        EXPECT_EQ(reports.Append(next), 4 + 3 * 184) << torn;
        reports.Close();
        // The file ends at four whole reports, with none of the torn bytes left past them.
        EXPECT_EQ(std::filesystem::file_size(path), 4u + 4 * 184) << torn;
        reports.Open(M(path));
        for (int i = 0; i < 4; ++i) {
            gm::Report back;
            reports.Read(4 + i * 184, back);
            EXPECT_EQ(back.pid, i < 2 ? whole[size_t(i)].pid : 30) << torn;
            // The appended reports keep the default finalScore of 0.
            EXPECT_EQ(back.finalScore, i < 2 ? whole[size_t(i)].finalScore : 0) << torn;
        }
    }
}

// Many reports read at once give what reading each alone gives, in the
// caller's order, whatever the order, gaps and repeats of the offsets.
TEST(ReportsDataFile, ReadingManyAtOnceGivesWhatReadingEachGives)
{
    ScratchDir dir;
    gm::ReportsFile reports;
    const std::string path = NewReportsFile(dir, reports);
    // Enough reports for several blocks of the one-pass read.
    const int count = int(3 * gm::ReportsFile::BlockBytes / 184);
    // The fixed seed 17 makes every run draw the same scores and offsets.
    std::mt19937 random(17);
    for (int i = 0; i < count; ++i) {
        gm::Report r;
        r.pid = i;
        r.finalScore = int(random() % 1000);
        r.bestMove.value = int(random() % 200);
        reports.Append(r);
    }
    const auto bytes = [](const gm::Report& r) {
        unsigned char b[gm::Report::FileSize];
        r.Encode(b);
        return std::string(b, b + sizeof b);
    };
    for (int round = 0; round < 24; ++round) {
        std::vector<int> offsets;
        const int n = int(random() % 3000);
        const int spread = round % 4 == 0 ? 5 : count;  // dense, or across the whole file
        // from is chosen so that from + spread - 1 stays below count. For spread = count the bound
        // is 1, so from is 0. For spread 5 the bound is count - 5.
        const int from = int(random() % uint32_t(count - std::min(count - 1, spread)));
        for (int i = 0; i < n; ++i)
            offsets.push_back(4 + 184 * (from + int(random() % uint32_t(spread))));
        // Every third round is sorted; the others keep random order with repeats.
        if (round % 3 == 0)
            std::sort(offsets.begin(), offsets.end());
        // many starts with one stale element, and ReadMany must resize it to one report per
        // offset.
        std::vector<gm::Report> many(1);
        reports.ReadMany(offsets, many);
        ASSERT_EQ(many.size(), offsets.size());
        for (size_t i = 0; i < offsets.size(); ++i) {
            gm::Report one;
            reports.Read(offsets[i], one);
            ASSERT_EQ(bytes(many[i]), bytes(one)) << "round " << round << ", offset " << offsets[i];
        }
    }
    std::vector<gm::Report> kept(2);
    kept[0].pid = 77;
    // 0 lies in the magic, 5 is off a boundary, 4+184*count is just past the last report, and -180
    // is negative.
    for (int bad : {0, 5, 4 + 184 * count, -180}) {
        // Each bad offset is paired with a good one. The error carries the path, and kept keeps
        // its size and first pid, so a failing ReadMany leaves its output untouched.
        EXPECT_EQ(Failure([&] { reports.ReadMany({4, bad}, kept); }), "Read error: " + path) << bad;
        ASSERT_EQ(kept.size(), 2u);
        EXPECT_EQ(kept[0].pid, 77);
    }
}

}  // namespace
