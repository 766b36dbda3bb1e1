#pragma once
// The exception the window layer raises: a text meant for the user, held as
// a QString (what() gives it in UTF-8). Window code throws it where the
// windows of the program raise their own errors ("Control not found in the
// map", a settings text that is no number); the guard shows its text as it
// stands.
#include <QString>

#include <exception>

namespace platform {

class Error : public std::exception {
public:
    explicit Error(QString text) : text_(std::move(text)), utf8_(text_.toUtf8()) {}
    const QString& text() const noexcept { return text_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString text_;
    QByteArray utf8_;
};

// A text that does not convert to a number or a truth value (Numbers.h), or
// to code page 1250 (Text.h).
class ConvertError : public Error {
public:
    using Error::Error;
};

} // namespace platform
