#pragma once
// Files, folders and paths. Paths are UTF-8 text as the file system takes
// it; "/" separates folders, and "\" is accepted as well because stored
// relative paths may carry it (MakeAbsolutePath and FileSet turn it into
// "/").
#include <string>
#include <vector>

namespace io {

// The path exists and is not a directory.
bool FileExists(const std::string& path);
// The path exists and is a directory.
bool DirExists(const std::string& path);
// The process's current directory, without a trailing "/" (except for the
// root itself); empty when it cannot be read.
std::string GetCurrentDir();

// An absolute path starts at the root and has no "." or ".." part.
bool IsAbsolutePath(const std::string& path);

// The path made absolute against the current directory and normalised:
// "." parts dropped, each ".." removes the part before it (never going above
// the root), empty parts dropped. An absolute path comes back unchanged.
std::string MakeAbsolutePath(const std::string& path);

// Creates the directory and every missing parent; false when one of them
// cannot be created.
bool ForceDirectories(const std::string& path);

// True when name matches mask: "*" any run of characters, "?" one character
// (one UTF-8 sequence); "*.*" matches every name.
bool WildcardMatch(const std::string& name, const std::string& mask);

// The entries of one folder that match a mask, e.g. "games/*.ind".
class FileSet {
public:
    FileSet() = default;
    explicit FileSet(const std::string& wildcard_path) { Scan(wildcard_path); }

    // Lists the matching entries of the folder before the last separator
    // (the current directory when there is none): directories into subdirs,
    // everything else into files, each list sorted by name. A folder that
    // cannot be read gives empty lists.
    void Scan(const std::string& wildcard_path);

    std::string directory;
    std::string mask;
    std::vector<std::string> files;
    std::vector<std::string> subdirs;
};

} // namespace io

using io::DirExists;
using io::FileExists;
using io::ForceDirectories;
using io::GetCurrentDir;
using io::MakeAbsolutePath;
