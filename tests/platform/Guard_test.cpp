/*
 * Checks that Guarded, and the guarded Connect and Queue wrappers, catch whatever a handler throws
 * and turn it into a single error box bearing the exception's text and the program's title. After
 * that the program goes on, with connections still in place. A box is not stacked while the same
 * error's box is open, and a failure of the box itself stays inside the guard. The fixture records
 * each request instead of showing it.
 */
#include "platform/Guard.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/Mexception.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/WindowTest.h"

namespace {

using platform::Answer;
using platform::MessageRequest;

// Records every box the code under test shows.
struct GuardFixture : ::testing::Test, WithTestApp {
    std::vector<MessageRequest> boxes;
    platform::ScopedResponder responder{[this](const MessageRequest& r) {
        boxes.push_back(r);
        return Answer::Ok;
    }};
};

TEST_F(GuardFixture, EveryKindOfExceptionBecomesOneErrorBoxWithItsText)
{
    // Each thrown kind maps to its text: Error, the library's mexceptions (whose bytes become the
    // given text), std exceptions, std::string and C strings. Anything else gets the fixed
    // fallback text.
    const std::vector<std::pair<std::function<void()>, QString>> cases = {
        {[] { throw platform::Error(QStringLiteral("Control not found in the map")); },
         QStringLiteral("Control not found in the map")},
        {[] { throw mn::notfound_ex("Brak pliku: \xB3\xF3\x64\xBF.txt"); }, QStringLiteral("Brak pliku: łódż.txt")},
        {[] { throw std::runtime_error("zły ruch"); }, QStringLiteral("zły ruch")},
        {[] { throw std::string("tekst"); }, QStringLiteral("tekst")},
        {[] { throw "napis"; }, QStringLiteral("napis")},
        {[] { throw 42; }, QStringLiteral("Nieznany błąd.")},
    };
    for (const auto& [fn, text] : cases) {
        boxes.clear();
        // Guarded returns false when the call threw and true when it finished normally.
        EXPECT_FALSE(platform::Guarded(fn));
        ASSERT_EQ(boxes.size(), 1u) << text.toStdString();
        EXPECT_EQ(boxes[0].kind, platform::BoxKind::Error);
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Lexoran"));
    }
    boxes.clear();
    EXPECT_TRUE(platform::Guarded([] {}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(GuardFixture, ThrowingSlotShowsTheBoxOnceAndTheProgramGoesOn)
{
    QPushButton button(QStringLiteral("Załaduj"));
    QSpinBox spin;
    spin.setRange(0, 100);
    int clicks = 0;
    std::vector<int> values;
    // Only the first click throws. The slot stays connected after the failure, so clicks reaches 2
    // while there is still a single box.
    platform::Connect(&button, &QPushButton::clicked, &button, [&] {
        ++clicks;
        if (clicks == 1)
            throw mn::io_mexception("Cannot open file: rules.txt");
    });
    // A slot taking the signal's argument.
    platform::Connect(&spin, &QSpinBox::valueChanged, &spin, [&](int v) {
        values.push_back(v);
        throw std::runtime_error("value");
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Cannot open file: rules.txt"));
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(boxes.size(), 1u);
    // The int argument of valueChanged reaches the lambda, and a setValue from code fires the
    // signal just as user input would.
    spin.setValue(7);
    EXPECT_EQ(values, std::vector<int>{7});
    EXPECT_EQ(boxes.size(), 2u);
}

class Receiver : public QObject {
public:
    int got = 0;
    void Take(int v)
    {
        got = v;
        throw platform::Error(QStringLiteral("member"));
    }
};

TEST_F(GuardFixture, MemberSlotsAndQueuedCallsRunInsideTheGuard)
{
    QSpinBox spin;
    spin.setRange(-5, 5);
    Receiver receiver;
    // A member function slot is wrapped the same way; got is set before the throw, which shows the
    // call ran.
    platform::Connect(&spin, &QSpinBox::valueChanged, &receiver, &Receiver::Take);
    spin.setValue(-3);
    EXPECT_EQ(receiver.got, -3);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("member"));

    bool ran = false;
    // Queue posts the call rather than running it, so ran stays false until events are processed.
    platform::Queue(&receiver, [&] {
        ran = true;
        throw std::runtime_error("queued");
    });
    EXPECT_FALSE(ran);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, QStringLiteral("queued"));
}

TEST_F(GuardFixture, TimerCallbacksRunInsideTheGuard)
{
    QTimer timer;
    timer.setSingleShot(true);
    int ticks = 0;
    platform::Connect(&timer, &QTimer::timeout, &timer, [&] {
        ++ticks;
        throw mn::mexception("tick");
    });
    timer.start(0);
    // A 0 ms timer fires only from the event loop; qWaitFor runs that loop for up to 5 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks == 1; }, 5000));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("tick"));
}

TEST_F(GuardFixture, SameErrorRaisedWhileItsBoxIsOpenIsNotStacked)
{
    int nested = 0;
    // While in scope, this responder answers instead of the fixture's and records into the same
    // list. On its first box only, it raises two more failures as though the open box's loop had
    // run handlers.
    platform::ScopedResponder inner([&](const MessageRequest& r) {
        boxes.push_back(r);
        // While this box is "open", the failing handler runs again (as a
        // repaint would), and a different failure too.
        if (++nested == 1) {
            platform::Guarded([] { throw std::runtime_error("paint"); });
            platform::Guarded([] { throw std::runtime_error("other"); });
        }
        return Answer::Ok;
    });
    platform::Guarded([] { throw std::runtime_error("paint"); });
    // The repeated "paint" is dropped because its box is still open, while "other" has a different
    // text and gets its own box, so there are two in all.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("paint"));
    EXPECT_EQ(boxes[1].text, QStringLiteral("other"));
    // Once closed, the same error is shown again.
    platform::Guarded([] { throw std::runtime_error("paint"); });
    EXPECT_EQ(boxes.size(), 3u);
}

TEST_F(GuardFixture, FailingErrorBoxDoesNotEscapeTheGuard)
{
    // Here the responder itself throws; Guarded must still return false rather than let that
    // exception out.
    platform::ScopedResponder failing([](const MessageRequest&) -> Answer { throw std::runtime_error("box"); });
    EXPECT_FALSE(platform::Guarded([] { throw std::runtime_error("first"); }));
}

} // namespace
