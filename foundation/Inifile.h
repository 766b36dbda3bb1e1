#pragma once
// INI-like text documents: [sections] of key=value options, with the comment
// lines above an item kept with it. Values are text; typed access goes
// through mn::Conv<T>, so a library higher up adds its own value types by
// specialising mn::Conv (the foundation knows none of them).
//
// Load keeps comment lines with their "#" and empty lines as empty comments;
// Save writes each comment line as "# " + line and ends every line with
// CR LF. A loaded document saved again therefore gains a "# " per comment
// line: documents meant for saving are built fresh.
#include <deque>
#include <type_traits>
#include <vector>

#include "foundation/Conv.h"
#include "foundation/Mexception.h"
#include "foundation/Mstring.h"

namespace mn::ini {

// The comment lines above an item, in file order.
using comment = std::vector<mstring>;

struct item {
    comment comments;
    mstring name;
};

// An option's value, held as text.
class strvalue {
public:
    template <class T>
    T Get() const
    {
        if constexpr (std::is_same_v<T, mstring>)
            return text_;
        else
            return Conv<T>::FromString(text_);
    }
    // Writes the converted value, or T() when the text cannot be converted;
    // always answers true.
    template <class T>
    bool TryGet(T& out) const
    {
        try {
            out = Conv<T>::FromString(text_);
        } catch (const converterror&) {
            out = T();
        }
        return true;
    }

    void Set(const char* text) { text_ = text; }
    void Set(const mstring& text) { text_ = text; }
    template <class T>
    void Set(const T& value)
    {
        text_ = Conv<T>::ToString(value);
    }

    const mstring& text() const { return text_; }

private:
    mstring text_;
};

struct option : item {
    strvalue value;

    template <class T>
    void SetValue(const T& v)
    {
        value.Set(v);
    }
    template <class T>
    T Get() const
    {
        return value.Get<T>();
    }
};

// Items in file order, looked up by name (case-sensitive, first match).
// References to items stay valid while items are appended.
template <class T>
class list {
public:
    T* find(const mstring& name)
    {
        for (T& t : items_)
            if (t.name == name)
                return &t;
        return nullptr;
    }
    const T* find(const mstring& name) const { return const_cast<list*>(this)->find(name); }
    bool contains(const mstring& name) const { return find(name) != nullptr; }

    // The named item; throws notfound_ex "Item not found ('" + name + "')".
    T& Get(const mstring& name)
    {
        if (T* t = find(name))
            return *t;
        throw notfound_ex("Item not found ('" + name + "')");
    }
    const T& Get(const mstring& name) const { return const_cast<list*>(this)->Get(name); }
    T* TryGet(const mstring& name) { return find(name); }
    const T* TryGet(const mstring& name) const { return find(name); }

    // The named item, appended (empty) when missing.
    T& operator[](const mstring& name)
    {
        if (T* t = find(name))
            return *t;
        T& added = items_.emplace_back();
        added.name = name;
        return added;
    }

    unsigned size() const { return static_cast<unsigned>(items_.size()); }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::deque<T> items_;
};

struct section : item {
    list<option> options;

    // The named option, appended with an empty value when missing.
    option& AddOption(const mstring& option_name) { return options[option_name]; }

    // The named option's value as T; throws notfound_ex when the option is missing.
    template <class T>
    T Get(const mstring& option_name) const
    {
        return options.Get(option_name).template Get<T>();
    }
};

// A whole document; its own comments are the header comments.
class file : public item {
public:
    list<section> sections;

    // Empties the document, then reads it; throws ex::invalidformat on a bad
    // line (the document keeps what was read before it).
    void Load(const mstring& path);
    void Save(const mstring& path) const;
    void Clear();
    // The named section, appended (empty) when missing; the name is not checked.
    section& AddSection(const mstring& section_name) { return sections[section_name]; }
};

// True for a non-empty text of A-Z, a-z, 0-9 and "_" (a valid key).
bool IsValidName(const mstring& text);

} // namespace mn::ini
