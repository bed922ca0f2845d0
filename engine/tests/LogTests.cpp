#include "engine/Log.h"

#include <gtest/gtest.h>

TEST(Log, CaptureSeesLevelsAndText) {
    engine::LogCapture capture;
    engine::Log::Info("[A] one");
    engine::Log::Warning("[B] two");
    engine::Log::Error("[C] three");
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "[B] two"));
    EXPECT_FALSE(capture.Contains(engine::LogLevel::Info, "[B] two"));
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1u);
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
