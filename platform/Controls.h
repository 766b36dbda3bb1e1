#pragma once
// The controls the windows use that Qt lacks as such, each with the
// behaviour the windows rely on. Connect their signals with
// platform::Connect (Guard.h) so that a handler's exception is shown, not
// lost.
//
// SpinEdit      a spin box that is always given its range (Qt's default of
//               0..99 would silently clip a setting); Unlimited() for one
//               with no limits.
// RadioGroup    a captioned group of radio buttons in columns; ItemIndex()
//               is -1 while none is checked, SetItemIndex(-1) unchecks all.
//               itemIndexChanged fires for the user's clicks and for
//               SetItemIndex alike, once per change.
// GroupBox      a group box whose click on its own area (the caption, or the
//               frame between the controls) fires clicked(); SetCollapsed
//               shrinks it to its caption (CollapsedHeight pixels high) and
//               restores the height it had.
// LabeledEdit   an edit with its caption above it.
// Light         a round lamp in one colour (a shape used as a light).
// ColorPanel    a panel showing a stored window colour (Colors.h); it keeps
//               the stored value itself, so a system colour stays one.
// CheckBox      a check box whose click() fires when the user ticks it and
//               when code changes its state with setChecked, once per change
//               (handlers that must run however the state was set).
// KeyPreview    lets a window see key presses before its focused control:
//               the handler gets every key press aimed at the window or any
//               control in it, inside the guard; returning true swallows the
//               key.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStringList>
#include <QWidget>

#include <climits>
#include <functional>
#include <vector>

#include "platform/Colors.h"

class QAbstractButton;
class QButtonGroup;
class QGridLayout;
class QKeyEvent;
class QRadioButton;

namespace platform {

class SpinEdit : public QSpinBox {
    Q_OBJECT
public:
    SpinEdit(int minimum, int maximum, QWidget* parent = nullptr);
    static SpinEdit* Unlimited(QWidget* parent = nullptr) { return new SpinEdit(INT_MIN, INT_MAX, parent); }
};

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(const QString& caption, QWidget* parent = nullptr);

    // Replaces the items; none is checked afterwards.
    void SetItems(const QStringList& items);
    QStringList Items() const;
    int Count() const { return static_cast<int>(buttons_.size()); }
    // Items are laid out down the columns, as many rows as needed.
    void SetColumns(int columns);

    int ItemIndex() const;
    // An index outside the items checks none.
    void SetItemIndex(int index);

    QRadioButton* Button(int index) const { return buttons_.at(static_cast<size_t>(index)); }

Q_SIGNALS:
    void itemIndexChanged(int index);

private:
    void Relayout();
    void ButtonToggled(QAbstractButton* button, bool checked);

    QGridLayout* grid_;
    QButtonGroup* group_;
    std::vector<QRadioButton*> buttons_;
    int columns_ = 1;
    int index_ = -1;
};

class GroupBox : public QGroupBox {
    Q_OBJECT
public:
    static constexpr int CollapsedHeight = 15;

    explicit GroupBox(const QString& caption, QWidget* parent = nullptr);

    bool IsCollapsed() const { return collapsed_; }
    // Collapsing remembers the height and shrinks to the caption; expanding
    // gives the remembered height back. Returns the change of height.
    int SetCollapsed(bool collapsed);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool collapsed_ = false;
    bool pressed_ = false;
    int expanded_height_ = 0;
};

class LabeledEdit : public QWidget {
    Q_OBJECT
public:
    explicit LabeledEdit(const QString& caption, QWidget* parent = nullptr);

    QString text() const { return edit_->text(); }
    void setText(const QString& text) { edit_->setText(text); }
    QLineEdit* Edit() const { return edit_; }
    QLabel* Label() const { return label_; }

Q_SIGNALS:
    void textChanged(const QString& text);

private:
    QLabel* label_;
    QLineEdit* edit_;
};

class Light : public QWidget {
    Q_OBJECT
public:
    explicit Light(QColor color = Qt::gray, QWidget* parent = nullptr);

    QColor Color() const { return color_; }
    void SetColor(const QColor& color);
    QSize sizeHint() const override { return QSize(20, 20); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};

class ColorPanel : public QWidget {
    Q_OBJECT
public:
    explicit ColorPanel(WinColor color = clBtnFace, QWidget* parent = nullptr);

    WinColor Color() const { return color_; }
    void SetColor(WinColor color);

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    WinColor color_;
};

class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(const QString& caption, QWidget* parent = nullptr);

Q_SIGNALS:
    void click(bool checked);
};

class KeyPreview : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool(QKeyEvent& event)>;

    // Watches the window's key presses until the window is destroyed.
    KeyPreview(QWidget* window, Handler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    Handler handler_;
};

} // namespace platform
