#pragma once
// The records of the games repository: game headers, stored records
// (notations) and rules entries, with their file forms.
//
// A repository directory holds three shared map files and four files per
// group of games:
//   strings.map   0x1C987FB0  u32 n, n strings; string i has the id i
//   rules.map     0x1C987FB1  u32 n, n rules entries
//   counts.map    0x1C987FB5  u32 n, n pairs {i32 login id, i32 server count}, ascending
//   group.log     0x1C987FAF  u32 n, n i32 login ids in the order added
//   group.ind     0x1C987FB2  u32 n, n headers of 48 bytes in the order added
//   group.sav     0x1C987FB3  notation records, each addressed by its byte offset
//   group.ana     0x1C987FB4  report records of fixed size, each addressed by its offset
// Ids of strings.map are shared by every group of the directory and never
// reused. Offsets are i32: a data file never grows past 2 GB.

#include <cstdint>
#include <string_view>

#include "foundation/Mfile.h"
#include "foundation/Mstring.h"
#include "rules/Gtypes.h"
#include "rules/Rules.h"

namespace gm {

constexpr uint32_t StringsMagic = 0x1C987FB0;
constexpr uint32_t RulesMagic = 0x1C987FB1;
constexpr uint32_t HeadersMagic = 0x1C987FB2;
constexpr uint32_t SavesMagic = 0x1C987FB3;
constexpr uint32_t ReportsMagic = 0x1C987FB4;
constexpr uint32_t CountsMagic = 0x1C987FB5;
constexpr uint32_t LoginsMagic = 0x1C987FAF;

// Reads the magic at the file's position; another number throws the
// wrong-magic message shared by all readers of the program's binary files.
void CheckMagic(mn::rfile& f, uint32_t magic);
// Stored data that cannot be right (a bad kind, an offset outside the data):
// the same "Read error" as a truncated file.
[[noreturn]] void ThrowDamaged();

// Two i32: a counts.map element, and an inclusive range of the filters.
struct IntPair {
    int32_t first = 0;
    int32_t second = 0;

    IntPair() = default;
    IntPair(int32_t first_, int32_t second_) : first(first_), second(second_) {}

    bool Contains(int32_t v) const { return first <= v && v <= second; }
    // A range with both ends 0 imposes nothing.
    bool Empty() const { return first == 0 && second == 0; }
};

// The group name and the repository directory of an open group. A group
// name is program text (code page 1250); the directory is a path as the
// file system takes it (UTF-8).
struct Paths {
    mn::mstring group;
    mn::mstring directory;

    // directory + "/" + name, the name (program text) in UTF-8 as every name
    // on disk. Older versions named a group's files with the code page 1250
    // bytes of the group's name: a file that has no UTF-8 namesake is found
    // under those bytes.
    mn::mstring MakePath(const mn::mstring& name) const;

    bool operator==(const Paths&) const = default;
};

// The program text of a name in a folder listing: the name read as UTF-8
// when it has a code page 1250 form, else (an older version's name) its
// bytes as they are. False for a name of bytes that code page 1250 leaves
// undefined, which no window could show and give back.
bool NameFromDisk(std::string_view onDisk, mn::mstring& name);

// One game of a group, as the .ind file holds it (48 bytes, little-endian):
//    0 i32 pid        record id on the game server, unique in a group
//    4 i32 player1    login id of the user whose list the game came from
//    8 i32 player2    login id of the opponent
//   12 i8  result     3 won, 2 draw, 1 lost, 0 lost "(uc.)", -1 unknown
//   13     3 bytes of padding, written as they are held
//   16 i32 score1, 20 i32 score2   points of player1 and player2
//   24 i32 time       when played, seconds since 1970 UTC
//   28 i32 length     the number shown in parentheses after the time
//   32 i32 savOffset  offset of the record in the .sav file, -1 none
//   36 i32 anaOffset  offset of the report in the .ana file, -1 none
//   40 i32 extra      tested by the filter's value; nothing sets it
//   44 i16 userIndex  the user's seat: 0 or 1
//   46 i16 version    0 old, 1 upgraded, 2 made by the current list parser
struct Header {
    static constexpr uint32_t FileSize = 48;

    int32_t pid = 0;
    int32_t player1 = -1;
    int32_t player2 = -1;
    int8_t result = -1;
    uint8_t padding[3] = {0, 0, 0};
    int32_t score1 = 0;
    int32_t score2 = 0;
    int32_t time = 0;
    int32_t length = 0;
    int32_t savOffset = -1;
    int32_t anaOffset = -1;
    int32_t extra = 0;
    int16_t userIndex = 0;
    int16_t version = 2;
};

// A header with the two logins as the list page spells them.
struct StrHeader : Header {
    mn::mstring login1;
    mn::mstring login2;
};

// A stored record: the decimal text of the header's pid and the game, its
// moves in code form. Form in the .sav file:
//   pid text (string)
//   players: u32 n, then per player name (string), number (i32)
//   moves: u32 n, then per move
//     kind i32, round i32, points i32, rack (string),
//     tile map (u32 n, n bytes), words (u32 n, n strings),
//     start row, column (2 bytes), direction row, column (2 signed bytes),
//     encoded (1 byte), reserved (1 byte)
// A record read back is checked: a kind outside 0..7 or a tile map entry
// that names no rack position makes the file damaged.
class Notation {
public:
    static constexpr uint32_t min_file_size = 12;

    mn::mstring pid;
    gp::Game game;

    void Write(mn::wfile& f) const;
    // Replaces this notation only when the whole record was read.
    void Read(mn::rfile& f);
};

// The smallest forms of a player (an empty name and the number) and of a
// move (three i32, three empty arrays, six bytes): the counts of a stored
// game are checked against them.
constexpr uint32_t MinPlayerFileSize = 4 + 4;
constexpr uint32_t MinMoveFileSize = 3 * 4 + 3 * 4 + 6;

// The game's own form, shared by the notation.
void WriteGame(mn::wfile& f, const gp::Game& game);
void ReadGame(mn::rfile& f, gp::Game& game);

// A named set of rules as rules.map keeps it. Form: name (string), number
// (i32), then the rules block:
//   seven i32: reserved, Height, Width, RackSize, AllTilesBonus,
//     MaxExchCount, ValueMultiplier
//   WordConnection (1 byte)
//   Start: u32 n, n times row, column (i32 each)
//   Directions: u32 n, n times row step, column step (i32 each)
//   bonuses: u32 rows, u32 columns, then the 4-byte bonuses row by row
//   tiles: u32 n, n times letter index, value, count, 0 (bytes)
//   the alphabet's own block
class RulesEntry {
public:
    // The smallest entry: an empty name, the number, the seven i32, the
    // connection byte, empty start and direction arrays, a bonus matrix of
    // no cells, no tiles, and the alphabet block (magic, letter count, the
    // two 256-byte maps, an empty name): 581 bytes.
    static constexpr uint32_t min_file_size = 4 + 4 + 7 * 4 + 1 + 4 + 4 + 8 + 4 + (4 + 4 + 256 + 256 + 4);

    mn::mstring name;
    int32_t number = 0;
    wg::Rules rules;

    void Write(mn::wfile& f) const;
    void Read(mn::rfile& f);
};

void WriteRules(mn::wfile& f, const wg::Rules& rules);
void ReadRules(mn::rfile& f, wg::Rules& rules);

}  // namespace gm

namespace mn {

template <>
struct plain_form<gm::Header> {
    static constexpr uint32_t size = gm::Header::FileSize;
    static void Put(unsigned char* p, const gm::Header& h);
    static gm::Header Get(const unsigned char* p);
};

template <>
struct plain_form<gm::IntPair> {
    static constexpr uint32_t size = 8;
    static void Put(unsigned char* p, const gm::IntPair& v)
    {
        plain_form<int32_t>::Put(p, v.first);
        plain_form<int32_t>::Put(p + 4, v.second);
    }
    static gm::IntPair Get(const unsigned char* p)
    {
        return gm::IntPair(plain_form<int32_t>::Get(p), plain_form<int32_t>::Get(p + 4));
    }
};

}  // namespace mn
