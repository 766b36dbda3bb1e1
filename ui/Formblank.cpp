/*
 * Lets the user pick the letter a blank plays by clicking a grid of the tile set's letter
 * pictures, PerRow wide. SetTileSet draws every letter tile into m_picture, which PaintBox1 shows
 * through a pointer set once in the constructor. A mouse press maps its pixel to a cell and
 * accepts with that letter. The two buttons sit in Panel2 without a layout, so resizeEvent places
 * them by hand.
 */
#include "ui/Formblank.h"

#include <algorithm>

#include "dictionary/Lang.h"
#include "platform/Guard.h"
#include "platform/Placement.h"
#include "ui/Gtileset.h"
#include "ui/Paintbox.h"

#include <QFrame>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// Height of the button strip; Panel2 is fixed at it, and SetTileSet adds it to the window height.
constexpr int kButtonHeight = 28;

} // namespace

TfrmBlank::TfrmBlank(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QString::fromUtf8("Wybór blanka"));
    setModal(true);

    Panel1 = new QFrame(this);
    PaintBox1 = new PaintBox(Panel1);
    PaintBox1->SetBitmap(&m_picture);
    auto* inner = new QVBoxLayout(Panel1);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(PaintBox1);

    Panel2 = new QFrame(this);
    Panel2->setFixedHeight(kButtonHeight);
    btnClear = new QPushButton(QString::fromUtf8("Czyść"), Panel2);
    btnCancel = new QPushButton(QStringLiteral("Anuluj"), Panel2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(Panel2);

    platform::Connect(PaintBox1, &PaintBox::mousePressed, this,
        [this](int x, int y, Qt::MouseButton) { PaintBox1MouseDown(x, y); });
    platform::Connect(btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
    platform::Connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void TfrmBlank::SetTileSet(const GTileSet* tiles, int letters)
{
    m_tiles = tiles;
    // m_count is the smaller of the alphabet's letters and the tile set's, clamped to
    // 0..MaxLetters.
    m_count = std::clamp(std::min(letters, tiles->LetterCount()), 0, int(sc::Language::MaxLetters));
    m_tileSize = tiles->TileSize();
    const int w = m_tileSize.x;
    const int h = m_tileSize.y;
    // With 32 letters: (32 - 1) / 8 + 1 = 4 rows. With none there is still one row, so the picture
    // is never empty. The width is always PerRow tiles, even with fewer letters.
    const int rows = m_count > 0 ? (m_count - 1) / PerRow + 1 : 1;
    m_picture.SetSize(rows * h, PerRow * w);
    const QColor back = palette().color(QPalette::Window);
    // Cells past the last letter keep the window colour, so they blend into the dialog.
    m_picture.Clear(bmp::RGB(unsigned(back.red()), unsigned(back.green()), unsigned(back.blue())));
    for (int i = 0; i < m_count; ++i)
        m_picture.Draw(tiles->GetTile(GTileSet::TileIndex(i + 1, false)), bmp::Point(i % PerRow * w, i / PerRow * h));
    PaintBox1->setFixedSize(m_picture.Width(), m_picture.Height());
    PaintBox1->update();
    // The window is exactly the picture over the buttons, and fixed.
    setFixedSize(m_picture.Width(), m_picture.Height() + kButtonHeight);
}

void TfrmBlank::PlaceNear(const QPoint& screenPoint)
{
    // The size including the expected frame is subtracted, so the frame's bottom right, not the
    // client area's, lands on the point.
    const QSize outer = size().grownBy(platform::ExpectedFrame(this));
    platform::PlaceAt(this, screenPoint - QPoint(outer.width(), outer.height()));
}

void TfrmBlank::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    platform::Guarded([&] {
        const int cw = event->size().width();
        // Czyść gets the larger half of odd widths: for 101 it is 51 wide, and Anuluj is 50 wide
        // at x = 51.
        btnClear->setGeometry(0, 0, cw - cw / 2, kButtonHeight);
        btnCancel->setGeometry(cw - cw / 2, 0, cw / 2, kButtonHeight);
    });
}

void TfrmBlank::PaintBox1MouseDown(int x, int y)
{
    // This guards against division by zero before SetTileSet and against clicks right of the grid,
    // which would otherwise wrap into the next row's cells.
    if (m_tileSize.x <= 0 || m_tileSize.y <= 0 || x < 0 || y < 0 || x >= PerRow * m_tileSize.x)
        return;
    // With 40 x 40 tiles, a click at (95, 50) is row 1, column 2, so cell 10 and letter 11. Empty
    // cells of the last row give a cell at or past m_count and are ignored.
    const int cell = y / m_tileSize.y * PerRow + x / m_tileSize.x;
    if (cell < 0 || cell >= m_count)
        return;
    m_letter = cell + 1;
    accept();
}

void TfrmBlank::btnClearClick()
{
    // The dialog still accepts, so the caller can tell "no letter" (0) from a cancel, which
    // rejects.
    m_letter = 0;
    accept();
}
