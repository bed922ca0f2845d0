#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Format.h"

namespace fleet {
enum class Stance : std::uint8_t { Idle = 0, Attack = 1, Flee = 7 };
inline const char* EnumName(Stance s) {
    switch (s) {
    case Stance::Idle:
        return "Idle";
    case Stance::Attack:
        return "Attack";
    default:
        return nullptr;
    }
}
enum class Plain { A = 3 };
enum Negative : int { Minus = -4 };

struct Point {
    int x, y;
};
inline std::string ToString(const Point& p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}
struct Named {
    std::string ToString() const { return "named"; }
};
}  // namespace fleet

using engine::Format;
using engine::FormatArg;
using engine::FormatValue;

TEST(Format, NumberFormatsTable) {
    struct Case {
        FormatArg value;
        const char* spec;
        const char* expected;
    };
    const Case cases[] = {
        // Fixed decimals round half away from zero on the exact binary value.
        {2.25, "F1", "2.3"},
        {2.35, "F1", "2.4"},   // 2.35000000000000008882
        {2.35f, "F1", "2.3"},  // 2.34999990463256836
        {-2.25, "F1", "-2.3"},
        {0.5, "F0", "1"},
        {1.5, "F0", "2"},
        {2.5, "F0", "3"},
        {-0.5, "F0", "-1"},
        {0.125, "F2", "0.13"},
        {1.005, "F2", "1.00"},  // 1.00499999999999989...
        {-0.001, "F1", "0.0"},  // shows as zero: no minus sign
        {9.999, "F2", "10.00"},
        {3.0, "F", "3.00"},
        {1234.5678, "F3", "1234.568"},
        {1e20, "F0", "100000000000000000000"},
        {7, "F2", "7.00"},
        // Zero-padded integers and custom patterns.
        {7, "00", "07"},
        {7, "000", "007"},
        {123, "00", "123"},
        {-7, "00", "-07"},
        {7.5, "00", "08"},
        {0, "#", ""},
        {2.25, "0.#", "2.3"},
        {2.0, "0.#", "2"},
        {0.25, "0.##", "0.25"},
        {1.23456, "0.###", "1.235"},
        {12.5, "0.00", "12.50"},
        {-0.05, "0.00", "-0.05"},
        {42.5, "0", "43"},
        {1234567, "#,0", "1,234,567"},
        {1234567.891, "#,0.00", "1,234,567.89"},
        {0.256, "0%", "26%"},
        {5, "0' items'", "5 items"},
        {-5, "0;(0)", "(5)"},
        {0, "0;(0);zero", "zero"},
        {12345, "00-000", "12-345"},
        {1.5, ".00", "1.50"},
        // Standard formats.
        {1234567.891, "N2", "1,234,567.89"},
        {1234, "N0", "1,234"},
        {-1234.5, "N1", "-1,234.5"},
        {0.256, "P0", "26%"},
        {0.5, "P1", "50.0%"},
        {42, "D5", "00042"},
        {-42, "D4", "-0042"},
        {255, "X", "FF"},
        {255, "x4", "00ff"},
        {1500.0, "E", "1.500000E+003"},
        {0.00012345, "E2", "1.23E-004"},
        {123.456, "G4", "123.5"},
        {12345.0, "G3", "1.23E+04"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatValue(c.value, c.spec), c.expected) << "spec " << c.spec << " value " << c.value.ToString();
    }
}

// The C library's "%.*f" with enough places writes a double's exact binary
// value; rounding that text half away from zero by hand gives what "Fn", "Nn"
// and "Pn" must show, for values across the magnitudes a double takes.
std::string ExactRoundedHalfAway(double v, int places) {
    std::vector<char> text(1400);
    std::snprintf(text.data(), text.size(), "%.1100f", std::fabs(v));
    std::string s(text.data());
    const size_t dot = s.find('.');
    std::string digits = s.substr(0, dot) + s.substr(dot + 1, static_cast<size_t>(places));
    const bool up = s[dot + 1 + static_cast<size_t>(places)] >= '5';
    if (up) {
        size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) {
            digits.insert(digits.begin(), '1');
        } else {
            ++digits[i - 1];
        }
    }
    std::string whole = digits.substr(0, digits.size() - static_cast<size_t>(places));
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    std::string out = whole;
    if (places > 0) out += "." + digits.substr(digits.size() - static_cast<size_t>(places));
    if (std::signbit(v) && out.find_first_not_of("0.") != std::string::npos) out.insert(out.begin(), '-');
    return out;
}

TEST(Format, FixedPlacesRoundTheExactValueHalfAwayFromZero) {
    std::mt19937_64 random(68);
    std::vector<double> values = {0.5,     1.5,  2.5,   0.125, 0.375, -2.25, 2.675, 1e-7, -1e-7, 9.995,
                                  999.995, 1e22, 1e-300, 5e-324, 0.05,  -0.005, 123456.0, 4503599627370495.5};
    std::vector<double> halves;  // values that end exactly on a half at some place
    for (int i = 0; i < 2000; ++i) {
        const int magnitude = static_cast<int>(random() % 40) - 25;  // 1e-25 .. 1e14
        const double unit = std::uniform_real_distribution<double>(-1.0, 1.0)(random);
        values.push_back(unit * std::pow(10.0, magnitude));
        halves.push_back(static_cast<double>(static_cast<std::int64_t>(random() % 2000001) - 1000000) / 1024.0);
    }
    values.insert(values.end(), halves.begin(), halves.end());
    for (double v : values) {
        for (int places : {0, 1, 2, 3, 5, 9, 17, 22, 24}) {
            const std::string spec = "{0:F" + std::to_string(places) + "}";
            ASSERT_EQ(engine::Format(spec, v), ExactRoundedHalfAway(v, places)) << v << " " << spec;
        }
    }
    for (double v : halves) {  // times 100 is exact for these
        for (const char* places : {"0", "1", "3"}) {
            ASSERT_EQ(engine::Format(std::string("{0:P") + places + "}", v),
                      engine::Format(std::string("{0:N") + places + "}", v * 100.0) + "%")
                << v;
        }
    }
    // A float is written from its own exact value.
    EXPECT_EQ(engine::Format("{0:F1}", 2.35f), "2.3");
    EXPECT_EQ(engine::Format("{0:F1}", 2.35), "2.4");
}

// The text read back as an F by the C library.
template <typename F>
F ReadBack(const char* text) {
    if constexpr (std::is_same_v<F, float>) {
        return std::strtof(text, nullptr);
    } else {
        return std::strtod(text, nullptr);
    }
}

// The fewest significant digits with which the C library's "%.*g" reads back
// as the same value.
template <typename F>
int FewestDigits(F v) {
    for (int digits = 1;; ++digits) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(v));
        if (ReadBack<F>(text) == v || digits >= 17) return digits;
    }
}

// The significant digits of a plainly written number (no exponent).
int SignificantDigits(const std::string& text) {
    std::string digits;
    for (char ch : text)
        if (ch >= '0' && ch <= '9') digits.push_back(ch);
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    return static_cast<int>(digits.find_last_not_of('0') - first + 1);
}

template <typename F>
void ExpectShortestPlainForm(F v) {
    const std::string text = engine::Format("{0}", v);
    ASSERT_EQ(text.find_first_of("Ee"), std::string::npos) << text;
    ASSERT_EQ(ReadBack<F>(text.c_str()), v) << text;
    ASSERT_EQ(SignificantDigits(text), FewestDigits(v)) << text;
}

TEST(Format, DefaultFormatOfNumbersIsTheShortestTextThatReadsBack) {
    std::mt19937_64 random(681);
    for (int i = 0; i < 3000; ++i) {
        const double unit = std::uniform_real_distribution<double>(-1.0, 1.0)(random);
        const int magnitude = static_cast<int>(random() % 18) - 3;  // 1e-4 .. 1e14
        const double d = unit * std::pow(10.0, magnitude);
        if (std::fabs(d) >= 1e-4) ExpectShortestPlainForm(d);
        const auto f = static_cast<float>(unit * std::pow(10.0, magnitude % 7));
        if (std::fabs(f) >= 1e-4f) ExpectShortestPlainForm(f);
    }
    // The edges of the plain form, the sign of zero and the culture's separator.
    EXPECT_EQ(engine::Format("{0} {1} {2} {3}", 0.0001, 0.00001, 999999999999999.0, 1e15),
              "0.0001 1E-05 999999999999999 1E+15");
    EXPECT_EQ(engine::Format("{0} {1} {2}", 9999999.0f, 10000000.0f, 0.0001f), "9999999 1E+07 0.0001");
    EXPECT_EQ(engine::Format("{0} {1} {2}", -0.0, -0.0f, -2.5f), "0 0 -2.5");
    EXPECT_EQ(engine::FormatWithCulture(engine::Culture::ForLocale("pl"), "{0}", 1234.5), "1234,5");
    EXPECT_EQ(engine::Format("{0} {1} {2}", std::numeric_limits<std::int64_t>::min(),
                             std::numeric_limits<std::uint64_t>::max(), -0),
              "-9223372036854775808 18446744073709551615 0");
}

TEST(Format, DefaultFormatsTable) {
    struct Case {
        FormatArg value;
        const char* expected;
    };
    const Case cases[] = {
        {0.5, "0.5"},
        {3.0, "3"},
        {0.1, "0.1"},
        {0.1f, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {-2.5, "-2.5"},
        {100000000000000.0, "100000000000000"},
        {1e15, "1E+15"},
        {1.5e300, "1.5E+300"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1e7f, "1E+07"},
        {1234567.0f, "1234567"},
        {0.0, "0"},
        {-0.0, "0"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
        {static_cast<std::uint8_t>(200), "200"},
        {true, "True"},
        {false, "False"},
        {'x', "x"},
        {"text", "text"},
        {std::string("owned"), "owned"},
        {std::string_view("view"), "view"},
        {static_cast<const char*>(nullptr), ""},
        {"zażółć", "zażółć"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.ToString(), c.expected);
}

TEST(Format, ConcatJoinsTextsOfEveryKind) {
    const std::string name = "RemotePlayer_-1000";
    const std::string_view tail = " — zostaje";
    EXPECT_EQ(engine::Concat("[X] na ", name, tail, "!"), "[X] na RemotePlayer_-1000 — zostaje!");
    EXPECT_EQ(engine::Concat("", std::string(), ""), "");
    EXPECT_EQ(engine::Concat(name), name);
}

TEST(Format, CompositeFormat) {
    EXPECT_EQ(Format("[X] {0} and {1:F1}", "a", 2.25), "[X] a and 2.3");
    EXPECT_EQ(Format("{0}:{1:00}", 3, 7), "3:07");
    EXPECT_EQ(Format("{1}{0}{1}", 1, 2), "212");
    EXPECT_EQ(Format("{0} {1} {2}", true, false, 'c'), "True False c");
    EXPECT_EQ(Format("{{literal}} {0}", 5), "{literal} 5");
    EXPECT_EQ(Format("{{{0}}}", 5), "{5}");
    EXPECT_EQ(Format("no placeholders"), "no placeholders");
    EXPECT_EQ(Format("[{0,5}] [{0,-5}] [{1,3}]", 42, "zł"), "[   42] [42   ] [ zł]");
    EXPECT_EQ(Format("{ 0 }", 9), "9");
    EXPECT_EQ(Format("[Loc] '{0}' ({1}): {2}", "key", "pl", "brak wpisu w tabeli"),
              "[Loc] 'key' (pl): brak wpisu w tabeli");
    // Long texts, braces on and around every sixteenth place and at the very end.
    EXPECT_EQ(Format("0123456789abcde{0}0123456789abcdef{{{1}}}0123456789abcdef0123456789 {0}", 1, 2),
              "0123456789abcde10123456789abcdef{2}0123456789abcdef0123456789 1");
    EXPECT_EQ(
        Format("[NetworkEntityManager] Remote player spawned - ID: {0} at {1}, dest={2}", -1, "(1.00, 0.00)", "none"),
        "[NetworkEntityManager] Remote player spawned - ID: -1 at (1.00, 0.00), dest=none");
    EXPECT_EQ(Format("0123456789abcdef0123456789abcdef}"), "0123456789abcdef0123456789abcdef}");
    EXPECT_EQ(engine::TryFormat("0123456789abcdef0123456789abcdef{0"), std::nullopt);
}

TEST(Format, ArgumentsKeepTheTextsTheyOwnThroughCopiesAndMoves) {
    const std::string held = "a text someone else holds, longer than a short string";
    std::vector<FormatArg> args;
    args.emplace_back(std::string("a temporary text, longer than a short string's room"));
    args.emplace_back(std::string("short"));
    args.emplace_back('c');
    args.emplace_back(held);
    args.emplace_back(fleet::Point{3, 4});
    args.emplace_back(fleet::Stance::Attack);
    std::vector<FormatArg> copies = args;               // copied...
    for (int i = 0; i < 40; ++i) args.emplace_back(i);  // ...and moved as the vector grows
    FormatArg assigned;
    assigned = copies[0];
    FormatArg movedInto;
    movedInto = std::move(copies[1]);
    const std::vector<std::string> expected = {
        "a temporary text, longer than a short string's room", "short", "c", held, "(3, 4)", "Attack"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(args[i].ToString(), expected[i]) << i;
        if (i != 1) EXPECT_EQ(copies[i].ToString(), expected[i]) << i;  // [1] was moved from
    }
    EXPECT_EQ(assigned.ToString(), "a temporary text, longer than a short string's room");
    EXPECT_EQ(movedInto.ToString(), "short");
    // Assigned over an argument that keeps a text of its own, by one that keeps another and by one that views.
    assigned = copies[2];
    EXPECT_EQ(assigned.ToString(), "c");
    assigned = FormatArg(held);
    EXPECT_EQ(assigned.ToString(), held);
    movedInto = FormatArg(std::string(40, 'm'));
    FormatArg& same = movedInto;
    movedInto = std::move(same);
    EXPECT_EQ(movedInto.ToString(), std::string(40, 'm'));
    EXPECT_EQ(engine::FormatArgs("{3}/{0}", args), held + "/a temporary text, longer than a short string's room");
}

TEST(Format, EnumerationsByName) {
    EXPECT_EQ(Format("{0}", fleet::Stance::Attack), "Attack");
    EXPECT_EQ(Format("{0:D}", fleet::Stance::Attack), "1");
    EXPECT_EQ(Format("{0}", fleet::Stance::Flee), "7");  // unnamed value: the number
    EXPECT_EQ(Format("{0}", fleet::Plain::A), "3");      // no EnumName: the number
    EXPECT_EQ(Format("{0}", fleet::Minus), "-4");
    EXPECT_EQ(Format("{0:00}", fleet::Stance::Flee), "07");
}

TEST(Format, CustomTypesThroughToString) {
    EXPECT_EQ(Format("at {0}", fleet::Point{1, -2}), "at (1, -2)");
    EXPECT_EQ(Format("{0}", fleet::Named{}), "named");
}

TEST(Format, MalformedPlaceholdersAreWrittenAsTheyStand) {
    struct Case {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"{1}", "{1}"},                    // missing argument
        {"a {0} b {3} c", "a x b {3} c"},  // one missing among good ones
        {"{", "{"},
        {"}", "}"},
        {"{0", "{0"},
        {"x{0:F1", "x{0:F1"},
        {"{a}", "{a}"},
        {"{-1}", "{-1}"},
        {"{}", "{}"},
        {"{0 x}", "{0 x}"},
        {"{99999999999999999999}", "{99999999999999999999}"},
        {"{0,abc}", "{0,abc}"},
        {"{0,99999}", "{0,99999}"},  // absurd alignment
        {"{{0}", "{0}"},
        {"{0}}", "x}"},
        {"{{", "{"},
        {"{x{0}", "{xx"},
    };
    for (int round = 0; round < 2; ++round) {  // the second round finds each format kept
        for (const auto& c : cases) {
            EXPECT_EQ(Format(c.format, "x"), c.expected) << c.format;
        }
    }
    // Strings ignore formats; numbers reject out-of-range or unknown standard ones.
    EXPECT_EQ(Format("{0:Q}", "x"), "x");
    EXPECT_EQ(Format("{0:F999}", 1.5), "{0:F999}");
    EXPECT_EQ(Format("{0:Q}", 1.5), "{0:Q}");
    EXPECT_EQ(Format("{0:D2}", 1.5), "{0:D2}");

    EXPECT_FALSE(engine::TryFormat("{1}", 1).has_value());
    EXPECT_FALSE(engine::TryFormat("{0", 1).has_value());
    EXPECT_FALSE(engine::TryFormat("a}b", 1).has_value());
    EXPECT_EQ(engine::TryFormat("{0} {{ok}}", 1).value(), "1 {ok}");
}

// Formats are taken apart once per thread and found again by where their text
// is: a text changed in place, the same text elsewhere, the same format with
// more or fewer arguments, more formats than are kept and formats too long to
// keep all give what a first use gives.
TEST(Format, AFormatUsedAgainGivesTheSameTextAsItsFirstUse) {
    // One buffer, rewritten with other formats of the same length between uses.
    std::string buffer = "a={0} b={1}!";
    EXPECT_EQ(Format(buffer, 1, 2), "a=1 b=2!");
    buffer = "b={1} a={0}!";
    EXPECT_EQ(Format(buffer, 1, 2), "b=2 a=1!");
    buffer = "{{0}} {1,3}|";
    EXPECT_EQ(Format(buffer, 1, 2), "{0}   2|");
    buffer = "a={0} b={1}!";
    EXPECT_EQ(Format(buffer, 1, 2), "a=1 b=2!");
    // The same text at another address.
    const std::string copy = buffer;
    EXPECT_EQ(Format(copy, "x", "y"), "a=x b=y!");

    // A placeholder that names a missing argument in one call and a present one in the next.
    const std::string_view second = "[{0}] [{1:F1}]";
    EXPECT_EQ(Format(second, 1), "[1] [{1:F1}]");
    EXPECT_FALSE(engine::TryFormat(second, 1).has_value());
    EXPECT_EQ(engine::TryFormat(second, 1, 2.25).value_or(""), "[1] [2.3]");
    EXPECT_EQ(Format(second, 1, "text"), "[1] [text]");
    EXPECT_EQ(Format(second, 1, 2.25), "[1] [2.3]");

    // Far more formats than are kept, each used twice, the second round in the other order.
    std::vector<std::string> formats;
    for (int i = 0; i < 1500; ++i) formats.push_back("#" + std::to_string(i) + " {0}{1:00}" + std::string(i % 7, '.'));
    auto expected = [](int i, int v) {
        return "#" + std::to_string(i) + " v" + (v < 10 ? "0" : "") + std::to_string(v) + std::string(i % 7, '.');
    };
    for (int i = 0; i < 1500; ++i) ASSERT_EQ(Format(formats[i], "v", i % 100), expected(i, i % 100)) << i;
    for (int i = 1499; i >= 0; --i) ASSERT_EQ(Format(formats[i], "v", (i + 3) % 100), expected(i, (i + 3) % 100)) << i;

    // Longer than any kept format: braces and placeholders far into it.
    const std::string filler(3000, 'q');
    const std::string longFormat = filler + "{0}" + filler + "{{}}{1,-4}|";
    EXPECT_EQ(Format(longFormat, 7, "ab"), filler + "7" + filler + "{}ab  |");
    EXPECT_EQ(Format(longFormat, 8, "cd"), filler + "8" + filler + "{}cd  |");
    EXPECT_FALSE(engine::TryFormat(filler + "{0", 1).has_value());
}

// AppendFormatArgs writes after what the text holds and says whether the format was well formed.
TEST(Format, AppendFormatKeepsTheTextBeforeIt) {
    const FormatArg args[] = {FormatArg(5), FormatArg(1.5)};
    std::string out = "head ";
    EXPECT_TRUE(engine::AppendFormatArgs(out, "{0}:{1:F2}", args));
    EXPECT_EQ(out, "head 5:1.50");
    EXPECT_FALSE(engine::AppendFormatArgs(out, " {2} {0}}", args));
    EXPECT_EQ(out, "head 5:1.50 {2} 5}");
    EXPECT_TRUE(engine::AppendFormatArgs(out, {}, args));
    EXPECT_EQ(out, "head 5:1.50 {2} 5}");
}

TEST(Format, CultureDecidesSeparators) {
    engine::Culture pl = engine::Culture::ForLocale("pl");
    EXPECT_EQ(engine::FormatWithCulture(pl, "{0:F1} {1:0.00} {2}", 2.25, 12.5, 0.5), "2,3 12,50 0,5");
    EXPECT_EQ(engine::FormatWithCulture(pl, "{0:N0}", 1234567),
              "1\xC2\xA0"
              "234\xC2\xA0"
              "567");
    EXPECT_EQ(engine::FormatWithCulture(engine::Culture::ForLocale("de-DE"), "{0:N2}", 1234.5), "1.234,50");
    EXPECT_EQ(engine::FormatWithCulture(engine::Culture::ForLocale("en"), "{0:F1}", 2.25), "2.3");
    EXPECT_EQ(engine::Culture::ForLocale("xx").decimalSeparator, ".");
    // Integers and texts are untouched by the culture.
    EXPECT_EQ(engine::FormatWithCulture(pl, "{0} {1}", 1234, "a.b"), "1234 a.b");
}

TEST(Format, UtcDates) {
    using engine::DateTimeUtc;
    using engine::FormatUtc;
    EXPECT_EQ(FormatUtc(0, "dd.MM HH:mm"), "01.01 00:00");
    // 2026-03-05 18:07:09.045 UTC
    const std::int64_t ms = 1772734029045;
    EXPECT_EQ(FormatUtc(ms, "yyyy-MM-dd HH:mm"), "2026-03-05 18:07");
    EXPECT_EQ(FormatUtc(ms, "HH:mm:ss.fff"), "18:07:09.045");
    EXPECT_EQ(FormatUtc(ms, "ddd d MMM yy, h:mm tt"), "Thu 5 Mar 26, 6:07 PM");
    EXPECT_EQ(FormatUtc(ms, "'at' HH\\h"), "at 18h");
    EXPECT_EQ(Format("{0:HH:mm:ss} UTC", DateTimeUtc::FromUnixMs(ms)), "18:07:09 UTC");
    EXPECT_EQ(Format("{0}", DateTimeUtc::FromUnixSeconds(86400)), "01/02/1970 00:00:00");
    EXPECT_EQ(FormatUtc(-1, "yyyy-MM-dd HH:mm:ss.fff"), "1969-12-31 23:59:59.999");
    EXPECT_EQ(FormatUtc(951782400000, "yyyy-MM-dd dddd"), "2000-02-29 Tuesday");
    EXPECT_EQ(Format("{0:s}", DateTimeUtc{ms}), "2026-03-05T18:07:09");
    // Extreme instants format without faults.
    EXPECT_FALSE(FormatUtc(std::numeric_limits<std::int64_t>::min(), "yyyy-MM-dd").empty());
    EXPECT_FALSE(FormatUtc(std::numeric_limits<std::int64_t>::max(), "yyyy-MM-dd").empty());
}
