/*
 * Stores typed key/value entries as escaped, tab-separated text closed by an entry count and a
 * checksum, and does the file work around it. Load runs ReadFile and then Parse, which reports the
 * first fault but still hands back the entries it could read. Serialize makes the bytes that
 * WriteFileAtomically puts in place by renaming a finished temporary file. Since that rename
 * replaces the old file, DamagedFile::KeepAside has to run before the write if a damaged file is
 * to survive. The XDG lookups return an empty string when no home folder is known.
 */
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
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>

#include "engine/Log.h"

namespace engine::kvfile {

namespace {

// Parse accepts this version alone, so changing it makes it refuse the files already written.
constexpr std::string_view kVersion = "1";

// The table is built once, on first use; initialization of a function's static is thread-safe.
const std::array<std::uint32_t, 256>& CrcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            // Eight shifts fold one byte into its table entry. For i = 128, seven plain shifts
            // leave 1, and the eighth gives 0xEDB88320 ^ 0, so t[128] is the polynomial itself.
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

// Empty fields are kept, so the result has at least one: "a\t\tb" gives "a", "" and "b". The views
// point into line and must not outlive its bytes.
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

// Succeeds only if the number takes up the whole text: "12x", " 12" and "+12" fail, as does a
// value out of range for T. from_chars ignores the locale, so '.' is the decimal point everywhere.
template <typename T>
bool ParseWhole(std::string_view text, T& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

// Fills the buffer from the right, lowest digit first, keeping leading zeros: 0x1F gives
// "0000001f". Parse compares this text exactly, so its lower case is part of the file format.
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

// Reads errno, so call it before any cleanup such as close or unlink, which may change it.
std::string ErrnoText(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives "."; the last two are where the
// recursion in MakeFolders stops.
std::string ParentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Climbs until it finds an existing ancestor, then creates the lacking folders on the way back
// down, open to their owner only. Folders already there keep their mode. After a failure, the ones
// made so far remain.
bool MakeFolders(const std::string& folder, std::string* error) {
    if (folder.empty() || folder == "/" || folder == ".") return true;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        if (error) *error = folder + " is not a folder";
        return false;
    }
    if (!MakeFolders(ParentOf(folder), error)) return false;
    // EEXIST counts as success because another process may have created the folder since the stat
    // above.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        if (error) *error = ErrnoText("cannot create", folder);
        return false;
    }
    return true;
}

// A relative HOME is ignored in favour of the effective user's password entry; empty when that
// gives no absolute path either.
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    struct passwd pw {};
    struct passwd* result = nullptr;
    char buf[4096];
    // pw_dir points into buf, so it is copied into the returned string before buf goes away.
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

// The usual CRC-32, with the register inverted at the start and at the end; empty input gives 0.
// Bytes are read as unsigned so that those from 0x80 up index the table correctly.
std::uint32_t Crc32(std::string_view bytes) {
    const auto& table = CrcTable();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// After escaping, no tab or line feed is left in the text, which is what lets Parse split lines
// and fields before it unescapes anything. Bytes from 0x80 up pass unchanged, so UTF-8 stays
// readable; byte 0x1B becomes "\x1B".
std::string Escape(std::string_view raw) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(raw.size());
    // With a signed char, bytes from 0x80 up would be negative and be taken for control
    // characters.
    for (unsigned char c : raw) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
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

// The strict inverse of Escape: raw control bytes, unknown escapes and cut-off escapes all give
// nullopt, since Escape writes none of them. Hex digits are accepted in either case.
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
        case '\\':
            out.push_back('\\');
            break;
        case 't':
            out.push_back('\t');
            break;
        case 'n':
            out.push_back('\n');
            break;
        case 'r':
            out.push_back('\r');
            break;
        case 'x': {
            // i stands on the 'x' and both digits must follow. For "\x4" the size is 3 and i is 1,
            // so 3 >= 3 rejects it.
            if (i + 2 >= escaped.size()) return std::nullopt;
            int hi = HexValue(escaped[i + 1]);
            int lo = HexValue(escaped[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return out;
}

namespace {

// One entry line, checked; nullopt (and why) when it is not well formed.
std::optional<Entry> ParseEntry(std::string_view line, std::string& why) {
    std::vector<std::string_view> fields = SplitTabs(line);
    // Tabs inside a key or value are escaped, so a sound line has exactly two: type, key, value.
    if (fields.size() != 3 || fields[0].size() != 1) {
        why = "malformed entry";
        return std::nullopt;
    }
    Entry entry;
    entry.type = fields[0][0];
    auto key = Unescape(fields[1]);
    auto value = Unescape(fields[2]);
    if (!key || !value) {
        why = "bad escape";
        return std::nullopt;
    }
    // Numbers are parsed only to check them; the entry keeps the value as text, exactly as it was
    // written.
    switch (entry.type) {
    case 'i': {
        std::int32_t v = 0;
        if (!ParseWhole(*value, v)) {
            why = "bad integer";
            return std::nullopt;
        }
        break;
    }
    case 'f': {
        float v = 0;
        if (!ParseWhole(*value, v)) {
            why = "bad number";
            return std::nullopt;
        }
        break;
    }
    case 's':
        break;
    default:
        why = "unknown entry type";
        return std::nullopt;
    }
    entry.key = std::move(*key);
    entry.value = std::move(*value);
    return entry;
}

// Cannot be mistaken for a good entry, whose type is a single character followed by a tab.
bool IsEndMarker(std::string_view line) {
    return line.substr(0, 4) == "end\t";
}

}  // namespace

// ok becomes true only at an end marker reached without a fault. The entries may be filled even
// when error is set, so a caller can salvage them, but must not take their presence for success.
ParseResult Parse(std::string_view bytes, std::string_view magic) {
    ParseResult result;
    if (bytes.empty()) {
        result.error = "empty file";
        return result;
    }
    size_t headerEnd = bytes.find('\n');
    if (headerEnd == std::string_view::npos) {
        result.error = "truncated header";
        return result;
    }
    // The header: the magic word, a space, the version. A magic with one
    // damaged byte still marks a file of this kind; another version does not.
    std::string_view header = bytes.substr(0, headerEnd);
    const std::size_t versionAt = magic.size() + 1;
    if (header.size() != versionAt + kVersion.size() || header[magic.size()] != ' ') {
        result.error = "not a file of this kind";
        return result;
    }
    std::size_t differing = 0;
    for (std::size_t i = 0; i < magic.size(); ++i) differing += header[i] != magic[i];
    if (differing > 1) {
        result.error = "not a file of this kind";
        return result;
    }
    if (header.substr(versionAt) != kVersion) {
        result.error = "unsupported format version";
        return result;
    }
    // Reading goes on to rescue the entries, but the error set here already rules out ok.
    if (differing != 0) result.error = "damaged header";

    // Every line up to the end marker; the first fault is the one reported,
    // and later well-formed lines are still kept.
    std::set<std::string, std::less<>> seen;
    size_t pos = headerEnd + 1;
    int lineNumber = 1;
    // Later faults are dropped because they often follow from the first: a rejected line, for
    // instance, also makes the entry count wrong.
    auto fault = [&](std::string why) {
        if (result.error.empty()) result.error = "line " + std::to_string(lineNumber) + ": " + std::move(why);
    };
    while (true) {
        ++lineNumber;
        size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) {
            // A last line without its line end may be cut short: it is not kept.
            if (result.error.empty()) result.error = "truncated (no end marker)";
            return result;
        }
        std::string_view line = bytes.substr(pos, end - pos);
        if (IsEndMarker(line)) {
            std::vector<std::string_view> fields = SplitTabs(line);
            std::uint64_t count = 0;
            // The count is compared with the entries kept, not with the lines seen. The checksum
            // then covers every byte before this line, header included, just as Serialize computes
            // it.
            if (fields.size() != 3 || !ParseWhole(fields[1], count) || count != result.entries.size()) {
                fault("entry count does not match");
            } else if (fields[2] != Hex8(Crc32(bytes.substr(0, pos)))) {
                fault("checksum does not match");
            } else if (end + 1 != bytes.size()) {
                fault("data after the end marker");
            }
            result.ok = result.error.empty();
            return result;
        }
        std::string why;
        if (auto entry = ParseEntry(line, why)) {
            // The first entry with a key wins; a repeated one is reported and left out.
            if (seen.insert(entry->key).second) {
                result.entries.push_back(std::move(*entry));
            } else {
                fault("duplicate key");
            }
        } else {
            fault(std::move(why));
        }
        pos = end + 1;
    }
}

// An int entry "hp" of 10 becomes the line "i\thp\t10". Keys must be unique and values must suit
// their type: nothing is checked here, and Parse would report the result as faulty.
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
    // Taken before the end line is appended, since that line carries the checksum and cannot be
    // covered by it.
    std::uint32_t crc = Crc32(out);
    out += "end\t" + std::to_string(entries.size()) + "\t" + Hex8(crc) + "\n";
    return out;
}

// Reads at most maxBytes; a file of exactly that size is accepted. With privateFile the last path
// component may not be a symbolic link, the file must belong to the effective user, and access for
// others is removed.
ReadResult ReadFile(const std::string& path, bool privateFile, std::size_t maxBytes) {
    ReadResult r;
    // O_NONBLOCK: opening a named pipe must not wait for a writer.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (privateFile ? O_NOFOLLOW : 0);
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        // A path that does not exist is kept apart from real failures, so that Load can report it
        // as not present.
        if (errno == ENOENT || errno == ENOTDIR) {
            r.status = ReadStatus::Missing;
        } else {
            r.error = ErrnoText("cannot open", path);
        }
        return r;
    }
    struct stat st {};
    // Inspects the open descriptor, not the path, so the checks hold for the very file that is
    // read even if the path is replaced meanwhile.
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
        // Mode 0644 & 077 leaves 044, so the file is set to 0600 and modeFixed tells the caller.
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
        // Checked again because the file may have grown since fstat.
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
    // A file that exists but cannot be read also counts as present.
    result.present = read.status != ReadStatus::Missing;
    if (read.status == ReadStatus::Missing) {
        result.error = "no file yet";
    } else if (read.status == ReadStatus::Failed) {
        result.error = read.error;
    } else {
        // Assigns only the ParseResult part, so the fields LoadResult adds keep what was set
        // above.
        static_cast<ParseResult&>(result) = Parse(read.bytes, magic);
    }
    return result;
}

// Readers of path see either the old content or the new, never a mixture. On failure the old file
// is untouched and the temporary one is unlinked.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    std::string folder = ParentOf(path);
    if (!MakeFolders(folder, error)) return false;
    // Placed beside the target because rename works only within one file system. mkostemp
    // overwrites the X's, so temp then holds the real name.
    std::string temp = path + ".tmp-XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // O_CREAT | O_EXCL, mode 0600
    if (fd < 0) {
        if (error) *error = ErrnoText("cannot create a temporary file for", path);
        return false;
    }
    // The error text is made first, while errno still belongs to the call that failed.
    auto abandon = [&](const char* what) {
        if (error) *error = ErrnoText(what, temp);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    if (::fchmod(fd, 0600) != 0) return abandon("cannot set the mode of");
    size_t written = 0;
    // write may take fewer bytes than asked, so each round continues from what was written.
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon("cannot write");
        }
        written += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    if (::fsync(fd) != 0) return abandon("cannot flush");
    // A failed close does not go through abandon, which would close the descriptor a second time.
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

// Only notes the path and a name with the current UTC time; the file itself is not touched until
// KeepAside.
void DamagedFile::Mark(const std::string& path) {
    _path = path;
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    _keepAs = path + ".damaged-" + stamp;
}

void DamagedFile::MarkWithWarning(const std::string& path, std::string_view logTag, std::string_view why,
                                  const std::string& stillRead, std::string_view nextReplacement) {
    // Comes first because the warning quotes the _keepAs name it sets.
    Mark(path);
    engine::Log::Warning(std::string(logTag) + " " + path + " is damaged (" + std::string(why) + "): " + stillRead +
                         " still read; the file is left as it is until the next " + std::string(nextReplacement) +
                         ", which keeps it as " + _keepAs + ".");
}

// True means nothing stands in the way of a new file: none was marked, it was moved, or it is
// gone. After false, writing to the path would destroy the damaged copy.
bool DamagedFile::KeepAside(std::string_view logTag, std::string* error) {
    if (!Marked()) return true;
    // Tries the plain name first, then the suffixes "-1" to "-99", as two files marked within one
    // second share a stamp.
    for (int n = 0; n < 100; ++n) {
        const std::string target = n == 0 ? _keepAs : _keepAs + "-" + std::to_string(n);
        // RENAME_NOREPLACE fails with EEXIST instead of overwriting a copy kept earlier.
        int moved = ::renameat2(AT_FDCWD, _path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
        if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without no-replace renames: check, then rename.
            struct stat st {};
            // lstat also sees a dangling symbolic link, so that name counts as taken.
            if (::lstat(target.c_str(), &st) == 0) continue;
            moved = ::rename(_path.c_str(), target.c_str());
        }
        if (moved == 0) {
            engine::Log::Warning(std::string(logTag) + " The damaged file " + _path + " is kept as " + target +
                                 "; a new " + _path + " replaces it.");
            _path.clear();
            return true;
        }
        if (errno == EEXIST) continue;
        if (errno == ENOENT) {  // gone meanwhile: nothing left to keep
            _path.clear();
            return true;
        }
        if (error) *error = ErrnoText("cannot keep the damaged file aside:", _path);
        return false;
    }
    if (error) *error = "cannot keep the damaged file aside: no free name beside " + _path;
    return false;
}

// Follows symbolic links, and is false when the path cannot be inspected.
bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Returns bare names, hidden ones and subfolders included. A folder that cannot be opened gives an
// empty list, the same as an empty folder.
std::vector<std::string> ListFolder(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(path.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(std::move(n));
        }
        ::closedir(d);
    }
    // readdir promises no order; sorting by bytes makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// Test for an empty result before appending to it, or the path would start at the root.
std::string ConfigHome() {
    return XdgFolder("XDG_CONFIG_HOME", ".config");
}
std::string DataHome() {
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

}  // namespace engine::kvfile
