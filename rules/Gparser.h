#pragma once
// gp::GParser reads a game record from the game server's record text into a
// gp::Game and writes a game back in that text.
//
// The text is a list of lines (each trimmed; empty lines skipped):
//   fmt=N            optional; variant 0 (default) or 1
//   #1 anna : 1500   player lines; variant 1 has no ": score" part
//   1. abc_efg: h8+ ab[c]/xy +20    move lines, move i made by player i mod n
// Variant 1 has shorter markers ("E", "L", "P", "W", "C", "T"), may leave out
// racks ("?") and scores, and names the row by the letter and the column by
// the number of a start square. Move lines may spell the small Polish
// letters in UTF-8; they are turned into code page 1250 first.
//
// The reader lays every word move on a board of its own to learn which
// squares were occupied, which gives the move its tile map; in variant 1 with
// rules it also scores moves whose text has no score. A failed read leaves
// the caller's game as it was.

#include "foundation/Array.h"
#include "foundation/Mexception.h"
#include "foundation/Mstring.h"
#include "rules/Gtypes.h"
#include "rules/Rules.h"

namespace gp {

class GParser {
public:
    // A record text that cannot be read. It never leaves the reader: the
    // entry points turn it into a plain mn::mexception with its message.
    class badformat : public mn::mexception {
    public:
        using mn::mexception::mexception;
    };

    // rules may be null: the board is then 15 x 15, letters are not checked
    // against an alphabet and variant 1 scores are not computed.
    explicit GParser(const wg::Rules* rules);

    // Every failure leaves these as mn::mexception; game is changed only when
    // the whole record was read.
    void ParseText(const mn::mstring& text, Game& game);
    void ParseFile(const mn::mstring& path, Game& game);
    void ParseUrl(const mn::mstring& url, Game& game);

    // Writes the game in variant 0 with CR LF line ends. A game without
    // players is refused ("No players found").
    void Write(const mn::mstring& path, const Game& game) const;
    // The text Write puts in the file.
    static mn::mstring FormatGame(const Game& game);
    // One move in variant 0, without the round label and line end; the move
    // must be in character form.
    static mn::mstring FormatMove(const Move& move);

    // positions[i] := the rack position of letters[i]: the first position
    // holding that character that no earlier letter took. Throws badformat
    // "Invalid exchanged tiles" when the rack lacks one.
    static void MapToRack(const mn::mstring& rack, const mn::mstring& letters, mn::array<unsigned char>& positions);
    // Replaces the UTF-8 forms of the nine small Polish letters by their code
    // page 1250 bytes; every other byte is kept.
    static void ConvertUtf8(mn::mstring& line);

    // The variant of the last text read (0 after construction).
    int RecordFormat() const { return format; }

private:
    // Where the lines of a record text come from: a text or a file.
    class LineSource;
    class TextLines;
    class FileLines;
    // Reads the record into game.
    void Parse(LineSource& lines, Game& game);

    const wg::Rules* rules;
    int format;
};

// Runs read so that it fails only with a plain mn::mexception: a format
// error keeps its message and drops its place, any other mn::mexception
// passes unchanged, and anything that is not ours becomes "???". The record
// importers share it.
template <class Read>
void ReadGuarded(Read read)
{
    try {
        read();
    } catch (const GParser::badformat& e) {
        throw mn::mexception(e.msg());
    } catch (const mn::mexception&) {
        throw;
    } catch (...) {
        throw mn::mexception("???");
    }
}

}  // namespace gp
