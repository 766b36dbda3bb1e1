// GValidator::FromEngineMove: the record move of a move found by the engine.

#include "rules/Emove.h"
#include "rules/Gparser.h"
#include "rules/Gvalid.h"

void GValidator::FromEngineMove(const wg::Status& pos, const wg::EMove& em, gp::Move& move)
{
    move.kind = gp::Move::Word;
    move.encoded = true;
    move.points = em.Score();
    move.start = mn::coord<unsigned char>(em.row, em.col);
    move.direction = mn::coord<signed char>(em.drow, em.dcol);

    // A blank, with or without the letter it plays, is the tile 128 on the rack.
    mn::mstring rack = pos.RackLetters();
    for (uint32_t i = 0; i < rack.size(); ++i)
        rack[i] = char(sc::ToTileCode((unsigned char)rack[i]));
    const unsigned char* letters = em.Letters();
    mn::mstring laid;
    for (unsigned i = 0; i < em.count; ++i)
        laid += char(sc::ToTileCode(letters[i]));
    mn::array<unsigned char> slots;
    gp::GParser::MapToRack(rack, laid, slots);
    move.rack = rack;

    // The word runs from the start over board letters and the laid tiles, up
    // to the first empty square after the last tile or the board's edge.
    const mn::array2<unsigned char>& board = pos.board;
    const int rows = int(board.rows()), cols = int(board.cols());
    mn::mstring word;
    unsigned char map[512];
    unsigned length = 0, next = 0;
    for (int r = em.row, c = em.col; r >= 0 && r < rows && c >= 0 && c < cols && length < sizeof map;
         r += em.drow, c += em.dcol) {
        const unsigned char square = board[r][c];
        if (square != 0) {
            word += char(sc::UnmarkBlank(square));
            map[length++] = 0;
        } else if (next < em.count) {
            word += char(sc::UnmarkBlank(letters[next]));
            map[length++] = (unsigned char)(slots[next] + 1);
            ++next;
        } else {
            break;
        }
    }
    move.tilemap.resize(length);
    for (unsigned i = 0; i < length; ++i)
        move.tilemap[i] = map[i];
    move.words.resize(1);
    move.words[0] = word;
}
