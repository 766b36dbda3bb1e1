/*
 * Exercises the platform widget wrappers: range-limited spin edits, a radio group, a group box
 * that collapses to its caption, a check box, a key preview filter on a window, and coloured
 * lights, panels and a labelled edit. The fixture installs a responder that answers every message
 * box with Ok and records its text. A handler that throws therefore leaves an entry in boxes
 * rather than a dialog waiting for input.
 */
#include "platform/Controls.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>
#include <vector>

#include "platform/Guard.h"
#include "platform/Messages.h"
#include "platform/WindowTest.h"

namespace {

using namespace platform;

struct ControlsFixture : ::testing::Test, WithTestApp {
    std::vector<QString> boxes;
    // Answers each box with Ok and keeps its text, so the tests can count the error boxes that
    // guarded handlers raised.
    ScopedResponder responder{[this](const MessageRequest& r) {
        boxes.push_back(r.text);
        return Answer::Ok;
    }};
};

TEST_F(ControlsFixture, SpinEditsKeepTheirGivenRange)
{
    SpinEdit tiles(5, 100);
    // Values outside 5..100 are clamped to the nearest bound rather than refused: 500 reads back
    // as 100, and -1 reads back as 5.
    tiles.setValue(500);
    EXPECT_EQ(tiles.value(), 100);
    tiles.setValue(-1);
    EXPECT_EQ(tiles.value(), 5);
    // Unlimited() returns a new edit that the caller owns; it holds both a million and minus two
    // billion unchanged.
    std::unique_ptr<SpinEdit> free(SpinEdit::Unlimited());
    free->setValue(1000000);
    EXPECT_EQ(free->value(), 1000000);
    free->setValue(-2000000000);
    EXPECT_EQ(free->value(), -2000000000);
}

TEST_F(ControlsFixture, RadioGroupCountsNoneCheckedAsMinusOne)
{
    RadioGroup group(QStringLiteral("Pokaż stan"));
    group.SetItems({QStringLiteral("przed ruchem"), QStringLiteral("po ruchu")});
    group.SetColumns(2);
    std::vector<int> changes;
    Connect(&group, &RadioGroup::itemIndexChanged, &group, [&](int i) { changes.push_back(i); });
    group.resize(220, 50);
    group.show();
    // The group has items but no checked button yet, which ItemIndex reports as -1.
    EXPECT_EQ(group.ItemIndex(), -1);
    // The click lands 5 pixels in from the left at mid-height, on the indicator of the second
    // button.
    QTest::mouseClick(group.Button(1), Qt::LeftButton, {}, QPoint(5, group.Button(1)->height() / 2));
    EXPECT_EQ(group.ItemIndex(), 1);
    group.SetItemIndex(0);
    // Setting the index the group already has emits nothing, so changes records 0 only once.
    group.SetItemIndex(0);
    SavePng(group, QStringLiteral("Controls_radiogroup"));
    group.SetItemIndex(-1);
    EXPECT_FALSE(group.Button(0)->isChecked());
    EXPECT_FALSE(group.Button(1)->isChecked());
    // An index past the items (7 with two items) changes nothing and emits nothing, so changes
    // stays {1, 0, -1}.
    group.SetItemIndex(7);
    EXPECT_EQ(changes, (std::vector<int>{1, 0, -1}));
    group.SetItemIndex(1);
    EXPECT_EQ(group.ItemIndex(), 1);
}

TEST_F(ControlsFixture, GroupBoxCaptionClickIsReportedAndCollapsesToTheCaption)
{
    QWidget window;
    auto* box = new GroupBox(QStringLiteral("Słowniki"), &window);
    auto* inside = new QPushButton(QStringLiteral("Utwórz"), box);
    box->setGeometry(10, 10, 200, 121);
    inside->setGeometry(20, 40, 100, 25);
    window.resize(220, 150);
    window.show();
    int clicks = 0;
    Connect(box, &GroupBox::clicked, box, [&] {
        ++clicks;
        box->SetCollapsed(!box->IsCollapsed());
    });
    // A click on a child widget is not a caption click, so clicks stays 0.
    QTest::mouseClick(inside, Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
    // The point (30, 5) lies in the box's top strip, where the caption is drawn; only there does a
    // click emit clicked.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(30, 5));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(box->IsCollapsed());
    // Collapsing shrinks the box to CollapsedHeight; the next toggle restores the earlier height
    // of 121.
    EXPECT_EQ(box->height(), GroupBox::CollapsedHeight);
    SavePng(window, QStringLiteral("Controls_groupbox_collapsed"));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(30, 5));
    EXPECT_EQ(box->height(), 121);
    EXPECT_FALSE(box->IsCollapsed());
    // SetCollapsed returns the change in height: CollapsedHeight - 121 when it collapses, and 0
    // when the box is already collapsed.
    EXPECT_EQ(box->SetCollapsed(true), GroupBox::CollapsedHeight - 121);
    EXPECT_EQ(box->SetCollapsed(true), 0);
}

TEST_F(ControlsFixture, CheckBoxHandlersRunWhenCodeSetsTheState)
{
    CheckBox box(QStringLiteral("Pokaż współrzędne"));
    box.show();
    std::vector<bool> calls;
    // Handlers on click receive the new state and also run for changes made from code, but only
    // when the state actually changes.
    Connect(&box, &CheckBox::click, &box, [&](bool on) { calls.push_back(on); });
    box.setChecked(true);
    // The repeated true is no change, so these two lines add a single true; the mouse click then
    // unchecks the box and adds false.
    box.setChecked(true);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, box.height() / 2));
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(box.isChecked());
}

TEST_F(ControlsFixture, KeyPreviewSeesKeysBeforeTheFocusedControlOnce)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 30);
    std::vector<int> seen;
    // The preview sees each key of this window before the focused control. Returning true consumes
    // the key, so X never reaches the edit; returning false lets the key through. An exception
    // thrown from the preview becomes one recorded box.
    new KeyPreview(&window, [&](QKeyEvent& e) {
        seen.push_back(e.key());
        if (e.key() == Qt::Key_F7)
            throw std::runtime_error("klawisz");
        return e.key() == Qt::Key_X;
    });
    QWidget elsewhere;
    auto* foreign = new QLineEdit(&elsewhere);
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(edit, Qt::Key_A);
    QTest::keyClick(edit, Qt::Key_X);
    QTest::keyClick(edit, Qt::Key_F5);  // the edit ignores it: it goes up to the window
    QTest::keyClick(edit, Qt::Key_F7);
    // Only A reached the edit as text: X was consumed, and F5 and F7 type nothing.
    EXPECT_EQ(edit->text(), QStringLiteral("a"));
    // F5 is listed once although it travels from the edit up to the window, because the preview
    // does not see a key a second time as it propagates.
    EXPECT_EQ(seen, (std::vector<int>{Qt::Key_A, Qt::Key_X, Qt::Key_F5, Qt::Key_F7}));
    EXPECT_EQ(boxes, std::vector<QString>{QStringLiteral("klawisz")});
    // Keys of another window are not this window's.
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    foreign->setFocus();
    QTest::keyClick(foreign, Qt::Key_B);
    // Still only the four keys of the first window: the preview ignores keys of other windows.
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(foreign->text(), QStringLiteral("b"));
}

TEST_F(ControlsFixture, LightsPanelsAndEditsShowWhatTheyHold)
{
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    Light* lights[] = {new Light(Qt::green), new Light(Qt::yellow), new Light(Qt::red)};
    for (Light* l : lights) {
        l->setFixedSize(24, 24);
        row->addWidget(l);
    }
    auto* panel = new ColorPanel(RgbToWinColor(0, 128, 64));
    panel->setFixedSize(40, 24);
    row->addWidget(panel);
    auto* edit = new LabeledEdit(QStringLiteral("Próg"));
    row->addWidget(edit);
    // The text is set from code before the connection exists, so typed records only the keystroke,
    // which appends 1 and gives "0,51".
    edit->setText(QStringLiteral("0,5"));
    QString typed;
    Connect(edit, &LabeledEdit::textChanged, edit, [&](const QString& t) { typed = t; });
    QTest::keyClick(edit->Edit(), Qt::Key_1);
    window.show();
    // Recolouring after show must repaint, so the grab reads dark grey rather than yellow.
    lights[1]->SetColor(Qt::darkGray);
    const QImage shot = window.grab().toImage();
    SavePng(shot, QStringLiteral("Controls_lights"));
    // Samples each widget's centre in window coordinates, taken from its geometry().
    auto centre = [&](QWidget* w) { return shot.pixelColor(w->geometry().center()); };
    EXPECT_EQ(centre(lights[0]), QColor(Qt::green));
    EXPECT_EQ(centre(lights[1]), QColor(Qt::darkGray));
    EXPECT_EQ(centre(panel), QColor(0, 128, 64));
    panel->SetColor(clWindow);
    EXPECT_EQ(panel->Color(), clWindow);
    // clWindow is a system colour: Color() returns it unchanged, while the panel paints whatever
    // WinColorToQColor resolves from the palette.
    EXPECT_EQ(window.grab().toImage().pixelColor(panel->geometry().center()), WinColorToQColor(clWindow));
    EXPECT_EQ(typed, QStringLiteral("0,51"));
}

} // namespace
