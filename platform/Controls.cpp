/*
 * Implements small widgets on top of Qt controls. RadioGroup keeps each button's group id equal to
 * its position in buttons_. Its index_ changes only in ButtonToggled or in the clearing branch of
 * SetItemIndex. Paint handlers and the key handler run inside Guarded (Guard.h). KeyPreview sees
 * every key press in the application through one event filter.
 */
#include "platform/Controls.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/Guard.h"

namespace platform {

SpinEdit::SpinEdit(int minimum, int maximum, QWidget* parent)
    : QSpinBox(parent)
{
    setRange(minimum, maximum);
}

RadioGroup::RadioGroup(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent)
    , grid_(new QGridLayout(this))
    , group_(new QButtonGroup(this))
{
    connect(group_, &QButtonGroup::buttonToggled, this, &RadioGroup::ButtonToggled);
}

void RadioGroup::SetItems(const QStringList& items)
{
    // Clears the selection while the old buttons still exist, emitting -1 only if something was
    // selected.
    SetItemIndex(-1);
    for (QRadioButton* b : buttons_)
        delete b;
    buttons_.clear();
    for (const QString& text : items) {
        auto* b = new QRadioButton(text, this);
        // The id is the button's index, which ButtonToggled reports as the item index.
        group_->addButton(b, static_cast<int>(buttons_.size()));
        buttons_.push_back(b);
    }
    Relayout();
}

QStringList RadioGroup::Items() const
{
    QStringList items;
    for (const QRadioButton* b : buttons_)
        items << b->text();
    return items;
}

void RadioGroup::SetColumns(int columns)
{
    // At least one column, so Relayout never divides by zero.
    columns_ = std::max(1, columns);
    Relayout();
}

void RadioGroup::Relayout()
{
    for (QRadioButton* b : buttons_)
        grid_->removeWidget(b);
    const int count = Count();
    // Fills column by column: 5 items in 2 columns give 3 rows, with items 0 to 2 in column 0 and
    // items 3 and 4 in column 1.
    const int rows = (count + columns_ - 1) / columns_;
    for (int i = 0; i < count; ++i)
        grid_->addWidget(buttons_[static_cast<size_t>(i)], i % std::max(rows, 1), i / std::max(rows, 1));
}

int RadioGroup::ItemIndex() const
{
    return index_;
}

void RadioGroup::SetItemIndex(int index)
{
    if (index >= 0 && index < Count()) {
        // No emit here: checking fires buttonToggled, and ButtonToggled updates index_ and emits.
        buttons_[static_cast<size_t>(index)]->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked: let go of that for a moment.
    group_->setExclusive(false);
    // Each uncheck fires buttonToggled with false, which ButtonToggled ignores.
    for (QRadioButton* b : buttons_)
        b->setChecked(false);
    group_->setExclusive(true);
    if (index_ != -1) {
        index_ = -1;
        Q_EMIT itemIndexChanged(-1);
    }
}

void RadioGroup::ButtonToggled(QAbstractButton* button, bool checked)
{
    if (!checked)
        return;
    const int index = group_->id(button);
    if (index != index_) {
        index_ = index;
        Q_EMIT itemIndexChanged(index);
    }
}

GroupBox::GroupBox(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent)
{
}

int GroupBox::SetCollapsed(bool collapsed)
{
    // Returns the change in height, or 0 when the box is already in that state. Collapsing
    // remembers the current height so it can be restored later.
    if (collapsed == collapsed_)
        return 0;
    const int before = height();
    if (collapsed) {
        expanded_height_ = before;
        setFixedHeight(CollapsedHeight);
    } else {
        // Lifts the fixed height set on collapse before restoring the remembered one.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        resize(width(), expanded_height_);
    }
    collapsed_ = collapsed;
    return height() - before;
}

void GroupBox::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    // Qt's group box ignores presses unless it is checkable; the release
    // comes here only when the press was accepted.
    if (isCheckable())
        QGroupBox::mousePressEvent(event);
    event->setAccepted(pressed_);
}

void GroupBox::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs a left press and a left release inside the box, wherever the pointer went in
    // between.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (isCheckable())
        QGroupBox::mouseReleaseEvent(event);
    if (click)
        Q_EMIT clicked();
}

LabeledEdit::LabeledEdit(const QString& caption, QWidget* parent)
    : QWidget(parent)
    , label_(new QLabel(caption, this))
    , edit_(new QLineEdit(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(label_);
    column->addWidget(edit_);
    // The label's mnemonic moves focus to the edit.
    label_->setBuddy(edit_);
    // Signal to signal: the edit's text changes go out as this widget's own textChanged.
    connect(edit_, &QLineEdit::textChanged, this, &LabeledEdit::textChanged);
}

Light::Light(QColor color, QWidget* parent)
    : QWidget(parent)
    , color_(color)
{
}

void Light::SetColor(const QColor& color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
}

void Light::paintEvent(QPaintEvent*)
{
    Guarded([&] {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(color_);
        // Two pixels under the short side keeps the 1-pixel outline inside the widget. A 20 by 14
        // widget gives side 12 at (4, 1).
        const int side = std::min(width(), height()) - 2;
        p.drawEllipse(QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side));
    });
}

ColorPanel::ColorPanel(WinColor color, QWidget* parent)
    : QWidget(parent)
    , color_(color)
{
}

void ColorPanel::SetColor(WinColor color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
}

void ColorPanel::paintEvent(QPaintEvent*)
{
    Guarded([&] {
        QPainter p(this);
        // Resolved at every paint, so a system colour follows the current palette.
        p.fillRect(rect(), WinColorToQColor(color_));
        p.setPen(palette().color(QPalette::Dark));
        // Shrunk by one pixel so the right and bottom edges of the outline fall inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    });
}

void ColorPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QWidget::mouseReleaseEvent(event);
}

CheckBox::CheckBox(const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent)
{
    connect(this, &QCheckBox::toggled, this, &CheckBox::click);
}

KeyPreview::KeyPreview(QWidget* window, Handler handler)
    : QObject(window)
    , window_(window)
    , handler_(std::move(handler))
{
    // Installed application-wide, so presses reach the filter before any widget; the filter is
    // parented to window and is deleted with it.
    qApp->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* target = static_cast<QWidget*>(watched);
    // A key goes first to the focused control, then up its parents when
    // ignored: the window sees it once, on its first delivery.
    QWidget* first = QApplication::focusWidget();
    if (first == nullptr)
        first = QApplication::activeWindow();
    // Later deliveries to parents, and keys meant for other windows, pass through untouched.
    if (target != first || (target != window_ && !window_->isAncestorOf(target)))
        return false;
    bool swallowed = false;
    // If the handler throws, swallowed stays false and the key goes on to its target.
    Guarded([&] { swallowed = handler_(*static_cast<QKeyEvent*>(event)); });
    return swallowed;
}

} // namespace platform
