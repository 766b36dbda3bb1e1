/*
 * Checks that the progress window's bar follows start, step and end records, that message records
 * leave the bar and label alone, and that the window opens centred over its owner. Record builds
 * each record from a phase, a title and a value. The test sends the records in the order start,
 * step, message, end, and then sends one step far beyond the total.
 */
#include "ui/Formprogress.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>

#include "platform/WindowTest.h"

namespace {

// Sets only the phase, title and value; every other field of the record keeps its default.
mn::ProgressInfo Record(mn::ProgressPhase phase, const char* title, std::uint32_t value)
{
    mn::ProgressInfo info;
    info.phase = phase;
    info.title = title;
    info.value = value;
    return info;
}

TEST(Formprogress, BarFollowsStartStepEndAndMessagesChangeNothing)
{
    TestApp();
    QWidget owner;
    owner.setGeometry(100, 100, 600, 400);
    TfrmProgress form;
    EXPECT_TRUE(form.Label1->text().isEmpty());
    form.ShowCentredOver(&owner);
    EXPECT_EQ(form.frameGeometry().center(), owner.frameGeometry().center());

    // A start record takes its value, 100, as the bar's maximum and puts the bar back at 0.
    form.ShowProgress(Record(mn::progStart, "Tworzenie s\xB3ownika", 100));
    EXPECT_EQ(form.ProgressBar1->value(), 0);
    EXPECT_EQ(form.ProgressBar1->maximum(), 100);
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Tworzenie słownika"));
    form.ShowProgress(Record(mn::progStep, "Zapis", 40));
    EXPECT_EQ(form.ProgressBar1->value(), 40);
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Zapis"));
    SavePng(form, QStringLiteral("Formprogress_step"));
    // A message record, whatever its value (here 7), leaves the bar at 40 and the label at
    // "Zapis".
    form.ShowProgress(Record(mn::progMessage, "Linia dziennika", 7));
    EXPECT_EQ(form.ProgressBar1->value(), 40);
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Zapis"));
    // End fills the bar to its maximum and keeps the last step's title rather than its own.
    form.ShowProgress(Record(mn::progEnd, "Koniec", 0));
    EXPECT_EQ(form.ProgressBar1->value(), 100);
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Zapis"));
    // A step beyond the total stays at the end of the bar.
    form.ShowProgress(Record(mn::progStep, "Zapis", 4000000000u));
    // 4000000000 is above the largest signed int, yet the bar still reads 100.
    EXPECT_EQ(form.ProgressBar1->value(), 100);
}

} // namespace
