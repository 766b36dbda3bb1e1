#pragma once
// Test-only renderer of the plain-text and HTML record pages that
// gp::Parser2 imports: a game in code form is replayed, its final board is
// drawn in the frame and its moves are written as the move table, so that
// games made by the record reader or by RandomGame can be imported back.
// Also the adversarial record of the benchmarks.

#include <string>
#include <vector>

#include "dictionary/Lang.h"
#include "foundation/Array.h"
#include "foundation/Conv.h"
#include "foundation/Mstring.h"
#include "rules/Gtypes.h"
#include "rules/Gvalid.h"
#include "rules/Rules.h"

namespace lxtest {

inline const char* FrameLine()
{
    return "+-------------------------------+";
}

inline const char* TableHeading()
{
    return "Litery\tRuch\tPunkty\tSuma\tLitery\tRuch\tPunkty\tSuma";
}

// The game as the importer expects it back: a lost challenge and a lost
// time-out are written as a lost turn ("*strata*"; a time-out would also
// take the previous time-out's rack), an odd move count is made even by a
// pass (every line holds both players' cells), rounds are move indices and
// the players' numbers the sums of their points.
inline gp::Game ImportableGame(gp::Game game)
{
    for (gp::Move& move : game.moves)
        if (move.kind == gp::Move::Challenge || move.kind == gp::Move::Timeout)
            move.kind = gp::Move::BadWord;
    if (game.MoveCount() % 2 == 1) {
        gp::Move pass;
        pass.kind = gp::Move::Pass;
        pass.encoded = game.MoveCount() > 0 && game.GetMove(0).encoded;
        game.moves.resize(game.moves.size() + 1, pass);
    }
    for (int p = 0; p < game.PlayerCount(); ++p)
        game.GetPlayer(p).number = 0;
    for (int i = 0; i < game.MoveCount(); ++i) {
        game.GetMove(i).round = i;
        game.GetPlayer(i % 2).number += game.GetMove(i).points;
    }
    return game;
}

// Characters of codes in lang; a blank tile is "_", a letter played by a
// blank its plain letter.
inline std::string Chars(const sc::Language& lang, const mn::mstring& codes)
{
    std::string out;
    for (char c : codes) {
        const unsigned char code = static_cast<unsigned char>(c);
        out += code == sc::Language::BlankCode ? '_' : static_cast<char>(lang.ToChar(sc::UnmarkBlank(code)));
    }
    return out;
}

inline std::string MoveCell(const sc::Language& lang, const gp::Move& move)
{
    switch (move.kind) {
    case gp::Move::Word: {
        std::string cell;
        for (unsigned i = 0; i < move.words.size(); ++i)
            cell.append(i ? "/" : "").append(Chars(lang, move.words[i]));
        return cell;
    }
    case gp::Move::Exchange: {
        std::string letters;
        for (unsigned char pos : move.tilemap)
            letters += Chars(lang, mn::mstring(&move.rack[pos], 1));
        return std::string("*wymiana* ").append(letters);
    }
    case gp::Move::Pass:
        return "*pas*";
    case gp::Move::BadWord:
        return "*strata*";
    case gp::Move::Timeout:
        return "*koniec czasu*";
    case gp::Move::EndRack:
        return "*litery*";
    default:
        return "?";
    }
}

// The board drawn between the frames, one row between two bars, a square's
// letter (or a space) at every odd position.
inline std::string BoardRows(const sc::Language& lang, const GValidator::Board& board)
{
    std::string out;
    for (unsigned r = 0; r < board.rows(); ++r) {
        out += "| ";
        for (unsigned c = 0; c < board.cols(); ++c) {
            const unsigned char code = board[r][c];
            out += code == 0 ? ' ' : static_cast<char>(lang.ToChar(sc::UnmarkBlank(code)));
            out += ' ';
        }
        out += "|\n";
    }
    return out;
}

// The plain-text page of a two-player game whose moves are in code form,
// with lang's characters; the board is the game's final board.
inline mn::mstring RenderPlainText(const wg::Rules& rules, const sc::Language& lang, const gp::Game& game)
{
    mn::array<wg::Status> positions;
    GValidator::Replay(rules, game, positions);
    int totals[2] = {0, 0};
    for (int i = 0; i < game.MoveCount(); ++i)
        totals[i % 2] += game.GetMove(i).points;

    std::string text = "Zapis partii\n";
    text.append("Gracz 1: ").append(game.GetPlayer(0).name.c_str()).append("\n");
    text.append("Gracz 2: ").append(game.GetPlayer(1).name.c_str()).append("\n");
    text.append("Wynik: ").append(std::to_string(totals[0])).append(":").append(std::to_string(totals[1])).append("\n");
    text += std::string(FrameLine()) + "\n";
    text += BoardRows(lang, positions[positions.size() - 1].board);
    text += std::string(FrameLine()) + "\n\n";
    text += std::string(TableHeading()) + "\n";
    int sums[2] = {0, 0};
    for (int i = 0; i + 1 < game.MoveCount(); i += 2) {
        for (int p = 0; p < 2; ++p) {
            const gp::Move& move = game.GetMove(i + p);
            sums[p] += move.points;
            text.append(Chars(lang, move.rack)).append("\t").append(MoveCell(lang, move)).append("\t");
            text.append(std::to_string(move.points)).append("\t").append(std::to_string(sums[p]));
            text.append(p == 0 ? "\t" : "\n");
        }
    }
    return mn::mstring(text.data(), static_cast<uint32_t>(text.size()));
}

// A saved HTML page around a plain-text page: header and board in a <pre>
// block, the move table as table rows whose cells are joined by
// "</td><td>".
inline mn::mstring WrapHtml(const mn::mstring& plain)
{
    const std::string text(plain.c_str(), plain.length());
    const size_t table = text.find("Litery");
    std::string html = "<html><head><title>Zapis partii</title></head>\n<body bgcolor=\"#ffffff\">\n<pre>";
    html += text.substr(0, table) + "</pre>\n<table border=\"1\">\n";
    size_t from = table;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        std::string row = text.substr(from, end - from);
        std::string cells;
        for (char c : row)
            cells += c == '\t' ? std::string("</td><td>") : std::string(1, c);
        html.append("  <tr><td>").append(cells).append("</td></tr>\n");
        from = end + 1;
    }
    html += "</table>\n</body></html>\n";
    return mn::mstring(html.data(), static_cast<uint32_t>(html.size()));
}

// A record built to make the replay search without end: every square of
// the board holds an "a", every move lays the two-letter word "aa" from a
// rack of two blanks (so every pair of neighbouring squares is a candidate
// and most of them can follow one another), and the very last move names a
// cross word that no placement forms, so that no sequence succeeds.
inline mn::mstring AdversarialRecord(int lines)
{
    std::string text = "Gracz 1: anna\nGracz 2: jan\nWynik: 0:0\n";
    text += std::string(FrameLine()) + "\n";
    for (int r = 0; r < 15; ++r) {
        text += "| ";
        for (int c = 0; c < 15; ++c)
            text += "a ";
        text += "|\n";
    }
    text.append(FrameLine()).append("\n").append(TableHeading()).append("\n");
    for (int l = 0; l < lines; ++l)
        text.append("__\taa\t0\t0\t__\t").append(l + 1 == lines ? "aa/zz" : "aa").append("\t0\t0\n");
    return mn::mstring(text.data(), static_cast<uint32_t>(text.size()));
}

}  // namespace lxtest
