#include "platform/Application.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QLocale>

#include <stdexcept>

#include "platform/Messages.h"
#include "platform/WindowTest.h"
#include "repository/Statcols.h"
#include "repository/Statreport.h"
#include "rules/Gtypes.h"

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

// The two ratio columns of the statistics write the user's decimal
// separator; the report text keeps its point whatever the user's locale.
TEST(Application, TheStatisticsRatiosFollowTheUsersLocaleAndTheReportDoesNot)
{
    TestApp();
    gm::Report r;
    r.blankPoints = 85;
    r.blankMoves = 2;
    r.exchangedTiles = 7;
    r.moveCounts[gp::Move::Exchange] = 3;
    gm::Summary summary;
    summary.Add(r);
    // "Śr. wynik z blankiem" and "Średnia wymiana".
    enum { ColBlankAverage = 22, ColExchangeAverage = 26 };
    const auto cols = gm::CreateStatCols();
    const std::string report = gm::PrintSummary(summary);
    struct Case {
        QLocale locale;
        const char* blankAverage;
        const char* exchangeAverage;
    };
    const Case cases[] = {
        {QLocale(QLocale::Polish, QLocale::Poland), "42,5", "2,33"},
        {QLocale(QLocale::German, QLocale::Germany), "42,5", "2,33"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "42.5", "2.33"},
        {QLocale::c(), "42.5", "2.33"},
    };
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(cols[ColBlankAverage]->GetText(r), c.blankAverage) << c.locale.name().toStdString();
        EXPECT_EQ(cols[ColExchangeAverage]->GetText(r), c.exchangeAverage) << c.locale.name().toStdString();
        EXPECT_EQ(gm::PrintSummary(summary), report) << c.locale.name().toStdString();
    }
    QLocale::setDefault(QLocale::system());
    EXPECT_NE(report.find("42.50"), std::string::npos) << report;
    EXPECT_EQ(report.find("42,50"), std::string::npos) << report;
}

} // namespace
