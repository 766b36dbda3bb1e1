// The filter window: the filters it builds, times and periods read and
// refused, the changed flag, and OK against any other way of closing.
#include "ui/Formfilter.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "foundation/Mtime.h"
#include "platform/Controls.h"
#include "platform/Error.h"
#include "platform/Settings.h"
#include "platform/WindowTest.h"

namespace {

const int64_t Now = 1700000000;  // 2023-11-14 22:13:20 UTC

class FilterWindow : public ::testing::Test {
protected:
    QApplication& app = TestApp();
    TfrmFilter form;

    // Ticks the criterion's box and fills its edit, which is how a user turns a criterion on.
    void Set(platform::CheckBox* box, QLineEdit* edit, const char* text)
    {
        box->setChecked(true);
        edit->setText(QString::fromUtf8(text));
    }
    // Runs f and returns the platform::Error message it throws; an empty string means f did not
    // throw.
    std::string Error(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const platform::Error& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(FilterWindow, TimesArePolishTimeAndImpossibleDatesAreRefused)
{
    // 14:00 local summer time minus two hours is 12:00 UTC, and the expected value is that
    // instant.
    EXPECT_EQ(TfrmFilter::ParseTime(QStringLiteral("2009-07-01 14:00:00")), 1246449600);  // summer: UTC+2
    EXPECT_EQ(TfrmFilter::ParseTime(QStringLiteral("2009-01-01 13:00:00")), 1230811200);  // winter: UTC+1
    EXPECT_EQ(TfrmFilter::ParseTime(QStringLiteral("2008-02-29 01:00:00")), 1204243200);
    // Every bad string must be refused with the same message plus the string itself; these include
    // impossible days, a non-leap 29 February, an hour past 23, missing seconds, empty input and
    // numbers too large to hold.
    for (const char* bad : {"2009-13-01 00:00:00", "2009-02-30 00:00:00", "2009-02-29 10:00:00", "2009-04-31 0:0:0",
                            "2009-07-01 25:00:00", "2009-07-01 12:00", "", "x", "2009-00-10 1:1:1",
                            "99999999999-1-1 0:0:0", "2009-1-1 0:0:99999999999"})
        EXPECT_EQ(Error([&] { TfrmFilter::ParseTime(QString::fromUtf8(bad)); }),
                  std::string("Zły format czasu: ") + bad)
            << bad;
    EXPECT_EQ(TfrmFilter::ParsePeriod(QStringLiteral("7 0:0:0")), 7 * 86400);
    // One day, 2 hours, 3 minutes and 4 seconds: 86400 + 7200 + 180 + 4 = 93784 seconds.
    EXPECT_EQ(TfrmFilter::ParsePeriod(QStringLiteral("1 2:3:4")), 93784);
    // A period must have all three time parts; "7 0:0" has only two.
    EXPECT_EQ(Error([] { TfrmFilter::ParsePeriod(QStringLiteral("7 0:0")); }), "Zły format czasu: 7 0:0");
}

TEST_F(FilterWindow, FiltersOfTheTickedCriteria)
{
    gm::Filter f;
    // With nothing ticked, the filter built accepts everything and the window reports itself
    // inactive.
    form.GetFilter(f, Now);
    EXPECT_TRUE(f.AcceptsAll());
    EXPECT_FALSE(form.IsActive());

    // Logins split at commas, trimmed, blanks dropped; an unticked box counts for nothing.
    Set(form.cbxPlrLogins, form.txtPlrLogins, "  ala , ,bob");
    // The opponents' edit has text but its box is unticked, so opponentLogins stays empty.
    form.txtOppLogins->setText(QStringLiteral("zenek"));
    form.GetFilter(f, Now);
    ASSERT_EQ(f.playerLogins.size(), 2u);
    EXPECT_STREQ(f.playerLogins[0].c_str(), "ala");
    EXPECT_STREQ(f.playerLogins[1].c_str(), "bob");
    EXPECT_EQ(f.opponentLogins.size(), 0u);
    // Ticking any one criterion makes the window active.
    EXPECT_TRUE(form.IsActive());

    // Only the end: {0, end}; start and end; the period wins over both.
    Set(form.cbxTimeTo, form.txtTimeTo, "2009-07-01 14:00:00");
    form.GetFilter(f, Now);
    // With only an end time, the range starts at 0.
    EXPECT_EQ(f.timeRange.first, 0);
    EXPECT_EQ(f.timeRange.second, 1246449600);
    Set(form.cbxTimeFrom, form.txtTimeFrom, "2009-01-01 13:00:00");
    form.GetFilter(f, Now);
    EXPECT_EQ(f.timeRange.first, 1230811200);
    EXPECT_EQ(f.timeRange.second, 1246449600);
    form.cbxTimeTo->setChecked(false);
    form.GetFilter(f, Now);
    // With only a start time, the end defaults to an hour past Now.
    EXPECT_EQ(f.timeRange.second, Now + 3600);
    Set(form.cbxTimeLast, form.txtTimeLast, "7 0:0:0");
    form.GetFilter(f, Now);
    // The period counts back from that default end: first = Now + 3600 - 7*86400, and it replaces
    // the ticked start time.
    EXPECT_EQ(f.timeRange.first, Now + 3600 - 7 * 86400);
    EXPECT_EQ(f.timeRange.second, Now + 3600);
    // Fields no box sets keep their defaults: value -1 and an empty pidRange.
    EXPECT_EQ(f.value, -1);
    EXPECT_TRUE(f.pidRange.Empty());

    form.txtTimeFrom->setText(QStringLiteral("2009-02-30 00:00:00"));
    // The start box is still ticked, so its text is parsed and refused even though the period
    // would override it.
    EXPECT_EQ(Error([&] { form.GetFilter(f, Now); }), "Zły format czasu: 2009-02-30 00:00:00");
}

TEST_F(FilterWindow, OkKeepsAndEveryOtherCloseReverts)
{
    platform::Settings file;
    // The settings text ticks the players' box and fills its edit; the opponents' box is left
    // unticked.
    file.Parse("[Filter]\r\nPlrLogins=ala\r\nEnablePlrLogins=1\r\n");
    form.LoadSettings(file);
    EXPECT_TRUE(form.cbxPlrLogins->isChecked());
    // Each edit is enabled only while its box is ticked.
    EXPECT_TRUE(form.txtPlrLogins->isEnabled());
    EXPECT_FALSE(form.txtOppLogins->isEnabled());

    // OK without a change: not changed.
    form.show();
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    // OK pressed with nothing altered leaves Changed false.
    EXPECT_FALSE(form.Changed());

    // Cancel and the close box put the box and its edit back.
    for (int way = 0; way < 2; ++way) {
        form.show();
        form.cbxPlrLogins->setChecked(false);
        EXPECT_FALSE(form.txtPlrLogins->isEnabled());
        if (way == 0)
            QTest::mouseClick(form.btnCancel, Qt::LeftButton);
        else
            QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_TRUE(form.cbxPlrLogins->isChecked()) << way;
        EXPECT_TRUE(form.txtPlrLogins->isEnabled()) << way;
    }

    form.show();
    form.cbxTimeLast->setChecked(true);
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    // Ticking the period and pressing OK counts as a change.
    EXPECT_TRUE(form.Changed());

    platform::Settings out;
    form.SaveSettings(out);
    // Each criterion is saved as its text key then its Enable key, in this fixed order, including
    // unticked ones.
    EXPECT_EQ(out.Keys(QStringLiteral("Filter")),
              (QStringList{"PlrLogins", "EnablePlrLogins", "OppLogins", "EnableOppLogins", "TimeFrom", "EnableTimeFrom",
                           "TimeTo", "EnableTimeTo", "TimeLast", "EnableTimeLast"}));
    EXPECT_EQ(out.ReadString(QStringLiteral("Filter"), QStringLiteral("EnableTimeLast"), {}), QStringLiteral("1"));
    EXPECT_EQ(out.ReadString(QStringLiteral("Filter"), QStringLiteral("PlrLogins"), {}), QStringLiteral("ala"));
}

}  // namespace
