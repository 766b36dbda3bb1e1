/*
 * Shows the statistics report read-only and opens the game whose record id the user selects.
 * SetObjects supplies the user objects and games explorer that opening needs, and SetReportText
 * fills the memo. An event filter on the memo and its viewport does two things. It hands key
 * presses to txtSummaryKeyDown before the memo sees them. It queues double clicks so they run
 * after the memo's own word selection. Both paths end in OpenSelectedGame.
 */
#include "ui/Formreport.h"

#include "ui/Gameslist.h"
#include "ui/Userobjs.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/Controls.h"
#include "platform/Fonts.h"
#include "platform/Guard.h"
#include "platform/Messages.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

// Starts null; nothing in this file assigns it.
TfrmReport* frmReport = nullptr;

TfrmReport::TfrmReport(QWidget* parent) : QWidget(parent, Qt::Window), txtSummary(new QPlainTextEdit(this))
{
    setWindowTitle(QStringLiteral("Raport"));
    resize(720, 600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(txtSummary);
    txtSummary->setFont(platform::FixedFont(10));
    txtSummary->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtSummary->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtSummary->setReadOnly(true);
    txtSummary->clear();
    // The memo's keys come before its own handling.
    txtSummary->installEventFilter(this);
    txtSummary->viewport()->installEventFilter(this);
}

bool TfrmReport::eventFilter(QObject* watched, QEvent* event)
{
    // The memo selects the word under the mouse first; the game opens after.
    if (watched == txtSummary->viewport() && event->type() == QEvent::MouseButtonDblClick)
        platform::Queue(this, [this] { txtSummaryDblClick(); });
    if (watched == txtSummary && event->type() == QEvent::KeyPress) {
        bool handled = false;
        // Returning true consumes the key, so the memo never gets B, O, F5 or F6; any other key is
        // passed on.
        platform::Guarded([&] { handled = txtSummaryKeyDown(static_cast<QKeyEvent*>(event)->key()); });
        return handled;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmReport::txtSummaryDblClick()
{
    OpenSelectedGame();
}

void TfrmReport::SetObjects(UserObjects* objects, gm::Explorer* explorer)
{
    objects_ = objects;
    explorer_ = explorer;
}

void TfrmReport::SetReportText(const std::string& text)
{
    QString shown = platform::FromCp1250(text);
    // Each CR LF pair becomes one line break, so every report line is one line of the memo.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtSummary->setPlainText(shown);
}

bool TfrmReport::txtSummaryKeyDown(int key)
{
    QFont font = txtSummary->font();
    switch (key) {
    case Qt::Key_B:
        font.setBold(!font.bold());
        break;
    case Qt::Key_O:
        OpenSelectedGame();
        return true;
    case Qt::Key_F5:
        // F5 stops at MinFontSize, so at 1 point it stays at 1; F6 has no upper limit.
        font.setPointSize(std::max(MinFontSize, font.pointSize() - 1));
        break;
    case Qt::Key_F6:
        font.setPointSize(font.pointSize() + 1);
        break;
    default:
        return false;
    }
    txtSummary->setFont(font);
    return true;
}

void TfrmReport::OpenSelectedGame()
{
    if (objects_ == nullptr || explorer_ == nullptr)
        return;
    // Opening a game needs the rules loaded; without them the user gets a warning and nothing
    // opens.
    if (!RulesLoaded(objects_)) {
        platform::Ask(platform::BoxKind::Warning, QString::fromUtf8(LoadFilesFirst), {platform::Answer::Ok});
        return;
    }
    // The selection, trimmed of spaces, must be the id alone; a result of 0 is taken as no game
    // and ignored.
    const int pid = platform::StrToInt(txtSummary->textCursor().selectedText().trimmed());
    if (pid == 0)
        return;
    OpenStoredGame(*objects_, *explorer_, pid);
}
