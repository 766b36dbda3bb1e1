/*
 * Builds the statistics report by appending to one std::string. Pad right-aligns a text in a
 * field, and PadInt and PadFixed2 turn numbers into such fields through to_chars. NumberLine and
 * TextLine write "label = value" rows, each starting with CR LF, so the last row has no line end
 * after it. Section adds an empty line and a centred title. PrintSummary writes the counts and
 * records of a Summary and then appends PrintSums.
 */
#include "repository/Statreport.h"

#include <charconv>
#include <string_view>

namespace gm {

namespace {

// This is put before a row, not after it. That is why the report ends without a line end.
const char NL[] = "\r\n";
constexpr int ReportWidth = 55;
constexpr int LabelWidth = 30;
constexpr int ValueWidth = 25;

// Report labels of the move kinds, by kind (kind 7 is not printed).
const char* const MoveKindLabels[] = {
    "b\xB3\xEA" "dne", "zaakceptowane", "sprawdzenia dop. s\xB3owa", "u\xB3o\xBF" "enie niedop. s\xB3owa",
    "przekroczenie czasu", "pas", "wymiana", "zako\xF1" "czenie",
};

void Pad(std::string& out, std::string_view text, int width)
{
    // A text as long as or longer than width is appended whole, never cut. For example, "42" in
    // width 6 becomes four spaces and "42".
    if (int(text.size()) < width)
        out.append(size_t(width - int(text.size())), ' ');
    out += text;
}

// Decimal digits, as "%d" writes them in any locale.
void PadInt(std::string& out, int64_t value, int width)
{
    char buf[24];
    // 24 bytes hold any int64_t, whose longest form is 20 characters. to_chars ignores the locale.
    const char* end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    Pad(out, std::string_view(buf, size_t(end - buf)), width);
}

// Two decimals after a point, as "%.2f" writes them in the C locale.
void PadFixed2(std::string& out, double value, int width)
{
    // The fixed form of the largest double has over 300 integer digits, so 400 bytes hold any
    // finite value with its two decimals.
    char buf[400];
    const char* end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2).ptr;
    Pad(out, std::string_view(buf, size_t(end - buf)), width);
}

void NumberLine(std::string& out, const char* label, int64_t value)
{
    out += NL;
    Pad(out, label, LabelWidth);
    out += " = ";
    PadInt(out, value, ValueWidth);
}

void TextLine(std::string& out, const char* label, const std::string& value)
{
    out += NL;
    Pad(out, label, LabelWidth);
    out += " = ";
    Pad(out, value, ValueWidth);
}

void Section(std::string& out, const char* title)
{
    out += NL;
    out += NL;
    // Section starts with two line breaks: one ends the previous row and the other leaves an empty
    // line before the title.
    CenterTitle(title, ReportWidth, out);
}

}  // namespace

void CenterTitle(const char* title, int width, std::string& text)
{
    // Length is counted in bytes. Code page 1250 uses one byte per character, so this is the
    // character count.
    const int length = int(std::string_view(title).size());
    // For width 55 and a 5-character title, the field is 11 + (5 + 55 - 11) / 2 = 11 + 24 = 35.
    // That gives 30 spaces and then the title.
    Pad(text, title, width / 5 + (length + width - width / 5) / 2);
}

std::string FormatPair(int64_t a, int64_t b)
{
    std::string out;
    PadInt(out, a, 6);
    out += " / ";
    PadInt(out, b, 6);
    out += " (";
    PadInt(out, PairPercent(a, b), 3);
    out += " %)";
    return out;
}

std::string FormatAverage(int64_t a, int64_t b, bool withCount)
{
    // A zero divisor gives 0 instead of dividing. A negative b is shown as itself.
    const double v = b > 0 ? double(a) / double(b) : double(b);
    std::string out;
    if (withCount) {
        PadInt(out, a, 6);
        out += " (";
        // For a = 5 and b = 2 this writes "     5 (  2.50)".
        PadFixed2(out, v, 6);
        out += ")";
    } else {
        PadFixed2(out, v, 6);
    }
    return out;
}

std::string FormatRecord(const MaxEntry& record)
{
    // The sign is dropped before the NoWinYet check, so the check compares against the negated
    // sentinel.
    int64_t value = record.value < 0 ? -int64_t(record.value) : record.value;
    if (value == -int64_t(NoWinYet))
        value = 0;
    std::string out;
    PadInt(out, value, 25);
    out += " -> ";
    // The key is the game id the record came from.
    PadInt(out, record.key, 9);
    return out;
}

std::string PrintSums(const int64_t sums[AdditiveCount], int64_t games)
{
    std::string out;
    Section(out, "Typy ruch\xF3w");
    for (int k = 0; k < MoveKindCount; ++k)
        TextLine(out, MoveKindLabels[k], FormatAverage(sums[SumMoveCounts + k], games, true));
    TextLine(out, "niedop. s\xB3owa", FormatAverage(sums[SumInvalidWordMoves], games, true));

    Section(out, "Belgijka");
    // A pair takes two consecutive sums: the user's value at the offset and the possible value at
    // offset + 1.
    TextLine(out, "belgijka", FormatPair(sums[SumScore], sums[SumScore + 1]));
    TextLine(out, "si\xF3" "demki", FormatPair(sums[SumFullRack], sums[SumFullRack + 1]));
    for (int c = 1; c < ScoreClassCount; ++c) {
        const std::string label = "ruchy pow. " + std::to_string(ScoreClassLimits[c - 1]) + " pkt";
        // Class c's pair starts 2 * c slots after SumScoreClasses. Its label names the limit at c
        // - 1, as ClassTitle does.
        const int64_t* pair = sums + SumScoreClasses + 2 * c;
        TextLine(out, label.c_str(), FormatPair(pair[0], pair[1]));
    }
    TextLine(out, "punkty z pe\xB3nego stojaka", FormatPair(sums[SumScoreFullRack], sums[SumScoreFullRack + 1]));
    TextLine(out, "punkty z niepe\xB3nego stojaka", FormatPair(sums[SumScoreEndgame], sums[SumScoreEndgame + 1]));
    TextLine(out, "si\xF3" "demki na gr\xEA", FormatAverage(sums[SumFullRack], games, false));
    TextLine(out, "wy\xB3owione si\xF3" "demki", FormatAverage(sums[SumFishedBingos], games, true));

    Section(out, "Blanki");
    TextLine(out, "liczba p\xB3ytek", FormatPair(sums[SumTiles], sums[SumTiles + 1]));
    TextLine(out, "liczba blank\xF3w", FormatPair(sums[SumBlanks], sums[SumBlanks + 1]));
    NumberLine(out, "liczba ruch\xF3w z blankiem", sums[SumBlankMoves]);
    NumberLine(out, "punkty z blankiem", sums[SumBlankPoints]);
    TextLine(out, "blanki na gr\xEA", FormatAverage(sums[SumBlanks + 1], games, false));
    // Both counts are the second values of their pairs, so this is seen tiles per seen blank.
    TextLine(out, "p\xB3ytek na blanka", FormatAverage(sums[SumTiles + 1], sums[SumBlanks + 1], false));
    TextLine(out, "\x9Credni ruch z blankiem", FormatAverage(sums[SumBlankPoints], sums[SumBlankMoves], false));

    Section(out, "Inne");
    TextLine(out, "\x9Crednia wymiana",
             FormatAverage(sums[SumExchangedTiles], sums[SumMoveCounts + 6], false));
    TextLine(out, "\x9Cr. liczba u\xBFytych p\xB3ytek", FormatAverage(sums[SumTiles], sums[SumMoveCounts + 1], false));
    TextLine(out, "ruchy z pe\xB3nym stojakiem", FormatAverage(sums[SumFullRackMoves], games, true));
    TextLine(out, "u\xB3o\xBF" "one s\xB3owa", FormatAverage(sums[SumWords], games, true));
    TextLine(out, "wymienione p\xB3ytki", FormatAverage(sums[SumExchangedTiles], games, true));
    TextLine(out, "punkty \xB3\xB9" "cznie", FormatAverage(sums[SumFinalScore], games, true));
    TextLine(out, "punkty przeciwnik\xF3w \xB3\xB9" "cznie", FormatAverage(sums[SumOpponentScore], games, true));
    return out;
}

std::string PrintSummary(const Summary& s)
{
    std::string out;
    CenterTitle("Og\xF3lne", ReportWidth, out);
    NumberLine(out, "liczba gier", s.games);
    NumberLine(out, "wygranych", s.wins);
    // Draws are not stored; they are the games that are neither wins nor losses, worked out in 64
    // bits.
    NumberLine(out, "remis\xF3w", int64_t(s.games) - s.wins - s.losses);
    NumberLine(out, "pora\xBF" "ek", s.losses);
    NumberLine(out, "uwzgl\xEA" "dnione gry", s.games);

    out += NL;
    out += NL;
    CenterTitle("Rekordy", ReportWidth, out);
    // The table's order fixes the order of the record lines. Each entry picks its record from
    // s.records by SummaryRecord index.
    static const struct {
        const char* label;
        SummaryRecord record;
    } records[SummaryRecordCount] = {
        {"najdro\xBFszy ruch", RecBestMove},
        {"najd\xB3u\xBFszy ruch", RecLongestWord},
        {"najwi\xEA" "cej s\xB3\xF3w", RecMostWords},
        {"najwi\xEA" "cej punkt\xF3w", RecWinHigh},
        {"najmniej punkt\xF3w (zw.)", RecWinLow},
        {"najwi\xEA" "cej punkt\xF3w (po.)", RecLossHigh},
        {"najwy\xBFszy remis", RecDrawHigh},
        {"najwy\xBFsza suma", RecScoreSum},
        {"najwy\xBFsza wygrana", RecWinMargin},
        {"najwy\xBFsza pora\xBFka", RecLossMargin},
    };
    for (const auto& r : records)
        TextLine(out, r.label, FormatRecord(s.records[r.record]));
    // This ends the last record row. PrintSums' first Section then adds two more breaks, which
    // puts two empty lines before its title.
    out += NL;
    out += PrintSums(s.sums, s.games);
    return out;
}

}  // namespace gm
