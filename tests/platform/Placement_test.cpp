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

// ---------------------------------------------------------------- arithmetic

// The frames of the desktops met: none (no window manager, or the offscreen
// platform seen from the inside), openbox's (a 1-pixel border and a 20-pixel
// title bar) and a thick one.
const QMargins Frames[] = {QMargins(), QMargins(1, 20, 1, 1), QMargins(4, 30, 4, 4)};

TEST(Placement, AFrameIsFittedWhollyOntoTheAreaTheLeastDistance)
{
    const QRect area(0, 0, 800, 600);
    struct Fit {
        const char* name;
        QRect frame;
        QSize minimum;
        QRect fitted;
    };
    const Fit cases[] = {
        {"inside stays", QRect(100, 100, 502, 421), QSize(), QRect(100, 100, 502, 421)},
        {"touching the corners stays", QRect(0, 0, 800, 600), QSize(), QRect(0, 0, 800, 600)},
        {"below is lifted", QRect(100, 300, 502, 421), QSize(), QRect(100, 179, 502, 421)},
        {"taller is shrunk and lifted", QRect(100, 100, 502, 621), QSize(), QRect(100, 0, 502, 600)},
        {"title bar above is lowered", QRect(99, -20, 502, 300), QSize(), QRect(99, 0, 502, 300)},
        {"right and below", QRect(700, 500, 300, 200), QSize(), QRect(500, 400, 300, 200)},
        {"far left and above", QRect(-3000, -3000, 300, 200), QSize(), QRect(0, 0, 300, 200)},
        {"huge is shrunk to the area", QRect(50, 50, 999999, 999999), QSize(), QRect(0, 0, 800, 600)},
        {"never below its minimum: title bar and left edge stay",
         QRect(300, 300, 900, 700), QSize(850, 650), QRect(0, 0, 850, 650)},
    };
    for (const Fit& c : cases)
        EXPECT_EQ(platform::FitFrameOnArea(c.frame, c.minimum, area), c.fitted) << c.name;
    // An area that does not start at the origin (a panel on the left, a
    // second screen): the same rules from its corner.
    const QRect offset(1600, 40, 800, 560);
    EXPECT_EQ(platform::FitFrameOnArea(QRect(100, 0, 502, 621), QSize(), offset), QRect(1600, 40, 502, 560));
}

// A window system as Qt's X11 platform and a window manager behave:
// a window not created yet is framed with its frame's corner where it was
// moved; a created one not framed yet takes a move as its inside's
// position; a framed one takes it as its frame's corner. pos() is the frame's
// corner once framed, the inside's before.
struct ModelWindow {
    explicit ModelWindow(const QMargins& frame) : frame(frame) {}

    QMargins frame;
    bool created = false;
    bool framed = false;
    QPoint inside;

    void Move(QPoint to) { inside = framed || !created ? to + QPoint(frame.left(), frame.top()) : to; }
    QPoint Pos() const { return framed ? inside - QPoint(frame.left(), frame.top()) : inside; }
};

// The main window reads its stored corner in its first show, created and not
// framed yet, with no window in sight to tell what frames look like; it is
// placed again once framed, and its frame's corner is written back when it
// closes. Start after start the frame opens where it was closed.
TEST(Placement, AStoredFrameCornerRoundTripsStartAfterStart)
{
    const QRect area(0, 0, 800, 600);
    const QSize inside(500, 575);
    for (const QMargins& frame : Frames)
        for (const QPoint first : {QPoint(100, 0), QPoint(0, 0), QPoint(37, 23)}) {
            QPoint stored = first;
            for (int start = 1; start <= 6; ++start) {
                ModelWindow window(frame);
                window.created = true;
                const QPoint asked =
                    platform::FitFrameOnArea(QRect(stored, inside), QSize(), area).topLeft();
                window.Move(platform::PositionToMove(asked, QMargins(), false));
                window.framed = true;
                const QRect real =
                    platform::FitFrameOnArea(QRect(stored, inside.grownBy(frame)), QSize(), area);
                window.Move(platform::PositionToMove(real.topLeft(), frame, true));
                EXPECT_TRUE(area.contains(QRect(window.Pos(), real.size())));
                // The first start may bring the frame onto the area; from
                // then on it stays where it was closed.
                if (start > 1) {
                    EXPECT_EQ(window.Pos(), stored) << "start " << start << " frame " << frame.top();
                }
                stored = window.Pos();
            }
        }
}

// Before it is framed a window may still be moved by its frame's corner: a
// window that borrowed the frame of another asks for the inside within it,
// one that the window system will frame asks for the corner itself.
TEST(Placement, TheInsideIsAskedForWithinTheExpectedFrameOnlyBeforeTheFrameCounts)
{
    for (const QMargins& frame : Frames) {
        ModelWindow created(frame);
        created.created = true;
        created.Move(platform::PositionToMove(QPoint(200, 150), frame, false));
        EXPECT_EQ(created.inside, QPoint(200 + frame.left(), 150 + frame.top()));
        ModelWindow later(frame);
        later.Move(platform::PositionToMove(QPoint(200, 150), frame, true));
        later.created = later.framed = true;
        EXPECT_EQ(later.Pos(), QPoint(200, 150));
    }
}

// A real window (offscreen: its frame is known as soon as it is created).
TEST(Placement, AFrameCornerGivenBeforeTheFirstShowIsWhereTheFrameOpens)
{
    TestApp();
    const QRect area = Area();
    QWidget window;
    window.resize(area.width() / 3, area.height() / 3);
    const QPoint corner = area.topLeft() + QPoint(11, 13);
    platform::MoveFrameTo(&window, corner);
    EXPECT_EQ(platform::FramePos(&window), corner);
    platform::KeepOnScreen(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.frameGeometry().topLeft(), corner);
    EXPECT_EQ(platform::FramePos(&window), corner);
    // Moved again once shown, by the same measure.
    platform::MoveFrameTo(&window, corner + QPoint(5, 0));
    EXPECT_EQ(window.frameGeometry().topLeft(), corner + QPoint(5, 0));
}

// ---------------------------------------------------------------- windows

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
