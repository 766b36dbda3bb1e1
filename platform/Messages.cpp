/*
 * Shows message boxes through one path. Every box becomes a MessageRequest, which Run completes
 * with a default button and title, then hands to the installed responder or to a QMessageBox. Run
 * then pins the answer to one of the request's buttons. Questions run only on the window thread,
 * while error and information boxes are queued to the application object's thread when raised
 * elsewhere. The responder is one shared static, read and replaced on the window thread.
 */
#include "platform/Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <algorithm>

#include "platform/Error.h"

namespace platform {

namespace {

// Touched only on the window thread.
Responder& CurrentResponder()
{
    // Starts empty, so Run uses the real dialog until SetResponder installs one.
    static Responder responder;
    return responder;
}

QMessageBox::Icon IconOf(BoxKind kind)
{
    switch (kind) {
    case BoxKind::Error:
        return QMessageBox::Critical;
    case BoxKind::Warning:
        return QMessageBox::Warning;
    case BoxKind::Question:
        return QMessageBox::Question;
    case BoxKind::Information:
        break;
    }
    // Reached for Information and for any value outside the enumeration.
    return QMessageBox::Information;
}

QMessageBox::ButtonRole RoleOf(Answer button)
{
    switch (button) {
    case Answer::Yes:
        return QMessageBox::YesRole;
    case Answer::No:
        return QMessageBox::NoRole;
    case Answer::Cancel:
        return QMessageBox::RejectRole;
    case Answer::Ok:
        break;
    }
    return QMessageBox::AcceptRole;
}

Answer RunDialog(const MessageRequest& request)
{
    QMessageBox box(IconOf(request.kind), request.title, request.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    std::vector<QPushButton*> pushed;
    for (Answer a : request.buttons)
        pushed.push_back(box.addButton(ButtonText(a), RoleOf(a)));
    // Run guarantees at least one button, so front and back exist. Escape picks the last button,
    // the same answer the fallback below gives.
    box.setDefaultButton(pushed.front());
    box.setEscapeButton(pushed.back());
    box.exec();
    for (size_t i = 0; i < pushed.size(); ++i)
        if (box.clickedButton() == pushed[i])
            return request.buttons[i];
    // When clickedButton matches none of the added buttons, the last button is the answer.
    return request.buttons.back();
}

Answer Run(MessageRequest request)
{
    if (request.buttons.empty())
        request.buttons.push_back(Answer::Ok);
    if (request.title.isEmpty())
        request.title = QGuiApplication::applicationDisplayName();
    Answer answer = CurrentResponder() ? CurrentResponder()(request) : RunDialog(request);
    // For example, a responder answering Ok to AskYesNo gets No.
    if (std::find(request.buttons.begin(), request.buttons.end(), answer) == request.buttons.end())
        answer = request.buttons.back();
    return answer;
}

// A box that needs no answer: shown at once on the window thread, queued to
// it from any other.
void Notify(BoxKind kind, const QString& text, const QString& title)
{
    MessageRequest request{kind, title, text, {Answer::Ok}};
    if (OnWindowThread()) {
        Run(std::move(request));
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object the box is dropped.
    if (app == nullptr)
        return;
    // The lambda owns the moved request and runs later on the application object's thread. It
    // swallows a failure itself because this queued call has no guard around it.
    QMetaObject::invokeMethod(
        app,
        [request = std::move(request)]() mutable {
            try {
                Run(std::move(request));
            } catch (...) {
                // A box that cannot be shown has nowhere left to report to.
            }
        },
        Qt::QueuedConnection);
}

} // namespace

bool OnWindowThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

Responder SetResponder(Responder responder)
{
    // The current responder is moved out before it is replaced, so ScopedResponder can hand it
    // back unchanged.
    Responder previous = std::move(CurrentResponder());
    CurrentResponder() = std::move(responder);
    return previous;
}

QString ButtonText(Answer button)
{
    switch (button) {
    case Answer::Yes:
        return QStringLiteral("Tak");
    case Answer::No:
        return QStringLiteral("Nie");
    case Answer::Cancel:
        return QStringLiteral("Anuluj");
    case Answer::Ok:
        break;
    }
    return QStringLiteral("OK");
}

Answer Ask(BoxKind kind, const QString& text, std::initializer_list<Answer> buttons, const QString& title)
{
    // Checked before Run, so a question asked off the window thread throws and never reaches the
    // responder or a dialog.
    if (!OnWindowThread())
        throw Error(QStringLiteral("Okno dialogowe wywołane spoza wątku okien"));
    return Run(MessageRequest{kind, title, text, std::vector<Answer>(buttons)});
}

void ShowError(const QString& text, const QString& title)
{
    Notify(BoxKind::Error, text, title);
}

void ShowInformation(const QString& text, const QString& title)
{
    Notify(BoxKind::Information, text, title);
}

Answer AskYesNo(const QString& text, const QString& title)
{
    return Ask(BoxKind::Question, text, {Answer::Yes, Answer::No}, title);
}

Answer AskYesNoCancel(const QString& text, const QString& title)
{
    return Ask(BoxKind::Question, text, {Answer::Yes, Answer::No, Answer::Cancel}, title);
}

} // namespace platform
