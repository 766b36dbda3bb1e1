#pragma once
// The progress window: a small borderless window with a text line and a
// progress bar, shown while a long job (building the dictionaries) runs on
// the window thread. The owner shows it centred over itself, feeds it every
// progress record of the job, and hides it afterwards; the window itself
// only shows what each record says:
//   start    text = title, bar maximum = value, position 0
//   step     text = title, position = value (kept within the bar)
//   end      position = maximum
//   message  nothing changes (the owner logs the title)
// and repaints at once after each record, since the job holds the event loop.
#include <QWidget>

#include "foundation/Logger.h"

class QLabel;
class QProgressBar;

class TfrmProgress : public QWidget {
    Q_OBJECT
public:
    explicit TfrmProgress(QWidget* parent = nullptr);

    void ShowProgress(const mn::ProgressInfo& info);
    // Shows the window centred over the owner's frame.
    void ShowCentredOver(const QWidget* owner);

    QLabel* Label1;
    QProgressBar* ProgressBar1;
};
