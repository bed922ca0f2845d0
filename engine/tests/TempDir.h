/*
 * Gives a test a private directory that lives as long as the object: the constructor creates it
 * and the destructor deletes the whole tree. The static helpers take full paths, which operator/
 * builds from a name. If creation fails, the path stays empty and the destructor removes nothing.
 */
#pragma once
// A fresh folder under the system temporary folder, removed with its content.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/KeyValueFile.h"

namespace engine::test_support {

class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/qelt-test-XXXXXX";
        // mkdtemp overwrites the six X's in place, so it needs the string's own writable buffer.
        char* made = ::mkdtemp(pattern.data());
        if (made) _path = made;
    }
    ~TempDir() {
        if (!_path.empty()) Remove(_path);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return _path; }
    std::string operator/(const std::string& name) const { return _path + "/" + name; }

    static std::vector<std::string> List(const std::string& folder) { return kvfile::ListFolder(folder); }

    static std::string ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    static void WriteAll(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

private:
    static void Remove(const std::string& path) {
        struct stat st {};
        // lstat does not follow symbolic links, so a link to a directory is unlinked and its
        // target keeps its content.
        if (::lstat(path.c_str(), &st) != 0) return;
        if (S_ISDIR(st.st_mode)) {
            for (const auto& n : List(path)) Remove(path + "/" + n);
            ::rmdir(path.c_str());
        } else {
            ::unlink(path.c_str());
        }
    }

    std::string _path;
};

}  // namespace engine::test_support
