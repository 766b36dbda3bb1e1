/*
 * Checks the blank-letter window: how many letters it offers and how it lays them out eight to a
 * row, how a click on a tile picks its letter, and what Cancel and Clear do. It also checks that
 * the two buttons split the width and where PlaceNear puts the window. Each case builds a fresh
 * BlankFixture, gives the form a GTileSet, and then reads the form's picture, its PaintBox child
 * and its buttons. Letters are numbered from 1, and 0 means no letter was chosen.
 */
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "ui/Formblank.h"
#include "ui/Paintbox.h"

#include "UiTest.h"

#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// A tiles image of `columns` pictures per row, 20 px each.
GTileSet MakeTiles(int columns)
{
    // Each 20-px block gets a colour set by its block position, so pictures in different places
    // differ at a sample pixel such as (5, 5).
    bmp::Bitmap image(5 * 20, columns * 20);
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            image.Pixel(x, y) = bmp::RGB(unsigned(y / 20 * 50), unsigned(x / 20 * 7), 90);
    // The tile set is built from the bitmap alone, with no file loaded.
    GTileSet tiles;
    tiles.SetImage(image);
    return tiles;
}

struct BlankFixture {
    // Taking the shared application before the form member is built makes sure a QApplication
    // exists when TfrmBlank is constructed.
    QApplication& app = uitest::App();
    TfrmBlank form;

    PaintBox* Box() { return form.findChild<PaintBox*>(); }
    // Buttons are found by their visible UTF-8 text, because the form exposes no button members;
    // nullptr means no button has that text.
    QPushButton* Button(const char* utf8)
    {
        for (QPushButton* b : form.findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8(utf8))
                return b;
        return nullptr;
    }
    // Clicks the centre of cell i in an eight-column grid of w by h cells; for example i = 28 with
    // 30 by 26 cells gives x = 4*30+15 = 135 and y = 3*26+13 = 91.
    void ClickTile(int i, int w, int h)
    {
        QTest::mouseClick(Box(), Qt::LeftButton, Qt::NoModifier, QPoint(i % 8 * w + w / 2, i / 8 * h + h / 2));
    }
};

} // namespace

TEST(TfrmBlankTest, OffersTheAlphabetsLettersEightPerRow)
{
    // Each case gives the image's columns, the letters asked for, the count expected on show and
    // the rows; in this data the count shown is the smaller of letters and columns (26 columns
    // with 32 letters shows 26), and rows round up, so 33 letters need 5 rows.
    struct Case {
        int columns, letters, shown, rows;
    } cases[] = {{32, 32, 32, 4}, {33, 33, 33, 5}, {40, 32, 32, 4}, {26, 32, 26, 4}, {30, 26, 26, 4}};
    for (const Case& c : cases) {
        BlankFixture f;
        GTileSet tiles = MakeTiles(c.columns);
        f.form.SetTileSet(&tiles, c.letters);
        EXPECT_EQ(f.form.LetterCount(), c.shown);
        // The picture is always eight cells wide, even when fewer than eight letters sit in the
        // last row.
        EXPECT_EQ(f.form.Picture().Width(), 8 * 20);
        EXPECT_EQ(f.form.Picture().Height(), c.rows * 20);
        EXPECT_EQ(f.Box()->size(), QSize(8 * 20, c.rows * 20));
        EXPECT_EQ(f.form.width(), 8 * 20);
        EXPECT_EQ(f.form.height(), c.rows * 20 + 28);  // the buttons panel
        // The last letter's picture is the blank playing it; the next place is empty.
        const int last = c.shown - 1;
        // Letter index i is drawn with the tile for letter i+1, so the last cell must match the
        // tile for letter `shown` at the same sample pixel.
        EXPECT_EQ(f.form.Picture().Pixel(last % 8 * 20 + 5, last / 8 * 20 + 5),
            tiles.GetTile(GTileSet::TileIndex(c.shown, false)).Pixel(5, 5));
    }
}

TEST(TfrmBlankTest, ClickingATileChoosesItsLetter)
{
    BlankFixture f;
    GTileSet tiles;
    tiles.Load(uitest::BuiltTilesImage());
    tiles.SetSmooth(true);
    // A smooth resize to 30 by 26 px checks that cell size, not just the image, drives the grid
    // that ClickTile aims at.
    tiles.Resize(30, 26);
    f.form.SetTileSet(&tiles, 29);
    f.form.show();
    for (int i : {0, 7, 8, 28}) {
        // The dialog closes on every accepted click, so it is reopened before each one.
        f.form.open();
        f.ClickTile(i, 30, 26);
        EXPECT_EQ(f.form.result(), QDialog::Accepted);
        // Index 28 is the last of the 29 letters, on row 3, column 4, and yields letter 29.
        EXPECT_EQ(f.form.GetLetter(), i + 1);
        EXPECT_FALSE(f.form.isVisible());
    }
    // After a resize and a second SetTileSet, the window takes the new 40-px width.
    tiles.Resize(40, 40);
    f.form.SetTileSet(&tiles, 32);
    f.form.show();
    EXPECT_EQ(f.form.width(), 8 * 40);
    uitest::SavePng(f.form.grab().toImage(), "blank_window");
}

TEST(TfrmBlankTest, AClickPastTheLastTileKeepsTheWindowOpen)
{
    BlankFixture f;
    GTileSet tiles = MakeTiles(32);
    // 26 letters fill three rows of eight and leave two, so cells 26 to 31 of the last row hold no
    // letter.
    f.form.SetTileSet(&tiles, 26);  // the last row holds two letters
    f.form.open();
    f.ClickTile(26, 20, 20);
    f.ClickTile(31, 20, 20);
    EXPECT_TRUE(f.form.isVisible());
    // Rejecting at the end closes the dialog the test left open.
    f.form.reject();
}

TEST(TfrmBlankTest, ClearAcceptsWithNoLetterAndCancelKeepsTheLastChoice)
{
    BlankFixture f;
    GTileSet tiles = MakeTiles(32);
    f.form.SetTileSet(&tiles, 32);
    f.form.open();
    // Cell 4 is letter 5, and it becomes the stored choice.
    f.ClickTile(4, 20, 20);
    ASSERT_EQ(f.form.GetLetter(), 5);

    f.form.open();
    QTest::mouseClick(f.Button("Anuluj"), Qt::LeftButton);
    EXPECT_EQ(f.form.result(), QDialog::Rejected);
    // Cancel rejects and leaves the previous choice in place.
    EXPECT_EQ(f.form.GetLetter(), 5);

    f.form.open();
    QTest::mouseClick(f.Button("Czyść"), Qt::LeftButton);
    EXPECT_EQ(f.form.result(), QDialog::Accepted);
    // Clear accepts but sets the letter to 0.
    EXPECT_EQ(f.form.GetLetter(), 0);
}

TEST(TfrmBlankTest, ButtonsShareTheWidthAndTheWindowOpensLeftAboveThePoint)
{
    BlankFixture f;
    GTileSet tiles = MakeTiles(32);
    // With 41-px tiles the width 8*41 = 328 splits 164 and 164; cw - cw/2 gives the right button
    // the extra pixel when the width is odd.
    tiles.Resize(41, 41);
    f.form.SetTileSet(&tiles, 32);
    f.form.show();
    const int cw = f.form.width();
    EXPECT_EQ(f.Button("Anuluj")->width(), cw / 2);
    EXPECT_EQ(f.Button("Czyść")->width(), cw - cw / 2);
    const QRect area = f.form.screen()->availableGeometry();
    const QPoint inside = area.topLeft() + QPoint(area.width() - 20, area.height() - 20);
    // PlaceNear puts the frame's bottom-right corner just up and left of the point, so right()+1
    // and bottom()+1 equal the point.
    f.form.PlaceNear(inside);
    EXPECT_EQ(f.form.frameGeometry().right() + 1, inside.x());
    EXPECT_EQ(f.form.frameGeometry().bottom() + 1, inside.y());
    f.form.PlaceNear(area.topLeft() + QPoint(10, 10));
    // Near the top-left corner there is no room above or left, so the window is pushed to the
    // top-left of the available area.
    EXPECT_EQ(f.form.pos(), area.topLeft());
    // A point past the screen's edge still leaves the window wholly on it.
    f.form.PlaceNear(area.bottomRight() + QPoint(300, 300));
    EXPECT_TRUE(area.contains(f.form.frameGeometry()));
}
