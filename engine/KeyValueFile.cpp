#include "engine/KeyValueFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <set>

namespace engine::kvfile {

namespace {

constexpr std::string_view kVersion = "1";

const std::array<std::uint32_t, 256>& CrcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true) {
        size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

template <typename T>
bool ParseWhole(std::string_view text, T& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

std::string Hex8(std::uint32_t v) {
    char buf[9];
    static const char* digits = "0123456789abcdef";
    for (int i = 7; i >= 0; --i) {
        buf[i] = digits[v & 0xF];
        v >>= 4;
    }
    buf[8] = '\0';
    return buf;
}

std::string ErrnoText(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

std::string ParentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool MakeFolders(const std::string& folder, std::string* error) {
    if (folder.empty() || folder == "/" || folder == ".") return true;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        if (error) *error = folder + " is not a folder";
        return false;
    }
    if (!MakeFolders(ParentOf(folder), error)) return false;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        if (error) *error = ErrnoText("cannot create", folder);
        return false;
    }
    return true;
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    struct passwd pw {};
    struct passwd* result = nullptr;
    char buf[4096];
    if (::getpwuid_r(::geteuid(), &pw, buf, sizeof buf, &result) == 0 && result && result->pw_dir &&
        result->pw_dir[0] == '/')
        return result->pw_dir;
    return std::string();
}

std::string XdgFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return value;
    std::string home = HomeFolder();
    if (home.empty()) return home;
    return home + "/" + fallback;
}

}  // namespace

std::uint32_t Crc32(std::string_view bytes) {
    const auto& table = CrcTable();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string Escape(std::string_view raw) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(raw.size());
    for (unsigned char c : raw) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\x";
                    out.push_back(digits[c >> 4]);
                    out.push_back(digits[c & 0xF]);
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
    }
    return out;
}

std::optional<std::string> Unescape(std::string_view escaped) {
    std::string out;
    out.reserve(escaped.size());
    for (size_t i = 0; i < escaped.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(escaped[i]);
        if (c < 0x20 || c == 0x7F) return std::nullopt;
        if (c != '\\') {
            out.push_back(static_cast<char>(c));
            continue;
        }
        if (++i >= escaped.size()) return std::nullopt;
        switch (escaped[i]) {
            case '\\': out.push_back('\\'); break;
            case 't': out.push_back('\t'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case 'x': {
                if (i + 2 >= escaped.size()) return std::nullopt;
                int hi = HexValue(escaped[i + 1]);
                int lo = HexValue(escaped[i + 2]);
                if (hi < 0 || lo < 0) return std::nullopt;
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                break;
            }
            default: return std::nullopt;
        }
    }
    return out;
}

ParseResult Parse(std::string_view bytes, std::string_view magic) {
    ParseResult result;
    auto fail = [&](std::string why) {
        result.ok = false;
        result.entries.clear();
        result.error = std::move(why);
        return result;
    };
    if (bytes.empty()) return fail("empty file");
    size_t headerEnd = bytes.find('\n');
    if (headerEnd == std::string_view::npos) return fail("truncated header");
    std::string_view header = bytes.substr(0, headerEnd);
    if (header.size() != magic.size() + 1 + kVersion.size() || header.substr(0, magic.size()) != magic ||
        header[magic.size()] != ' ')
        return fail("not a file of this kind");
    if (header.substr(magic.size() + 1) != kVersion) return fail("unsupported format version");

    std::set<std::string, std::less<>> seen;
    size_t pos = headerEnd + 1;
    int lineNumber = 1;
    while (true) {
        ++lineNumber;
        size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) return fail("truncated (no end marker)");
        std::string_view line = bytes.substr(pos, end - pos);
        std::vector<std::string_view> fields = SplitTabs(line);
        std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (fields.size() == 3 && fields[0] == "end") {
            std::uint64_t count = 0;
            if (!ParseWhole(fields[1], count) || count != result.entries.size())
                return fail(where + "entry count does not match");
            if (fields[2] != Hex8(Crc32(bytes.substr(0, pos)))) return fail(where + "checksum does not match");
            if (end + 1 != bytes.size()) return fail(where + "data after the end marker");
            result.ok = true;
            return result;
        }
        if (fields.size() != 3 || fields[0].size() != 1) return fail(where + "malformed entry");
        Entry entry;
        entry.type = fields[0][0];
        auto key = Unescape(fields[1]);
        auto value = Unescape(fields[2]);
        if (!key || !value) return fail(where + "bad escape");
        switch (entry.type) {
            case 'i': {
                std::int32_t v = 0;
                if (!ParseWhole(*value, v)) return fail(where + "bad integer");
                break;
            }
            case 'f': {
                float v = 0;
                if (!ParseWhole(*value, v)) return fail(where + "bad number");
                break;
            }
            case 's':
                break;
            default:
                return fail(where + "unknown entry type");
        }
        if (!seen.insert(*key).second) return fail(where + "duplicate key");
        entry.key = std::move(*key);
        entry.value = std::move(*value);
        result.entries.push_back(std::move(entry));
        pos = end + 1;
    }
}

std::string Serialize(std::string_view magic, const std::vector<Entry>& entries) {
    std::string out;
    out.append(magic);
    out.push_back(' ');
    out.append(kVersion);
    out.push_back('\n');
    for (const Entry& e : entries) {
        out.push_back(e.type);
        out.push_back('\t');
        out += Escape(e.key);
        out.push_back('\t');
        out += Escape(e.value);
        out.push_back('\n');
    }
    std::uint32_t crc = Crc32(out);
    out += "end\t" + std::to_string(entries.size()) + "\t" + Hex8(crc) + "\n";
    return out;
}

ReadResult ReadFile(const std::string& path, bool privateFile, std::size_t maxBytes) {
    ReadResult r;
    int flags = O_RDONLY | O_CLOEXEC | (privateFile ? O_NOFOLLOW : 0);
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        if (errno == ENOENT) {
            r.status = ReadStatus::Missing;
        } else {
            r.error = ErrnoText("cannot open", path);
        }
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        r.error = ErrnoText("cannot inspect", path);
        ::close(fd);
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.error = path + " is not a regular file";
        ::close(fd);
        return r;
    }
    if (privateFile) {
        if (st.st_uid != ::geteuid()) {
            r.error = path + " belongs to another user";
            ::close(fd);
            return r;
        }
        if ((st.st_mode & 077) != 0) {
            if (::fchmod(fd, 0600) != 0) {
                r.error = ErrnoText("cannot restrict the mode of", path);
                ::close(fd);
                return r;
            }
            r.modeFixed = true;
        }
    }
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        r.error = path + " is too large";
        ::close(fd);
        return r;
    }
    char buf[65536];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            r.error = ErrnoText("cannot read", path);
            r.bytes.clear();
            ::close(fd);
            return r;
        }
        if (n == 0) break;
        r.bytes.append(buf, static_cast<size_t>(n));
        if (r.bytes.size() > maxBytes) {
            r.error = path + " is too large";
            r.bytes.clear();
            ::close(fd);
            return r;
        }
    }
    ::close(fd);
    r.status = ReadStatus::Ok;
    return r;
}

LoadResult Load(const std::string& path, std::string_view magic, bool privateFile) {
    LoadResult result;
    ReadResult read = ReadFile(path, privateFile);
    result.modeFixed = read.modeFixed;
    if (read.status == ReadStatus::Missing) {
        result.error = "no file yet";
    } else if (read.status == ReadStatus::Failed) {
        result.error = read.error;
    } else {
        static_cast<ParseResult&>(result) = Parse(read.bytes, magic);
    }
    return result;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    std::string folder = ParentOf(path);
    if (!MakeFolders(folder, error)) return false;
    std::string temp = path + ".tmp-XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // O_CREAT | O_EXCL, mode 0600
    if (fd < 0) {
        if (error) *error = ErrnoText("cannot create a temporary file for", path);
        return false;
    }
    auto abandon = [&](const char* what) {
        if (error) *error = ErrnoText(what, temp);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    if (::fchmod(fd, 0600) != 0) return abandon("cannot set the mode of");
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon("cannot write");
        }
        written += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) return abandon("cannot flush");
    if (::close(fd) != 0) {
        if (error) *error = ErrnoText("cannot close", temp);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        if (error) *error = ErrnoText("cannot replace", path);
        ::unlink(temp.c_str());
        return false;
    }
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);  // makes the rename itself durable; best effort
        ::close(dir);
    }
    return true;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> ListFolder(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(path.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(std::move(n));
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string ConfigHome() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }
std::string DataHome() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

}  // namespace engine::kvfile
