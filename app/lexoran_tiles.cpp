// Draws the tiles image (tiles.bmp) for one of the built-in boards: five rows
// of 50 x 50 pictures in the order the tile set cuts them.
//   row 0  the Polish letters with their values
//   row 1  the same (the program marks this row when it loads the image)
//   row 2  a blank played as each letter: the letter without a value
//   row 3  the same (marked on loading)
//   row 4  the bare blank, the start square, the empty rack slot, an unused
//          plain square, then one square per distinct bonus of the board in
//          bonus order (the order the tile set numbers them in)
//
//   lexoran_tiles OUTPUT BOARD     BOARD 0: Scrabble board and values,
//                                  BOARD 1: Kwadrin board and values
//
// Runs without a display (Qt's offscreen platform).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "dictionary/Lang.h"
#include "foundation/Mexception.h"
#include "foundation/Mfile.h"
#include "platform/Text.h"
#include "rules/Rules.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int Side = 50;

const QColor kSquare(0xDC, 0xD7, 0xC3);
const QColor kGrid(0x9A, 0x93, 0x7C);
const QColor kTile(0xF2, 0xDB, 0xA8);
const QColor kTileEdge(0x9C, 0x74, 0x3C);
const QColor kTileLight(0xFC, 0xF0, 0xD2);
const QColor kBlankTile(0xFB, 0xF4, 0xE2);
const QColor kLetter(0x2A, 0x1E, 0x10);
const QColor kBlankLetter(0xB0, 0x2A, 0x1E);
const QColor kRack(0x6E, 0x50, 0x30);

QFont Font(int pixels, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A board square: its colour with a one-pixel grid line on every side.
void Square(QPainter& p, const QRect& cell, const QColor& colour)
{
    p.fillRect(cell, kGrid);
    p.fillRect(cell.adjusted(1, 1, -1, -1), colour);
}

// A tile lying on a plain square: rounded, with a light upper edge.
void TileFace(QPainter& p, const QRect& cell, const QColor& face)
{
    Square(p, cell, kSquare);
    const QRectF body = QRectF(cell).adjusted(2.5, 2.5, -2.5, -2.5);
    p.setPen(QPen(kTileEdge, 1.5));
    p.setBrush(face);
    p.drawRoundedRect(body, 5, 5);
    p.setPen(QPen(kTileLight, 1.5));
    p.drawLine(QPointF(body.left() + 5, body.top() + 1.5), QPointF(body.right() - 5, body.top() + 1.5));
}

void LetterTile(QPainter& p, const QRect& cell, const QString& letter, int value, bool blank)
{
    TileFace(p, cell, blank ? kBlankTile : kTile);
    p.setPen(blank ? kBlankLetter : kLetter);
    p.setFont(Font(27, true));
    // Room under the letter for the tail of "Ą" and "Ę" clear of the value.
    QRect letterBox = cell.adjusted(2, 0, blank ? -2 : -11, blank ? -4 : -11);
    p.drawText(letterBox, Qt::AlignCenter, letter);
    if (!blank) {
        p.setFont(Font(12, true));
        p.drawText(cell.adjusted(0, 0, -5, -4), Qt::AlignRight | Qt::AlignBottom, QString::number(value));
    }
}

void Star(QPainter& p, const QRect& cell)
{
    Square(p, cell, QColor(0xF2, 0xB8, 0xB4));
    QPainterPath star;
    const QPointF c = QRectF(cell).center();
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 7.5 : 17;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF q(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            star.moveTo(q);
        else
            star.lineTo(q);
    }
    star.closeSubpath();
    p.setPen(QPen(QColor(0x7A, 0x20, 0x20), 1.2));
    p.setBrush(QColor(0xC0, 0x30, 0x30));
    p.drawPath(star);
}

void RackSlot(QPainter& p, const QRect& cell)
{
    p.fillRect(cell, kRack);
    p.fillRect(cell.adjusted(3, 3, -3, -3), kRack.darker(125));
    p.fillRect(QRect(cell.left() + 3, cell.bottom() - 6, cell.width() - 6, 4), kRack.lighter(130));
}

// A bonus square: a big label and a small line under it.
void BonusSquare(QPainter& p, const QRect& cell, const wg::Bonus& bonus, int valueMultiplier)
{
    QColor colour = kSquare;
    QColor ink(0x20, 0x20, 0x20);
    QString big, small;
    switch (bonus.kind) {
    case wg::Bonus::LetterMultiplier:
        colour = bonus.value >= 3 ? QColor(0x3A, 0x86, 0xCC) : QColor(0xA4, 0xD4, 0xEE);
        big = QStringLiteral("%1×").arg(bonus.value);
        small = QStringLiteral("litera");
        break;
    case wg::Bonus::WordMultiplier:
        colour = bonus.value >= 3 ? QColor(0xD6, 0x40, 0x36) : QColor(0xF3, 0xAE, 0xA8);
        big = QStringLiteral("%1×").arg(bonus.value);
        small = QString::fromUtf8("słowo");
        break;
    case wg::Bonus::ValueMatch: {
        static const QColor shades[] = {QColor(0xC6, 0xE3, 0x9C), QColor(0xEE, 0xDC, 0x74), QColor(0xF2, 0xAE, 0x62),
            QColor(0xBE, 0x94, 0xDC)};
        colour = shades[bonus.value <= 1 ? 0 : bonus.value == 2 ? 1 : bonus.value == 3 ? 2 : 3];
        big = QStringLiteral("=%1").arg(bonus.value);
        small = QStringLiteral("pkt ×%1").arg(valueMultiplier);
        break;
    }
    default:
        break;
    }
    Square(p, cell, colour);
    if (bonus.kind == wg::Bonus::WordMultiplier && bonus.value >= 3)
        ink = Qt::white;
    if (big.isEmpty())
        return;
    p.setPen(ink);
    p.setFont(Font(20, true));
    p.drawText(QRect(cell.left(), cell.top() + 5, cell.width(), 24), Qt::AlignCenter, big);
    p.setFont(Font(11, false));
    p.drawText(QRect(cell.left(), cell.top() + 29, cell.width(), 14), Qt::AlignCenter, small);
}

QRect Cell(int row, int col) { return QRect(col * Side, row * Side, Side, Side); }

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::string(argv[2]) != "0" && std::string(argv[2]) != "1")) {
        std::fprintf(stderr, "usage: lexoran_tiles OUTPUT BOARD   (BOARD 0 Scrabble, 1 Kwadrin)\n");
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const wg::Rules rules(std::atoi(argv[2]));
    const sc::Language language(sc::Language::Polish1250);
    std::set<wg::Bonus> bonuses(rules.Bonuses.begin(), rules.Bonuses.end());
    const int letters = int(language.Size());
    const int columns = std::max(letters, 4 + int(bonuses.size()));

    QImage image(columns * Side, 5 * Side, QImage::Format_RGB32);
    image.fill(kSquare);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < 5; ++r)
            Square(p, Cell(r, c), kSquare);
    for (int code = 1; code <= letters; ++code) {
        const char capital = char(language.ToCapital(static_cast<unsigned char>(code)));
        const QString letter = platform::FromCp1250(std::string_view(&capital, 1));
        const int value = unsigned(code) < rules.Tiles.size() ? rules.Tiles[unsigned(code)].value : 0;
        for (int r : {0, 1})
            LetterTile(p, Cell(r, code - 1), letter, value, false);
        for (int r : {2, 3})
            LetterTile(p, Cell(r, code - 1), letter, 0, true);
    }
    TileFace(p, Cell(4, 0), kBlankTile);
    Star(p, Cell(4, 1));
    RackSlot(p, Cell(4, 2));
    int k = 0;
    for (const wg::Bonus& bonus : bonuses)
        BonusSquare(p, Cell(4, 4 + k++), bonus, rules.ValueMultiplier);
    p.end();

    // Encoded in memory, then written through a temporary that replaces the
    // target only when complete.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    try {
        if (!image.save(&buffer, "BMP"))
            throw mn::mexception("Cannot encode the image");
        mn::wfile out(argv[1]);
        out.Write(bytes.constData(), size_t(bytes.size()));
        out.Close();
    } catch (const mn::mexception&) {
        std::fprintf(stderr, "lexoran_tiles: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
