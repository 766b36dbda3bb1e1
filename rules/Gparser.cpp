#include "rules/Gparser.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "dictionary/Lang.h"
#include "foundation/Conv.h"
#include "foundation/Downloader.h"
#include "foundation/Mfile.h"
#include "foundation/Misc.h"
#include "foundation/Mvector.h"
#include "foundation/Trimmer.h"
#include "rules/Gvalid.h"

namespace gp {

namespace {

typedef GParser::badformat badformat;
typedef mn::coord<int> Square;

// Without rules the reader lays words on the built-in 15 x 15 board.
constexpr int kDefaultSide = 15;
// Tile-map entries are rack positions + 1 in a byte.
constexpr unsigned kMaxRackText = 254;

// The two-byte UTF-8 forms of the small Polish letters and their code page
// 1250 bytes.
struct Utf8Letter {
    unsigned char lead;
    unsigned char trail;
    unsigned char cp1250;
};

const Utf8Letter kPolishSmall[] = {
    {0xC3, 0xB3, 0xF3},  // ó
    {0xC4, 0x85, 0xB9},  // ą
    {0xC4, 0x87, 0xE6},  // ć
    {0xC4, 0x99, 0xEA},  // ę
    {0xC5, 0x82, 0xB3},  // ł
    {0xC5, 0x84, 0xF1},  // ń
    {0xC5, 0x9B, 0x9C},  // ś
    {0xC5, 0xBA, 0x9F},  // ź
    {0xC5, 0xBC, 0xBF},  // ż
};

// 0 when the pair is not one of the letters.
unsigned char Cp1250Of(unsigned char lead, unsigned char trail)
{
    for (const Utf8Letter& letter : kPolishSmall)
        if (letter.lead == lead && letter.trail == trail)
            return letter.cp1250;
    return 0;
}

// The markers of the moves that lay nothing and score nothing.
struct KindMarker {
    unsigned char kind;
    const char* variant0;
    const char* variant1;
};

const KindMarker kKindMarkers[] = {
    {Move::Pass, "P", "P"},
    {Move::BadWord, "(W)", "W"},
    {Move::Challenge, "(C)", "C"},
    {Move::Timeout, "(T)", "T"},
};

mn::mstring Decimal(int value)
{
    return mn::Conv<int>::ToString(value);
}

// "+5", "+0", "-3": the end-of-game points as the record writes them.
mn::mstring SignedDecimal(int value)
{
    return value < 0 ? Decimal(value) : "+" + Decimal(value);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsFormatLine(const mn::mstring& line)
{
    return mn::starts_with("fmt=", line);
}

int FormatOf(const mn::mstring& line)
{
    const int format = mn::ToInt(line.substr(4));
    return format == 1 ? 1 : 0;
}

[[noreturn]] void NotEnoughTokens(const mn::mstring& text)
{
    throw badformat("Not enough tokens: " + text);
}

template <class T>
mn::array<T> ToArray(std::vector<T>& items)
{
    mn::array<T> out(static_cast<unsigned>(items.size()));
    for (unsigned i = 0; i < items.size(); ++i)
        out[i] = std::move(items[i]);
    return out;
}

// The fields of a text between separators, empty ones dropped. The strings
// are kept from one text to the next, so reading a record's lines does not
// allocate per token.
class Tokens {
public:
    void Split(const mn::mstring& text, char separator)
    {
        count_ = 0;
        unsigned from = 0;
        for (unsigned i = 0; i <= text.length(); ++i) {
            if (i < text.length() && text[i] != separator)
                continue;
            if (i > from)
                Add(text.c_str() + from, i - from);
            from = i + 1;
        }
    }

    unsigned size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const mn::mstring& operator[](unsigned i) const { return items_[i]; }

private:
    void Add(const char* p, unsigned n)
    {
        if (count_ == items_.size())
            items_.push_back(mn::mstring());
        items_[count_++].set(p, n);
    }

    mn::mvector<mn::mstring> items_;
    unsigned count_ = 0;
};

Player ReadPlayer(const mn::mstring& line, int format)
{
    Tokens tokens;
    tokens.Split(line, ' ');
    const unsigned needed = format == 0 ? 4 : 2;
    if (tokens.size() < needed)
        NotEnoughTokens(line);
    if (tokens[0][0] != '#' || (format == 0 && !(tokens[2] == ":")))
        throw badformat("Invalid tokens: " + line);
    return Player(tokens[1], format == 0 ? mn::ToInt(tokens[3]) : 0);
}

// A word of a WORDS token without its brackets. A letter laid by a blank is
// written between "[" and "]"; when blanks is given it gets one flag per
// letter, set on the first letter inside each bracket pair. Brackets that do
// not pair up, nest or enclose nothing fail with an empty message.
mn::mstring StripBrackets(const mn::mstring& text, std::vector<bool>* blanks)
{
    mn::mstring word;
    bool inside = false;
    bool opened = false;  // inside, and no letter seen yet
    for (unsigned i = 0; i < text.length(); ++i) {
        const char c = text[i];
        if (c == '[') {
            if (inside)
                throw badformat("");
            inside = opened = true;
        } else if (c == ']') {
            if (!inside || opened)
                throw badformat("");
            inside = false;
        } else {
            if (blanks)
                blanks->push_back(opened);
            opened = false;
            word += c;
        }
    }
    if (inside)
        throw badformat("");
    return word;
}

// Reads the move lines of one record: keeps the boards on which the words
// are laid.
class MoveReader {
public:
    MoveReader(const wg::Rules* rules, int format) : rules_(rules), format_(format)
    {
        const int height = rules ? rules->Height : kDefaultSide;
        const int width = rules ? rules->Width : kDefaultSide;
        chars_.resize(static_cast<unsigned>(height > 0 ? height : 0), static_cast<unsigned>(width > 0 ? width : 0));
        chars_.fill(0);
        if (Scoring())
            codes_ = chars_;
    }

    // line: trimmed and converted from UTF-8.
    Move Read(const mn::mstring& line)
    {
        Tokens& tokens = tokens_;
        tokens.Split(line, ' ');
        // A round label ("12.") may lead; counts start at the rack token.
        const unsigned rackAt = !tokens.empty() && IsDigit(tokens[0][0]) ? 1 : 0;
        if (tokens.size() < rackAt + 2)
            NotEnoughTokens(line);
        const unsigned n = tokens.size() - rackAt;
        const mn::mstring* t = &tokens[rackAt];

        Move move;
        ReadRack(t[0], move);
        if (format_ == 0)
            ReadVariant0(t, n, move);
        else
            ReadVariant1(line, t, n, move);
        return move;
    }

private:
    bool Scoring() const { return format_ == 1 && rules_ != nullptr; }

    void ReadRack(const mn::mstring& token, Move& move) const
    {
        if (token.empty() || token[token.length() - 1] != ':' || token.length() - 1 > kMaxRackText)
            throw badformat("Invalid rack: " + token);
        move.rack = token.substr(0, token.length() - 1);
        if (!(format_ == 1 && move.rack == "?"))
            RequireLetters(move.rack, token, true);
    }

    // With rules, every letter of a record must be one of the alphabet: the
    // codes made from them index the tile table later.
    void RequireLetters(const mn::mstring& text, const mn::mstring& token, bool blankAllowed) const
    {
        if (!rules_)
            return;
        for (unsigned i = 0; i < text.length(); ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (!(blankAllowed && sc::IsBlankChar(c)) && !rules_->Language.IsValidChar(c))
                throw badformat("Invalid letter: " + token);
        }
    }

    void ReadVariant0(const mn::mstring* t, unsigned n, Move& move)
    {
        if (n == 4 && t[2] == "->") {
            ReadExchange(t[1], t[3].length(), move);
        } else if (n == 4) {
            ReadWordMove(t[1], t[2], mn::ToInt(t[3]), move);
        } else {
            ReadMarkedMove(t[1], mn::ToInt(t[n - 1]), move);
        }
    }

    void ReadVariant1(const mn::mstring& line, const mn::mstring* t, unsigned n, Move& move)
    {
        const mn::mstring& marker = t[1];
        if (marker.length() >= 2) {
            if (n < 3)
                NotEnoughTokens(line);
            ReadWordMove(t[1], t[2], n > 3 ? mn::ToInt(t[3]) : 0, move);
            return;
        }
        if (marker == "E") {
            if (n < 3)
                NotEnoughTokens(line);
            if (move.rack == "?") {
                // The exchanged tiles become the rack, which a record can
                // write only up to its longest rack.
                if (t[2].length() > kMaxRackText)
                    throw badformat("Invalid exchange");
                move.rack = t[2];
                RequireLetters(move.rack, t[2], true);
            }
            ReadExchange(t[2], t[2].length(), move);
            return;
        }
        if (move.rack == "?")
            move.rack.clear();
        ReadMarkedMove(marker, n > 2 ? mn::ToInt(t[n - 1]) : 0, move);
    }

    // A move told by its marker alone: the end-of-game rack points (which
    // take endPoints), a pass or a lost turn.
    void ReadMarkedMove(const mn::mstring& marker, int endPoints, Move& move) const
    {
        if (marker == "L") {
            move.kind = Move::EndRack;
            move.points = endPoints;
            return;
        }
        for (const KindMarker& known : kKindMarkers) {
            if (marker == (format_ == 0 ? known.variant0 : known.variant1)) {
                move.kind = known.kind;
                return;
            }
        }
        throw badformat("unrecognized move type: " + marker);
    }

    // letters: the exchanged tiles; replaced: how many new tiles the text
    // names for them.
    void ReadExchange(const mn::mstring& letters, unsigned replaced, Move& move) const
    {
        if (letters.empty() || letters.length() > move.rack.length() || letters.length() != replaced)
            throw badformat("Invalid exchange");
        move.kind = Move::Exchange;
        GParser::MapToRack(move.rack, letters, move.tilemap);
    }

    void ReadWordMove(const mn::mstring& startToken, const mn::mstring& wordsToken, int points, Move& move)
    {
        move.kind = Move::Word;
        move.points = points;
        ReadStart(startToken, move);
        std::vector<bool> blanks;
        ReadWords(wordsToken, move, blanks);
        PlaceWord(move, blanks);
        if (Scoring()) {
            if (move.points == 0)
                ScoreMove(move);
            CopyToCodeBoard(move);
        }
    }

    // START: column letter, row number, "+" down or "-" right; variant 1
    // names the row by the letter and the column by the number.
    void ReadStart(const mn::mstring& token, Move& move) const
    {
        const unsigned length = token.length();
        const char last = length ? token[length - 1] : 0;
        if (length < 3 || token[0] < 'a' || token[0] > 'z' || (last != '+' && last != '-'))
            throw badformat("invalid start point: " + token);
        // Counted from 1; any number below 1 is off the board (and taking
        // 1 from INT_MIN would overflow).
        const int number = mn::ToInt(token.substr(1, length - 2));
        Square start(number >= 1 ? number - 1 : -1, token[0] - 'a');
        if (format_ == 1)
            start = Square(start.col, start.row);
        // Checked before the square is narrowed to the record's bytes, with
        // the message of a line view started off its board.
        if (!mn::rect<int>(0, 0, static_cast<int>(chars_.cols()), static_cast<int>(chars_.rows())).Contains(start))
            throw mn::badargs_ex("Starting point lies outside array");
        move.start = mn::coord<unsigned char>(static_cast<unsigned char>(start.row), static_cast<unsigned char>(start.col));
        move.direction = last == '+' ? mn::coord<signed char>(1, 0) : mn::coord<signed char>(0, 1);
    }

    void ReadWords(const mn::mstring& token, Move& move, std::vector<bool>& blanks)
    {
        Tokens& parts = parts_;
        parts.Split(token, '/');
        if (parts.empty())
            NotEnoughTokens(token);
        move.words.resize(parts.size());
        for (unsigned i = 0; i < parts.size(); ++i)
            move.words[i] = StripBrackets(parts[i], i == 0 ? &blanks : nullptr);
        for (const mn::mstring& word : move.words)
            RequireLetters(word, token, false);
    }

    // Lays the main word on the character board: the squares that were empty
    // take the laid letters, which the rack must hold; they give the tile map.
    void PlaceWord(Move& move, const std::vector<bool>& blanks)
    {
        const mn::mstring& main = move.words[0];
        if (main.empty() || blanks.size() != main.length())
            throw badformat("internal error");
        const Square start = move.GetStart();
        const Square step(move.direction.row, move.direction.col);
        if (SquaresFrom(start, step) < main.length())
            throw badformat("word out of bounds: " + main);

        mn::mstring laid;
        for (unsigned i = 0; i < main.length(); ++i)
            if (CharAt(start, step, i) == 0)
                laid += blanks[i] ? '_' : main[i];
        if (format_ == 1 && move.rack == "?")
            move.rack = laid;
        mn::array<unsigned char> positions;
        GParser::MapToRack(move.rack, laid, positions);

        move.tilemap.resize(main.length());
        unsigned next = 0;
        for (unsigned i = 0; i < main.length(); ++i) {
            unsigned char& square = CharAt(start, step, i);
            if (square != 0) {
                move.tilemap[i] = 0;
            } else {
                move.tilemap[i] = static_cast<unsigned char>(positions[next++] + 1);
                square = static_cast<unsigned char>(main[i]);
            }
        }
    }

    unsigned SquaresFrom(const Square& start, const Square& step) const
    {
        const mn::rect<int> area(0, 0, static_cast<int>(chars_.cols()), static_cast<int>(chars_.rows()));
        unsigned count = 0;
        for (Square s = start; area.Contains(s); s = Square(s.row + step.row, s.col + step.col))
            ++count;
        return count;
    }

    unsigned char& CharAt(const Square& start, const Square& step, unsigned i)
    {
        return chars_[start.row + step.row * static_cast<int>(i)][start.col + step.col * static_cast<int>(i)];
    }

    // A variant 1 move without a score is scored on the code board as it was
    // before the move.
    void ScoreMove(Move& move) const
    {
        Move coded = move;
        GValidator::EncodeMove(rules_->Language, coded);
        GValidator::Score(*rules_, codes_, coded);
        move.points = coded.points;
    }

    void CopyToCodeBoard(const Move& move)
    {
        const mn::mstring& main = move.words[0];
        Square sq = move.GetStart();
        for (unsigned i = 0; i < main.length(); ++i, sq = Square(sq.row + move.direction.row, sq.col + move.direction.col)) {
            const unsigned k = move.tilemap[i];
            if (k == 0)
                continue;
            unsigned char code = static_cast<unsigned char>(rules_->Language.CharToCode(static_cast<unsigned char>(main[i])));
            if (sc::IsBlankChar(static_cast<unsigned char>(move.rack[k - 1])))
                code = sc::MarkBlank(code);
            codes_[sq.row][sq.col] = code;
        }
    }

    const wg::Rules* rules_;
    int format_;
    mn::array2<unsigned char> chars_;  // characters of the laid words
    mn::array2<unsigned char> codes_;  // their letter codes (variant 1 with rules)
    Tokens tokens_;                    // of the line being read
    Tokens parts_;                     // of its WORDS token
};

}  // namespace

// The non-empty lines of a record, trimmed, one after another.
class GParser::LineSource {
public:
    virtual ~LineSource() = default;

    bool Next(mn::mstring& line)
    {
        while (Read(line)) {
            mn::Trim(line);
            if (!line.empty())
                return true;
        }
        return false;
    }

protected:
    // The next raw line; false at the end.
    virtual bool Read(mn::mstring& line) = 0;
};

// The lines of a text split at line feeds.
class GParser::TextLines : public GParser::LineSource {
public:
    explicit TextLines(const mn::mstring& text) : text_(text) {}

protected:
    bool Read(mn::mstring& line) override
    {
        if (from_ > text_.length())
            return false;
        unsigned end = text_.find('\n', from_);
        if (end == mn::mstring::npos)
            end = text_.length();
        line.set(text_.c_str() + from_, end - from_);
        from_ = end + 1;
        return true;
    }

private:
    const mn::mstring& text_;
    unsigned from_ = 0;
};

class GParser::FileLines : public GParser::LineSource {
public:
    explicit FileLines(const mn::mstring& path) { file_.Open(path.c_str()); }

protected:
    bool Read(mn::mstring& line) override { return file_.ReadLine(line); }

private:
    mn::rfile file_;
};

GParser::GParser(const wg::Rules* rules_) : rules(rules_), format(0) {}

void GParser::Parse(LineSource& cursor, Game& game)
{
    format = 0;
    mn::mstring line;
    if (!cursor.Next(line))
        throw badformat("Unexpected end of file");
    if (IsFormatLine(line)) {
        format = FormatOf(line);
        if (!cursor.Next(line))
            throw badformat("Unexpected end of file");
    }

    std::vector<Player> players;
    bool more = true;
    while (more && line[0] == '#') {
        players.push_back(ReadPlayer(line, format));
        more = cursor.Next(line);
    }
    if (players.empty())
        throw badformat("No players found");

    std::vector<Move> moves;
    if (more) {
        MoveReader reader(rules, format);
        do {
            ConvertUtf8(line);
            moves.push_back(reader.Read(line));
            moves.back().round = static_cast<int>(moves.size() - 1) / static_cast<int>(players.size()) + 1;
        } while (cursor.Next(line));
    }

    // The caller's game changes only once the whole record has been read.
    Game read;
    read.players = ToArray(players);
    read.moves = ToArray(moves);
    game = std::move(read);
}

void GParser::ParseText(const mn::mstring& text, Game& game)
{
    ReadGuarded([&] {
        TextLines lines(text);
        Parse(lines, game);
    });
}

void GParser::ParseFile(const mn::mstring& path, Game& game)
{
    ReadGuarded([&] {
        FileLines lines(path);
        Parse(lines, game);
    });
}

void GParser::ParseUrl(const mn::mstring& url, Game& game)
{
    ReadGuarded([&] {
        mn::mstring text;
        mn::HttpGet(url, text);
        ParseText(text, game);
    });
}

void GParser::Write(const mn::mstring& path, const Game& game) const
{
    const mn::mstring text = FormatGame(game);
    mn::wfile file;
    file.Create(path.c_str());
    file.Write(text.c_str(), text.length());
    file.Close();
}

mn::mstring GParser::FormatGame(const Game& game)
{
    // Moves are numbered into rounds by the player count.
    if (game.PlayerCount() == 0)
        throw mn::mexception("No players found");
    mn::mstring text;
    for (int i = 0; i < game.PlayerCount(); ++i) {
        const Player& player = game.GetPlayer(i);
        text += "#" + Decimal(i + 1) + " " + player.name + " : " + Decimal(player.number) + "\r\n";
    }
    text += "\r\n";
    for (int k = 0; k < game.MoveCount(); ++k) {
        if (k % game.PlayerCount() == 0)
            text += Decimal(k / game.PlayerCount() + 1) + ". ";
        text += FormatMove(game.GetMove(k));
        text += "\r\n";
    }
    return text;
}

mn::mstring GParser::FormatMove(const Move& move)
{
    mn::mstring text = move.rack + ": ";
    for (const KindMarker& known : kKindMarkers)
        if (move.kind == known.kind)
            text += known.variant0;
    switch (move.kind) {
    case Move::Exchange: {
        mn::mstring replaced;
        for (unsigned char pos : move.tilemap) {
            if (pos < move.rack.length())
                text += move.rack[pos];
            replaced += '_';
        }
        text += " -> " + replaced;
        break;
    }
    case Move::EndRack:
        text += "L " + SignedDecimal(move.points);
        break;
    case Move::Word: {
        text += static_cast<char>('a' + move.start.col);
        text += Decimal(move.start.row + 1);
        text += move.direction.row == 1 ? "+ " : "- ";
        const mn::mstring main = move.words.empty() ? mn::mstring() : move.words[0];
        for (unsigned i = 0; i < main.length(); ++i) {
            const unsigned k = i < move.tilemap.size() ? move.tilemap[i] : 0;
            const bool blank = k != 0 && k <= move.rack.length() && sc::IsBlankChar(static_cast<unsigned char>(move.rack[k - 1]));
            if (blank)
                text += "[" + mn::mstring(&main[i], 1) + "]";
            else
                text += main[i];
        }
        for (unsigned w = 1; w < move.words.size(); ++w)
            text += "/" + move.words[w];
        // A record from outside may hold a negative score: "+-3" would read
        // back as 0, so the sign is written as for the end-of-game points.
        text += " " + SignedDecimal(move.points);
        break;
    }
    default:
        break;
    }
    return text;
}

void GParser::MapToRack(const mn::mstring& rack, const mn::mstring& letters, mn::array<unsigned char>& positions)
{
    positions.resize(letters.length());
    // Racks are short (at most kMaxRackText characters in a record).
    bool taken[256];
    std::fill_n(taken, rack.length() < 256 ? rack.length() : 256, false);
    for (unsigned i = 0; i < letters.length(); ++i) {
        unsigned pos = 0;
        while (pos < rack.length() && pos < 256 && (taken[pos] || rack[pos] != letters[i]))
            ++pos;
        if (pos >= rack.length() || pos >= 256)
            throw badformat("Invalid exchanged tiles");
        taken[pos] = true;
        positions[i] = static_cast<unsigned char>(pos);
    }
}

void GParser::ConvertUtf8(mn::mstring& line)
{
    unsigned out = 0;
    for (unsigned in = 0; in < line.length(); ++in) {
        const unsigned char c = static_cast<unsigned char>(line[in]);
        const unsigned char letter =
            in + 1 < line.length() ? Cp1250Of(c, static_cast<unsigned char>(line[in + 1])) : 0;
        if (letter != 0) {
            line[out++] = static_cast<char>(letter);
            ++in;
        } else {
            line[out++] = static_cast<char>(c);
        }
    }
    if (out != line.length())
        line.resize(out);
}

}  // namespace gp
