#pragma once
// The report window: the statistics report text in a read-only memo in a
// fixed-pitch font. Keys on the memo: B switches bold, F5 and F6 make the
// font a point smaller or larger (never below 1 point), O and a double click
// open the game whose record id is selected in the text.
#include "repository/Gamesrep.h"

#include <QString>
#include <QWidget>

class QPlainTextEdit;
class UserObjects;

class TfrmReport : public QWidget {
public:
    explicit TfrmReport(QWidget* parent = nullptr);

    QPlainTextEdit* txtSummary;

    void SetObjects(UserObjects* objects, gm::Explorer* explorer);
    // The report text, code page 1250 with CR LF line ends.
    void SetReportText(const std::string& text);

    // The key handling of the memo; true when the key was one of its keys.
    bool txtSummaryKeyDown(int key);
    // Opens the game whose record id is the selected text.
    void OpenSelectedGame();

    void txtSummaryDblClick();

    static constexpr int MinFontSize = 1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    UserObjects* objects_ = nullptr;
    gm::Explorer* explorer_ = nullptr;
};

extern TfrmReport* frmReport;
