#include "platform/Placement.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

#include "platform/WindowTest.h"

namespace {

QRect Area()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// A window with a layout whose size nobody set, as the dialogs are made.
std::unique_ptr<QWidget> LaidOutWindow(int rows)
{
    auto window = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(window.get());
    for (int i = 0; i < rows; ++i)
        column->addWidget(new QPushButton(QStringLiteral("Przycisk numer %1").arg(i + 1)));
    return window;
}

struct Case {
    const char* name;
    // Where the window is put before it is kept on screen, in fractions of
    // the area's size from its top left corner, and its size in fractions of
    // the area's size.
    double x, y, width, height;
};

// Wherever a window was put and however large, it shows wholly on the area.
TEST(Placement, AWindowAnywhereComesBackWhollyOnTheArea)
{
    TestApp();
    const Case cases[] = {
        {"in place", 0.1, 0.1, 0.5, 0.5},     {"right of the screen", 2.0, 0.1, 0.5, 0.5},
        {"below the screen", 0.1, 3.0, 0.3, 0.3}, {"left and above", -1.5, -0.4, 0.5, 0.5},
        {"wider and higher", -0.2, 0.5, 6.0, 6.0}, {"huge far away", 40.0, 40.0, 40.0, 40.0},
        {"frame over the corner", 0.5, 0.5, 0.5, 0.5},
    };
    const QRect area = Area();
    for (const Case& c : cases) {
        QWidget window;
        window.resize(std::min(int(c.width * area.width()), QWIDGETSIZE_MAX),
                      std::min(int(c.height * area.height()), QWIDGETSIZE_MAX));
        const QPoint asked(area.x() + int(c.x * area.width()), area.y() + int(c.y * area.height()));
        window.move(asked);
        platform::ShowOnScreen(&window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << c.name;
        EXPECT_TRUE(area.contains(window.frameGeometry())) << c.name;
        // A window that fitted where it was asked stays there.
        if (area.contains(QRect(asked, window.frameGeometry().size()))) {
            EXPECT_EQ(window.pos(), asked) << c.name;
        }
    }
}

TEST(Placement, AWindowThatCannotShrinkKeepsItsTitleBarInSight)
{
    TestApp();
    const QRect area = Area();
    QWidget window;
    window.setMinimumSize(area.width() + 100, area.height() + 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.move(area.right() - 10, area.bottom() - 10);
    platform::KeepOnScreen(&window);
    EXPECT_EQ(window.frameGeometry().topLeft(), area.topLeft());
}

// The size centred is the laid-out one, not the size a window has before
// its first show.
TEST(Placement, AWindowIsCentredOverItsOwnerWithTheSizeItsLayoutGives)
{
    TestApp();
    const QRect area = Area();
    QWidget owner;
    owner.resize(area.width() / 2, area.height() / 2);
    owner.move(area.topLeft() + QPoint(area.width() / 8, area.height() / 8));
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

    const auto dialog = LaidOutWindow(3);
    const QSize laidOut = dialog->sizeHint();
    platform::ShowCentredOver(dialog.get(), &owner);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_EQ(dialog->size(), laidOut);
    const QRect over = owner.frameGeometry();
    const QRect frame = dialog->frameGeometry();
    EXPECT_EQ(frame.left(), over.left() + (over.width() - frame.width()) / 2);
    EXPECT_EQ(frame.top(), over.top() + (over.height() - frame.height()) / 2);
    // The frame the placement expected is the one the window got.
    EXPECT_EQ(platform::ExpectedFrame(dialog.get()), platform::ExpectedFrame(&owner));

    // Centred over an owner at the screen's edge, it stays on the screen.
    owner.move(area.right() - owner.frameGeometry().width() / 4, area.top());
    const auto other = LaidOutWindow(20);
    platform::ShowCentredOver(other.get(), &owner);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(other.get()));
    EXPECT_TRUE(area.contains(other->frameGeometry()));
}

TEST(Placement, AWindowNeverPlacedOpensCentredOnTheAreaAndLaterWhereItWas)
{
    TestApp();
    const QRect area = Area();
    const auto window = LaidOutWindow(4);
    platform::ShowOnScreen(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(area.contains(frame));
    EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 1);
    EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 1);

    window->hide();
    const QPoint moved = area.topLeft() + QPoint(5, 7);
    window->move(moved);
    platform::ShowOnScreen(window.get());
    EXPECT_EQ(window->pos(), moved);
}

TEST(Placement, AFramelessWindowHasNoFrameToAllowFor)
{
    TestApp();
    QWidget framed;
    framed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&framed));
    QWidget bare(nullptr, Qt::Window | Qt::FramelessWindowHint);
    EXPECT_TRUE(platform::ExpectedFrame(&bare, &framed).isNull());
    // A window not shown yet borrows the frame of one in sight.
    QWidget later;
    EXPECT_EQ(platform::ExpectedFrame(&later), platform::ExpectedFrame(&framed));
}

} // namespace
