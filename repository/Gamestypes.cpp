/*
 * Reads and writes the binary forms of the repository records: stored games (players and moves),
 * notations, rules entries and the 48-byte header. Every reader builds into a fresh local object
 * and swaps or moves it into the caller's object only after the whole record was read, so a throw
 * partway leaves the target as it was. Counts taken from the file are checked against the bytes
 * left before any container is resized, and decoded values that cannot be right throw the common
 * read error through ThrowDamaged. MakePath and NameFromDisk convert names between the program's
 * code page 1250 text and the UTF-8 names on disk.
 */
#include "repository/Gamestypes.h"

#include <string>
#include <utility>

#include "dictionary/Codepage.h"
#include "dictionary/Lang.h"
#include "foundation/Mexception.h"
#include "foundation/Paths.h"

namespace gm {

void CheckMagic(mn::rfile& f, uint32_t magic)
{
    if (mn::ReadU32(f) != magic)
        throw mn::mexception(sc::WrongMagicMessage);
}

void ThrowDamaged()
{
    throw mn::io_mexception("Read error", "rfile::Read");
}

mn::mstring Paths::MakePath(const mn::mstring& name) const
{
    const std::string utf8 = sc::ToUtf8(sc::CodePage::Cp1250, std::string_view(name.c_str(), name.length()));
    const mn::mstring path = directory + "/" + mn::mstring(utf8.data(), static_cast<uint32_t>(utf8.size()));
    // Only a name with a letter beyond ASCII is written otherwise in UTF-8.
    if (utf8.size() != name.length() && !FileExists(path.c_str())) {
        // A UTF-8 name differing in length from the program text means a letter beyond ASCII; when
        // no UTF-8 file exists, the older code page 1250 name is tried, and if that is missing too
        // the UTF-8 path is returned so that a new file is created under it.
        const mn::mstring older = directory + "/" + name;
        if (FileExists(older.c_str()))
            return older;
    }
    return path;
}

bool NameFromDisk(std::string_view onDisk, mn::mstring& name)
{
    unsigned unmapped = 0;
    // Characters that do not map to code page 1250 become '?' and are counted; any such count
    // makes the name be taken as raw code page bytes instead.
    mn::mstring read = sc::FromUtf8(sc::CodePage::Cp1250, onDisk, '?', &unmapped);
    if (unmapped != 0) {
        // The raw form is accepted only when every byte is defined in code page 1250, that is,
        // ToUnicode gives a nonzero value for it.
        for (char c : onDisk)
            if (sc::ToUnicode(sc::CodePage::Cp1250, static_cast<unsigned char>(c)) == 0)
                return false;
        read = mn::mstring(onDisk.data(), static_cast<uint32_t>(onDisk.size()));
    }
    // The name is replaced only on success; on false it keeps its old text.
    name.swap(read);
    return true;
}

namespace {

int32_t ReadI32(mn::rfile& f)
{
    int32_t v;
    f >> v;
    return v;
}

// A word move's tile map has one entry per square of its main word, each 0
// or a rack position plus one; an exchange's entries are rack positions.
// Anything else would send a reader of the move outside its rack.
void CheckTileMap(const gp::Move& move)
{
    const uint32_t rack = move.rack.length();
    if (move.kind == gp::Move::Word) {
        if (move.words.size() == 0 || move.tilemap.size() != move.words[0].length())
            ThrowDamaged();
        // With a 7-letter rack a word move's entries may be 0..7, while an exchange's entries may
        // only be 0..6.
        for (unsigned char k : move.tilemap)
            if (k > rack)
                ThrowDamaged();
    } else if (move.kind == gp::Move::Exchange) {
        for (unsigned char k : move.tilemap)
            if (k >= rack)
                ThrowDamaged();
    }
}

void WriteMove(mn::wfile& f, const gp::Move& m)
{
    f << int32_t(static_cast<signed char>(m.kind)) << int32_t(m.round) << int32_t(m.points) << m.rack;
    f << m.tilemap << m.words;
    f << m.start.row << m.start.col << m.direction.row << m.direction.col << m.encoded << m.reserved;
}

void ReadMove(mn::rfile& f, gp::Move& m)
{
    const int32_t kind = ReadI32(f);
    // The range is checked on the i32 before narrowing to a byte, so a stored value such as 263 or
    // -2 cannot wrap into a valid kind.
    if (kind < gp::Move::Invalid || kind > gp::Move::EndRack)
        ThrowDamaged();
    m.kind = static_cast<unsigned char>(kind);
    m.round = ReadI32(f);
    m.points = ReadI32(f);
    f >> m.rack >> m.tilemap >> m.words;
    unsigned char flags[2];
    f >> m.start.row >> m.start.col >> m.direction.row >> m.direction.col;
    f >> flags[0] >> flags[1];
    // Each flag byte must be 0 or 1; any other value marks the record as damaged.
    if (flags[0] > 1 || flags[1] > 1)
        ThrowDamaged();
    m.encoded = flags[0] != 0;
    m.reserved = flags[1] != 0;
    // The tile map check needs the rack, the words and the map, so it runs only after the whole
    // move was read.
    CheckTileMap(m);
}

}  // namespace

void WriteGame(mn::wfile& f, const gp::Game& game)
{
    mn::WriteU32(f, game.players.size());
    for (const gp::Player& p : game.players)
        f << p.name << int32_t(p.number);
    mn::WriteU32(f, game.moves.size());
    for (const gp::Move& m : game.moves)
        WriteMove(f, m);
}

void ReadGame(mn::rfile& f, gp::Game& game)
{
    gp::Game fresh;
    const uint32_t players = mn::ReadU32(f);
    // Checked before resizing: a damaged count of 1,000,000 players needs at least 8,000,000 bytes
    // left, so it throws instead of allocating a huge vector.
    f.CheckLeft(uint64_t(players) * MinPlayerFileSize);
    fresh.players.resize(players);
    for (gp::Player& p : fresh.players) {
        f >> p.name;
        p.number = ReadI32(f);
    }
    const uint32_t moves = mn::ReadU32(f);
    // Each move takes at least 30 bytes, so 1,000 moves need 30,000 bytes left in the file.
    f.CheckLeft(uint64_t(moves) * MinMoveFileSize);
    fresh.moves.resize(moves);
    for (gp::Move& m : fresh.moves)
        ReadMove(f, m);
    // Only players and moves are replaced, and only after every move passed its checks.
    std::swap(game.players, fresh.players);
    std::swap(game.moves, fresh.moves);
}

void Notation::Write(mn::wfile& f) const
{
    f << pid;
    WriteGame(f, game);
}

void Notation::Read(mn::rfile& f)
{
    // The pid and the game are read into a fresh notation and swapped in together, so a failure in
    // the game keeps the old pid as well.
    Notation fresh;
    f >> fresh.pid;
    ReadGame(f, fresh.game);
    pid.swap(fresh.pid);
    std::swap(game.players, fresh.game.players);
    std::swap(game.moves, fresh.game.moves);
}

void WriteRules(mn::wfile& f, const wg::Rules& r)
{
    // Each member is cast to int32_t so that it takes 4 bytes in the file whatever its own type.
    f << int32_t(r.reserved) << int32_t(r.Height) << int32_t(r.Width) << int32_t(r.RackSize)
      << int32_t(r.AllTilesBonus) << int32_t(r.MaxExchCount) << int32_t(r.ValueMultiplier) << r.WordConnection;
    f << r.Start << r.Directions;
    mn::WriteU32(f, r.Bonuses.rows());
    mn::WriteU32(f, r.Bonuses.cols());
    for (const wg::Bonus& b : r.Bonuses) {
        // A bonus is padded with two zero bytes to the 4 bytes that ReadRules reads per cell;
        // tiles are padded with one zero the same way.
        const unsigned char bytes[4] = {b.kind, b.value, 0, 0};
        f.Write(bytes, 4);
    }
    mn::WriteU32(f, r.Tiles.size());
    for (const wg::Tile& t : r.Tiles) {
        const unsigned char bytes[4] = {t.letter, t.value, t.count, 0};
        f.Write(bytes, 4);
    }
    r.Language.Write(f);
}

void ReadRules(mn::rfile& f, wg::Rules& rules)
{
    wg::Rules r;
    r.reserved = ReadI32(f);
    r.Height = ReadI32(f);
    r.Width = ReadI32(f);
    r.RackSize = ReadI32(f);
    r.AllTilesBonus = ReadI32(f);
    r.MaxExchCount = ReadI32(f);
    r.ValueMultiplier = ReadI32(f);
    f >> r.WordConnection;
    f >> r.Start >> r.Directions;
    const uint32_t rows = mn::ReadU32(f);
    const uint32_t cols = mn::ReadU32(f);
    // The product is taken in 64 bits: 70,000 rows by 70,000 columns give 4.9 billion cells, which
    // throws here instead of overflowing.
    const uint64_t cells = uint64_t(rows) * cols;
    if (cells > UINT32_MAX)
        ThrowDamaged();
    // Each cell needs 4 bytes left in the file before the matrix is resized.
    f.CheckLeft(cells * 4);
    r.Bonuses.resize(rows, cols);
    unsigned char bytes[4];
    for (wg::Bonus& b : r.Bonuses) {
        f.Read(bytes, 4);
        b = wg::Bonus(bytes[0], bytes[1]);
    }
    const uint32_t tiles = mn::ReadU32(f);
    f.CheckLeft(uint64_t(tiles) * 4);
    r.Tiles.resize(tiles);
    for (wg::Tile& t : r.Tiles) {
        f.Read(bytes, 4);
        t = wg::Tile(bytes[0], bytes[1], bytes[2]);
    }
    try {
        // The alphabet's own corruption exception becomes the common read error, so callers handle
        // a single kind.
        r.Language.Read(f);
    } catch (const mn::corruptfile_ex&) {
        ThrowDamaged();
    }
    // The rules are moved in only after the alphabet, the last block, was read.
    rules = std::move(r);
}

void RulesEntry::Write(mn::wfile& f) const
{
    f << name << number;
    WriteRules(f, rules);
}

void RulesEntry::Read(mn::rfile& f)
{
    // Name, number and rules are read into a fresh entry first, then taken over together.
    RulesEntry fresh;
    f >> fresh.name >> fresh.number;
    ReadRules(f, fresh.rules);
    name.swap(fresh.name);
    number = fresh.number;
    rules = std::move(fresh.rules);
}

}  // namespace gm

namespace mn {

void plain_form<gm::Header>::Put(unsigned char* p, const gm::Header& h)
{
    plain_form<int32_t>::Put(p, h.pid);
    plain_form<int32_t>::Put(p + 4, h.player1);
    plain_form<int32_t>::Put(p + 8, h.player2);
    // The result goes in as its byte value; Get casts it back to int8_t, so -1 is stored as 0xFF
    // and returns as -1.
    p[12] = static_cast<unsigned char>(h.result);
    p[13] = h.padding[0];
    p[14] = h.padding[1];
    p[15] = h.padding[2];
    // The order must match the offsets 16..40 that Get reads one by one.
    const int32_t rest[] = {h.score1, h.score2, h.time, h.length, h.savOffset, h.anaOffset, h.extra};
    for (unsigned i = 0; i < 7; ++i)
        plain_form<int32_t>::Put(p + 16 + 4 * i, rest[i]);
    // The two i16 fields are written low byte first; version 2 becomes the bytes 02 00.
    p[44] = static_cast<unsigned char>(h.userIndex);
    p[45] = static_cast<unsigned char>(uint16_t(h.userIndex) >> 8);
    p[46] = static_cast<unsigned char>(h.version);
    p[47] = static_cast<unsigned char>(uint16_t(h.version) >> 8);
}

gm::Header plain_form<gm::Header>::Get(const unsigned char* p)
{
    gm::Header h;
    h.pid = plain_form<int32_t>::Get(p);
    h.player1 = plain_form<int32_t>::Get(p + 4);
    h.player2 = plain_form<int32_t>::Get(p + 8);
    h.result = static_cast<int8_t>(p[12]);
    h.padding[0] = p[13];
    h.padding[1] = p[14];
    h.padding[2] = p[15];
    h.score1 = plain_form<int32_t>::Get(p + 16);
    h.score2 = plain_form<int32_t>::Get(p + 20);
    h.time = plain_form<int32_t>::Get(p + 24);
    h.length = plain_form<int32_t>::Get(p + 28);
    h.savOffset = plain_form<int32_t>::Get(p + 32);
    h.anaOffset = plain_form<int32_t>::Get(p + 36);
    h.extra = plain_form<int32_t>::Get(p + 40);
    // The two bytes are joined as uint16_t and then cast to int16_t, so FF FF reads back as -1.
    h.userIndex = static_cast<int16_t>(uint16_t(p[44] | p[45] << 8));
    h.version = static_cast<int16_t>(uint16_t(p[46] | p[47] << 8));
    return h;
}

}  // namespace mn
