#pragma once
// The message boxes of the program: errors, information and questions, with
// the Polish texts of the standard buttons ("OK", "Tak", "Nie", "Anuluj").
//
// Contract:
// - Ask runs only on the window thread (it throws platform::Error elsewhere):
//   a question needs the user's answer before the caller goes on.
// - ShowError and ShowInformation may be called from any thread: off the
//   window thread the box is queued to the window thread and the caller
//   does not wait for it.
// - An empty title means the application's display name.
// - Tests install a Responder: it is called (on the window thread) in place
//   of the dialog with the whole request and returns the button "pressed".
//   SetResponder returns the previous responder; ScopedResponder restores it.
//   An answer that is not among the request's buttons counts as the last
//   button (Cancel/No), as closing the box would.
#include <QString>

#include <functional>
#include <initializer_list>
#include <vector>

class QWidget;

namespace platform {

enum class Answer { Ok, Yes, No, Cancel };
enum class BoxKind { Error, Warning, Information, Question };

struct MessageRequest {
    BoxKind kind = BoxKind::Information;
    QString title;
    QString text;
    std::vector<Answer> buttons;  // in the order shown; the first is the default
};

using Responder = std::function<Answer(const MessageRequest&)>;

Responder SetResponder(Responder responder);

class ScopedResponder {
public:
    explicit ScopedResponder(Responder responder) : previous_(SetResponder(std::move(responder))) {}
    ~ScopedResponder() { SetResponder(std::move(previous_)); }
    ScopedResponder(const ScopedResponder&) = delete;
    ScopedResponder& operator=(const ScopedResponder&) = delete;

private:
    Responder previous_;
};

// The Polish text of a standard button.
QString ButtonText(Answer button);

// A box with the given buttons (none given: OK); the button pressed.
Answer Ask(BoxKind kind, const QString& text, std::initializer_list<Answer> buttons, const QString& title = {});

void ShowError(const QString& text, const QString& title = {});
void ShowInformation(const QString& text, const QString& title = {});
// Question boxes: Yes/No and Yes/No/Cancel.
Answer AskYesNo(const QString& text, const QString& title = {});
Answer AskYesNoCancel(const QString& text, const QString& title = {});

// True on the thread that runs the windows (the application's thread).
bool OnWindowThread();

} // namespace platform
