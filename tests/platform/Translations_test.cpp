#include "platform/Translations.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/WindowTest.h"

namespace {

TEST(Translations, QtsOwnTextsBecomePolish)
{
    QApplication& app = TestApp();
    ASSERT_TRUE(platform::InstallPolishTranslations(app));
    // The edit menu of every text box.
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Paste"), QStringLiteral("&Wklej"));
}

} // namespace
