/*
 * Shows a board bitmap in a widget and turns its mouse and focus events into signals. PaintBox
 * only draws the bitmap it is given and reports presses, moves, releases and lost presses, each
 * handler running its work inside platform::Guarded. PainterBox connects those signals to a
 * GPainter whose bitmap the box shows, and repaints and emits tilesChanged whenever the painter
 * reports a change.
 */
#include "ui/Paintbox.h"

#include "platform/Guard.h"
#include "ui/Gpainter.h"

#include <algorithm>

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

bmp::Color BoardColor(platform::WinColor color)
{
    const QColor c = platform::WinColorToQColor(color);
    // Alpha is dropped; only red, green and blue reach the board colour.
    return bmp::RGB(unsigned(c.red()), unsigned(c.green()), unsigned(c.blue()));
}

QWidget* Panel(QWidget* content)
{
    // The panel has no parent, so the caller owns it; zero margins let the content fill it.
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    return panel;
}

PaintBox::PaintBox(QWidget* parent) : QWidget(parent)
{
    // The box takes the keyboard when clicked, so that losing it can
    // end a drag that another window interrupted.
    setFocusPolicy(Qt::ClickFocus);
    // Qt does not clear the widget before painting, so paintEvent must cover every pixel, which
    // the fills below do.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintBox::SetBitmap(const bmp::Bitmap* bitmap)
{
    m_bitmap = bitmap;
    update();
}

void PaintBox::paintEvent(QPaintEvent*)
{
    platform::Guarded([&] {
        QPainter painter(this);
        if (m_bitmap)
            painter.drawImage(QPoint(0, 0), m_bitmap->Image());
        const int w = m_bitmap ? m_bitmap->Width() : 0;
        const int h = m_bitmap ? m_bitmap->Height() : 0;
        // What the bitmap does not cover takes the window's colour.
        const QColor back = palette().color(QPalette::Window);
        // Example: a 500 x 400 box over a 450 x 420 bitmap gets a 50-pixel strip on the right and
        // no strip below.
        if (width() > w)
            painter.fillRect(QRect(w, 0, width() - w, height()), back);
        // The bottom strip spans only the bitmap's width, since the right strip already covers the
        // rest.
        if (height() > h)
            painter.fillRect(QRect(0, h, std::min(w, width()), height() - h), back);
    });
}

void PaintBox::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // Every button is reported; PainterBox picks the ones it acts on.
    platform::Guarded([&] { Q_EMIT mousePressed(p.x(), p.y(), event->button()); });
}

void PaintBox::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    platform::Guarded([&] { Q_EMIT mouseMoved(p.x(), p.y()); });
}

void PaintBox::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    platform::Guarded([&] { Q_EMIT mouseReleased(p.x(), p.y(), event->button()); });
}

// Focus loss, hiding and window deactivation each emit pressLost after the base handler runs.
void PaintBox::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    platform::Guarded([&] { Q_EMIT pressLost(); });
}

void PaintBox::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    platform::Guarded([&] { Q_EMIT pressLost(); });
}

void PaintBox::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        platform::Guarded([&] { Q_EMIT pressLost(); });
}

// The box parents this object, so it is deleted with the box; the box shows the painter's bitmap
// by pointer, so what the painter draws appears on the next repaint.
PainterBox::PainterBox(PaintBox* box, GPainter* painter) : QObject(box), m_box(box), m_painter(painter)
{
    box->SetBitmap(&painter->GetBitmap());
    // Left and right presses reach MouseDown, the right one flagged; only a left release reaches
    // MouseUp.
    platform::Connect(box, &PaintBox::mousePressed, this, [this](int x, int y, Qt::MouseButton button) {
        if (button == Qt::LeftButton || button == Qt::RightButton)
            Show(m_painter->MouseDown(x, y, button == Qt::RightButton));
    });
    platform::Connect(box, &PaintBox::mouseMoved, this, [this](int x, int y) { Show(m_painter->MouseMove(x, y)); });
    platform::Connect(box, &PaintBox::mouseReleased, this, [this](int x, int y, Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            Show(m_painter->MouseUp(x, y));
    });
    // Any lost press cancels the drag.
    platform::Connect(box, &PaintBox::pressLost, this, [this] { Show(m_painter->CancelDrag()); });
}

void PainterBox::Show(bool changed)
{
    // Unchanged results trigger neither a repaint nor tilesChanged.
    if (!changed)
        return;
    m_box->update();
    Q_EMIT tilesChanged();
}
