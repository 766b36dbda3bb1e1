// Reading the plain-text and HTML records: header, drawn final board and
// move table. The placement reconstruction is in Parser2_place.cpp.

#include "rules/Parser2.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "dictionary/Codepage.h"
#include "foundation/Conv.h"
#include "foundation/Mexception.h"
#include "foundation/Mfile.h"
#include "foundation/Misc.h"
#include "foundation/Mvector.h"
#include "foundation/Trimmer.h"
#include "rules/Gparser.h"
#include "rules/Gvalid.h"

namespace gp {

const char Parser2::WordNotFoundMessage[] = "Nie znaleziono na planszy s\xB3owa: ";

namespace {

// The frame drawn above and below the board: a plus sign, 31 minus signs
// and a plus sign.
const char kFrameLine[] = "+-------------------------------+";
const char kPlayer1Marker[] = "Gracz 1: ";
const char kPlayer2Marker[] = "Gracz 2: ";
const char kScoreMarker[] = "Wynik: ";
const char kHeadingStart[] = "Litery";
const char kExchangeMarker[] = "*wymiana*";
const char kBonusWord[] = "*premia*";

// Cells of one move line: rack, move, points and an unused cell for each of
// the two players.
constexpr unsigned kCellsPerPlayer = 4;
constexpr unsigned kCellsPerLine = 2 * kCellsPerPlayer;

// The move cells that are not words or exchanges.
struct CellMarker {
    const char* text;
    unsigned char kind;
};

const CellMarker kCellMarkers[] = {
    {"*pas*", Move::Pass},
    {"*strata*", Move::BadWord},
    {"*koniec czasu*", Move::Timeout},
    {"-", Move::Timeout},
    {"*litery*", Move::EndRack},
};

[[noreturn]] void InvalidFormat()
{
    throw mn::mexception("Invalid game format");
}

[[noreturn]] void NotEnoughTokens()
{
    throw mn::mexception("Not enough tokens");
}

mn::mstring ReadWholeFile(const mn::mstring& path)
{
    mn::rfile file(path.c_str());
    mn::mstring text;
    file.ReadAll(text);
    return text;
}

mn::mstring WithoutChar(const mn::mstring& text, char drop)
{
    mn::mstring out;
    out.reserve(text.length());
    for (char c : text)
        if (c != drop)
            out += c;
    return out;
}

// The rest of the line that the marker starts, up to the line end.
mn::mstring RestOfLine(const mn::mstring& text, const char* marker)
{
    const uint32_t at = text.find(marker);
    if (at == mn::mstring::npos)
        throw mn::mexception(mn::mstring("Marker not found: ") + marker);
    const uint32_t from = at + static_cast<uint32_t>(std::strlen(marker));
    const uint32_t end = text.find('\n', from);
    return text.substr(from, (end == mn::mstring::npos ? text.length() : end) - from);
}

bool IsLetterCode(const sc::Language& lang, unsigned char code)
{
    return code != 0 && code <= lang.Size();
}

// A rack or exchange text holds letters and "_" only.
bool IsTileCode(const sc::Language& lang, unsigned char code)
{
    return code == sc::Language::BlankCode || IsLetterCode(lang, code);
}

// text encoded in place with lang; false when a character is not one the
// text may hold.
bool EncodeTiles(const sc::Language& lang, mn::mstring& text)
{
    mn::Transform(text, sc::EncodeConv(&lang));
    for (char c : text)
        if (!IsTileCode(lang, static_cast<unsigned char>(c)))
            return false;
    return true;
}

bool EncodeWord(const sc::Language& lang, mn::mstring& word)
{
    sc::LangConv(&lang).Encode(word);
    for (char c : word)
        if (!IsLetterCode(lang, static_cast<unsigned char>(c)))
            return false;
    return true;
}

// A score of the header ("Wynik: 10:2"): white space, a sign, digits, all
// within int. p is moved past it.
int ReadScore(const char*& p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (*p < '0' || *p > '9')
        InvalidFormat();
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > int64_t(INT32_MAX) + 1)
            InvalidFormat();
    }
    if (!negative && value > INT32_MAX)
        InvalidFormat();
    return static_cast<int>(negative ? -value : value);
}

struct Header {
    Player players[2];
};

Header ReadHeader(const mn::mstring& part)
{
    Header header;
    header.players[0].name = RestOfLine(part, kPlayer1Marker);
    header.players[1].name = RestOfLine(part, kPlayer2Marker);
    if (part.find(kScoreMarker) == mn::mstring::npos)
        InvalidFormat();
    const mn::mstring score = RestOfLine(part, kScoreMarker);
    const char* p = score.c_str();
    const int first = ReadScore(p);
    if (*p++ != ':')
        InvalidFormat();
    const int second = ReadScore(p);
    header.players[0].number = first;
    header.players[1].number = second;
    return header;
}

// The board drawn between the frames: one row between every pair of bars,
// a square's character at every odd position. Only characters of the
// alphabet are letters; anything else is a damaged record.
Parser2::Board ReadBoard(const wg::Rules& rules, const mn::mstring& part)
{
    mn::mvector<mn::mstring> rows;
    mn::between_all(part, "|", "|", rows, true);
    const unsigned height = static_cast<unsigned>(rules.Height);
    const unsigned width = static_cast<unsigned>(rules.Width);
    if (rows.size() < height)
        NotEnoughTokens();
    Parser2::Board board(height, width, 0);
    for (unsigned r = 0; r < height; ++r) {
        const mn::mstring& row = rows[r];
        if (row.length() != 2 * width + 1)
            InvalidFormat();
        for (unsigned c = 0; c < width; ++c) {
            const unsigned char ch = static_cast<unsigned char>(row[2 * c + 1]);
            if (ch == ' ')
                continue;
            const unsigned char code = rules.Language.CharToCode(ch);
            if (!IsLetterCode(rules.Language, code))
                InvalidFormat();
            board[r][c] = code;
        }
    }
    return board;
}

// The move lines: every non-empty line after the first one that begins with
// the column heading. Lines are taken without the spaces around them: an
// HTML page keeps its indentation once its tags are gone, and neither the
// rack cell (read without spaces) nor the unused last cell minds.
void ReadMoveLines(const mn::mstring& part, mn::mvector<mn::mstring>& out)
{
    mn::mvector<mn::mstring> lines;
    mn::Split(part, lines, "\n");
    out.clear();
    mn::CharSet spaces;
    spaces.Add(' ');
    bool heading = false;
    for (const mn::mstring& line : lines) {
        if (!heading) {
            mn::mstring text(line);
            mn::Trim(text, spaces);
            heading = mn::starts_with(kHeadingStart, text);
            continue;
        }
        mn::mstring cells(line);
        mn::Trim(cells, spaces);
        if (!cells.empty())
            out.push_back(cells);
    }
    if (!heading)
        InvalidFormat();
}

Move ExchangeMove(const sc::Language& lang, Move move, const mn::mstring& cell)
{
    const uint32_t lettersFrom = static_cast<uint32_t>(sizeof kExchangeMarker);  // marker and one space
    mn::mstring letters = cell.length() > lettersFrom ? cell.substr(lettersFrom) : mn::mstring();
    if (letters.empty() || !EncodeTiles(lang, letters))
        InvalidFormat();
    move.kind = Move::Exchange;
    GParser::MapToRack(move.rack, letters, move.tilemap);
    return move;
}

Move WordMove(const sc::Language& lang, Move move, const mn::mstring& cell)
{
    mn::mvector<mn::mstring> words;
    mn::Split(cell, words, "/");
    if (words.empty())
        NotEnoughTokens();
    if (words.back() == kBonusWord)
        words.pop_back();
    if (words.empty())
        InvalidFormat();
    move.words.resize(words.size());
    for (unsigned i = 0; i < words.size(); ++i) {
        move.words[i] = words[i];
        if (!EncodeWord(lang, move.words[i]))
            InvalidFormat();
    }
    return move;
}

// A timeout after the same player's timeout keeps that earlier rack; the
// end-of-game rack line after a timeout gives its rack to it and, as the
// very last cell of the record, takes its place. Returns whether the move is
// still to be added.
bool MergeWithTimeout(mn::mvector<Move>& moves, Move& move, bool lastCell)
{
    if (moves.size() < 2 || (move.kind != Move::Timeout && move.kind != Move::EndRack))
        return true;
    Move& earlier = moves[moves.size() - 2];
    if (earlier.kind != Move::Timeout)
        return true;
    if (move.kind == Move::Timeout) {
        move.rack = earlier.rack;
        return true;
    }
    earlier.rack = move.rack;
    if (!lastCell)
        return true;
    earlier = move;
    return false;
}

mn::mstring MainWordText(const Move& move)
{
    const sc::Language cp1250(sc::Language::Polish1250);
    return sc::LangConv(&cp1250).Decoded(move.words[0]);
}

// Reads the move table into moves (code form), each word move checked to
// be somewhere on the final board.
void ReadMoves(const wg::Rules& rules, const Parser2::Board& board, const mn::mstring& part, mn::mvector<Move>& moves)
{
    mn::mvector<mn::mstring> lines;
    ReadMoveLines(part, lines);
    mn::mvector<mn::mstring> cells;
    std::vector<Parser2::Placement> placements;
    int read = 0;
    for (unsigned l = 0; l < lines.size(); ++l) {
        mn::Split(lines[l], cells, "\t", true);
        if (cells.size() < kCellsPerLine)
            NotEnoughTokens();
        for (unsigned player = 0; player < 2; ++player) {
            const unsigned first = player * kCellsPerPlayer;
            Move move = Parser2::ParseMoveCell(rules.Language, cells[first], cells[first + 1], cells[first + 2],
                                               rules.RackSize);
            move.round = read++;
            if (move.kind == Move::Word) {
                Parser2::FindPlacements(board, move, placements);
                if (placements.empty())
                    throw mn::mexception(Parser2::WordNotFoundMessage + MainWordText(move));
            }
            const bool lastCell = l + 1 == lines.size() && player == 1;
            if (MergeWithTimeout(moves, move, lastCell))
                moves.push_back(std::move(move));
        }
    }
}

// Player names of an ISO 8859-2 page in the program's code page 1250.
mn::mstring Iso8859_2ToCp1250(const mn::mstring& text)
{
    mn::mstring out(text);
    for (uint32_t i = 0; i < out.length(); ++i) {
        const char32_t ch = sc::ToUnicode(sc::CodePage::Iso8859_2, static_cast<unsigned char>(out[i]));
        const int byte = ch == 0 ? -1 : sc::FromUnicode(sc::CodePage::Cp1250, ch);
        out[i] = byte < 0 ? '?' : static_cast<char>(byte);
    }
    return out;
}

}  // namespace

wg::Rules Parser2::ImportRules(const sc::Language& lang)
{
    wg::Rules rules(0);
    rules.Language = lang;
    return rules;
}

Move Parser2::ParseMoveCell(const sc::Language& lang, const mn::mstring& rackCell, const mn::mstring& moveCell,
                            const mn::mstring& pointsCell, int rackSize)
{
    Move move;
    move.kind = Move::Word;
    move.points = mn::ToInt(pointsCell);
    move.rack = WithoutChar(rackCell, ' ');
    move.encoded = true;
    // Tile-map entries are rack positions, and the scoring counts on racks
    // that fit the rules.
    if (static_cast<int>(move.rack.length()) > rackSize || !EncodeTiles(lang, move.rack))
        InvalidFormat();
    for (const CellMarker& marker : kCellMarkers)
        if (moveCell == marker.text) {
            move.kind = marker.kind;
            return move;
        }
    if (mn::starts_with(kExchangeMarker, moveCell))
        return ExchangeMove(lang, std::move(move), moveCell);
    return WordMove(lang, std::move(move), moveCell);
}

mn::mstring Parser2::StripTags(const mn::mstring& text)
{
    mn::mstring out;
    out.reserve(text.length());
    for (uint32_t i = 0; i < text.length();) {
        if (text[i] == '<') {
            const uint32_t close = text.find('>', i);
            if (close != mn::mstring::npos) {
                i = close + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

void Parser2::Parse(const sc::Language& lang, const mn::mstring& text, Game& game, int64_t workBudget, Effort* effort)
{
    ReadGuarded([&] {
        const wg::Rules rules = ImportRules(lang);
        mn::mvector<mn::mstring> parts;
        mn::Split(WithoutChar(text, '\r'), parts, kFrameLine);
        if (parts.size() < 3)
            NotEnoughTokens();
        const Header header = ReadHeader(parts[0]);
        const Board board = ReadBoard(rules, parts[1]);
        mn::mvector<Move> read;
        ReadMoves(rules, board, parts[2], read);

        mn::array<Move> moves(read.size());
        for (unsigned i = 0; i < read.size(); ++i)
            moves[i] = std::move(read[i]);
        Reconstruct(rules, board, moves, workBudget, effort);

        Game imported;
        imported.players.resize(2);
        imported.players[0] = header.players[0];
        imported.players[1] = header.players[1];
        imported.players[0].number = imported.players[1].number = 0;
        for (unsigned i = 0; i < moves.size(); ++i)
            imported.players[i % 2].number += moves[i].points;
        imported.moves = std::move(moves);
        GValidator::DecodeMoves(sc::Language(sc::Language::Polish1250), imported);
        game = std::move(imported);
    });
}

void Parser2::ReadText(const mn::mstring& path, Game& game)
{
    ReadGuarded([&] { Parse(sc::Language(sc::Language::Polish1250), ReadWholeFile(path), game); });
}

void Parser2::ReadHtml(const mn::mstring& path, Game& game)
{
    ReadGuarded([&] {
        mn::mstring cells;
        mn::replace_all(ReadWholeFile(path), "</td><td>", "\t", cells);
        Game imported;
        Parse(sc::Language(sc::Language::PolishIso8859_2), StripTags(cells), imported);
        for (Player& player : imported.players)
            player.name = Iso8859_2ToCp1250(player.name);
        game = std::move(imported);
    });
}

}  // namespace gp
