/*
 * Path helpers over std::filesystem with '/' as separator: making paths absolute and normalised,
 * creating directory chains, matching names against '*' and '?' masks, and listing a directory
 * into sorted file and subdirectory names. MakeAbsolutePath is built from PathParts, Normalised
 * and Joined, and both ForceDirectories and FileSet::Scan go through it. Filesystem errors are
 * taken as error codes and end as false, an empty string or empty lists.
 */
#include "foundation/Paths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace io {

namespace {

std::string WithSlashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The non-empty parts between separators.
std::vector<std::string> PathParts(const std::string& path)
{
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos)
            next = path.size();
        // Doubled, leading and trailing slashes give empty parts that are skipped, so "/a//b/"
        // yields "a" and "b".
        if (next > pos)
            parts.push_back(path.substr(pos, next - pos));
        pos = next + 1;
    }
    return parts;
}

bool IsDotPart(const std::string& part)
{
    return part == "." || part == "..";
}

// Drops "." parts and lets each ".." remove the part before it; at the root
// a ".." has nothing to remove and is dropped.
std::vector<std::string> Normalised(const std::vector<std::string>& parts)
{
    std::vector<std::string> kept;
    for (const std::string& part : parts) {
        if (part == "..") {
            if (!kept.empty())
                kept.pop_back();
        } else if (part != ".") {
            kept.push_back(part);
        }
    }
    return kept;
}

std::string Joined(const std::vector<std::string>& parts)
{
    if (parts.empty())
        return "/";
    std::string path;
    for (const std::string& part : parts)
        path += "/" + part;
    return path;
}

// Length of the UTF-8 sequence that starts with byte c (1 for a stray byte).
size_t Utf8Length(unsigned char c)
{
    // F0..F7 start four-byte sequences, E0..EF three and C0..DF two; F8..FF and continuation bytes
    // count as one.
    if (c >= 0xF0 && c < 0xF8)
        return 4;
    if (c >= 0xE0)
        return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0)
        return 2;
    return 1;
}

} // namespace

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(path, ec) && !fs::is_directory(path, ec);
}

bool DirExists(const std::string& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::string GetCurrentDir()
{
    std::error_code ec;
    std::string dir = fs::current_path(ec).string();
    if (ec)
        return "";
    // Trailing slashes go so callers can append "/" + name; a lone "/" is kept.
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

bool IsAbsolutePath(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return false;
    std::vector<std::string> parts = PathParts(path);
    return std::none_of(parts.begin(), parts.end(), IsDotPart);
}

std::string MakeAbsolutePath(const std::string& path)
{
    std::string p = WithSlashes(path);
    // An absolute path returns as it stands, doubled slashes included; a relative one gets the
    // current directory in front and is normalised, e.g. "a/../b" in "/home/x" gives "/home/x/b".
    if (IsAbsolutePath(p))
        return p;
    if (p.empty() || p[0] != '/')
        p = GetCurrentDir() + "/" + p;
    return Joined(Normalised(PathParts(p)));
}

bool ForceDirectories(const std::string& path)
{
    if (DirExists(path))
        return true;
    std::string dir;
    // Levels are created from the root down; any level that cannot be created ends the call with
    // false, keeping those made before it.
    for (const std::string& part : PathParts(MakeAbsolutePath(path))) {
        dir += "/" + part;
        std::error_code ec;
        if (!DirExists(dir) && !fs::create_directory(dir, ec))
            return false;
    }
    return true;
}

bool WildcardMatch(const std::string& name, const std::string& mask)
{
    // This mask matches every name, even one without a dot.
    if (mask == "*.*")
        return true;
    size_t n = 0, m = 0;
    size_t star = std::string::npos, resume = 0; // last "*" seen and where its run ends
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            star = m++;
            resume = n;
        } else if (m < mask.size() && mask[m] == '?') {
            // '?' takes one whole UTF-8 sequence, clipped at the end of the name.
            n = std::min(name.size(), n + Utf8Length(static_cast<unsigned char>(name[n])));
            ++m;
        } else if (m < mask.size() && mask[m] == name[n]) {
            ++n;
            ++m;
        } else if (star != std::string::npos) {
            // After a mismatch the last star takes one more byte and matching restarts; "ab.txt"
            // against "*.txt" retries at n = 1, then n = 2, where ".txt" matches.
            m = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size() && n == name.size();
}

void FileSet::Scan(const std::string& wildcard_path)
{
    std::string w = WithSlashes(wildcard_path);
    size_t slash = w.rfind('/');
    if (slash == std::string::npos) {
        directory = GetCurrentDir();
        mask = w;
    } else {
        // A slash at position 0 means the root; the text after the last slash is the mask.
        directory = MakeAbsolutePath(slash == 0 ? "/" : w.substr(0, slash));
        mask = w.substr(slash + 1);
    }
    files.clear();
    subdirs.clear();
    std::error_code ec;
    // An error opening or advancing the directory quietly ends the listing, so a missing directory
    // leaves both lists empty.
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!WildcardMatch(name, mask))
            continue;
        // An entry whose type cannot be read goes to files.
        std::error_code type_ec;
        (it->is_directory(type_ec) ? subdirs : files).push_back(name);
    }
    std::sort(files.begin(), files.end());
    std::sort(subdirs.begin(), subdirs.end());
}

} // namespace io
