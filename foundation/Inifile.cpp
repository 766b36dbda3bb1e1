/*
 * Reads and writes the INI document. Load empties it, reads the file line by line, trims each line
 * and hands it to a Loader, which sorts it into a comment, section or option line and gives the
 * waiting comment lines to the next item it creates. Save renders the whole document into one
 * text, header comments first, then each section with its options, and writes it in a single call.
 */
#include "foundation/Inifile.h"

#include "foundation/Mfile.h"
#include "foundation/Misc.h"
#include "foundation/Trimmer.h"

namespace mn::ini {

namespace {

constexpr unsigned kNotFound = static_cast<unsigned>(-1);

const CharSet& KeyCharacters()
{
    // Built once on first use and shared by every IsValidName call.
    static const CharSet set = [] {
        CharSet s;
        s.AddRange('A', 'Z');
        s.AddRange('a', 'z');
        s.AddRange('0', '9');
        s.Add('_');
        return s;
    }();
    return set;
}

// Parser state of one Load: the section being filled and the comment lines
// waiting for the next item.
class Loader {
public:
    explicit Loader(file& doc)
        : doc_(doc)
    {
    }

    void Line(const mstring& line)
    {
        if (line.empty() || line[0] == '#')
            pending_.push_back(line);
        else if (line[0] == '[')
            SectionLine(line);
        else
            OptionLine(line);
    }

private:
    void SectionLine(const mstring& line)
    {
        // The line is never empty here, so the last index exists; "[]" gives an empty name, which
        // is not checked.
        if (line[line.length() - 1] != ']')
            throw ex::invalidformat(mstring("Closing ']' not found in section name"));
        mstring name = line.substr(1, line.length() - 2);
        // A repeated section throws instead of merging into the first.
        if (doc_.sections.contains(name))
            throw ex::invalidformat("Duplicated section: [" + name + "]");
        // The pointer stays valid because sections are appended to a deque.
        current_ = &doc_.AddSection(name);
        TakePending(*current_);
    }

    void OptionLine(const mstring& line)
    {
        unsigned eq = line.find('=');
        if (eq == kNotFound)
            throw ex::invalidformat("Invalid line: " + line);
        // An option line before the first section throws.
        if (current_ == nullptr)
            throw ex::invalidformat(mstring("Value not contained in any section"));
        mstring key = line.substr(0, eq);
        // The whole line is already trimmed, so "a = b" gives key "a" and, after TrimLeft, value
        // "b".
        TrimRight(key);
        if (!IsValidName(key))
            throw ex::invalidformat("Section name contains illegal characters: " + key);
        mstring text = line.substr(eq + 1);
        TrimLeft(text);
        // A repeated key reuses its option, so the last value read wins.
        option& opt = current_->AddOption(key);
        opt.value.Set(text);
        TakePending(opt);
    }

    // The item takes the pending lines; whatever comments it held before (those
    // of an earlier line with the same key) wait for the next item.
    void TakePending(item& target) { target.comments.swap(pending_); }

    file& doc_;
    section* current_ = nullptr;
    comment pending_;
};

void AppendLine(mstring& out, const mstring& line)
{
    out += line;
    out += "\r\n";
}

void AppendComments(mstring& out, const comment& lines)
{
    for (const mstring& line : lines)
        AppendLine(out, "# " + line);
}

mstring Render(const file& doc)
{
    mstring out;
    AppendComments(out, doc.comments);
    // A blank line always follows the header comments, even when there are none.
    AppendLine(out, mstring(""));
    for (const section& sec : doc.sections) {
        AppendComments(out, sec.comments);
        AppendLine(out, "[" + sec.name + "]");
        for (const option& opt : sec.options) {
            AppendComments(out, opt.comments);
            AppendLine(out, opt.name + "=" + opt.value.text());
        }
        AppendLine(out, mstring(""));
    }
    return out;
}

} // namespace

bool IsValidName(const mstring& text)
{
    if (text.empty())
        return false;
    const CharSet& allowed = KeyCharacters();
    for (unsigned i = 0; i < text.length(); ++i)
        if (!allowed.Contains(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

void file::Clear()
{
    comments.clear();
    sections.clear();
}

void file::Load(const mstring& path)
{
    Clear();
    rfile in(path);
    Loader loader(*this);
    mstring line;
    // Comment lines after the last item stay pending and are not stored.
    while (in.ReadLine(line)) {
        Trim(line);
        loader.Line(line);
    }
}

void file::Save(const mstring& path) const
{
    mstring text = Render(*this);
    wfile out;
    out.Create(path);
    out.Write(text.c_str(), text.length());
    out.Close();
}

} // namespace mn::ini
