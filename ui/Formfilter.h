#pragma once
// The filter window: the criteria by which the games browser narrows its
// list - the user's logins, the opponents' logins, a start time, an end time
// and a period before now. Each criterion is a check box that switches it on
// and an edit box for its value (enabled while the box is ticked). The
// browser shows it modally, reads whether the settings changed, builds a
// gm::Filter from it and asks whether any criterion is on.
//
// OK keeps the settings and tells whether any differs from the last kept
// ones; every other way of closing puts the last kept settings back.
#include "repository/Gamefilter.h"

#include <QDialog>
#include <QString>

#include <cstdint>

#include "ui/Propertymap.h"

class QLineEdit;
class QPushButton;

namespace platform {
class CheckBox;
class Settings;
}

class TfrmFilter : public QDialog {
public:
    explicit TfrmFilter(QWidget* parent = nullptr);

    platform::CheckBox* cbxPlrLogins;
    QLineEdit* txtPlrLogins;
    platform::CheckBox* cbxOppLogins;
    QLineEdit* txtOppLogins;
    platform::CheckBox* cbxTimeFrom;
    QLineEdit* txtTimeFrom;
    platform::CheckBox* cbxTimeTo;
    QLineEdit* txtTimeTo;
    platform::CheckBox* cbxTimeLast;
    QLineEdit* txtTimeLast;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    // Section [Filter]: each control from its key, then a snapshot.
    void LoadSettings(const platform::Settings& settings);
    void SaveSettings(platform::Settings& settings) const;

    // Any criterion is switched on.
    bool IsActive() const;
    // The settings differed from the kept ones when OK was last pressed.
    bool Changed() const { return changed_; }
    // The filter of the ticked criteria; "Zły format czasu: " + the text for
    // a time or period that cannot be read. The clock is read by `now`
    // (seconds since 1970 UTC) unless it is given.
    void GetFilter(gm::Filter& filter) const;
    void GetFilter(gm::Filter& filter, int64_t now) const;

    // "year-month-day hour:minute:second" in Polish time -> seconds since
    // 1970 UTC. A date that does not exist is refused.
    static int64_t ParseTime(const QString& text);
    // "days hours:minutes:seconds" -> seconds.
    static int64_t ParsePeriod(const QString& text);

    void btnOkClick();
    void btnCancelClick();

    void accept() override;
    void reject() override;

private:
    PropertyMap props_;
    OptionTable options_;
    bool changed_ = false;
};

extern TfrmFilter* frmFilter;
