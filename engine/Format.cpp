/*
 * Turns numbers, text, enums and dates into text by composite formats such as "{0,8:F2}", with the
 * separators of a culture. FormatInto gets a format's steps from Parse, by way of a per-thread
 * cache for shorter formats, and Run walks them, handing each argument its spec through
 * FormatArg::AppendTo. Numbers mostly become a Decimal, a digit string that is rounded and then
 * laid out by a standard or custom writer; frequent floating-point cases have shortcuts that must
 * give the same text. AppendPackedFormat rebuilds the arguments from a byte record and joins the
 * same path. A placeholder that cannot be applied is copied as written and reported through a
 * false result, so output goes on after it.
 */
#include "engine/Format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#if defined(__linux__)
#include <link.h>
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

// --- Cultures ------------------------------------------------------------------

const Culture& Culture::Invariant() {
    // Built on the first call, which the language makes safe across threads, so callers can keep
    // the reference instead of copying the culture.
    static const Culture invariant{};
    return invariant;
}

// Just the part before the first '-' or '_' picks the separators: "pl-PL" is looked up as "pl".
// The comparison is case-sensitive, and a language in neither list keeps the default separators
// while still carrying its full code as name.
Culture Culture::ForLocale(std::string_view code) {
    std::string_view lang = code.substr(0, code.find_first_of("-_"));
    Culture c;
    c.name = std::string(code);
    if (lang == "pl" || lang == "fr" || lang == "ru" || lang == "cs" || lang == "sv" || lang == "fi" || lang == "nb" ||
        lang == "uk") {
        c.decimalSeparator = ",";
        // Two bytes but one character in UTF-8, so separators are appended as strings and Run
        // measures padding in code points.
        c.groupSeparator = "\xC2\xA0";  // no-break space
    } else if (lang == "de" || lang == "es" || lang == "it" || lang == "pt" || lang == "tr" || lang == "nl" ||
               lang == "da" || lang == "id") {
        c.decimalSeparator = ",";
        c.groupSeparator = ".";
    }
    return c;
}

namespace {

// Limits that keep a hostile format from asking for huge output.
constexpr int kMaxPrecision = 100;
// Parse accepts exactly 1000 and treats a larger alignment as a malformed placeholder.
constexpr int kMaxAlignment = 1000;

// --- Decimal digit strings -----------------------------------------------------

// value = 0.d1 d2 d3 ... x 10^point; digits hold no leading or trailing zeros;
// zero has no digits.
struct Decimal {
    // May stay set on a zero, after -0.0 or after -0.001 is rounded to two places, so writers
    // check IsZero before they put out a '-'.
    bool negative = false;
    std::string digits;
    // Where the decimal point falls, counted from the first digit: 123.45 is "12345" with point 3,
    // 1200 is "12" with point 4, and 0.001 is "1" with point -2.
    int point = 0;

    bool IsZero() const { return digits.empty(); }
};

// Restores the rules of Decimal after its digits were set or changed. A leading zero that goes
// must take the point with it: "05" with point 1 becomes "5" with point 0, still 0.5. Trailing
// zeros carry no value and just go.
void Trim(Decimal& d) {
    size_t lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == '0') ++lead;
    d.digits.erase(0, lead);
    d.point -= static_cast<int>(lead);
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    // Zero gets one fixed form, so that later arithmetic on the point does not start from a
    // leftover value.
    if (d.digits.empty()) d.point = 0;
}

// Keeps the first `keep` digits, rounding half away from zero on the digits that
// go (they are exact, so a first dropped digit of 5 or more means "half or more").
void KeepDigits(Decimal& d, int keep) {
    // A negative count means the number is below a tenth of the last place kept, hence under half
    // of it: 0.004 to one decimal gives -1 and becomes zero. A count of 0 must go on, because it
    // can still round up: 0.06 to one decimal becomes 0.1.
    if (keep < 0) {
        d.digits.clear();
        d.point = 0;
        return;
    }
    if (static_cast<size_t>(keep) >= d.digits.size()) return;
    // Read before the resize below cuts this digit off.
    bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        // Carries through trailing nines until a digit can take the one.
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<size_t>(i)];
        } else {
            // Every kept digit was a nine, or none was kept, so the number grows by one place.
            // 9.96 to one decimal keeps "99", turns it into "100" with point 2, and Trim leaves
            // "1" with point 2, which is 10.
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    Trim(d);
}

// There are d.point digits ahead of the decimal point, so that many more are kept: 123.456 to 2
// decimals keeps 3 + 2 digits and gives 123.46. The sum may be negative for small values, which
// KeepDigits takes as zero.
void RoundToDecimals(Decimal& d, int decimals) {
    KeepDigits(d, d.point + decimals);
}
// Works as a plain digit count because Decimal holds no leading zeros.
void RoundToSignificant(Decimal& d, int significant) {
    KeepDigits(d, significant);
}

// Takes the magnitude and the sign apart, so the lowest signed 64-bit value fits too. 1200 is
// written as "1200" with point 4 and trimmed to "12"; for 0 the single '0' is trimmed away.
Decimal FromUnsigned(std::uint64_t v, bool negative) {
    Decimal d;
    d.negative = negative;
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    d.digits.assign(buf, r.ptr);
    d.point = static_cast<int>(d.digits.size());
    Trim(d);
    return d;
}

// The exact decimal expansion of a finite double.
Decimal ExactDecimal(double v) {
    Decimal d;
    // signbit sees the sign of -0.0 as well, which a comparison with zero would miss.
    d.negative = std::signbit(v);
    v = std::fabs(v);
    if (v == 0.0) return d;
    int exp = 0;
    std::frexp(v, &exp);
    // A value with k binary places needs at most k decimal places to be written exactly. For 0.1,
    // frexp gives -3, so 56 places are asked for; surplus zeros are trimmed later. Fewer places
    // would make to_chars round, and a second rounding in KeepDigits could then go the wrong way.
    int fraction = std::max(0, 53 - exp);  // every double is m * 2^(exp - 53)
    // Room for both extremes: the largest double has 309 integer digits, and the smallest
    // subnormal asks for 1126 places after "0.".
    char buf[1600];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, fraction);
    std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
    // With no places asked for, to_chars writes no point; dot is then npos and the whole text is
    // the integer part.
    size_t dot = text.find('.');
    std::string_view whole = text.substr(0, dot);
    d.digits.assign(whole);
    if (dot != std::string_view::npos) d.digits.append(text.substr(dot + 1));
    d.point = static_cast<int>(whole.size());
    // Also removes the "0" in front of the point for values below one, moving the point from 1 to
    // 0 or lower.
    Trim(d);
    return d;
}

// A finite double's magnitude times 10^places, rounded half away from zero on
// its exact binary value: |v| = m * 2^-shift, and m * 10^places fits in 128
// bits for up to 22 places, so the shift that divides by 2^shift gives the
// rounded digits and its remainder says whether the dropped part is half or
// more. False for more places, and for magnitudes of 2^53 and up (whole
// numbers, which have no dropped part).
constexpr int kMaxQuickDecimals = 22;
__extension__ typedef unsigned __int128 UInt128;  // GCC and Clang

bool ScaledRounded(double v, int places, UInt128& rounded) {
    // True with rounded at 0 means the value rounds to zero; false means nothing was computed and
    // the caller has to take the exact path.
    rounded = 0;
    if (places < 0 || places > kMaxQuickDecimals) return false;
    v = std::fabs(v);
    if (v == 0.0) return true;
    // v = mantissa * 2^-shift, read from the bits (subnormals have no hidden bit).
    const auto bits = std::bit_cast<std::uint64_t>(v);
    // fabs has cleared the sign bit, so the top bits are the exponent alone.
    const auto biased = static_cast<int>(bits >> 52);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased != 0) mantissa |= std::uint64_t{1} << 52;
    // Subnormals share the scale of exponent 1. For 2.5 the exponent field is 1024, so shift is 51
    // and the mantissa is 2.5 * 2^51.
    const int shift = 1075 - (biased != 0 ? biased : 1);
    // Reached from 2^52 up, where a double has no fraction bits left. The rounding below shifts by
    // shift - 1 and so needs a shift of at least 1.
    if (shift <= 0) return false;
    if (places <= 3) {  // the usual places of log lines: mantissa * 10^places fits in 63 bits
        static constexpr std::uint64_t Powers[] = {1, 10, 100, 1000};
        // Shifting a 64-bit value by 64 or more is undefined, so this test has to come before the
        // shifts.
        if (shift >= 64) return true;  // under half of the last place: zero
        const std::uint64_t scaled = mantissa * Powers[places];
        std::uint64_t whole = scaled >> shift;
        // The remainder's top bit is set exactly when the dropped part is half or more. 2.5 to 0
        // places has whole 2 and rest 2^50; shifted by 50 that is 1, so the result is 3.
        const std::uint64_t rest = scaled - (whole << shift);
        if (rest >> (shift - 1)) ++whole;
        rounded = whole;
        return true;
    }
    UInt128 scaled = mantissa;
    // 10^22 is below 2^74 and the mantissa below 2^53, so the product stays under 2^127.
    for (int i = 0; i < places; ++i) scaled *= 10u;
    // From 2^128 on, the whole product is far under half of the last place: zero.
    if (shift < 128) {
        rounded = scaled >> shift;
        // The same half test as in the short branch, on 128 bits.
        const UInt128 rest = scaled - (rounded << shift);
        if (rest >> (shift - 1)) ++rounded;
    }
    return true;
}

// The decimal digits of n, written backwards from end; returns their start.
char* DigitsBackwards(UInt128 n, char* end) {
    // Writes no terminator; the caller's buffer must have room for up to 39 digits before end. The
    // slow 128-bit division runs just until the rest fits in 64 bits.
    while (n > std::numeric_limits<std::uint64_t>::max()) {
        *--end = static_cast<char>('0' + static_cast<int>(n % 10u));
        n /= 10u;
    }
    auto small = static_cast<std::uint64_t>(n);  // the usual case: divisions by 10 the CPU does by multiplying
    // Runs at least once, so that zero still yields one "0".
    do {
        *--end = static_cast<char>('0' + static_cast<int>(small % 10u));
        small /= 10u;
    } while (small != 0);
    return end;
}

// The exact value of a finite double rounded to `decimals` places: the same
// digits as ExactDecimal followed by RoundToDecimals, without writing out the
// whole expansion.
Decimal RoundedDecimal(double v, int decimals) {
    UInt128 rounded = 0;
    // Too many places or a large magnitude: expand the number in full and round that.
    if (!ScaledRounded(v, decimals, rounded)) {
        Decimal d = ExactDecimal(v);
        RoundToDecimals(d, decimals);
        return d;
    }
    Decimal d;
    d.negative = std::signbit(v);
    // Zero keeps an empty digit string, as Decimal demands; a "0" from DigitsBackwards would have
    // to be trimmed again.
    if (rounded == 0) return d;
    char buf[48];
    char* end = buf + sizeof buf;
    d.digits.assign(DigitsBackwards(rounded, end), end);
    // rounded counts units of the last place, so its final `decimals` digits lie after the point.
    // 0.05 to 2 places is 5: one digit, point -1.
    d.point = static_cast<int>(d.digits.size()) - decimals;
    Trim(d);
    return d;
}

// "Fn" of a finite double written straight from its rounded digits; false
// where ScaledRounded does not apply.
bool AppendFixedQuick(std::string& out, double v, int places, const Culture& c) {
    UInt128 rounded = 0;
    if (!ScaledRounded(v, places, rounded)) return false;
    // Holds the 39 digits a 128-bit number can have, plus the separator and the sign that are put
    // in front of them.
    char buf[80];
    char* end = buf + sizeof buf;
    // The loop below pads with zeros until one digit stands before the point: 0.05 with 2 places
    // comes as "5" and becomes "005", to be shown as 0.05.
    char* at = DigitsBackwards(rounded, end);
    while (end - at < places + 1) *--at = '0';
    // A value that rounds to zero loses its sign: -0.001 with F2 gives "0.00", as in AppendFixed.
    const bool minus = std::signbit(v) && rounded != 0;
    if (places > 0 && c.decimalSeparator.size() == 1) {
        // The whole part one place to the left, the separator in the gap: one append.
        char* point = end - places;
        // For 123.46 the buffer holds "12346"; "123" moves one byte left and the freed byte takes
        // the separator. The ranges overlap, so this must be memmove. The padding above guarantees
        // at least one digit to move.
        std::memmove(at - 1, at, static_cast<size_t>(point - at));
        --at;
        point[-1] = c.decimalSeparator[0];
        if (minus) *--at = '-';
        out.append(at, static_cast<size_t>(end - at));
        return true;
    }
    // Reached with no decimals, or with a separator that is not exactly one byte and would not fit
    // the gap.
    if (minus) out.push_back('-');
    char* point = end - places;
    out.append(at, point);
    if (places > 0) {
        out += c.decimalSeparator;
        out.append(point, end);
    }
    return true;
}

// The shortest digits that read back as the same value (float or double).
template <typename F>
Decimal ShortestDecimal(F v) {
    // F must be the type the value came from: 0.1f needs just the digit 1 as a float, but many
    // more digits once widened to double.
    Decimal d;
    d.negative = std::signbit(v);
    v = std::fabs(v);
    if (v == 0) return d;
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
    size_t e = text.find('e');
    std::string_view mant = text.substr(0, e);
    int exponent = 0;
    // from_chars accepts a '-' but not a '+', so a plus sign has to be stepped over.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    for (char c : mant)
        if (c != '.') d.digits.push_back(c);
    // The text has one digit before its point while Decimal has none: 123.45 is written
    // 1.2345e+02, so exponent 2 becomes point 3.
    d.point = exponent + 1;
    Trim(d);
    return d;
}

// --- Number output -------------------------------------------------------------

void AppendDigitsGrouped(std::string& out, std::string_view digits, const std::string* group) {
    // A separator follows a digit when a nonzero multiple of three digits remains: in 1234567 that
    // is after the 1 (six left) and the 4 (three left). A null group writes the digits unbroken.
    size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        out.push_back(digits[i]);
        size_t remaining = n - 1 - i;
        if (group && remaining > 0 && remaining % 3 == 0) out += *group;
    }
}

// Empty for values below one, so that each caller decides whether a "0" is shown. Zeros trimmed
// from the end come back here: "12" with point 4 gives "1200".
std::string IntegerDigits(const Decimal& d) {
    if (d.point <= 0) return std::string();
    std::string s = d.digits.substr(0, std::min(d.digits.size(), static_cast<size_t>(d.point)));
    s.append(static_cast<size_t>(d.point) - s.size(), '0');
    return s;
}

// Places outside the stored digits read as '0'. For 0.05, with digits "5" and point -1, index 0
// falls before the digits and gives '0', and index 1 gives '5'.
char DigitAt(const Decimal& d, int index) {  // index 0 is the first digit after the point
    int i = d.point + index;
    if (i < 0 || static_cast<size_t>(i) >= d.digits.size()) return '0';
    return d.digits[static_cast<size_t>(i)];
}

void AppendFixed(std::string& out, Decimal d, int decimals, bool grouped, const Culture& c) {
    // Rounding comes before the sign test, so a negative value that vanishes at this precision is
    // written without a '-'. It works on a copy, as d is passed by value.
    RoundToDecimals(d, decimals);
    if (d.negative && !d.IsZero()) out.push_back('-');
    std::string whole = IntegerDigits(d);
    if (whole.empty()) whole = "0";
    AppendDigitsGrouped(out, whole, grouped ? &c.groupSeparator : nullptr);
    if (decimals > 0) {
        out += c.decimalSeparator;
        for (int i = 0; i < decimals; ++i) out.push_back(DigitAt(d, i));
    }
}

void AppendExponent(std::string& out, char e, int exponent, int minDigits) {
    out.push_back(e);
    out.push_back(exponent < 0 ? '-' : '+');
    // Widened before it is negated, since the lowest int has no positive counterpart. minDigits
    // pads the digits without counting the sign: 5 with 3 gives +005.
    std::string digits = std::to_string(exponent < 0 ? -static_cast<long long>(exponent) : exponent);
    if (static_cast<int>(digits.size()) < minDigits) out.append(static_cast<size_t>(minDigits) - digits.size(), '0');
    out += digits;
}

// d.ddd...E+xxx with `decimals` digits after the point.
void AppendScientific(std::string& out, Decimal d, int decimals, char e, const Culture& c) {
    // One digit goes before the point, hence the extra one.
    RoundToSignificant(d, decimals + 1);
    if (d.negative && !d.IsZero()) out.push_back('-');
    // Taken after rounding, which may have moved the point: 9.99 with one decimal rounds to 10 and
    // is written 1.0E+001.
    int exponent = d.IsZero() ? 0 : d.point - 1;
    out.push_back(d.IsZero() ? '0' : d.digits[0]);
    if (decimals > 0) {
        out += c.decimalSeparator;
        for (int i = 1; i <= decimals; ++i)
            out.push_back(static_cast<size_t>(i) < d.digits.size() ? d.digits[static_cast<size_t>(i)] : '0');
    }
    AppendExponent(out, e, exponent, 3);
}

// General form: plain digits, or scientific when the number has more integer
// digits than maxDigits or is below 0.0001.
void AppendGeneral(std::string& out, const Decimal& d, int maxDigits, char e, const Culture& c) {
    // Zero is written without sign or exponent, whatever its negative flag says.
    if (d.IsZero()) {
        out.push_back('0');
        return;
    }
    if (d.negative) out.push_back('-');
    // 0.0001 has point -3 and stays plain; 0.00001 has point -4 and becomes 1E-05.
    if (d.point > maxDigits || d.point < -3) {
        out.push_back(d.digits[0]);
        if (d.digits.size() > 1) {
            out += c.decimalSeparator;
            out.append(d.digits, 1);
        }
        AppendExponent(out, e, d.point - 1, 2);
        return;
    }
    // Below one, a point of -n stands for n zeros after the separator: 0.05 has point -1 and gives
    // "0.", "0", "5".
    if (d.point <= 0) {
        out.push_back('0');
        out += c.decimalSeparator;
        out.append(static_cast<size_t>(-d.point), '0');
        out += d.digits;
        return;
    }
    out += IntegerDigits(d);
    // Digits beyond the point exist just when the number has a fraction, so whole numbers get no
    // separator.
    if (d.digits.size() > static_cast<size_t>(d.point)) {
        out += c.decimalSeparator;
        out.append(d.digits, static_cast<size_t>(d.point));
    }
}

// --- Custom numeric patterns -----------------------------------------------------

std::vector<std::string_view> SplitSections(std::string_view pattern) {
    // Cuts a pattern at ';' into sections for positive, negative and zero values: "0;(0);-" has
    // three. Quoted and escaped semicolons do not cut, an unclosed quote runs to the end, and
    // after two cuts a further ';' belongs to the third section. The result holds at least one
    // section, so sections[0] exists even for an empty pattern.
    std::vector<std::string_view> sections;
    size_t start = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char ch = pattern[i];
        if (ch == '\\') {
            ++i;
        } else if (ch == '\'' || ch == '"') {
            size_t close = pattern.find(ch, i + 1);
            i = close == std::string_view::npos ? pattern.size() : close;
        } else if (ch == ';' && sections.size() < 2) {
            sections.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(pattern.substr(std::min(start, pattern.size())));
    return sections;
}

// What Analyse learns about a section before AppendCustom writes it. "#,##0.0#" has intPlaces 4,
// minInt 1, fracPlaces 2, minFrac 1 and grouping set.
struct PatternInfo {
    int intPlaces = 0;   // digit places before the point
    int minInt = 0;      // places from the first '0' before the point to the point
    int fracPlaces = 0;  // digit places after the point
    int minFrac = 0;     // places up to the last '0' after the point
    bool grouping = false;
    // Commas that follow the integer places instead of lying between them; each divides the value
    // by 1000.
    int scaleThousands = 0;
    // Number of unquoted '%' signs; each multiplies the value by 100.
    int percent = 0;
};

// Must skip escapes and quotes just as the writing loop in AppendCustom does; if the two disagreed
// on which characters are digit places, the digits would land in the wrong ones.
PatternInfo Analyse(std::string_view s) {
    PatternInfo info;
    bool afterPoint = false;
    int firstZero = -1;
    bool digitSeen = false;
    int pendingCommas = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char ch = s[i];
        switch (ch) {
        case '\\':
            ++i;
            break;
        case '\'':
        case '"': {
            size_t close = s.find(ch, i + 1);
            i = close == std::string_view::npos ? s.size() : close;
            break;
        }
        case '0':
        case '#':
            if (afterPoint) {
                ++info.fracPlaces;
                if (ch == '0') info.minFrac = info.fracPlaces;
            } else {
                // A comma with digit places on both sides asks for grouping; until the next place
                // is seen, it is merely pending.
                if (pendingCommas > 0 && digitSeen) info.grouping = true;
                pendingCommas = 0;
                if (ch == '0' && firstZero < 0) firstZero = info.intPlaces;
                ++info.intPlaces;
                digitSeen = true;
            }
            break;
        case ',':
            if (!afterPoint && digitSeen) ++pendingCommas;
            break;
        case '.':
            if (!afterPoint) {
                afterPoint = true;
                // Commas right before the point scale: "0,.0" shows 1234567 as 1234.6.
                info.scaleThousands += pendingCommas;
                pendingCommas = 0;
            }
            break;
        case '%':
            ++info.percent;
            break;
        default:
            // A literal also ends a run of commas: "0,K" shows 12000 as 12K.
            if (!afterPoint && pendingCommas > 0) {
                info.scaleThousands += pendingCommas;
                pendingCommas = 0;
            }
            break;
        }
    }
    if (!afterPoint) info.scaleThousands += pendingCommas;
    // Places after the first '0' count as required even when written '#', so "0#" shows 7 as 07.
    info.minInt = firstZero < 0 ? 0 : info.intPlaces - firstZero;
    return info;
}

void AppendCustom(std::string& out, Decimal value, std::string_view pattern, const Culture& c) {
    std::vector<std::string_view> sections = SplitSections(pattern);
    std::string_view section = sections[0];
    bool explicitNegative = false;
    // The section is chosen by the value before scaling and rounding. The negative section
    // supplies its own marking, so no '-' is added for it; an empty one falls back to the first
    // section.
    if (value.negative && !value.IsZero() && sections.size() > 1 && !sections[1].empty()) {
        section = sections[1];
        explicitNegative = true;
    } else if (value.IsZero() && sections.size() > 2 && !sections[2].empty()) {
        section = sections[2];
    }
    PatternInfo info = Analyse(section);
    // Scaling moves just the point and leaves the digits exact: 0.1234 with "0.0%" goes from point
    // 0 to 2 and gives 12.3%. The caps bound how far a long pattern can push the point.
    if (info.percent > 0) value.point += 2 * std::min(info.percent, 10);
    if (info.scaleThousands > 0) value.point -= 3 * std::min(info.scaleThousands, 100);
    // Scaling moved the point of a zero as well; without this, IntegerDigits would turn it into a
    // row of zeros.
    if (value.IsZero()) value.point = 0;
    RoundToDecimals(value, info.fracPlaces);

    std::string whole = IntegerDigits(value);
    const int len = static_cast<int>(whole.size());
    std::string frac;
    // Takes all places first; the loop below then drops trailing zeros down to the last required
    // one. 1.5 with "0.0##" goes from "500" to "5".
    for (int i = 0; i < info.fracPlaces; ++i) frac.push_back(DigitAt(value, i));
    while (static_cast<int>(frac.size()) > info.minFrac && frac.back() == '0') frac.pop_back();

    // Built apart from out because the sign goes in front of leading literals too: -5 with "(0)"
    // gives -(5).
    std::string body;
    const std::string* group = info.grouping ? &c.groupSeparator : nullptr;
    // position counts from the units digit, which is 0, so a separator follows positions 3, 6 and
    // so on: 1234 writes '1' at position 3, then the separator.
    auto emitDigit = [&](int position) {
        body.push_back(whole[static_cast<size_t>(len - 1 - position)]);
        if (group && position > 0 && position % 3 == 0) body += *group;
    };
    // Digits for which the pattern has no place are written ahead of its first one, so none is
    // lost: 1234 with "0" writes 123 here and the 4 in the place itself.
    auto emitOverflow = [&]() {
        for (int p = len - 1; p >= info.intPlaces; --p) emitDigit(p);
    };
    int intIndex = 0;
    int fracIndex = 0;
    bool afterPoint = false;
    bool overflowDone = false;
    for (size_t i = 0; i < section.size(); ++i) {
        char ch = section[i];
        switch (ch) {
        case '\\':
            if (i + 1 < section.size()) body.push_back(section[++i]);
            break;
        case '\'':
        case '"': {
            size_t close = section.find(ch, i + 1);
            size_t end = close == std::string_view::npos ? section.size() : close;
            body.append(section.substr(i + 1, end - i - 1));
            i = end;
            break;
        }
        case '0':
        case '#':
            if (afterPoint) {
                // Optional places whose zeros were dropped write nothing, but the index still
                // moves on.
                if (fracIndex < static_cast<int>(frac.size())) body.push_back(frac[static_cast<size_t>(fracIndex)]);
                ++fracIndex;
            } else {
                if (!overflowDone) {
                    emitOverflow();
                    overflowDone = true;
                }
                // The leftmost place has the highest position and the last one before the point
                // has 0.
                int position = info.intPlaces - 1 - intIndex;
                if (position < len) {
                    emitDigit(position);
                } else if (position < info.minInt) {
                    body.push_back('0');
                    if (group && position > 0 && position % 3 == 0) body += *group;
                }
                ++intIndex;
            }
            break;
        case ',':
            break;
        case '.':
            if (!afterPoint) {
                afterPoint = true;
                // A section such as ".00" has no integer place, so the whole part is written here:
                // 12.5 gives 12.50, and 0.5 gives .50.
                if (!overflowDone) {
                    emitOverflow();
                    overflowDone = true;
                }
                // When all optional places are empty the separator goes too: 5 with "0.##" is
                // written 5.
                if (!frac.empty()) body += c.decimalSeparator;
            }
            break;
        case '%':
            body += c.percentSymbol;
            break;
        default:
            body.push_back(ch);
            break;
        }
    }
    // value is already rounded here, so -0.001 with "0.0" gets no sign.
    if (value.negative && !value.IsZero() && !explicitNegative) out.push_back('-');
    out += body;
}

// --- Standard numeric formats ------------------------------------------------------

struct Standard {
    char letter = 0;
    int precision = -1;  // -1 when absent
    bool valid = false;  // letter followed by at most three digits
};

// "F2" gives F with 2, and "F" alone gives -1. A spec that does not have this shape, such as
// "0.00", comes back invalid, and AppendNumber then reads it as a custom pattern. Three digits at
// most also keep the precision far from overflow.
Standard ParseStandard(std::string_view spec) {
    Standard s;
    if (spec.empty() || spec.size() > 4) return s;
    char first = spec[0];
    if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))) return s;
    int precision = -1;
    for (size_t i = 1; i < spec.size(); ++i) {
        if (spec[i] < '0' || spec[i] > '9') return s;
        precision = (precision < 0 ? 0 : precision * 10) + (spec[i] - '0');
    }
    s.letter = first;
    s.precision = precision;
    s.valid = true;
    return s;
}

// A number on its way through AppendNumber: exact holds the digits, while the raw fields serve the
// forms that need the value itself, such as hex and the shortest digits. For floating point, exact
// stays empty when the shortest digits are wanted, and may already be rounded to the places the
// spec shows.
struct NumberValue {
    enum class Type { Integer, Float, Double } type;
    Decimal exact;
    double d = 0.0;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    bool isUnsigned = false;
};

// Takes the raw 64 bits, so a negative integer appears in two's complement: -1 becomes sixteen F.
// An absent precision, -1, pads nothing.
void AppendHex(std::string& out, std::uint64_t v, bool upper, int precision) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v, 16);
    std::string digits(buf, r.ptr);
    if (upper)
        for (char& ch : digits)
            if (ch >= 'a' && ch <= 'f') ch = static_cast<char>(ch - 'a' + 'A');
    if (precision > static_cast<int>(digits.size())) out.append(static_cast<size_t>(precision) - digits.size(), '0');
    out += digits;
}

// Whether a number is written with its shortest round-trip digits (no
// specifier, R, or G without a precision): the exact expansion is not needed.
bool TakesShortest(std::string_view spec, const Standard& st) {
    // AppendTo uses this test to skip filling exact and AppendNumber uses it to avoid reading
    // exact. Both have to share it, or an empty Decimal would be printed as 0.
    return spec.empty() ||
           (st.valid && (st.letter == 'R' || st.letter == 'r' ||
                         ((st.letter == 'G' || st.letter == 'g') && st.precision <= 0)));
}

bool AppendNumber(std::string& out, const NumberValue& n, std::string_view spec, const Culture& c) {
    bool isInteger = n.type == NumberValue::Type::Integer;
    // NaN and the infinities have no digits, so they are written the same way whatever the spec
    // is.
    if (!isInteger && !std::isfinite(n.d)) {
        if (std::isnan(n.d)) {
            out += "NaN";
        } else {
            out += n.d < 0 ? "-Infinity" : "Infinity";
        }
        return true;
    }
    auto shortest = [&]() {
        if (isInteger) return n.exact;
        // Cast back to float first, so that the digits are the shortest for the float and not for
        // its widened value.
        return n.type == NumberValue::Type::Float ? ShortestDecimal(static_cast<float>(n.d)) : ShortestDecimal(n.d);
    };
    Standard st = ParseStandard(spec);
    if (TakesShortest(spec, st)) {
        Decimal d = shortest();
        // Integers are never written with an exponent here. For floating point the limit grows
        // with the digits needed: a double with 16 integer digits, none of them a trailing zero,
        // stays plain, while 1e15 has one digit and point 16 and becomes 1E+15.
        int minMax = isInteger ? std::numeric_limits<int>::max() : (n.type == NumberValue::Type::Float ? 7 : 15);
        int maxDigits = std::max(static_cast<int>(d.digits.size()), minMax);
        AppendGeneral(out, d, maxDigits, (st.valid && st.letter == 'g') ? 'e' : 'E', c);
        return true;
    }
    if (!st.valid) {
        AppendCustom(out, n.exact, spec, c);
        return true;
    }
    // Refused before anything is written, so the caller has no partial output of a huge precision
    // to undo.
    if (st.precision > kMaxPrecision) return false;
    switch (st.letter) {
    case 'G':
    case 'g': {
        Decimal d = n.exact;
        // The precision is at least 1 here, as G and G0 were handled above. 1234 with G3 keeps
        // "123" with point 4, above the 3 digits allowed, and is written 1.23E+03.
        RoundToSignificant(d, st.precision);
        AppendGeneral(out, d, st.precision, st.letter == 'g' ? 'e' : 'E', c);
        return true;
    }
    case 'F':
    case 'f':
        AppendFixed(out, n.exact, st.precision < 0 ? 2 : st.precision, false, c);
        return true;
    case 'N':
    case 'n':
        AppendFixed(out, n.exact, st.precision < 0 ? 2 : st.precision, true, c);
        return true;
    case 'P':
    case 'p': {
        Decimal d = n.exact;
        // Two places to the right is times 100. A zero keeps point 0, otherwise it would gain
        // integer digits.
        if (!d.IsZero()) d.point += 2;
        AppendFixed(out, d, st.precision < 0 ? 2 : st.precision, true, c);
        out += c.percentSymbol;
        return true;
    }
    case 'E':
    case 'e':
        AppendScientific(out, n.exact, st.precision < 0 ? 6 : st.precision, st.letter, c);
        return true;
    case 'D':
    case 'd': {
        // Decimal and hex forms exist for integers alone; a float or double with them fails.
        if (!isInteger) return false;
        std::string digits = IntegerDigits(n.exact);
        if (digits.empty()) digits = "0";
        if (n.exact.negative && !n.exact.IsZero()) out.push_back('-');
        // The precision counts digits without the sign: -42 with D5 is -00042.
        if (st.precision > static_cast<int>(digits.size()))
            out.append(static_cast<size_t>(st.precision) - digits.size(), '0');
        out += digits;
        return true;
    }
    case 'X':
    case 'x':
        if (!isInteger) return false;
        AppendHex(out, n.isUnsigned ? n.u : static_cast<std::uint64_t>(n.i), st.letter == 'X', st.precision);
        return true;
    default:
        return false;
    }
}

// The default format of a finite value in the range that shows without an
// exponent (from 0.0001 up to 10^7 for floats, 10^15 for doubles): the
// shortest digits that read back as the same value, written straight by the
// standard library's shortest fixed form. False outside that range.
bool AppendShortestQuick(std::string& out, double v, bool isFloat, const Culture& c) {
    const double magnitude = std::fabs(v);
    // -0.0 also ends up here and is written without a sign, just as AppendGeneral does.
    if (magnitude == 0.0) {
        out.push_back('0');
        return true;
    }
    char buf[64];
    std::to_chars_result r{};
    // A whole number in that range: its shortest digits are its integer digits.
    if (magnitude < 1e15 && v == std::trunc(v) && (!isFloat || magnitude < 1e7)) {
        // Below 1e15 the conversion to a 64-bit integer is exact, and to_chars writes the sign.
        r = std::to_chars(buf, buf + sizeof buf, static_cast<std::int64_t>(v));
        out.append(buf, r.ptr);
        return true;
    }
    if (isFloat) {
        const auto f = static_cast<float>(v);
        // Outside these bounds AppendGeneral may choose the exponent form, so the choice is left
        // to it.
        if (!(std::fabs(f) >= 1e-4f && std::fabs(f) < 1e7f)) return false;
        r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed);
    } else {
        if (!(magnitude >= 1e-4 && magnitude < 1e15)) return false;
        r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    }
    if (r.ec != std::errc()) return false;
    const std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
    const size_t dot = text.find('.');
    if (dot == std::string_view::npos || c.decimalSeparator == ".") {
        out.append(text);
    } else {
        // to_chars writes a '.' whatever the culture, so the two halves are copied around the
        // culture's own separator: 0.5 becomes 0,5.
        out.append(text.substr(0, dot));
        out += c.decimalSeparator;
        out.append(text.substr(dot + 1));
    }
    return true;
}

// --- Dates -------------------------------------------------------------------------

struct CivilTime {
    // 64 bits wide, because a 64-bit count of milliseconds reaches some 292 million years either
    // way, with negative years for the far past.
    std::int64_t year;
    int month, day, hour, minute, second, millisecond, weekday;  // weekday 0 = Sunday
};

CivilTime ToCivil(std::int64_t unixMs) {
    std::int64_t days = unixMs / 86400000;
    std::int64_t rem = unixMs % 86400000;
    // Division truncates towards zero, so times before 1970 need one day borrowed: -1 ms gives day
    // -1 and 86399999 ms, which is 23:59:59.999 on 1969-12-31.
    if (rem < 0) {
        rem += 86400000;
        --days;
    }
    CivilTime t{};
    t.millisecond = static_cast<int>(rem % 1000);
    t.second = static_cast<int>(rem / 1000 % 60);
    t.minute = static_cast<int>(rem / 60000 % 60);
    t.hour = static_cast<int>(rem / 3600000);
    // days % 7 lies between -6 and 6; adding 11 keeps the sum positive and maps day 0 to 4,
    // Thursday.
    t.weekday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    // Days to civil date (proleptic Gregorian).
    std::int64_t z = days + 719468;
    // The 400-year cycle has 146097 days; the subtraction makes the division round down for
    // negative day numbers, so that doe stays within the cycle.
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t doe = z - era * 146097;
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t y = yoe + era * 400;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t mp = (5 * doy + 2) / 153;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts from March as 0, so 10 and 11 are January and February, which belong to the
    // following calendar year.
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = t.month <= 2 ? y + 1 : y;
    return t;
}

// The width counts digits without the sign, so -5 at width 4 is -0005. Longer numbers are not cut.
void AppendPadded(std::string& out, std::int64_t v, int width) {
    if (v < 0) {
        out.push_back('-');
        v = -v;
    }
    std::string s = std::to_string(v);
    if (static_cast<int>(s.size()) < width) out.append(static_cast<size_t>(width) - s.size(), '0');
    out += s;
}

constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
// Starts at Sunday to match CivilTime's weekday. Month and day names are English for each culture,
// since AppendDate is given none.
constexpr const char* kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

bool AppendDate(std::string& out, std::int64_t unixMs, std::string_view pattern) {
    if (pattern.empty()) pattern = "MM/dd/yyyy HH:mm:ss";
    // A pattern of one character names a standard layout and is swapped for its full form; an
    // unknown one fails before anything is written.
    if (pattern.size() == 1) {
        switch (pattern[0]) {
        case 'd':
            pattern = "MM/dd/yyyy";
            break;
        case 'D':
            pattern = "dddd, dd MMMM yyyy";
            break;
        case 'g':
            pattern = "MM/dd/yyyy HH:mm";
            break;
        case 'G':
            pattern = "MM/dd/yyyy HH:mm:ss";
            break;
        case 't':
            pattern = "HH:mm";
            break;
        case 'T':
            pattern = "HH:mm:ss";
            break;
        case 's':
            pattern = "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
            break;
        case 'u':
            pattern = "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
            break;
        case 'o':
        case 'O':
            pattern = "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffff'Z'";
            break;
        default:
            return false;
        }
    }
    CivilTime t = ToCivil(unixMs);
    for (size_t i = 0; i < pattern.size(); ++i) {
        char ch = pattern[i];
        // A run of the same letter is one field, and its length chooses the form.
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == ch) ++run;
        // Limits the padding a long run can ask for; the advance at the end of the loop still uses
        // the full run.
        int n = static_cast<int>(std::min<size_t>(run, 16));
        switch (ch) {
        case 'y':
            if (n <= 2) {
                // Made non-negative first, because % keeps the sign of a negative year.
                AppendPadded(out, ((t.year % 100) + 100) % 100, n);
            } else {
                AppendPadded(out, t.year, n);
            }
            break;
        case 'M':
            // One or two letters give the number, three the short name, and more the full name;
            // 'd' below follows the same scheme.
            if (n <= 2)
                AppendPadded(out, t.month, n);
            else
                out += n == 3 ? std::string(kMonths[t.month - 1], 3) : kMonths[t.month - 1];
            break;
        case 'd':
            if (n <= 2)
                AppendPadded(out, t.day, n);
            else
                out += n == 3 ? std::string(kDays[t.weekday], 3) : kDays[t.weekday];
            break;
        case 'H':
            AppendPadded(out, t.hour, std::min(n, 2));
            break;
        case 'h':
            // Midnight and noon both show as 12 on a 12-hour clock.
            AppendPadded(out, t.hour % 12 == 0 ? 12 : t.hour % 12, std::min(n, 2));
            break;
        case 'm':
            AppendPadded(out, t.minute, std::min(n, 2));
            break;
        case 's':
            AppendPadded(out, t.second, std::min(n, 2));
            break;
        case 'f':
        case 'F': {
            std::string ms;
            AppendPadded(ms, t.millisecond, 3);
            // Cuts or extends the three millisecond digits without rounding: 45 ms is "045", so ff
            // gives 04 and fffffff gives 0450000.
            ms.resize(static_cast<size_t>(std::min(n, 7)), '0');
            // The capital form drops trailing zeros and may leave nothing; a point written before
            // it in the pattern stays.
            if (ch == 'F') {
                while (!ms.empty() && ms.back() == '0') ms.pop_back();
            }
            out += ms;
            break;
        }
        case 't':
            out += n == 1 ? (t.hour < 12 ? "A" : "P") : (t.hour < 12 ? "AM" : "PM");
            break;
        case '\'':
        case '"': {
            size_t close = pattern.find(ch, i + 1);
            size_t end = close == std::string_view::npos ? pattern.size() : close;
            out.append(pattern.substr(i + 1, end - i - 1));
            // Lands on the closing quote, which the loop's own step then passes. The continue
            // skips the advance by run, which would count two adjacent quotes as one field.
            i = end;
            continue;
        }
        case '\\':
            if (i + 1 < pattern.size()) out.push_back(pattern[i + 1]);
            i += 1;
            continue;
        case '%':  // "%d" style single-letter custom pattern
            // Writes nothing itself. It makes the pattern two characters long, so "%d" gives the
            // day number instead of the standard layout called d.
            run = 1;
            break;
        default:
            out.append(run, ch);
            break;
        }
        // One less than the run, as the loop adds the last one.
        i += run - 1;
    }
    return true;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter counts
// once.
size_t CodePoints(std::string_view s) {
    size_t count = 0;
    for (unsigned char ch : s)
        if ((ch & 0xC0) != 0x80) ++count;
    return count;
}

// Reads decimal digits from pos and leaves pos at the first character after them. No digit, or
// more than maxDigits, fails without touching value; the limit also keeps the result within int.
bool ParseIndex(std::string_view s, size_t& pos, int& value, int maxDigits) {
    size_t start = pos;
    long long v = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
        if (static_cast<int>(pos - start) >= maxDigits) return false;
        v = v * 10 + (s[pos] - '0');
        ++pos;
    }
    if (pos == start) return false;
    value = static_cast<int>(v);
    return true;
}

void SkipSpaces(std::string_view s, size_t& pos) {
    while (pos < s.size() && s[pos] == ' ') ++pos;
}

// The position of the next '{' or '}' from i, or the format's length: sixteen
// characters at a time where the processor compares them at once.
size_t NextBrace(std::string_view format, size_t i) {
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    // A block is loaded only if all 16 bytes lie inside the view; the shorter tail is left to the
    // loop below.
    while (i + 16 <= format.size()) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(format.data() + i));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, open), _mm_cmpeq_epi8(chunk, close)));
        // Bit n of the mask stands for byte n, so the lowest set bit is the first brace. The count
        // is undefined for a zero mask, hence the test in front.
        if (hits != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(hits)));
        i += 16;
    }
#endif
    while (i < format.size() && format[i] != '{' && format[i] != '}') ++i;
    return i;
}

// A format taken apart once: runs of text to copy and placeholders to fill,
// each a range of the format's own bytes. What FormatInto writes for a format
// depends only on these steps, the arguments and the culture.
struct FormatStep {
    // Positions are offsets and not pointers, so cached steps fit whichever copy of the same text
    // is passed. In "a{0,-5:F2}" the placeholder has at 1, length 9, specAt 7, specLength 2, index
    // 0 and alignment -5.
    std::uint32_t at = 0;  // text: its bytes; placeholder: the whole "{...}", written out when it cannot apply
    std::uint32_t length = 0;
    std::uint32_t specAt = 0;  // placeholder: the part after ':'
    std::uint32_t specLength = 0;
    std::int32_t index = -1;  // -1 for text
    std::int32_t alignment = 0;
};

struct ParsedFormat {
    std::vector<FormatStep> steps;
    // Run starts its result from this; the text is written either way.
    bool wellFormed = true;  // no lone brace and no malformed placeholder
};

// Extends the last text step when the new range follows it directly, so Run makes fewer appends.
// In "a}}b" the a and the first brace merge, while the b starts a new step because the second
// brace is left out.
void AddText(ParsedFormat& parsed, size_t at, size_t length) {
    if (length == 0) return;
    if (!parsed.steps.empty()) {
        FormatStep& last = parsed.steps.back();
        if (last.index < 0 && last.at + last.length == at) {
            last.length += static_cast<std::uint32_t>(length);
            return;
        }
    }
    FormatStep step;
    step.at = static_cast<std::uint32_t>(at);
    step.length = static_cast<std::uint32_t>(length);
    parsed.steps.push_back(step);
}

// Does not fail: whatever is malformed becomes literal text and clears wellFormed. Clearing the
// vector keeps its capacity, so a reused cache slot need not allocate again.
void Parse(std::string_view format, ParsedFormat& parsed) {
    parsed.steps.clear();
    parsed.wellFormed = true;
    size_t i = 0;
    while (i < format.size()) {
        char ch = format[i];
        if (ch == '}') {
            // One brace is written for a doubled one and for a lone one alike; they differ in
            // whether the format still counts as well formed.
            AddText(parsed, i, 1);
            if (i + 1 < format.size() && format[i + 1] == '}') {
                i += 2;
            } else {
                parsed.wellFormed = false;
                ++i;
            }
            continue;
        }
        if (ch != '{') {
            const size_t next = NextBrace(format, i);
            AddText(parsed, i, next - i);
            i = next;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            AddText(parsed, i, 1);
            i += 2;
            continue;
        }
        const size_t close = NextBrace(format, i + 1);
        // A '{' met before any '}' leaves the first brace unclosed: in "{0{1}" the "{0" is text
        // and "{1}" is a placeholder. It follows that a spec cannot contain braces.
        if (close == format.size() || format[close] == '{') {
            // No closing brace for this one: written as it stands.
            parsed.wellFormed = false;
            AddText(parsed, i, 1);
            ++i;
            continue;
        }
        const size_t itemAt = i + 1;
        std::string_view item = format.substr(itemAt, close - itemAt);
        const size_t wholeAt = i;
        const size_t wholeLength = close - i + 1;
        i = close + 1;

        size_t pos = 0;
        int index = 0;
        int alignment = 0;
        size_t specAt = 0;
        size_t specLength = 0;
        bool valid = true;
        SkipSpaces(item, pos);
        if (!ParseIndex(item, pos, index, 6)) valid = false;
        SkipSpaces(item, pos);
        if (valid && pos < item.size() && item[pos] == ',') {
            ++pos;
            SkipSpaces(item, pos);
            bool negative = pos < item.size() && item[pos] == '-';
            if (negative) ++pos;
            if (!ParseIndex(item, pos, alignment, 4) || alignment > kMaxAlignment) valid = false;
            // A negative alignment means text on the left and padding after it.
            if (negative) alignment = -alignment;
            SkipSpaces(item, pos);
        }
        if (valid && pos < item.size()) {
            if (item[pos] == ':') {
                // Turned from a place in the item into a place in the whole format. "{0:}" yields
                // length 0, the same as no spec at all.
                specAt = itemAt + pos + 1;
                specLength = item.size() - pos - 1;
            } else {
                valid = false;
            }
        }
        if (!valid || index < 0) {
            // The placeholder is copied whole with its braces, so "{x}" appears in the output as
            // written.
            parsed.wellFormed = false;
            AddText(parsed, wholeAt, wholeLength);
            continue;
        }
        FormatStep step;
        step.at = static_cast<std::uint32_t>(wholeAt);
        step.length = static_cast<std::uint32_t>(wholeLength);
        step.specAt = static_cast<std::uint32_t>(specAt);
        step.specLength = static_cast<std::uint32_t>(specLength);
        step.index = index;
        step.alignment = alignment;
        parsed.steps.push_back(step);
    }
}

// The formats this thread used last, each taken apart once. A format is found
// by where its text is (log lines pass the same literal every time) and taken
// only when its bytes are still the same, so a buffer reused for another text
// is parsed again. Sets of four, the oldest of a set replaced first; a slot
// keeps its buffers, so that a steady state allocates nothing.
thread_local bool formatCacheGone = false;  // the thread is ending: formats are parsed each time

// Belongs to one thread and so needs no lock. A reference from Find holds until a later Find on
// that thread reuses the slot.
class FormatCache {
public:
    FormatCache() = default;
    // Other thread-local destructors may still format text after this one has run; the plain bool
    // flag outlives the cache and sends them past it.
    ~FormatCache() { formatCacheGone = true; }
    FormatCache(const FormatCache&) = delete;
    FormatCache& operator=(const FormatCache&) = delete;

    static constexpr size_t Sets = 64;
    static constexpr size_t Ways = 4;
    // Longer formats are parsed each time.
    static constexpr size_t MaxLength = 1024;

    // key: where the format's text is, or was when it was copied.
    const ParsedFormat& Find(std::string_view format, const void* key) {
        const auto address = reinterpret_cast<std::uintptr_t>(key);
        // Drops the lowest three address bits and mixes in higher ones and the length, so that
        // neighbouring literals spread over the sets.
        const size_t set = static_cast<size_t>(((address >> 3) ^ (address >> 12) ^ format.size()) % Sets);
        Slot* slots = _slots + set * Ways;
        for (size_t w = 0; w < Ways; ++w) {
            Slot& slot = slots[w];
            // An empty view may carry no pointer at all, which memcmp must not see.
            if (slot.key == key && slot.text.size() == format.size() &&
                (format.empty() || std::memcmp(slot.text.data(), format.data(), format.size()) == 0)) {
                return slot.parsed;
            }
        }
        Slot& slot = slots[_next[set]];
        // Turns 0, 1, 2, 3, 0: a hit does not change the order, so slots are replaced by age and
        // not by use.
        _next[set] = static_cast<std::uint8_t>((_next[set] + 1) % Ways);
        slot.key = key;
        // The text is copied because the caller's buffer may change or go away before the next
        // lookup compares against it.
        slot.text.assign(format.data(), format.size());
        Parse(format, slot.parsed);
        return slot.parsed;
    }

private:
    // key is compared and never read through. An unused slot, with null key and empty text,
    // already holds the right result for an empty format: no steps, well formed.
    struct Slot {
        const void* key = nullptr;
        std::string text;
        ParsedFormat parsed;
    };
    Slot _slots[Sets * Ways];
    std::uint8_t _next[Sets] = {};
};

// parsed must come from the same bytes as format, since the steps are offsets into it. The result
// is false if a placeholder was copied instead of filled, but the remaining steps are still
// written.
bool Run(std::string& out, std::string_view format, const ParsedFormat& parsed, std::span<const FormatArg> args,
         const Culture& culture) {
    bool ok = parsed.wellFormed;
    // A guess of 16 bytes per argument to save regrowth; going over it is harmless.
    out.reserve(out.size() + format.size() + 16 * args.size());
    const char* bytes = format.data();
    for (const FormatStep& step : parsed.steps) {
        if (step.index < 0) {
            out.append(bytes + step.at, step.length);
            continue;
        }
        // An index beyond the arguments leaves the placeholder visible in the output.
        if (static_cast<size_t>(step.index) >= args.size()) {
            ok = false;
            out.append(bytes + step.at, step.length);
            continue;
        }
        const FormatArg& arg = args[static_cast<size_t>(step.index)];
        const std::string_view spec(bytes + step.specAt, step.specLength);
        if (step.alignment == 0) {  // written in place; a failed one is taken back
            const size_t at = out.size();
            if (!arg.AppendTo(out, spec, culture)) {
                ok = false;
                out.resize(at);
                out.append(bytes + step.at, step.length);
            }
            continue;
        }
        // Padding on the left depends on the finished length, so an aligned value is built in its
        // own string first.
        std::string text;
        if (!arg.AppendTo(text, spec, culture)) {
            ok = false;
            out.append(bytes + step.at, step.length);
            continue;
        }
        size_t width = static_cast<size_t>(step.alignment < 0 ? -step.alignment : step.alignment);
        // Measured in characters, not bytes. 42 with alignment 5 gets three spaces in front, with
        // -5 three behind; text longer than the width is not cut.
        size_t length = CodePoints(text);
        if (length < width && step.alignment > 0) out.append(width - length, ' ');
        out += text;
        if (length < width && step.alignment < 0) out.append(width - length, ' ');
    }
    return ok;
}

// key: where the format's text was first (a copy's text is found under the original's place).
bool FormatInto(std::string& out, std::string_view format, std::span<const FormatArg> args, const Culture& culture,
                const void* key) {
    if (format.size() > FormatCache::MaxLength || formatCacheGone) {
        ParsedFormat parsed;
        Parse(format, parsed);
        return Run(out, format, parsed, args, culture);
    }
    thread_local FormatCache cache;
    // The slot stays put during Run because AppendTo does not come back here. If writing an
    // argument ever formatted through this cache, the steps being walked could be replaced.
    return Run(out, format, cache.Find(format, key), args, culture);
}

bool FormatInto(std::string& out, std::string_view format, std::span<const FormatArg> args, const Culture& culture) {
    // A format passed directly is its own original, so its address serves as key.
    return FormatInto(out, format, args, culture, format.data());
}

// --- Packed records ------------------------------------------------------------------

template <typename T>
bool Take(const char*& at, const char* end, T& value) {
    // Compares against the bytes left before reading and leaves `at` alone on failure. The copy
    // through memcpy is needed because fields in a record need not be aligned.
    if (static_cast<size_t>(end - at) < sizeof value) return false;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return true;
}

// A 32-bit length followed by that many bytes. The view points into the record, which has to
// outlive it.
bool TakeText(const char*& at, const char* end, std::string_view& text) {
    std::uint32_t length = 0;
    if (!Take(at, end, length) || static_cast<size_t>(end - at) < length) return false;
    text = std::string_view(at, length);
    at += length;
    return true;
}

// Arguments of a packed record read back without a heap list up to this count.
constexpr size_t kPackedArgsOnStack = 16;

}  // namespace

// --- FormatArg -----------------------------------------------------------------------

bool FormatArg::AppendTo(std::string& out, std::string_view spec, const Culture& culture) const {
    switch (_kind) {
    case Kind::Bool:
        out += _bits ? "True" : "False";
        return true;
    case Kind::String:
        out += _s;
        return true;
    case Kind::DateTime:
        return AppendDate(out, Signed(), spec);
    case Kind::Enum:
        // An enum with a known name prints it for these specs; otherwise, or with another spec
        // such as D or X, it goes on as a number.
        if (!_s.empty() && (spec.empty() || spec == "G" || spec == "g" || spec == "F" || spec == "f")) {
            out += _s;
            return true;
        }
        [[fallthrough]];
    case Kind::Int:
    case Kind::UInt: {
        // An enum's values may be signed or unsigned, so the bits alone do not tell how to read
        // them.
        const bool isUnsigned = _kind == Kind::UInt || (_kind == Kind::Enum && _enumUnsigned);
        const std::int64_t i = isUnsigned ? 0 : Signed();
        const std::uint64_t u = isUnsigned ? _bits : 0;
        if (spec.empty()) {  // plain decimal digits
            char buf[24];
            const auto r =
                isUnsigned ? std::to_chars(buf, buf + sizeof buf, u) : std::to_chars(buf, buf + sizeof buf, i);
            out.append(buf, r.ptr);
            return true;
        }
        NumberValue n{NumberValue::Type::Integer, {}, 0.0, i, u, false};
        n.isUnsigned = isUnsigned;
        if (isUnsigned) {
            n.exact = FromUnsigned(u, false);
        } else {
            // Negated as unsigned, which is defined for the lowest 64-bit value too: its magnitude
            // is 2^63.
            std::uint64_t magnitude = i < 0 ? (~static_cast<std::uint64_t>(i) + 1) : static_cast<std::uint64_t>(i);
            n.exact = FromUnsigned(magnitude, i < 0);
        }
        return AppendNumber(out, n, spec, culture);
    }
    case Kind::Double:
    case Kind::Float: {
        const double d = Real();
        // False means the value may need an exponent, and the general path below handles it.
        if (spec.empty() && std::isfinite(d) && AppendShortestQuick(out, d, _kind == Kind::Float, culture)) return true;
        // "F0" .. "F9", the usual places of coordinates and speeds in log lines.
        if (spec.size() == 2 && (spec[0] == 'F' || spec[0] == 'f') && spec[1] >= '0' && spec[1] <= '9' &&
            std::isfinite(d) && AppendFixedQuick(out, d, spec[1] - '0', culture)) {
            return true;
        }
        NumberValue n{_kind == Kind::Float ? NumberValue::Type::Float : NumberValue::Type::Double, {}, d, 0, 0, false};
        const Standard st = ParseStandard(spec);
        if (std::isfinite(d) && !TakesShortest(spec, st)) {
            // Fixed, grouped and percent formats need the value only to their
            // count of places (percent: two more, as it moves the point by two).
            const bool fixed = st.valid && (st.letter == 'F' || st.letter == 'f' || st.letter == 'N' ||
                                            st.letter == 'n' || st.letter == 'P' || st.letter == 'p');
            if (fixed && st.precision <= kMaxPrecision) {
                const int places = st.precision < 0 ? 2 : st.precision;
                if ((st.letter == 'F' || st.letter == 'f') && AppendFixedQuick(out, d, places, culture)) return true;
                // Rounding here must cover each place AppendFixed will show. P1 of 0.1234 shows
                // 12.3%, which takes three places of the raw value.
                n.exact = RoundedDecimal(d, st.letter == 'P' || st.letter == 'p' ? places + 2 : places);
            } else {
                // Custom patterns, E and G with a precision may need digits that a fixed number of
                // places would cut.
                n.exact = ExactDecimal(d);
            }
        }
        return AppendNumber(out, n, spec, culture);
    }
    }
    // Reached for a kind outside the enumeration, as a byte read by Unpack could be.
    return false;
}

// Reads one argument: a kind byte, then what that kind stores. An unknown kind or a record that
// ends early gives false, with arg partly set and `at` somewhere inside the record. Text is a view
// into the record, so arg must not outlive it.
bool FormatArg::Unpack(const char*& at, const char* end, FormatArg& arg) {
    if (at == end) return false;
    const auto kind = static_cast<Kind>(*at++);
    arg.Release();
    arg._kind = kind;
    arg._enumUnsigned = false;
    arg._bits = 0;
    arg._s = {};
    switch (kind) {
    case Kind::Int:
    case Kind::Bool:
    case Kind::DateTime:
    case Kind::UInt:
    case Kind::Double:
    case Kind::Float:
        return Take(at, end, arg._bits);
    case Kind::Enum: {
        if (at == end) return false;
        // An enum carries one more byte for its signedness, ahead of the value and the name.
        arg._enumUnsigned = *at++ != 0;
        if (!Take(at, end, arg._bits)) return false;
        return TakeText(at, end, arg._s);
    }
    case Kind::String:
        return TakeText(at, end, arg._s);
    }
    return false;
}

// The culture-neutral default form, which FormatValue also falls back on.
std::string FormatArg::ToString() const {
    std::string out;
    AppendTo(out, {}, Culture::Invariant());
    return out;
}

// Appends after what out already holds. False reports a malformed or unfilled placeholder; the
// text has been written all the same.
bool AppendFormatArgs(std::string& out, std::string_view format, std::span<const FormatArg> args,
                      const Culture& culture) {
    return FormatInto(out, format, args, culture);
}

namespace {
#if defined(__linux__)
int FindLastingRanges(dl_phdr_info* info, std::size_t, void*) {
    std::size_t found = 0;
    for (int i = 0; i < info->dlpi_phnum && found < std::size(packing::lastingRanges); ++i) {
        const auto& segment = info->dlpi_phdr[i];
        // Writable segments are left out, because text in them could change after its address was
        // recorded.
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W)) continue;
        // Segment addresses are relative to where the object was loaded, so the load address is
        // added.
        const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
        packing::lastingRanges[found++] = packing::LastingRange{begin, begin + segment.p_memsz};
    }
    // A nonzero result ends dl_iterate_phdr after this first call.
    return 1;  // the first object is the program itself (libraries may be unloaded: not theirs)
}
// Before main: lines logged before this ran copy their formats.
[[maybe_unused]] const bool lastingRangesFound = (dl_iterate_phdr(FindLastingRanges, nullptr), true);
#endif
}  // namespace

// A record holds a 64-bit key, a 32-bit length with a flag bit, the format's bytes unless the flag
// is set, a 32-bit argument count and the arguments. A record that ends early gives false and
// leaves out untouched. Placeholders that cannot be filled do not change the result.
bool AppendPackedFormat(std::string& out, std::string_view packed) {
    const char* at = packed.data();
    const char* end = at + packed.size();
    std::uint64_t key = 0;
    std::string_view format;
    std::uint32_t count = 0;
    if (!Take(at, end, key)) return false;
    std::uint32_t length = 0;
    if (!Take(at, end, length)) return false;
    if (length & packing::LastingText) {  // a literal of the program: read where it is
        format = std::string_view(reinterpret_cast<const char*>(static_cast<std::uintptr_t>(key)),
                                  length & ~packing::LastingText);
    } else {
        // Steps back over the length, because TakeText reads it again together with the bytes.
        at -= sizeof length;
        if (!TakeText(at, end, format)) return false;
    }
    if (!Take(at, end, count)) return false;
    // Checked before memory is sized by the count: a count of a million with ten bytes left ends
    // here.
    if (count > static_cast<size_t>(end - at)) return false;  // every argument takes a byte at least
    // Only as many arguments as the record holds are made (and unmade).
    alignas(FormatArg) unsigned char onStack[kPackedArgsOnStack * sizeof(FormatArg)];
    std::unique_ptr<unsigned char[]> onHeap;
    unsigned char* room = onStack;
    if (count > kPackedArgsOnStack) {
        onHeap = std::make_unique<unsigned char[]>(count * sizeof(FormatArg));
        room = onHeap.get();
    }
    auto* args = reinterpret_cast<FormatArg*>(room);
    std::uint32_t made = 0;
    bool ok = true;
    // An argument whose Unpack failed is counted too, as it was constructed and has to be
    // destroyed below.
    for (; made < count && ok; ++made) {
        new (args + made) FormatArg();
        ok = FormatArg::Unpack(at, end, args[made]);
    }
    if (ok) {
        // The key is the address the format had when it was recorded, so repeated records with
        // copied text still find the same cache entry.
        FormatInto(out, format, std::span<const FormatArg>(args, count), Culture::Invariant(),
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(key)));
    }
    // Objects made by placement new are not destroyed by themselves; this has to happen while
    // their storage still exists, before onHeap is freed.
    for (std::uint32_t i = 0; i < made; ++i) args[i].~FormatArg();
    return ok;
}

// Ignores the success flag: placeholders that could not be filled are simply visible in the text.
std::string FormatArgs(std::string_view format, std::span<const FormatArg> args, const Culture& culture) {
    std::string out;
    FormatInto(out, format, args, culture);
    return out;
}

// The strict form: one malformed or unfilled placeholder discards the whole text.
std::optional<std::string> TryFormatArgs(std::string_view format, std::span<const FormatArg> args,
                                         const Culture& culture) {
    std::string out;
    if (!FormatInto(out, format, args, culture)) return std::nullopt;
    return out;
}

std::string FormatValue(const FormatArg& value, std::string_view spec, const Culture& culture) {
    std::string out;
    // The assignment replaces whatever a failed attempt left in out. A double 1.5 with the spec X,
    // which is for integers, gives 1.5.
    if (!value.AppendTo(out, spec, culture)) out = value.ToString();
    return out;
}

// An unknown one-letter pattern yields an empty string, since AppendDate fails before it writes.
std::string FormatUtc(std::int64_t unixMs, std::string_view pattern) {
    std::string out;
    AppendDate(out, unixMs, pattern);
    return out;
}

}  // namespace engine
