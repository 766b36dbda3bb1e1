#include "platform/Application.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>

#include <stdexcept>

#include "platform/Messages.h"
#include "platform/WindowTest.h"

namespace {

// A handler that forgot its guard.
class Careless : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        ++presses;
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
    Careless widget;
    widget.resize(50, 50);
    widget.show();
    QTest::mouseClick(&widget, Qt::LeftButton);
    QTest::mouseClick(&widget, Qt::LeftButton);
    EXPECT_EQ(widget.presses, 2);
    EXPECT_EQ(boxes, (std::vector<QString>{QStringLiteral("nieosłonięty"), QStringLiteral("nieosłonięty")}));
}

} // namespace
