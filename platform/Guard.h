#pragma once
// The guard around everything the event loop runs: slots, event overrides,
// timer callbacks and queued calls. No exception ever crosses Qt's event
// loop: the guard catches it, shows the standard error box with its text and
// the program goes on with the next event.
//
// The text shown:
//   platform::Error            its text
//   mn::mexception (any kind)  its message (code page 1250)
//   std::exception             what() (UTF-8; code page 1250 when not UTF-8)
//   std::string, const char*   the text itself, read as what() is
//   QString                    the text itself
//   anything else              "Nieznany błąd."
// While a box with a given text is open (its own event loop runs), the same
// text raised again is not boxed a second time: a handler failing on every
// repaint shows one box, not a stack of them.
//
// Use:
//   void paintEvent(QPaintEvent*) override { platform::Guarded([&] { ... }); }
//   platform::Connect(btnLoad, &QPushButton::clicked, this, [this] { btnLoadClick(); });
//   platform::Connect(btnLoad, &QPushButton::clicked, this, &TForm1::btnLoadClick);
//   platform::Queue(this, [this] { ... });          // runs later on this's thread
//   QTimer::singleShot(0, this, platform::Guard([this] { ... }));
// A slot connected with a plain QObject::connect is NOT guarded.
#include <QObject>
#include <QString>

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

namespace platform {

// The user's text of the exception being handled; call only inside a catch.
QString CurrentExceptionText();

// Shows the error box for the exception being handled; never throws.
void ReportCurrentException() noexcept;

// Runs fn; an exception is reported and false returned.
template <class F>
bool Guarded(F&& fn) noexcept
{
    try {
        std::forward<F>(fn)();
        return true;
    } catch (...) {
        ReportCurrentException();
        return false;
    }
}

// A callable that runs the wrapped one inside the guard. Its call operator
// accepts exactly the argument lists the wrapped callable does, so Qt can
// count the arguments it takes of a signal.
template <class F>
class GuardedCall {
public:
    explicit GuardedCall(F fn) : fn_(std::move(fn)) {}

    template <class... A>
        requires std::invocable<F&, A...>
    void operator()(A&&... args)
    {
        Guarded([&] { std::invoke(fn_, std::forward<A>(args)...); });
    }

private:
    F fn_;
};

template <class F>
GuardedCall<std::decay_t<F>> Guard(F&& fn)
{
    return GuardedCall<std::decay_t<F>>(std::forward<F>(fn));
}

// QObject::connect with the slot inside the guard. `context` decides the
// thread the slot runs on and ends the connection when it is destroyed.
template <class Sender, class Signal, class F>
QMetaObject::Connection Connect(const Sender* sender, Signal signal, const QObject* context, F&& fn,
                                Qt::ConnectionType type = Qt::AutoConnection)
{
    return QObject::connect(sender, signal, context, Guard(std::forward<F>(fn)), type);
}

// The same with a member function of the receiver as the slot.
template <class Sender, class Signal, class Receiver, class R, class... P>
    requires std::derived_from<Receiver, QObject>
QMetaObject::Connection Connect(const Sender* sender, Signal signal, Receiver* receiver, R (Receiver::*slot)(P...),
                                Qt::ConnectionType type = Qt::AutoConnection)
{
    return QObject::connect(
        sender, signal, receiver, Guard([receiver, slot](P... args) { (receiver->*slot)(std::forward<P>(args)...); }),
        type);
}

// Runs fn later on the thread of `context`, inside the guard; does not wait.
// Dropped when context is destroyed first.
template <class F>
void Queue(const QObject* context, F&& fn)
{
    QMetaObject::invokeMethod(const_cast<QObject*>(context), Guard(std::forward<F>(fn)), Qt::QueuedConnection);
}

} // namespace platform
