#include "platform/Application.h"

#include <gtest/gtest.h>

#include <QEvent>

#include <stdexcept>

#include "platform/Messages.h"
#include "platform/WindowTest.h"

namespace {

// A handler that forgot its guard. (An event of its own: the frames Qt
// runs for mouse events are not exception-safe and leak when unwound, which
// is why handlers guard themselves.)
class Careless : public QObject {
public:
    int calls = 0;

protected:
    void customEvent(QEvent*) override
    {
        ++calls;
        throw std::runtime_error("nieosłonięty");
    }
};

TEST(Application, ExceptionLeavingAnUnguardedHandlerIsShownAndTheProgramGoesOn)
{
    QApplication& app = TestApp();
    EXPECT_NE(dynamic_cast<platform::Application*>(&app), nullptr);
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Lexoran"));
    std::vector<QString> boxes;
    platform::ScopedResponder responder([&](const platform::MessageRequest& r) {
        boxes.push_back(r.text);
        return platform::Answer::Ok;
    });
    Careless careless;
    QCoreApplication::postEvent(&careless, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&careless, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    EXPECT_EQ(careless.calls, 2);
    EXPECT_EQ(boxes, (std::vector<QString>{QStringLiteral("nieosłonięty"), QStringLiteral("nieosłonięty")}));
}

} // namespace
