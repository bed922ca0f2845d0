#pragma once
// Composite formatting: engine::Format("[X] {0} and {1:F1}", a, b).
//
// Placeholders are {index[,alignment][:format]}; "{{" and "}}" write single braces.
// A placeholder that is malformed, or whose index has no argument, is written
// out exactly as it stands (Format never throws or fails); TryFormat reports
// such a format as nullopt instead.
//
// Values and their formats
// - Integers: none/"G"/"D" decimal, "Dn" zero-padded to n digits, "Xn"/"xn" hex,
//   "Fn" fixed, "Nn" grouped, "Pn" percent, "En" scientific, and custom patterns.
// - Floating point: none/"G"/"R" the shortest text that reads back as the same
//   value (0.5 -> "0.5", 3 -> "3", scientific past 15 integer digits for doubles,
//   7 for floats, and below 0.0001: "1E+15", "1E-05"); "Gn" n significant digits;
//   "Fn" n decimals (default 2); "Nn" grouped with n decimals; "Pn" times 100
//   with n decimals and a percent sign; "En" scientific ("1.500000E+003").
//   Rounding for every fixed count of digits is half away from zero on the
//   exact binary value: 2.25 -> "2.3", 2.35 (stored as 2.35000000000000008...)
//   -> "2.4", 2.35f (stored as 2.34999990...) -> "2.3".
// - Custom numeric patterns: '0' (digit or zero), '#' (digit if any), '.',
//   ',' between digit places (grouping), '%' (times 100), "'...'", "\"...\"" and
//   '\' (literal text), ';' (positive;negative;zero sections); everything else
//   is literal. "{0:00}" of 7 is "07", "{0:0.#}" of 2.25 is "2.3" and of 2.0 "2".
// - A number that shows as zero never carries a minus sign ("-0.001" with F1 is
//   "0.0"). NaN is "NaN", infinities "Infinity" and "-Infinity".
// - bool: "True" / "False". char: the character. Strings: as they are (a
//   format is ignored). nullptr const char*: the empty text.
// - Enumerations: the name from an EnumName(E) function found by argument-
//   dependent lookup (declare it in the enumeration's namespace, returning a
//   string_view or const char*; an empty name or nullptr means "unknown"),
//   else, and for format "D", the number.
// - DateTimeUtc: custom date patterns with yyyy, yy, MM, M, dd, d, HH, H, hh, h,
//   mm, m, ss, s, fff, ff, f, tt and quoted literals; none means
//   "MM/dd/yyyy HH:mm:ss".
// - Any other type with a ToString(value) function found by argument-dependent
//   lookup, or a ToString() member, returning something convertible to
//   std::string.
//
// The culture decides the decimal separator, the group separator and the percent
// sign; Format uses the invariant culture, FormatWithCulture the one given.
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

struct Culture {
    std::string name;  // "" for the invariant culture
    std::string decimalSeparator = ".";
    std::string groupSeparator = ",";
    std::string percentSymbol = "%";

    static const Culture& Invariant();
    // The culture of a locale code ("pl", "pl-PL", "en", ...): English and
    // unknown codes use '.', most European locales ','.
    static Culture ForLocale(std::string_view code);
};

// A point in time, Unix milliseconds in UTC, for date and time formats.
struct DateTimeUtc {
    std::int64_t unixMs = 0;

    static constexpr DateTimeUtc FromUnixMs(std::int64_t ms) { return DateTimeUtc{ms}; }
    static constexpr DateTimeUtc FromUnixSeconds(std::int64_t s) { return DateTimeUtc{s * 1000}; }
};

namespace format_detail {
template <typename T>
concept HasEnumName = std::is_enum_v<T> && requires(T e) {
    std::string_view(EnumName(e));
};
template <typename T>
concept HasFreeToString = requires(const T& v) {
    std::string(ToString(v));
};
template <typename T>
concept HasMemberToString = requires(const T& v) {
    std::string(v.ToString());
};
template <typename T>
std::string CallToString(const T& v) {
    if constexpr (HasFreeToString<T>) {
        return std::string(ToString(v));
    } else {
        return std::string(v.ToString());
    }
}
}  // namespace format_detail

// One argument of a composite format. A text argument given as a view, a
// C string or a std::string that someone else holds is viewed, not copied: it
// must outlive the argument (as it does in a Format call); a temporary string,
// a character and a value's ToString are kept in the argument itself.
class FormatArg {
public:
    enum class Kind : std::uint8_t { Int, UInt, Double, Float, Bool, String, Enum, DateTime };

    FormatArg() : _kind(Kind::String) {}
    FormatArg(bool v) : _kind(Kind::Bool), _bits(v ? 1 : 0) {}
    FormatArg(char c) : _kind(Kind::String) { Keep(std::string(1, c)); }
    FormatArg(float v) : _kind(Kind::Float), _bits(std::bit_cast<std::uint64_t>(static_cast<double>(v))) {}
    FormatArg(double v) : _kind(Kind::Double), _bits(std::bit_cast<std::uint64_t>(v)) {}
    FormatArg(long double v) : _kind(Kind::Double), _bits(std::bit_cast<std::uint64_t>(static_cast<double>(v))) {}
    FormatArg(const char* s) : _kind(Kind::String), _s(s ? s : "") {}
    FormatArg(std::string_view s) : _kind(Kind::String), _s(s) {}
    FormatArg(const std::string& s) : _kind(Kind::String), _s(s) {}
    FormatArg(std::string&& s) : _kind(Kind::String) { Keep(std::move(s)); }
    FormatArg(DateTimeUtc t) : _kind(Kind::DateTime), _bits(static_cast<std::uint64_t>(t.unixMs)) {}

    template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>) FormatArg(T v)
        : _kind(std::is_signed_v<T> ? Kind::Int : Kind::UInt) {
        if constexpr (std::is_signed_v<T>) {
            _bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
        } else {
            _bits = static_cast<std::uint64_t>(v);
        }
    }

    template <typename E>
    requires std::is_enum_v<E> FormatArg(E e) : _kind(Kind::Enum) {
        using U = std::underlying_type_t<E>;
        if constexpr (std::is_signed_v<U>) {
            _bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<U>(e)));
        } else {
            _enumUnsigned = true;
            _bits = static_cast<std::uint64_t>(static_cast<U>(e));
        }
        if constexpr (format_detail::HasEnumName<E>) {
            auto name = EnumName(e);
            if constexpr (std::is_pointer_v<decltype(name)>) {
                if (name) _s = name;
            } else if constexpr (std::is_same_v<decltype(name), std::string>) {
                Keep(std::move(name));
            } else {
                _s = std::string_view(name);  // a name with static storage
            }
        }
    }

    template <typename T>
    requires(!std::is_arithmetic_v<T> && !std::is_enum_v<T> && !std::is_same_v<std::remove_cvref_t<T>, FormatArg> &&
             !std::is_convertible_v<const T&, std::string_view> &&
             (format_detail::HasFreeToString<T> || format_detail::HasMemberToString<T>)) FormatArg(const T& v)
        : _kind(Kind::String) {
        Keep(format_detail::CallToString(v));
    }

    FormatArg(const FormatArg& other)
        : _kind(other._kind), _enumUnsigned(other._enumUnsigned), _bits(other._bits), _s(other._s) {
        if (other._keeps) Keep(std::string(other._kept));
    }
    FormatArg(FormatArg&& other) noexcept
        : _kind(other._kind), _enumUnsigned(other._enumUnsigned), _bits(other._bits), _s(other._s) {
        if (other._keeps) {
            Keep(std::move(other._kept));
            other.Release();
        }
    }
    FormatArg& operator=(const FormatArg& other) {
        if (this != &other) *this = FormatArg(other);
        return *this;
    }
    FormatArg& operator=(FormatArg&& other) noexcept {
        if (this == &other) return *this;
        Release();
        _kind = other._kind;
        _enumUnsigned = other._enumUnsigned;
        _bits = other._bits;
        _s = other._s;
        if (other._keeps) {
            Keep(std::move(other._kept));
            other.Release();
        }
        return *this;
    }
    ~FormatArg() { Release(); }

    Kind GetKind() const { return _kind; }

    // Appends the value formatted with spec (the part after ':'); returns false
    // when the format specifier cannot apply (an out-of-range precision), appending nothing.
    bool AppendTo(std::string& out, std::string_view spec, const Culture& culture) const;
    // The value in its default format, invariant culture.
    std::string ToString() const;

    // The argument as bytes that hold its text too (for a line formatted later
    // on another thread): their size, writing them at out (returns the end),
    // and reading them back at `at` (moved past them) as an argument that
    // views its text in the bytes; false when the bytes up to end are not one.
    std::size_t PackedSize() const;
    char* Pack(char* out) const;
    static bool Unpack(const char*& at, const char* end, FormatArg& arg);

private:
    void Keep(std::string text) {
        if (_keeps) {
            _kept = std::move(text);
        } else {
            new (&_kept) std::string(std::move(text));
            _keeps = true;
        }
        _s = _kept;
    }
    void Release() {
        if (!_keeps) return;
        _kept.~basic_string();
        _keeps = false;
        _s = {};
    }
    std::int64_t Signed() const { return static_cast<std::int64_t>(_bits); }
    double Real() const { return std::bit_cast<double>(_bits); }

    Kind _kind = Kind::String;
    bool _enumUnsigned = false;
    bool _keeps = false;      // _kept holds the text
    std::uint64_t _bits = 0;  // the number: an int64 (signed kinds), a uint64 or a double's bits
    std::string_view _s;      // the text: the caller's, or _kept
    union {
        std::string _kept;  // alive only while _keeps: most arguments never make one
    };
};

// The packed bytes of a format and its arguments: where the format's text was
// (u64), the text as u32 length and bytes (a text that can never change, a
// literal of the program, only as its length with LastingText set: it is read
// where it was), the count of arguments (u32), then
// each argument: its kind (u8), then for a number 8 bytes (Int, Bool,
// DateTime: signed; UInt: unsigned; Double, Float: the double), for an
// enumeration its signedness (u8), its number and its name as a text, for a
// text its u32 length and bytes.
namespace packing {
constexpr std::uint32_t LastingText = 0x80000000u;
// The read-only parts of the program's own image (found once at start-up):
// the texts there, string literals, stay as they are while it runs.
struct LastingRange {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
};
inline constinit LastingRange lastingRanges[4] = {};
inline bool Lasting(std::string_view text) {
    const auto at = reinterpret_cast<std::uintptr_t>(text.data());
    for (const LastingRange& range : lastingRanges) {
        if (at >= range.begin && at < range.end && text.size() <= range.end - at) return true;
    }
    return false;
}
constexpr std::size_t HeadSize(std::string_view format, bool lasting) {
    return sizeof(std::uint64_t) + sizeof(std::uint32_t) + (lasting ? 0 : format.size()) + sizeof(std::uint32_t);
}
constexpr std::size_t NumberSize = 1 + sizeof(std::uint64_t);
constexpr std::size_t TextSize(std::string_view text) {
    return 1 + sizeof(std::uint32_t) + text.size();
}
inline char* PutText(char* out, std::string_view text) {
    const auto length = static_cast<std::uint32_t>(text.size());
    std::memcpy(out, &length, sizeof length);
    out += sizeof length;
    if (length) std::memcpy(out, text.data(), length);
    return out + length;
}
inline char* PutHead(char* out, std::string_view format, bool lasting, std::uint32_t count) {
    const auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(format.data()));
    std::memcpy(out, &key, sizeof key);
    out += sizeof key;
    if (lasting) {
        const std::uint32_t length = static_cast<std::uint32_t>(format.size()) | LastingText;
        std::memcpy(out, &length, sizeof length);
        out += sizeof length;
    } else {
        out = PutText(out, format);
    }
    std::memcpy(out, &count, sizeof count);
    return out + sizeof count;
}
inline char* PutNumber(char* out, FormatArg::Kind kind, std::uint64_t bits) {
    *out = static_cast<char>(kind);
    std::memcpy(out + 1, &bits, sizeof bits);
    return out + NumberSize;
}

// Arguments packed without a FormatArg: numbers (char excepted: it is a
// text) and texts, packed as FormatArg packs them.
template <typename T>
concept PlainText = std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view> ||
                    std::is_same_v<std::decay_t<T>, const char*> || std::is_same_v<std::decay_t<T>, char*>;
template <typename T>
concept PlainNumber = std::is_arithmetic_v<T> && !std::is_same_v<T, char>;
template <typename T>
concept Plain = PlainText<T> || PlainNumber<T>;

// A plain argument as it is packed: a text as a view, a number as it is.
template <typename T>
auto PlainOf(const T& v) {
    if constexpr (std::is_same_v<std::decay_t<T>, const char*> || std::is_same_v<std::decay_t<T>, char*>) {
        const char* text = v;
        return text ? std::string_view(text) : std::string_view();
    } else if constexpr (PlainText<T>) {
        return std::string_view(v);
    } else {
        return v;
    }
}
inline std::size_t PlainSize(std::string_view text) {
    return TextSize(text);
}
template <PlainNumber T>
constexpr std::size_t PlainSize(T) {
    return NumberSize;
}
inline char* PutPlain(char* out, std::string_view text) {
    *out = static_cast<char>(FormatArg::Kind::String);
    return PutText(out + 1, text);
}
template <PlainNumber T>
char* PutPlain(char* out, T v) {
    if constexpr (std::is_same_v<T, bool>) {
        return PutNumber(out, FormatArg::Kind::Bool, v ? 1 : 0);
    } else if constexpr (std::is_same_v<T, float>) {
        return PutNumber(out, FormatArg::Kind::Float, std::bit_cast<std::uint64_t>(static_cast<double>(v)));
    } else if constexpr (std::is_floating_point_v<T>) {
        return PutNumber(out, FormatArg::Kind::Double, std::bit_cast<std::uint64_t>(static_cast<double>(v)));
    } else if constexpr (std::is_signed_v<T>) {
        return PutNumber(out, FormatArg::Kind::Int, static_cast<std::uint64_t>(static_cast<std::int64_t>(v)));
    } else {
        return PutNumber(out, FormatArg::Kind::UInt, static_cast<std::uint64_t>(v));
    }
}
}  // namespace packing

inline std::size_t FormatArg::PackedSize() const {
    switch (_kind) {
    case Kind::String:
        return packing::TextSize(_s);
    case Kind::Enum:
        return 1 + packing::NumberSize + sizeof(std::uint32_t) + _s.size();
    default:
        return packing::NumberSize;
    }
}

inline char* FormatArg::Pack(char* out) const {
    switch (_kind) {
    case Kind::String:
        *out = static_cast<char>(_kind);
        return packing::PutText(out + 1, _s);
    case Kind::Enum:
        *out = static_cast<char>(_kind);
        out[1] = _enumUnsigned ? 1 : 0;
        std::memcpy(out + 2, &_bits, sizeof _bits);
        return packing::PutText(out + 2 + sizeof _bits, _s);
    default:
        return packing::PutNumber(out, _kind, _bits);
    }
}

// A format and its arguments as bytes that hold every text they need (a line
// queued to be formatted on another thread): their size, and writing them at
// out (returns the end).
inline std::size_t PackedFormatSize(std::string_view format, std::span<const FormatArg> args) {
    std::size_t size = packing::HeadSize(format, packing::Lasting(format));
    for (const FormatArg& arg : args) size += arg.PackedSize();
    return size;
}

inline char* PackFormat(char* out, std::string_view format, std::span<const FormatArg> args) {
    out = packing::PutHead(out, format, packing::Lasting(format), static_cast<std::uint32_t>(args.size()));
    for (const FormatArg& arg : args) out = arg.Pack(out);
    return out;
}

// Formats with a list of arguments; malformed placeholders are written as they stand.
std::string FormatArgs(std::string_view format, std::span<const FormatArg> args,
                       const Culture& culture = Culture::Invariant());
// Appends what FormatArgs makes to out (after what out holds); false when a
// placeholder is malformed or names a missing argument (written as it stands).
bool AppendFormatArgs(std::string& out, std::string_view format, std::span<const FormatArg> args,
                      const Culture& culture = Culture::Invariant());
// Appends the text FormatArgs makes of a packed format (PackFormat's bytes);
// false, appending nothing, when the bytes are not such a record.
bool AppendPackedFormat(std::string& out, std::string_view packed);
// Like FormatArgs, but nullopt when a placeholder is malformed or names a missing argument.
std::optional<std::string> TryFormatArgs(std::string_view format, std::span<const FormatArg> args,
                                         const Culture& culture = Culture::Invariant());

template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg()};
    return FormatArgs(format, std::span<const FormatArg>(list, sizeof...(Args)));
}

template <typename... Args>
std::string FormatWithCulture(const Culture& culture, std::string_view format, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg()};
    return FormatArgs(format, std::span<const FormatArg>(list, sizeof...(Args)), culture);
}

template <typename... Args>
std::optional<std::string> TryFormat(std::string_view format, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg()};
    return TryFormatArgs(format, std::span<const FormatArg>(list, sizeof...(Args)));
}

// One value formatted alone, as "{0:spec}" would (the value's ToString(spec, culture)).
std::string FormatValue(const FormatArg& value, std::string_view spec = {},
                        const Culture& culture = Culture::Invariant());

// A UTC instant with a date pattern ("yyyy-MM-dd HH:mm", "dd.MM HH:mm").
std::string FormatUtc(std::int64_t unixMs, std::string_view pattern);

// The texts one after another, made in one allocation (log lines on hot paths).
template <typename... Parts>
std::string Concat(const Parts&... parts) {
    const std::string_view views[] = {std::string_view(parts)...};
    std::size_t size = 0;
    for (std::string_view v : views) size += v.size();
    std::string out;
    out.reserve(size);
    for (std::string_view v : views) out.append(v);
    return out;
}

}  // namespace engine
