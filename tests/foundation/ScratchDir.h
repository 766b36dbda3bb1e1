/*
 * Creates its folder in the constructor and deletes it in the destructor. File, Write and Read
 * address names inside that folder, and copying is disabled so a single object owns it.
 */
#pragma once
// A fresh folder under the system's temporary directory, removed with
// everything in it when the test ends.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

class ScratchDir {
public:
    ScratchDir()
    {
        std::random_device rd;
        for (;;) {
            // create_directory returns false when the name is already taken, so a clash draws
            // another number instead of sharing a folder.
            path_ = std::filesystem::temp_directory_path() / ("lexoran-test-" + std::to_string(rd()));
            if (std::filesystem::create_directory(path_))
                break;
        }
    }
    ~ScratchDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

    std::string Write(const std::string& name, const std::string& bytes) const
    {
        // The temporary stream is flushed and closed at the end of this statement, before the path
        // is returned.
        std::ofstream(File(name), std::ios::binary) << bytes;
        return File(name);
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(File(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path path_;
};
