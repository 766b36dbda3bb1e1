/*
 * Checks the fixed-width text report printed from a Summary. An empty and a filled summary are
 * compared byte for byte with expected line tables. The same bytes are required under a Polish
 * locale that writes decimal commas. The line-part formatters are tested on their own, and sums
 * over 100,000 games are shown to print exact figures beyond 32 bits. FullSummary fills records
 * and sums in the layouts given by SummaryRecordCount and AdditiveCount, and the expected tables
 * depend on that order.
 */
#include "repository/Statreport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/ScratchDir.h"

namespace {

// The expected texts, line by line (code page 1250).
const char* const kEmptyReport[] = {
    "                              Og\xF3lne",
    "                   liczba gier =                         0",
    "                     wygranych =                         0",
    "                       remis\xF3w =                         0",
    "                       pora\xBF" "ek =                         0",
    "              uwzgl\xEA" "dnione gry =                         0",
    "",
    "                             Rekordy",
    "               najdro\xBFszy ruch =                         0 ->         0",
    "               najd\xB3u\xBFszy ruch =                         0 ->         0",
    "                najwi\xEA" "cej s\xB3\xF3w =                         0 ->         0",
    "             najwi\xEA" "cej punkt\xF3w =                         0 ->         0",
    "        najmniej punkt\xF3w (zw.) =                         0 ->         0",
    "       najwi\xEA" "cej punkt\xF3w (po.) =                         0 ->         0",
    "               najwy\xBFszy remis =                         0 ->         0",
    "                najwy\xBFsza suma =                         0 ->         0",
    "             najwy\xBFsza wygrana =                         0 ->         0",
    "             najwy\xBFsza pora\xBFka =                         0 ->         0",
    "",
    "",
    "                           Typy ruch\xF3w",
    "                        b\xB3\xEA" "dne =                0 (  0.00)",
    "                 zaakceptowane =                0 (  0.00)",
    "        sprawdzenia dop. s\xB3owa =                0 (  0.00)",
    "        u\xB3o\xBF" "enie niedop. s\xB3owa =                0 (  0.00)",
    "           przekroczenie czasu =                0 (  0.00)",
    "                           pas =                0 (  0.00)",
    "                       wymiana =                0 (  0.00)",
    "                 niedop. s\xB3owa =                0 (  0.00)",
    "",
    "                             Belgijka",
    "                      belgijka =        0 /      0 (  0 %)",
    "                      si\xF3" "demki =        0 /      0 (  0 %)",
    "             ruchy pow. 30 pkt =        0 /      0 (  0 %)",
    "             ruchy pow. 50 pkt =        0 /      0 (  0 %)",
    "             ruchy pow. 70 pkt =        0 /      0 (  0 %)",
    "      punkty z pe\xB3nego stojaka =        0 /      0 (  0 %)",
    "   punkty z niepe\xB3nego stojaka =        0 /      0 (  0 %)",
    "               si\xF3" "demki na gr\xEA =                      0.00",
    "            wy\xB3owione si\xF3" "demki =                0 (  0.00)",
    "",
    "                              Blanki",
    "                 liczba p\xB3ytek =        0 /      0 (  0 %)",
    "                liczba blank\xF3w =        0 /      0 (  0 %)",
    "      liczba ruch\xF3w z blankiem =                         0",
    "             punkty z blankiem =                         0",
    "                 blanki na gr\xEA =                      0.00",
    "              p\xB3ytek na blanka =                      0.00",
    "        \x9Credni ruch z blankiem =                      0.00",
    "",
    "                               Inne",
    "               \x9Crednia wymiana =                      0.00",
    "     \x9Cr. liczba u\xBFytych p\xB3ytek =                      0.00",
    "      ruchy z pe\xB3nym stojakiem =                0 (  0.00)",
    "                 u\xB3o\xBFone s\xB3owa =                0 (  0.00)",
    "             wymienione p\xB3ytki =                0 (  0.00)",
    "                punkty \xB3\xB9" "cznie =                0 (  0.00)",
    "   punkty przeciwnik\xF3w \xB3\xB9" "cznie =                0 (  0.00)",
};
// Averages divide by the 4 games: 61 gives 15.25, 1650 gives 412.50, and 17/5 gives 3.40. Pair
// percentages round to nearest and are not capped, so 1602/2403 gives 67, 7/8 gives 88 and 12/9
// gives 133. Record 105 is stored as -301 and printed as 301. The record 801 -> 110 is printed
// before 108 and 109, so the printed order is not the array order. No draw count is set, yet 1 is
// shown, which equals 4 - 2 - 1.
const char* const kFullReport[] = {
    "                              Og\xF3lne",
    "                   liczba gier =                         4",
    "                     wygranych =                         2",
    "                       remis\xF3w =                         1",
    "                       pora\xBF" "ek =                         1",
    "              uwzgl\xEA" "dnione gry =                         4",
    "",
    "                             Rekordy",
    "               najdro\xBFszy ruch =                        88 ->       101",
    "               najd\xB3u\xBFszy ruch =                        12 ->       102",
    "                najwi\xEA" "cej s\xB3\xF3w =                         5 ->       103",
    "             najwi\xEA" "cej punkt\xF3w =                       512 ->       104",
    "        najmniej punkt\xF3w (zw.) =                       301 ->       105",
    "       najwi\xEA" "cej punkt\xF3w (po.) =                       299 ->       106",
    "               najwy\xBFszy remis =                       350 ->       107",
    "                najwy\xBFsza suma =                       801 ->       110",
    "             najwy\xBFsza wygrana =                       210 ->       108",
    "             najwy\xBFsza pora\xBFka =                        95 ->       109",
    "",
    "",
    "                           Typy ruch\xF3w",
    "                        b\xB3\xEA" "dne =                0 (  0.00)",
    "                 zaakceptowane =               61 ( 15.25)",
    "        sprawdzenia dop. s\xB3owa =                2 (  0.50)",
    "        u\xB3o\xBF" "enie niedop. s\xB3owa =                1 (  0.25)",
    "           przekroczenie czasu =                3 (  0.75)",
    "                           pas =               10 (  2.50)",
    "                       wymiana =                5 (  1.25)",
    "                 niedop. s\xB3owa =                6 (  1.50)",
    "",
    "                             Belgijka",
    "                      belgijka =     1602 /   2403 ( 67 %)",
    "                      si\xF3" "demki =        5 /     11 ( 45 %)",
    "             ruchy pow. 30 pkt =       12 /      9 (133 %)",
    "             ruchy pow. 50 pkt =        6 /      5 (120 %)",
    "             ruchy pow. 70 pkt =        3 /      4 ( 75 %)",
    "      punkty z pe\xB3nego stojaka =      900 /   1402 ( 64 %)",
    "   punkty z niepe\xB3nego stojaka =      702 /   1001 ( 70 %)",
    "               si\xF3" "demki na gr\xEA =                      1.25",
    "            wy\xB3owione si\xF3" "demki =                2 (  0.50)",
    "",
    "                              Blanki",
    "                 liczba p\xB3ytek =      250 /    401 ( 62 %)",
    "                liczba blank\xF3w =        7 /      8 ( 88 %)",
    "      liczba ruch\xF3w z blankiem =                         7",
    "             punkty z blankiem =                       331",
    "                 blanki na gr\xEA =                      2.00",
    "              p\xB3ytek na blanka =                     50.12",
    "        \x9Credni ruch z blankiem =                     47.29",
    "",
    "                               Inne",
    "               \x9Crednia wymiana =                      3.40",
    "     \x9Cr. liczba u\xBFytych p\xB3ytek =                      4.10",
    "      ruchy z pe\xB3nym stojakiem =               40 ( 10.00)",
    "                 u\xB3o\xBFone s\xB3owa =               95 ( 23.75)",
    "             wymienione p\xB3ytki =               17 (  4.25)",
    "                punkty \xB3\xB9" "cznie =             1650 (412.50)",
    "   punkty przeciwnik\xF3w \xB3\xB9" "cznie =             1540 (385.00)",
};

// Puts CR LF only between lines, so the result has no trailing line break, matching what
// PrintSummary returns.
template <size_t N>
std::string Lines(const char* const (&lines)[N])
{
    std::string text;
    for (size_t i = 0; i < N; ++i)
        text += (i ? "\r\n" : "") + std::string(lines[i]);
    return text;
}

// The sums follow the additive column order given in the side comments. If AdditiveCount or its
// order changes, this list must change with it, or figures land on the wrong report lines.
gm::Summary FullSummary()
{
    gm::Summary s;
    s.games = 4;
    s.wins = 2;
    s.losses = 1;
    const gm::MaxEntry records[gm::SummaryRecordCount] = {{101, 88},  {102, 12},  {103, 5},   {104, 512}, {105, -301},
                                                          {106, 299}, {107, 350}, {108, 210}, {109, 95},  {110, 801}};
    for (int i = 0; i < gm::SummaryRecordCount; ++i)
        s.records[i] = records[i];
    const int64_t sums[gm::AdditiveCount] = {
        0,   61,  2,   1,   3,   10,  5,            // move kinds
        6,                                          // invalid word moves
        5,   11,                                    // full rack
        40,  55,  12,  9,   6,   5,   3,   4,       // score classes
        250, 401, 7,   8,                           // tiles, blanks
        7,   331, 40,  95,  17,  2,                 // blank moves and points, full-rack moves, words, exchanged, fished
        1602, 2403, 900, 1402, 702, 1001,           // score pairs
        1650, 1540,                                 // final scores
    };
    for (int i = 0; i < gm::AdditiveCount; ++i)
        s.sums[i] = sums[i];
    return s;
}

TEST(StatReport, EmptySummary)
{
    // With every figure zero, averages print 0.00 and percentages 0 %, so no zero divisor reaches
    // the output.
    EXPECT_EQ(gm::PrintSummary(gm::Summary()), Lines(kEmptyReport));
}

TEST(StatReport, FullSummary)
{
    EXPECT_EQ(gm::PrintSummary(FullSummary()), Lines(kFullReport));
}

// Switches the process to a Polish locale: an installed one, else one made
// for the test with localedef. Null when neither is possible.
const char* SetPolishLocale(const ScratchDir& dir)
{
    // Installed locales are tried under their usual names first; setlocale returns null for each
    // one that is missing.
    for (const char* name : {"pl_PL.UTF-8", "pl_PL.utf8", "pl_PL", "pl_PL.ISO-8859-2"})
        if (std::setlocale(LC_ALL, name) != nullptr)
            return name;
    // Otherwise pl_PL is compiled in ISO-8859-2 into the scratch folder. Any nonzero exit status,
    // including the one from a shell that cannot find localedef, means no locale.
    const std::string made = dir.File("pl_PL");
    const std::string command = "localedef -i pl_PL -f ISO-8859-2 '" + made + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return nullptr;
    // LOCPATH points the C library at the scratch folder only for this setlocale call. It is
    // removed right after, so later lookups use the system paths again.
    setenv("LOCPATH", dir.path().c_str(), 1);
    const char* set = std::setlocale(LC_ALL, "pl_PL");
    unsetenv("LOCPATH");
    // The returned name only labels messages; the locale stays set, and the caller must restore
    // it.
    return set ? "pl_PL made by localedef" : nullptr;
}

// The windows switch the process to the user's locale; the report must not
// follow it.
TEST(StatReport, SameBytesUnderAPolishLocale)
{
    // The current name is copied into a std::string before switching, because the pointer
    // setlocale returns may be overwritten by the next call.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ScratchDir dir;
    const char* polish = SetPolishLocale(dir);
    if (polish == nullptr)
        GTEST_SKIP() << "no Polish locale (pl_PL) installed and localedef could not make one: not checked";
    // The probe proves the locale really writes a decimal comma. Without it, a locale that behaves
    // like C would let the test pass without checking anything.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.2f", 2.5);
    const std::string full = gm::PrintSummary(FullSummary()), empty = gm::PrintSummary(gm::Summary());
    // Both reports are printed and the locale restored before any EXPECT, so a failed check cannot
    // leave the process in the Polish locale.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_STREQ(probe, "2,50") << polish << " should write a decimal comma";
    EXPECT_EQ(full, Lines(kFullReport));
    EXPECT_EQ(empty, Lines(kEmptyReport));
}

TEST(StatReport, LineParts)
{
    // FormatAverage writes the total in a six-wide field and, in parentheses, the quotient to two
    // decimals; with the flag false it writes only the quotient. A zero divisor gives 0.00, as
    // with 7 and 0.
    EXPECT_EQ(gm::FormatAverage(10, 4, true), "    10 (  2.50)");
    EXPECT_EQ(gm::FormatAverage(10, 4, false), "  2.50");
    EXPECT_EQ(gm::FormatAverage(7, 0, true), "     7 (  0.00)");
    EXPECT_EQ(gm::FormatAverage(7, -3, false), " -3.00");
    EXPECT_EQ(gm::FormatAverage(2, 3, false), "  0.67");
    // FormatPair writes both figures six wide and a percentage rounded to nearest; a zero second
    // figure gives 0 %.
    EXPECT_EQ(gm::FormatPair(1, 3), "     1 /      3 ( 33 %)");
    EXPECT_EQ(gm::FormatPair(5, 0), "     5 /      0 (  0 %)");
    // FormatRecord prints the magnitude of the second member in a 25-wide field, then the first
    // member ten wide after the arrow, so -70 and 70 print alike. INT32_MIN prints as 2147483648,
    // a magnitude that does not fit in int32.
    EXPECT_EQ(gm::FormatRecord({12, 70}), "                       70 ->        12");
    EXPECT_EQ(gm::FormatRecord({12, -70}), "                       70 ->        12");
    EXPECT_EQ(gm::FormatRecord({0, gm::NoWinYet}), "                        0 ->         0");
    EXPECT_EQ(gm::FormatRecord({5, INT32_MIN}), "               2147483648 ->         5");

    std::string text = "x";
    gm::CenterTitle("Inne", 55, text);
    EXPECT_EQ(text, "x" + std::string(31, ' ') + "Inne");  // ends at column 33 + 4 / 2
    text.clear();
    gm::CenterTitle("abc", 10, text);
    EXPECT_EQ(text, std::string(4, ' ') + "abc");  // a field of 2 + (3 + 8) / 2 = 7
}

// Sums of 100,000 games go past 32 bits; the printed figures are the exact ones.
TEST(StatReport, SumsOfManyGames)
{
    // 100,000 copies push the paired sums to 3,000,000,000 and 6,000,000,000, above INT32_MAX, and
    // the final scores to 3,000,100,000. The search strings include line ends or following text,
    // so a truncated figure cannot match as a prefix. The average 30001.00 is wider than its
    // six-character field and is printed in full.
    gm::Report r;
    r.score = {30000, 60000};
    r.finalScore = 30001;
    r.moveCounts[1] = 25;
    gm::Summary s;
    gm::SummarizeReports(std::vector<gm::Report>(100000, r), s);
    const std::string text = gm::PrintSummary(s);
    for (const char* line : {"belgijka = 3000000000 / 6000000000 ( 50 %)\r\n",
                             "zaakceptowane =          2500000 ( 25.00)\r\n",
                             "punkty \xB3\xB9" "cznie =     3000100000 (30001.00)",
                             "liczba gier =                    100000\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

}  // namespace
