#pragma once
// The exception family of the library and model code. Every member carries
// a message for the user and a place (the operation that failed, or empty)
// for diagnosis; handlers show only the message. The derived types add
// nothing but their kind, so that a caller can catch one kind of fault.
// Thrown by value, caught by constant reference.

#include "foundation/Mstring.h"

namespace mn {

class mexception {
public:
    mexception() = default;
    mexception(const char* message) : m_message(message) {}
    mexception(const mstring& message) : m_message(message) {}
    mexception(const char* message, const char* where) : m_message(message), m_where(where) {}
    mexception(const mstring& message, const mstring& where) : m_message(message), m_where(where) {}

    const mstring& msg() const noexcept { return m_message; }
    const mstring& where() const noexcept { return m_where; }

private:
    mstring m_message;
    mstring m_where;
};

// An index outside a table.
class outofrange_ex : public mexception {
public:
    using mexception::mexception;
};

// A failed file operation.
class io_mexception : public mexception {
public:
    using mexception::mexception;
};

// A named item missing.
class notfound_ex : public mexception {
public:
    using mexception::mexception;
};

// A text that cannot be converted to a value.
class converterror : public mexception {
public:
    using mexception::mexception;
};

// Invalid arguments to a library algorithm.
class badargs_ex : public mexception {
public:
    using mexception::mexception;
};

// Packed file data whose sizes do not add up; carries no text of its own.
class corruptfile_ex : public mexception {
public:
    using mexception::mexception;
};

namespace ini::ex {

// An INI text that cannot be parsed.
class invalidformat : public mexception {
public:
    using mexception::mexception;
};

} // namespace ini::ex

} // namespace mn
