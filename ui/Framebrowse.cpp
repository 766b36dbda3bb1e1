/*
 * Places the browse row's four controls by hand: label, editable path box, "..." button and load
 * box. They are placed again on every resize, and the path box's recently used list is read from
 * and written to the settings through ComboBoxMRUList. Filter strings of "description|pattern"
 * pairs are turned into Qt file-dialog filters. BtnBrowser and GroupBoxer are tables searched one
 * entry at a time, and both throw platform::Error for a widget never added. GroupBoxer also shifts
 * the widgets below a box that collapses or expands. Hints live in two dynamic properties and
 * reach the tool tip only while the show switch is on.
 */
#include "ui/Framebrowse.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVariant>

#include "platform/Controls.h"
#include "platform/Error.h"
#include "platform/Settings.h"
#include "ui/Mvclutils.h"

namespace {

// Frame geometry: label, path box, "..." button, load box in one row.
const int LabelWidth = 68;
// These are the widths of the fixed-size controls; LayOut gives whatever is left of the row to the
// path box.
const int ButtonWidth = 25;
const int LoadBoxWidth = 18;
const int Gap = 4;
const int RowHeight = 23;

// The dynamic property that keeps a control's hint text.
const char* const HintProperty = "lexoranHint";
// The switch is kept apart from the hint text, so turning hints off and on again brings back the
// same text.
const char* const ShowHintProperty = "lexoranShowHint";

} // namespace

// Each filter alternates a description and a pattern; FileDialogFilter turns it into the form Qt
// takes.
const char* const TextFilter = "Pliki tekstowe|*.txt|Wszystkie pliki|*.*";
const char* const DictFilter = "Słowniki|*.dic|Wszystkie pliki|*.*";
const char* const BitmapFilter = "Bitmapy|*.bmp|Wszystkie pliki|*.*";

TfraBrowse::TfraBrowse(QWidget* parent)
    : QFrame(parent),
      lblObject(new QLabel(this)),
      cmbPath(new QComboBox(this)),
      btnBrowse(new QPushButton(QStringLiteral("..."), this)),
      cbxLoad(new platform::CheckBox(QString(), this))
{
    lblObject->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cmbPath->setEditable(true);
    // Enter in the path box starts a command of the window; it never adds
    // the text as an item (the recently used list decides what is kept).
    cmbPath->setInsertPolicy(QComboBox::NoInsert);
    cmbPath->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbPath->setMinimumContentsLength(8);
    // The recently used list works directly on cmbPath and keeps at most MRULimit paths.
    mru_ = std::make_unique<ComboBoxMRUList>(cmbPath, MRULimit);
    // The initial size gives LayOut a row to place the controls in before the owner sizes the
    // frame.
    resize(300, RowHeight + 2);
    LayOut();
}

TfraBrowse::~TfraBrowse() = default;

QString TfraBrowse::Path() const
{
    return cmbPath->currentText();
}

void TfraBrowse::SetPath(const QString& path)
{
    cmbPath->setEditText(path);
}

void TfraBrowse::LoadMRU(platform::Settings& settings, const char* section, const char* key)
{
    // An empty list leaves the text that the settings bindings gave the box.
    const QString text = cmbPath->currentText();
    // Load may replace the box's items and its edit text. The text read above is put back only
    // when no path was loaded.
    mru_->Load(settings, QString::fromUtf8(section), QString::fromUtf8(key));
    if (cmbPath->count() == 0)
        cmbPath->setEditText(text);
}

void TfraBrowse::SaveMRU(platform::Settings& settings, const char* section, const char* key)
{
    mru_->Save(settings, QString::fromUtf8(section), QString::fromUtf8(key));
}

void TfraBrowse::CommitMRU()
{
    mru_->Add();
}

void TfraBrowse::resizeEvent(QResizeEvent* event)
{
    // The geometry is set by hand rather than by a Qt layout, so it must be placed again after
    // every resize.
    QFrame::resizeEvent(event);
    LayOut();
    FrameResize();
}

void TfraBrowse::FrameResize()
{
    // A resized box would otherwise show its whole text selected.
    if (!cmbPath->hasFocus() && cmbPath->lineEdit() != nullptr)
        cmbPath->lineEdit()->deselect();
}

void TfraBrowse::LayOut()
{
    // Example: a 300×25 frame gives y = 1. The load box starts at 282 and the button at 253. The
    // label spans 0 to 68, and the path box starts at 72 with a width of 249 - 72 = 177.
    const int y = (height() - RowHeight) / 2;
    int right = width();
    cbxLoad->setGeometry(right - LoadBoxWidth, y, LoadBoxWidth, RowHeight);
    right -= LoadBoxWidth + Gap;
    btnBrowse->setGeometry(right - ButtonWidth, y, ButtonWidth, RowHeight);
    right -= ButtonWidth + Gap;
    lblObject->setGeometry(0, y, LabelWidth, RowHeight);
    const int left = LabelWidth + Gap;
    // However narrow the frame, the path box is at least 20 pixels wide.
    cmbPath->setGeometry(left, y, std::max(right - left, 20), RowHeight);
}

QString FileDialogFilter(const char* filter)
{
    // Example: "Bitmapy|*.bmp|Wszystkie pliki|*.*" gives "Bitmapy (*.bmp *.BMP);;Wszystkie pliki
    // (*)". The i + 1 check drops a last description that has no pattern after it.
    const QStringList parts = QString::fromUtf8(filter).split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        // Several patterns in one entry are split on ";", trimmed, and empty ones skipped. The
        // upper-case copy is added only when it differs, so "*.BMP" is not listed twice.
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString p = pattern.trimmed();
            if (p == QLatin1String("*.*") || p == QLatin1String("*")) {
                patterns << QStringLiteral("*");
                continue;
            }
            patterns << p;
            if (p.toUpper() != p)
                patterns << p.toUpper();
        }
        entries << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

void BtnBrowser::Add(QPushButton* button, QWidget* control, const QString& filter)
{
    // Duplicates are not checked; Find returns the first entry added for a button.
    items_.push_back({button, control, filter});
}

const BtnBrowser::BrowseStr& BtnBrowser::Find(QPushButton* button) const
{
    for (const BrowseStr& item : items_)
        if (item.button == button)
            return item;
    // A button that was never added throws; IndexOf does the same for an unknown control.
    throw platform::Error("Critical Error");
}

QWidget* BtnBrowser::GetControl(QPushButton* button) const
{
    return Find(button).control;
}

QString BtnBrowser::GetFilter(QPushButton* button) const
{
    return Find(button).filter;
}

void GroupBoxer::Add(QWidget* control)
{
    // The height at Add is taken as the expanded height, so controls must be added while expanded.
    // They must also be added top to bottom, because Toggle moves only the entries after the box.
    items_.push_back({control, control->height(), false});
}

int GroupBoxer::IndexOf(QWidget* control) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].control == control)
            return static_cast<int>(i);
    throw platform::Error("Critical Error");
}

int GroupBoxer::Toggle(QWidget* box)
{
    const int index = IndexOf(box);
    ControlState& state = items_[index];
    // Example: a box expanded at 120 gives a change of 15 - 120 = -105 when it collapses. It
    // shrinks by 105, and every later entry moves up by 105; expanding it again gives +105.
    const int change = state.collapsed ? state.expandedHeight - CollapsedHeight
                                       : CollapsedHeight - state.expandedHeight;
    state.collapsed = !state.collapsed;
    // The hint says how to expand the box: it shows only while collapsed.
    SetShowHint(box, state.collapsed);
    box->resize(box->width(), box->height() + change);
    for (size_t i = index + 1; i < items_.size(); ++i) {
        QWidget* below = items_[i].control;
        below->move(below->x(), below->y() + change);
    }
    return change;
}

void GroupBoxer::Resized(QWidget* box, int height)
{
    ControlState& state = items_[IndexOf(box)];
    // A box resized to exactly the collapsed height keeps its stored expanded height, so a later
    // Toggle expands it back to that height.
    if (height == CollapsedHeight) {
        state.collapsed = true;
        return;
    }
    state.collapsed = false;
    state.expandedHeight = height;
}

void SetHint(QWidget* control, const QString& hint)
{
    // The text is stored first and the current switch applied again, so the tool tip updates at
    // once when hints are showing.
    control->setProperty(HintProperty, hint);
    SetShowHint(control, ShowsHint(control));
}

void SetShowHint(QWidget* control, bool show)
{
    control->setProperty(ShowHintProperty, show);
    control->setToolTip(show ? control->property(HintProperty).toString() : QString());
}

bool ShowsHint(QWidget* control)
{
    const QVariant show = control->property(ShowHintProperty);
    // A control whose switch was never set counts as showing its hint.
    return !show.isValid() || show.toBool();
}
