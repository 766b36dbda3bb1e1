#pragma once
// TfrmBlank ("Wybór blanka"): the small modal window in which the user picks
// the letter a blank tile plays. It shows the blank-as-letter pictures of the
// tile set, eight per row; a click on one accepts with that letter, "Czyść"
// accepts with no letter (the bare blank) and "Anuluj" rejects. Its size
// follows the tiles; the user cannot resize it.
//
// Use: SetTileSet before every showing (the tile size may have changed),
// PlaceNear the clicked point, exec(); on QDialog::Accepted read GetLetter.

#include "ui/Bitmap.h"

#include <QDialog>

class GTileSet;
class PaintBox;
class QFrame;
class QPushButton;

class TfrmBlank : public QDialog {
    Q_OBJECT
public:
    static constexpr int PerRow = 8;

    explicit TfrmBlank(QWidget* parent = nullptr);

    // Lays out and draws the letters: as many as the alphabet has
    // (`letters`), never more than the tile set's picture columns.
    void SetTileSet(const GTileSet* tiles, int letters);
    // The chosen letter code, 0 for none; read after an accepted showing.
    int GetLetter() const { return m_letter; }
    // Opens with the window's bottom right corner at a screen point, kept on
    // the screen's left and top.
    void PlaceNear(const QPoint& screenPoint);

    int LetterCount() const { return m_count; }
    const bmp::Bitmap& Picture() const { return m_picture; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PaintBox1MouseDown(int x, int y);
    void btnClearClick();

    QFrame* Panel1;
    PaintBox* PaintBox1;
    QFrame* Panel2;
    QPushButton* btnClear;
    QPushButton* btnCancel;

    const GTileSet* m_tiles = nullptr;
    bmp::Bitmap m_picture;
    int m_letter = 0;
    int m_count = 0;
    mn::point<int> m_tileSize{0, 0};
};
