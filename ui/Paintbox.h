#pragma once
// PaintBox: a widget that shows a bmp::Bitmap it does not own, without a
// copy, and reports the mouse in the bitmap's pixels.
//
// PainterBox binds a paint box to a GPainter: presses, moves and releases go
// to the painter's mouse protocol and the box is shown again when the
// painter's picture changed. A held tile goes back when the box loses the
// mouse or the keyboard (another window, a message box, hiding).

#include <functional>

#include <QWidget>

#include "platform/Colors.h"
#include "ui/Bitmap.h"

class GPainter;

// A window colour (system colours resolved) as a board bitmap colour.
bmp::Color BoardColor(platform::WinColor color);

// A plain panel holding one widget edge to edge.
QWidget* Panel(QWidget* content);

class PaintBox : public QWidget {
    Q_OBJECT
public:
    explicit PaintBox(QWidget* parent = nullptr);

    // The bitmap shown from now on (null shows nothing); it must outlive
    // its showing. The widget repaints itself.
    void SetBitmap(const bmp::Bitmap* bitmap);
    const bmp::Bitmap* GetBitmap() const { return m_bitmap; }

Q_SIGNALS:
    void mousePressed(int x, int y, Qt::MouseButton button);
    void mouseMoved(int x, int y);
    void mouseReleased(int x, int y, Qt::MouseButton button);
    // The box lost the mouse or the keyboard while it may hold a press.
    void pressLost();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    const bmp::Bitmap* m_bitmap = nullptr;
};

class PainterBox : public QObject {
    Q_OBJECT
public:
    // Shows the painter's bitmap in the box and drives its mouse protocol.
    PainterBox(PaintBox* box, GPainter* painter);

Q_SIGNALS:
    // The tiles picture may have changed through the mouse.
    void tilesChanged();

private:
    void Show(bool changed);

    PaintBox* m_box;
    GPainter* m_painter;
};
