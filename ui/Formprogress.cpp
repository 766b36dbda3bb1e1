/*
 * Drives the progress window's label and bar from the job's progress records. The constructor
 * builds a fixed 320 by 70 borderless window with an empty label above a bar that shows no text.
 * ShowProgress turns each record's phase into the bar's range and position and repaints at once.
 * ShowCentredOver places and raises the window before records start coming.
 */
#include "ui/Formprogress.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

#include "platform/Fonts.h"
#include "platform/Placement.h"
#include "platform/Text.h"

namespace {

// Saturates a 32-bit unsigned count to the bar's int range, so 3000000000 becomes INT_MAX
// (2147483647) rather than wrapping to a negative value.
int BarValue(std::uint32_t value)
{
    return static_cast<int>(std::min<std::uint32_t>(value, INT_MAX));
}

} // namespace

TfrmProgress::TfrmProgress(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , Label1(new QLabel(QStringLiteral("Proszę czekać ...."), this))
    , ProgressBar1(new QProgressBar(this))
{
    setFont(platform::SansFont());
    setFixedSize(320, 70);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    Label1->setAlignment(Qt::AlignCenter);
    ProgressBar1->setTextVisible(false);
    column->addWidget(Label1);
    column->addWidget(ProgressBar1);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("TfrmProgress { border: 1px solid palette(dark); }"));
    Label1->clear();
}

void TfrmProgress::ShowProgress(const mn::ProgressInfo& info)
{
    switch (info.phase) {
    case mn::progStart:
        Label1->setText(platform::FromCp1250(std::string_view(info.titlebuf)));
        ProgressBar1->setRange(0, BarValue(info.value));
        ProgressBar1->setValue(0);
        break;
    case mn::progStep:
        Label1->setText(platform::FromCp1250(std::string_view(info.titlebuf)));
        // A step past the maximum set at start is held to it: with a range of 0..50, a value of 80
        // shows 50.
        ProgressBar1->setValue(std::clamp(BarValue(info.value), ProgressBar1->minimum(), ProgressBar1->maximum()));
        break;
    case mn::progEnd:
        ProgressBar1->setValue(ProgressBar1->maximum());
        break;
    default:
        break;
    }
    repaint();
}

void TfrmProgress::ShowCentredOver(const QWidget* owner)
{
    platform::PlaceCentredOver(this, owner);
    show();
    raise();
}
