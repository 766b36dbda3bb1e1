/*
 * Maps between moves, list lines and positions, and fills each part of the analysis window from
 * the GAnalizer. A position k counts the moves made, so without a filter a line and its position
 * are equal in both modes; with a filter, LineToPosition and PositionToLine convert through rounds
 * of Players() moves. ShowMove is the hub: it reads the selected move line, draws the board, then
 * refreshes the players, the memo and the best-moves list. Best-moves rows carry a GMoveRef, and
 * Candidate resolves it only while the analizer's generation is unchanged.
 */
#include "ui/Gvisualizer.h"

#include <algorithm>

#include "dictionary/Lang.h"
#include "dictionary/Mdict.h"
#include "foundation/Misc.h"
#include "rules/Gvalid.h"
#include "rules/Rules.h"
#include "ui/Gpainter.h"

namespace {

// Letter codes as characters of the alphabet; a letter played by a blank
// shows as its capital.
mn::mstring Letters(const sc::Language& lang, const mn::mstring& codes)
{
    return sc::LangConv(&lang).Decoded(codes);
}

}  // namespace

// Order and count match the texts array built in FillBestMoves; entries 3, 4 and 6 are the
// right-aligned numeric columns.
const GColumn GVisualizer::Columns[ExtMoveOrder::ColumnCount] = {
    {"Start", 40, false},  {"Wektor", 40, false}, {"S\xB3owo", 80, false}, {"Punkty", 40, true},
    {"Ocena", 40, true},   {"Stojak", 60, false}, {"Prawd.", 40, true},
};

void GVisualizer::SetObjects(GAnalizer* analizer, GBoardView* board)
{
    analizer_ = analizer;
    board_ = board;
}

void GVisualizer::SetLists(std::unique_ptr<GListBox> moves, std::unique_ptr<GListBox> players)
{
    moves_ = std::move(moves);
    players_ = std::move(players);
}

void GVisualizer::SetupBestMovesColumns()
{
    if (view_ != nullptr)
        view_->SetColumns(Columns, ExtMoveOrder::ColumnCount);
}

void GVisualizer::SetShownMoves(int count)
{
    // A negative count becomes 0 and 200000 becomes MaxShownMoves.
    shownMoves_ = std::clamp(count, 0, MaxShownMoves);
}

int GVisualizer::Percent(int a, int b)
{
    if (b == 0)
        return 0;
    // 100LL keeps 100 * a from overflowing int; adding b / 2 rounds to nearest for positive
    // values, e.g. a = 7, b = 9 gives 704 / 9 = 78.
    return static_cast<int>((100LL * a + b / 2) / b);
}

int GVisualizer::MoveToLine(int i) const
{
    if (i < 0 || i >= Moves())
        return -1;
    int line = i;
    if (filter_ >= 0) {
        if (i % Players() != filter_)
            return -1;
        line = i / Players();
    }
    return line + mode_;
}

int GVisualizer::LineToPosition(int line) const
{
    return LineToPosition(line, filter_);
}

int GVisualizer::LineToPosition(int line, int filter) const
{
    if (filter < 0)
        return line;
    if (mode_ == 1 && line == 0)
        return 0;
    const int k = (line - mode_) * Players() + filter;
    return std::min(k, Moves()) + mode_;
}

int GVisualizer::PositionToLine(int k) const
{
    return PositionToLine(k, filter_);
}

int GVisualizer::PositionToLine(int k, int filter) const
{
    if (filter < 0 || k == 0)
        return k;
    // Every position within the same round of Players() moves maps to one line. Example with 2
    // players, mode 1: position 6 gives (6 - 1) / 2 + 1 = 3.
    return (k - mode_) / Players() + mode_;
}

mn::mstring GVisualizer::MoveText(const gp::Move& original) const
{
    const sc::Language& lang = analizer_->GetRules()->Language;
    // The move is decoded on a copy; CheckMoveWords below is still given the undecoded original.
    gp::Move move = original;
    GValidator::DecodeMove(lang, move);
    mn::mstring label;
    int points = 0;
    switch (move.kind) {
    case gp::Move::Word:
        if (!move.words.empty())
            label = move.words[0];
        // Letters at places with a nonzero tilemap entry are shown in capitals; the loop stops at
        // the shorter of word and map.
        for (uint32_t k = 0; k < label.length() && k < move.tilemap.size(); ++k)
            if (move.tilemap[k] != 0)
                label[k] = static_cast<char>(lang.ToUpper(static_cast<unsigned char>(label[k])));
        points = move.points;
        break;
    case gp::Move::Challenge: label = "str. (C)"; break;
    case gp::Move::BadWord: label = "str. (W)"; break;
    case gp::Move::Timeout: label = "str. (T)"; break;
    case gp::Move::Pass: label = "pas"; break;
    case gp::Move::Exchange: label = "wym."; break;
    case gp::Move::EndRack:
        label = "L";
        points = move.points;
        break;
    default: label = "Err"; break;
    }
    // Word labels take 10 columns plus a flag column (a space when CheckMoveWords accepts the
    // words, * otherwise), so every label is 11 wide and the points line up; a pass gives "pas"
    // padded to 11, then "   0".
    mn::mstring text = move.kind == gp::Move::Word
                           ? mn::format("%-10s%s", label.c_str(), analizer_->CheckMoveWords(original) ? " " : "*")
                           : mn::format("%-11s", label.c_str());
    // Only the rack-ending move shows its sign, as in " +12".
    return text + mn::format(move.kind == gp::Move::EndRack ? "%+4d" : "%4d", points);
}

mn::mstring GVisualizer::MoveLine(int i) const
{
    const int players = Players();
    // The round number i / players + 1 starts the first move of each round, or every line under a
    // filter; other lines get four spaces of the same width. Example with 3 players: move 3 gives
    // " 2. ", move 4 blanks.
    mn::mstring line = i % players == 0 || filter_ >= 0 ? mn::format("%2d. ", i / players + 1) : mn::format("%4s", "");
    return line + MoveText(analizer_->GetGame().GetMove(i)) + mn::format("%4d", analizer_->GetBestScore(i));
}

mn::mstring GVisualizer::PlayerText(const gp::Player& player, const GScore* pair)
{
    mn::mstring text = mn::format("%-15s%5d", player.name.c_str(), player.number);
    // With a pair, points, best points and their percentage follow the name and number.
    if (pair != nullptr)
        text += mn::format("%6d%6d%6d%%", pair->score, pair->best, Percent(pair->score, pair->best));
    return text;
}

void GVisualizer::RefreshMoves()
{
    moves_->Clear();
    // The empty line goes first in mode 1 and last in mode 0, so line numbers agree with
    // MoveToLine.
    if (mode_ == 1)
        moves_->AddEmpty();
    for (int i = 0; i < Moves(); ++i)
        if (filter_ < 0 || i % Players() == filter_)
            moves_->Add(MoveLine(i));
    if (mode_ == 0)
        moves_->AddEmpty();
}

void GVisualizer::UpdateMoveLine(int i)
{
    const int line = MoveToLine(i);
    if (line < 0)
        return;
    // A move not yet listed grows the list with empty lines up to its line before the text is set.
    if (moves_->Count() < line + 1)
        moves_->SetCount(line + 1);
    moves_->SetItem(line, MoveLine(i));
}

void GVisualizer::RefreshPlayers()
{
    players_->Clear();
    const int k = LineToPosition(moves_->GetItemIndex());
    const bool scored = k >= 0 && k < analizer_->FrameCount();
    for (int p = 0; p < Players(); ++p) {
        mn::mstring line = mn::format("#%d ", p + 1);
        // Players hidden by the filter lose the leading '#'.
        if (filter_ >= 0 && filter_ != p)
            line[0] = ' ';
        const GScore* pair = scored ? &analizer_->GetScore(k, p) : nullptr;
        players_->Add(line + PlayerText(analizer_->GetGame().GetPlayer(p), pair));
    }
}

void GVisualizer::FillBestMoves()
{
    if (view_ == nullptr)
        return;
    view_->Clear();
    // The frame of the selected line: position k in mode 0, the move that led to k in mode 1; mode
    // 1's start line gives -1 and leaves the list empty.
    const int i = LineToPosition(moves_->GetItemIndex()) - mode_;
    if (i < 0 || i >= analizer_->FrameCount())
        return;
    mn::array<const ExtMove*> shown;
    analizer_->GetMoves(i, shownMoves_, order_, shown);
    const sc::Language& lang = analizer_->GetRules()->Language;
    const ExtMove* first = analizer_->GetFrame(i).found.candidates.data();
    for (const ExtMove* candidate : shown) {
        const wg::EMove& move = *candidate->move;
        mn::mstring leave;
        for (char c : candidate->leave)
            leave += static_cast<char>(lang.ToDisplayChar(static_cast<unsigned char>(c)));
        // The start square is a column letter and 1-based row, e.g. col 2, row 7 gives "c8"; the
        // leave goes through ToDisplayChar.
        const mn::mstring texts[ExtMoveOrder::ColumnCount] = {
            mn::format("%c%d", 'a' + move.col, move.row + 1),
            mn::format("%d,%d", move.drow, move.dcol),
            Letters(lang, candidate->word),
            mn::format("%d", move.Score()),
            mn::format("%d", candidate->evaluation),
            leave,
            mn::format("%d", candidate->chance),
        };
        GMoveRef ref;
        ref.frame = i;
        // The index is the candidate's place in the frame's candidate array, and the generation
        // stamp lets Candidate reject the row after a new search.
        ref.index = static_cast<int>(candidate - first);
        ref.generation = analizer_->Generation();
        view_->AddRow(texts, ExtMoveOrder::ColumnCount, ref);
    }
}

const ExtMove* GVisualizer::Candidate(const GMoveRef& ref) const
{
    // A ref from an earlier generation, or with a frame or index outside the current data, yields
    // null.
    if (ref.generation != analizer_->Generation() || ref.frame < 0 || ref.frame >= analizer_->FrameCount())
        return nullptr;
    const ExtMoveLst& candidates = analizer_->GetFrame(ref.frame).found.candidates;
    if (ref.index < 0 || static_cast<size_t>(ref.index) >= candidates.size())
        return nullptr;
    return &candidates[static_cast<size_t>(ref.index)];
}

void GVisualizer::SelectMove(int i)
{
    if (filter_ >= 0 && i % Players() != filter_)
        return;
    // Same line as MoveToLine, then capped to the list's last line; on an empty list that is -1,
    // which selects nothing.
    int line = (filter_ >= 0 ? i / Players() : i) + mode_;
    line = std::min(line, moves_->Count() - 1);
    moves_->SetItemIndex(line);
    ShowMove();
}

void GVisualizer::ShowPicture(const GStatus& codes)
{
    // ConvertBoard changes its argument, so it works on a copy of the codes.
    GStatus tiles = codes;
    analizer_->ConvertBoard(tiles);
    if (board_ != nullptr)
        board_->ShowBoard(tiles);
}

void GVisualizer::ShowMove()
{
    const int k = LineToPosition(moves_->GetItemIndex());
    if (k < 0 || analizer_->FrameCount() == 0)
        return;
    GStatus picture;
    analizer_->GetPosition(k, picture);
    ShowPicture(picture);
    RefreshPlayers();
    // The memo describes the move made at this position in mode 0, or the one that led to it in
    // mode 1; mode 0's end line and mode 1's start line clear it.
    const int i = k - mode_;
    if (memo_ != nullptr)
        memo_->SetText(i >= 0 && i < Moves() ? DescribeMove(analizer_->GetGame().GetMove(i)) : mn::mstring());
    FillBestMoves();
}

void GVisualizer::ShowAlternative()
{
    int k = LineToPosition(moves_->GetItemIndex());
    GMoveRef ref;
    if (k < 0 || view_ == nullptr || !view_->SelectedRow(ref))
        return;
    const ExtMove* candidate = Candidate(ref);
    if (candidate == nullptr)
        return;
    // In mode 0 a line shows the position before its move, so k is moved to the position after it,
    // as mode 1 already has.
    if (mode_ == 0)
        ++k;
    GStatus picture;
    analizer_->GetPositionWithMove(k, candidate, picture);
    ShowPicture(picture);
    // Frame index as in FillBestMoves; the candidate is turned into a game move to describe it.
    const int i = LineToPosition(moves_->GetItemIndex()) - mode_;
    if (memo_ != nullptr && i >= 0) {
        gp::Move move;
        analizer_->MakeMove(i, candidate, move);
        memo_->SetText(DescribeMove(move));
    }
}

void GVisualizer::SortBestMoves(int column)
{
    // A new column is sorted by key column + 1; the current one has its key negated, e.g. column 2
    // gives 3, clicking it again -3.
    order_ = ExtMoveOrder(column != order_.Column() ? column + 1 : -order_.Key());
    FillBestMoves();
}

void GVisualizer::OnPlayerFilter()
{
    const int players = Players();
    // all holds only when the list has lines and every one is selected; first is the lowest
    // selected player.
    bool all = players_->Count() > 0;
    int first = -1;
    for (int p = 0; p < players_->Count(); ++p) {
        if (players_->Selected(p)) {
            if (first < 0)
                first = p;
        } else {
            all = false;
        }
    }
    const int selected = moves_->GetItemIndex();
    int line;
    // A partial selection filters on its first player; everything or nothing selected removes the
    // filter. The early returns skip the refresh when the filter would not change.
    if (!all && first >= 0 && first < players) {
        if (first == filter_)
            return;
        const int k = filter_ < 0 ? selected : LineToPosition(selected, filter_);
        filter_ = first;
        line = PositionToLine(k, filter_);
    } else {
        if (filter_ < 0)
            return;
        line = LineToPosition(selected, filter_);
        filter_ = -1;
    }
    RefreshMoves();
    moves_->SetItemIndex(line);
    ShowMove();
}

mn::mstring GVisualizer::DescribeWord(const mn::mstring& codes) const
{
    const sc::Language& lang = analizer_->GetRules()->Language;
    // Words are looked up as plain letters, whatever tile lays them.
    mn::mstring word = codes;
    // Every byte except 0x80 loses its high bit; 0x80 itself is kept.
    for (uint32_t i = 0; i < word.length(); ++i)
        if (word[i] != char(0x80))
            word[i] = static_cast<char>(word[i] & 0x7F);
    mn::mstring front, back;
    // GetHooks fills front and back, which frame the word as "front -- word -- back", the word
    // marked * when IsWord rejects it.
    analizer_->GetHooks(word, front, back);
    mn::mstring shown = Letters(lang, word);
    if (!analizer_->IsWord(word))
        shown += "*";
    mn::mstring text = mn::format("%s -- %s -- %s\r\n", Letters(lang, front).c_str(), shown.c_str(),
                              Letters(lang, back).c_str());
    mn::array<sc::WordDesc> descriptions;
    analizer_->GetMeaning(word, descriptions);
    if (descriptions.empty())
        return text + mn::format("%s - not found\r\n", shown.c_str());
    for (const sc::WordDesc& d : descriptions)
        text += mn::format("%s - %s - %s\r\n", d.word.c_str(), d.headword.c_str(), d.meaning.c_str());
    return text;
}

mn::mstring GVisualizer::DescribeMove(const gp::Move& move) const
{
    mn::mstring text;
    // Each word's block is followed by an empty line.
    for (const mn::mstring& word : move.words)
        text += DescribeWord(word) + "\r\n";
    return text;
}
