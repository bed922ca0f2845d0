#pragma once
// The on-disk form shared by the preference file and the secret file, the
// escaping used by every text table, and the file helpers behind them.
//
// File layout (UTF-8 text, '\n' line ends):
//   <magic> 1                          header: magic word and format version
//   <type>\t<key>\t<value>             one line per entry, type i (int32),
//                                      f (float) or s (string)
//   end\t<entry count>\t<crc32>        end marker: the count and the CRC-32
//                                      (IEEE, 8 lower-case hex digits) of every
//                                      byte before this line
// Keys and values are escaped: '\\' -> "\\\\", tab -> "\\t", LF -> "\\n",
// CR -> "\\r", any other byte below 0x20 and 0x7F -> "\\xHH"; every other byte
// (UTF-8 included) is written as it is, so any bytes round-trip.
// A file that is empty, truncated (no end marker), has text after the end
// marker, a wrong count or checksum, an unknown version, a malformed line or
// a duplicate key is not sound. What still reads of it is salvaged: with the
// right header (or one whose magic differs in a single byte), every complete,
// well-formed entry line before the end marker, the first of a key given twice.
// A file of another kind or version salvages nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::kvfile {

struct Entry {
    char type = 's';  // 'i', 'f' or 's'
    std::string key;
    std::string value;  // the text form: decimal int32, float text, or the string itself
};

struct ParseResult {
    bool ok = false;             // the file is sound
    std::vector<Entry> entries;  // all entries when ok, else those salvaged
    std::string error;           // why the file is not sound (never quotes its content)
};

// Pure parse of file bytes; magic is the expected first word of the header.
ParseResult Parse(std::string_view bytes, std::string_view magic);
std::string Serialize(std::string_view magic, const std::vector<Entry>& entries);

std::string Escape(std::string_view raw);
// nullopt on a bad escape or a raw control byte.
std::optional<std::string> Unescape(std::string_view escaped);

std::uint32_t Crc32(std::string_view bytes);

// --- files ---------------------------------------------------------------------

enum class ReadStatus { Ok, Missing, Failed };

struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    std::string bytes;
    std::string error;       // for Failed
    bool modeFixed = false;  // a private file that others could read was made 0600
};

// Reads a whole file (at most maxBytes). The file is opened without blocking
// and its kind checked on the opened descriptor, so a named pipe, a device or
// a folder in its place is refused at once. With privateFile, symbolic links
// and files owned by another user are refused, and a file that group or
// others may read is set to mode 0600 first (modeFixed reports it).
ReadResult ReadFile(const std::string& path, bool privateFile, std::size_t maxBytes = 16u << 20);

struct LoadResult : ParseResult {
    bool present = false;    // something is at the path (ok or not)
    bool modeFixed = false;  // see ReadResult
};

// ReadFile then Parse: error says why the file is not sound ("no file yet"
// for a missing file, the read fault, or the parse fault).
LoadResult Load(const std::string& path, std::string_view magic, bool privateFile);

// Writes bytes to a new temporary file beside path (created with O_EXCL, mode
// 0600), flushes it to disk, renames it over path and flushes the folder, so
// that a crash leaves either the old file or the new one. Creates missing
// folders (mode 0700). On failure nothing is left behind and error says why.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// A file whose data could not be used whole (damaged, unreadable, not a
// regular file). It is never overwritten: before the first replacement it is
// moved beside itself under a dated name, "<path>.damaged-YYYYMMDDTHHMMSSZ"
// (with "-N" added when that name is taken).
class DamagedFile {
public:
    // Notes that path holds damaged data and picks the dated name from the
    // current UTC time.
    void Mark(const std::string& path);
    // Mark, with the one warning of the load: why the file is not sound, how
    // much of it still reads ("3 values"), and the name it will be kept as at
    // the next replacement ("save", "change").
    void MarkWithWarning(const std::string& path, std::string_view logTag, std::string_view why,
                         const std::string& stillRead, std::string_view nextReplacement);
    bool Marked() const { return !_path.empty(); }
    // The dated name the file will be kept under.
    const std::string& KeepAs() const { return _keepAs; }

    // Call before replacing the file. Moves it to KeepAs(), or to a free name
    // beside it, and logs a warning (with logTag) naming both; true when it was
    // moved or is no longer there. False, with error, when it could not be
    // moved: the file must then not be replaced. Once moved, nothing is marked.
    bool KeepAside(std::string_view logTag, std::string* error);

private:
    std::string _path;
    std::string _keepAs;
};

bool IsFolder(const std::string& path);
// Names in a folder ("." and ".." left out), sorted; empty when it cannot be read.
std::vector<std::string> ListFolder(const std::string& path);

// $XDG_CONFIG_HOME or ~/.config; $XDG_DATA_HOME or ~/.local/share (relative
// XDG values are ignored, as the XDG rules ask). Empty when no home is known.
std::string ConfigHome();
std::string DataHome();

}  // namespace engine::kvfile
