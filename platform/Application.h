#pragma once
// The program's application object: the title "Lexoran", Qt's own texts in
// Polish, and the last line of defence of the guard: an exception that
// leaves an event handler not wrapped in platform::Guarded (or a slot
// connected without platform::Connect) is caught where Qt delivers the
// event and shown in the standard error box (Guard.h), and the program goes
// on. Handlers still guard themselves: an exception caught here has already
// unwound through Qt's own frames.
#include <QApplication>

namespace platform {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace platform
