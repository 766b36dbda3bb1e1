/*
 * Checks the message box front end. AskYesNo, AskYesNoCancel, ShowInformation and ShowError build
 * a MessageRequest with a kind, a text, a title (the program's by default) and the buttons
 * offered. They pass it to the installed responder, or show a real QMessageBox with Polish
 * captions when none is installed. Off the window thread, errors are queued and questions throw.
 */
#include "platform/Messages.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <thread>

#include "platform/Error.h"
#include "platform/WindowTest.h"

namespace {

using platform::Answer;
using platform::MessageRequest;

TEST(Messages, ResponderAnswersQuestionsWithTheirButtons)
{
    TestApp();
    std::vector<MessageRequest> seen;
    Answer next = Answer::No;
    platform::ScopedResponder responder([&](const MessageRequest& r) {
        seen.push_back(r);
        return next;
    });
    EXPECT_EQ(platform::AskYesNo(QStringLiteral("Utworzyć słownik?")), Answer::No);
    next = Answer::Cancel;
    EXPECT_EQ(platform::AskYesNoCancel(QStringLiteral("Zapisać?"), QStringLiteral("Gra")), Answer::Cancel);
    // An answer the box does not offer counts as its last button.
    next = Answer::Cancel;
    // A Yes/No box offers no Cancel, so that answer counts as its last button, No.
    EXPECT_EQ(platform::AskYesNo(QStringLiteral("?")), Answer::No);
    platform::ShowInformation(QStringLiteral("Przerwano"));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].buttons, (std::vector<Answer>{Answer::Yes, Answer::No}));
    EXPECT_EQ(seen[0].title, QStringLiteral("Lexoran"));
    EXPECT_EQ(seen[1].buttons, (std::vector<Answer>{Answer::Yes, Answer::No, Answer::Cancel}));
    EXPECT_EQ(seen[1].title, QStringLiteral("Gra"));
    EXPECT_EQ(seen[3].kind, platform::BoxKind::Information);
    EXPECT_EQ(seen[3].buttons, std::vector<Answer>{Answer::Ok});
}

TEST(Messages, RealBoxHasPolishButtons)
{
    TestApp();
    QStringList texts;
    // Once the box is up, look at it, save its picture and press "Nie".
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QAbstractButton* no = nullptr;
        for (QAbstractButton* b : box->buttons()) {
            texts << b->text();
            if (b->text() == QStringLiteral("Nie"))
                no = b;
        }
        SavePng(*box, QStringLiteral("Messages_question"));
        ASSERT_NE(no, nullptr);
        QTest::mouseClick(no, Qt::LeftButton);
    });
    // No responder is installed in this test, so a real box is shown and the timer above answers
    // it.
    EXPECT_EQ(platform::AskYesNoCancel(QStringLiteral("Czy na pewno utworzyć słownik?")), Answer::No);
    texts.sort();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Anuluj"), QStringLiteral("Nie"), QStringLiteral("Tak")}));
    EXPECT_EQ(platform::ButtonText(Answer::Ok), QStringLiteral("OK"));
}

TEST(Messages, OffTheWindowThreadErrorsAreQueuedAndQuestionsRefused)
{
    TestApp();
    std::vector<MessageRequest> seen;
    platform::ScopedResponder responder([&](const MessageRequest& r) {
        seen.push_back(r);
        return Answer::Ok;
    });
    bool refused = false;
    std::thread worker([&] {
        // On a worker thread ShowError does not call the responder but queues the box for the
        // window thread, while AskYesNo cannot wait for an answer there and throws Error.
        platform::ShowError(QStringLiteral("Błąd wątku"), QStringLiteral("Błąd"));
        try {
            platform::AskYesNo(QStringLiteral("?"));
        } catch (const platform::Error&) {
            refused = true;
        }
    });
    worker.join();
    EXPECT_TRUE(refused);
    EXPECT_TRUE(seen.empty());
    // The queued error reaches the responder only once the window thread processes its events.
    QCoreApplication::processEvents();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, QStringLiteral("Błąd wątku"));
    EXPECT_EQ(seen[0].title, QStringLiteral("Błąd"));
}

} // namespace
