#include "engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

TEST(Log, CaptureSeesLevelsAndText) {
    engine::LogCapture capture;
    engine::Log::Info("[A] one");
    engine::Log::Warning("[B] two");
    engine::Log::Error("[C] three");
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "[B] two"));
    EXPECT_FALSE(capture.Contains(engine::LogLevel::Info, "[B] two"));
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1u);
}

// Lines below the minimum level never reach the sink; a capture takes every
// level while it lives and puts the minimum back when it ends.
TEST(Log, MinimumLevelDropsLowerLinesAndCaptureRestoresIt) {
    std::vector<std::string> seen;
    engine::LogSink previous =
        engine::Log::SetSink([&](engine::LogLevel, const std::string& text) { seen.push_back(text); });
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    EXPECT_FALSE(engine::Log::Takes(engine::LogLevel::Info));
    EXPECT_TRUE(engine::Log::Takes(engine::LogLevel::Error));
    engine::Log::Info("dropped");
    engine::Log::Warning("kept");
    {
        engine::LogCapture capture;
        EXPECT_TRUE(engine::Log::Takes(engine::LogLevel::Info));
        engine::Log::Info("captured");
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, "captured"));
    }
    EXPECT_EQ(engine::Log::MinimumLevel(), engine::LogLevel::Warning);
    engine::Log::Info("dropped again");
    engine::Log::SetMinimumLevel(engine::LogLevel::Info);
    engine::Log::SetSink(std::move(previous));
    EXPECT_EQ(seen, (std::vector<std::string>{"kept"}));
}

// A sink that writes a line of its own while it handles one (a relay that
// reports a failure) sees both texts whole, and the outer text is not changed
// under it; lines of every length follow one another unmixed.
TEST(Log, SinkThatLogsAgainSeesBothLinesWhole) {
    std::vector<std::string> seen;
    bool relaying = false;
    engine::LogSink previous = engine::Log::SetSink([&](engine::LogLevel, const std::string& text) {
        if (!relaying && text.rfind("[outer]", 0) == 0) {
            relaying = true;
            engine::Log::Warning("[inner] a much longer line written from inside the sink of another one");
            relaying = false;
        }
        seen.push_back(text);
    });
    engine::Log::Info("[outer] first");
    engine::Log::Info("short");
    engine::Log::Info(std::string(300, 'x'));
    engine::Log::Info("[outer] after a long line");
    engine::Log::SetSink(std::move(previous));
    EXPECT_EQ(seen, (std::vector<std::string>{"[inner] a much longer line written from inside the sink of another one",
                                              "[outer] first", "short", std::string(300, 'x'),
                                              "[inner] a much longer line written from inside the sink of another one",
                                              "[outer] after a long line"}));
}

namespace {
// A value whose text is made by its ToString, which counts its calls.
struct Counted {
    int* calls;
    std::string ToString() const {
        ++*calls;
        return "counted";
    }
};
}  // namespace

// A formatted line is the text engine::Format makes, level and order kept; below
// the minimum level its arguments are not even turned into text; a sink that
// writes a formatted line of its own while it handles one sees both whole,
// also after a line far longer than the buffer keeps.
TEST(Log, FormattedLinesAreTheTextFormatMakes) {
    std::vector<std::pair<engine::LogLevel, std::string>> seen;
    bool relaying = false;
    engine::LogSink previous = engine::Log::SetSink([&](engine::LogLevel level, const std::string& text) {
        if (!relaying && text.rfind("[outer]", 0) == 0) {
            relaying = true;
            engine::Log::WriteFormat(engine::LogLevel::Error, "[inner] {0} of {1:F2} for {2}", 3, 0.125, text);
            relaying = false;
        }
        seen.emplace_back(level, text);
    });
    int calls = 0;
    const std::string longText(100000, 'w');
    engine::Log::WriteFormat(engine::LogLevel::Info, "[A] {0} - ID: {1} at ({2:F2}, {3:F2}), {4}", "spawned", -7,
                             1.005f, -0.5f, Counted{&calls});
    engine::Log::WriteFormat(engine::LogLevel::Warning, "[outer] {0}", "first");
    engine::Log::WriteFormat(engine::LogLevel::Info, "{0}|{1}", longText, "end");
    engine::Log::WriteFormat(engine::LogLevel::Info, "[outer] {0} {1", "bad");
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    engine::Log::WriteFormat(engine::LogLevel::Info, "[dropped] {0}", Counted{&calls});
    engine::Log::SetMinimumLevel(engine::LogLevel::Info);
    engine::Log::SetSink(std::move(previous));

    EXPECT_EQ(calls, 1);
    using L = engine::LogLevel;
    const std::vector<std::pair<engine::LogLevel, std::string>> expected = {
        {L::Info,
         engine::Format("[A] {0} - ID: {1} at ({2:F2}, {3:F2}), {4}", "spawned", -7, 1.005f, -0.5f, "counted")},
        {L::Error, "[inner] 3 of 0.13 for [outer] first"},
        {L::Warning, "[outer] first"},
        {L::Info, longText + "|end"},
        {L::Error, "[inner] 3 of 0.13 for [outer] bad {1"},
        {L::Info, "[outer] bad {1"},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(seen.front().second, "[A] spawned - ID: -7 at (1.00, -0.50), counted");
}

TEST(Log, SafeTextEscapesControlCharactersOnly) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain text", "plain text"},
        {"line\n[NetworkClient] forged", "line\\x0A[NetworkClient] forged"},
        {"tab\tcr\r", "tab\\x09cr\\x0D"},
        {"del\x7F", "del\\x7F"},
        {"zażółć gęślą jaźń", "zażółć gęślą jaźń"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::LogSafeText(c.in), c.out) << c.in;
}

TEST(Log, SafeTextEscapesInvalidUtf8AndTerminalControls) {
    struct Case {
        std::string in;
        const char* out;
    } cases[] = {
        {"\x1b[31mred", "\\x1B[31mred"},  // escape sequence
        {"8-bit csi \x9b"
         "31m",
         "8-bit csi \\x9B31m"},  // a lone byte that is no UTF-8
        {"c1 \xc2\x9b"
         "31m",
         "c1 \\xC2\\x9B31m"},       // U+009B, the C1 control sequence introducer
        {"cut \xc5", "cut \\xC5"},  // sequence cut at the end
        {"overlong \xc0\xaf", "overlong \\xC0\\xAF"},
        {"surrogate \xed\xa0\x80", "surrogate \\xED\\xA0\\x80"},
        {"line sep \xe2\x80\xa8 x", "line sep \\xE2\\x80\\xA8 x"},  // U+2028 ends a line in some viewers
        {"rtl \xe2\x80\xae"
         "txt",
         "rtl \\xE2\\x80\\xAEtxt"},  // U+202E reverses what follows
        {"emoji \xf0\x9f\x9a\xa2 ok", "emoji \xf0\x9f\x9a\xa2 ok"},
        {std::string("nul\0in", 6), "nul\\x00in"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::LogSafeText(c.in), c.out) << c.in;
}
