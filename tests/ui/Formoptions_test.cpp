/*
 * Drives the options dialog offscreen and checks which exits keep the edited values: values set
 * before the dialog is shown are the baseline that Cancel and Escape restore, while OK and the
 * close box keep the edits. The fixture writes straight into the widgets and reads them back.
 * Property(control) gives each bound control a string form, which is checked for its range limits.
 * A separate test checks the text colour the colour panel picks for dark and light backgrounds.
 */
#include "ui/Formoptions.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "platform/Error.h"
#include "platform/WindowTest.h"

namespace {

class TfrmOptionsTest : public ::testing::Test {
protected:
    // Writes straight into the widgets, as a user's edits would.
    void SetValues(int mode, int engine, bool coords, platform::WinColor color)
    {
        form.rgrDisplayMode->SetItemIndex(mode);
        form.cseEngineMoves->setValue(engine);
        form.cbxShowCoords->setChecked(coords);
        form.pnlBgColor->SetColor(color);
    }
    void ExpectValues(int mode, int engine, bool coords, platform::WinColor color)
    {
        EXPECT_EQ(mode, form.rgrDisplayMode->ItemIndex());
        EXPECT_EQ(engine, form.cseEngineMoves->value());
        EXPECT_EQ(coords, form.cbxShowCoords->isChecked());
        EXPECT_EQ(color, form.pnlBgColor->Color());
    }

    // The application comes before every widget.
    QApplication& app = TestApp();
    TfrmOptions form;
};

TEST_F(TfrmOptionsTest, CancelAndEscRevertOkAndTheCloseBoxKeep)
{
    // Values set before show are what Cancel and Escape return to.
    SetValues(0, 1000, false, platform::clWhite);
    form.show();
    SetValues(1, 77, true, platform::RgbToWinColor(0, 0, 180));
    // An edit made after show counts as modified in the control's binding.
    EXPECT_TRUE(form.Property(form.cseEngineMoves).IsModified());
    QTest::mouseClick(form.btnCancel, Qt::LeftButton);
    EXPECT_EQ(QDialog::Rejected, form.result());
    EXPECT_FALSE(form.isVisible());
    ExpectValues(0, 1000, false, platform::clWhite);

    form.show();
    SetValues(1, 50, true, platform::clBlack);
    QTest::keyClick(&form, Qt::Key_Escape);
    ExpectValues(0, 1000, false, platform::clWhite);

    form.show();
    SetValues(1, 50, true, platform::RgbToWinColor(0, 0, 180));
    SavePng(form, QStringLiteral("options"));
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    EXPECT_EQ(QDialog::Accepted, form.result());
    ExpectValues(1, 50, true, platform::RgbToWinColor(0, 0, 180));

    form.show();
    SetValues(0, 9, false, platform::clWhite);
    // The close box keeps the edits, though its result is Rejected, just as with Cancel.
    form.close();
    EXPECT_EQ(QDialog::Rejected, form.result());
    ExpectValues(0, 9, false, platform::clWhite);
}

TEST_F(TfrmOptionsTest, EveryControlIsBoundAndCountsStayInRange)
{
    const QObject* controls[] = {form.rgrDisplayMode, form.cseTreeLevelCount, form.cseTreeNodeSize,
                                 form.cseEngineMoves,  form.cseShownMoves,     form.cseSampleCount,
                                 form.cbxBlockRatio,   form.cbxShowCoords,     form.cbxSaveBoardDim,
                                 form.cbxSmoothScaling, form.pnlBgColor,       form.cbxShowHints,
                                 form.cbxShowEnd,      form.cbxAutoLoadDict};
    for (const QObject* control : controls)
        EXPECT_NO_THROW(form.Property(control).GetString());
    // A button has no binding, so asking for its property throws.
    EXPECT_THROW(form.Property(form.btnOk), platform::Error);
    // An oversized engine count is clamped to MaxEngineMoves and a negative sample count to zero,
    // yet the tree node size accepts -5.
    form.Property(form.cseEngineMoves).SetString(QStringLiteral("999999999"));
    EXPECT_EQ(TfrmOptions::MaxEngineMoves, form.cseEngineMoves->value());
    form.Property(form.cseSampleCount).SetString(QStringLiteral("-5"));
    EXPECT_EQ(0, form.cseSampleCount->value());
    form.Property(form.cseTreeNodeSize).SetString(QStringLiteral("-5"));
    EXPECT_EQ(-5, form.cseTreeNodeSize->value());
    // 16777215 is 0xFFFFFF, the value the panel reads back as white.
    form.Property(form.pnlBgColor).SetString(QStringLiteral("16777215"));
    EXPECT_EQ(platform::clWhite, form.pnlBgColor->Color());
}

TEST(TfrmOptionsColors, TextOnThePanelIsWhiteOnDarkColours)
{
    EXPECT_EQ(QColor(Qt::white), TfrmOptions::TextColorFor(platform::RgbToWinColor(0, 0, 180)));
    EXPECT_EQ(QColor(Qt::black), TfrmOptions::TextColorFor(platform::RgbToWinColor(181, 0, 0)));
    EXPECT_EQ(QColor(Qt::black), TfrmOptions::TextColorFor(platform::clWhite));
    EXPECT_EQ(QColor(Qt::white), TfrmOptions::TextColorFor(platform::clBlack));
}

}  // namespace
