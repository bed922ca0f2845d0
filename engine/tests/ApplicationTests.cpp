/*
 * Tests application-wide state and frame time through static calls, with a fake clock and a
 * journal in place of a real program loop. Probe components and event handlers append lines to the
 * journal, which a test clears after set-up and then compares exactly, so both order and absence
 * are checked. Frames advance only when a test steps the engine. The address opener is tested
 * separately: first its filter alone, then a real child process that reports the arguments it
 * received.
 */
#include "engine/Application.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/tests/CoreTestSupport.h"

using coretest::Journal;
using coretest::Lines;
using coretest::Probe;
using engine::Application;
using engine::Object;

namespace {

// The probes write into the journal, so it is declared before the engine: members are destroyed in
// reverse order, and the journal outlives the engine.
class App : public ::testing::Test {
protected:
    Journal j;
    engine::TestEngine eng;
};

TEST_F(App, FocusAndPauseReachActiveEnabledComponentsThenTheEvents) {
    Object::Create("on")->AddComponent<Probe>(j, "on");
    Object::Create("disabled")->AddComponent<Probe>(j, "disabled")->SetEnabled(false);
    Object* off = Object::Create("off");
    off->AddComponent<Probe>(j, "off");
    off->SetActive(false);
    std::vector<bool> focusEvents;
    Application::FocusChanged().Subscribe([&](bool f) {
        focusEvents.push_back(f);
        j.Add(std::string("event.Focus:") + (f ? "True" : "False"));
    });
    // Whatever creating the objects recorded is dropped here, because the comparison below expects
    // exactly three lines.
    j.Clear();

    EXPECT_TRUE(Application::IsFocused());
    Application::SetFocused(true);  // unchanged: nothing
    Application::SetFocused(false);
    Application::SetPaused(true);
    Application::SetPaused(true);
    // Components hear of a change before the event's subscribers do. The repeated SetPaused(true)
    // adds no second Pause line, and the disabled component and the inactive object add none at
    // all.
    EXPECT_EQ(j.lines, (Lines{"on.Focus:False", "event.Focus:False", "on.Pause:True"}));
    EXPECT_FALSE(Application::IsFocused());
    EXPECT_TRUE(Application::IsPaused());
    EXPECT_EQ(focusEvents, (std::vector<bool>{false}));
}

TEST_F(App, QuitIsAskedAtOnceAndNotifiedOnceAtTheEndOfTheFrame) {
    Object::Create("o")->AddComponent<Probe>(j, "p");
    int raised = 0;
    Application::QuitRequested().Subscribe([&] { ++raised; });
    // One frame runs before the journal is cleared, so first-frame lines stay out of the list
    // compared at the end.
    eng.Step();
    j.Clear();
    Application::Quit();
    Application::Quit();
    EXPECT_TRUE(Application::IsQuitRequested());
    EXPECT_EQ(raised, 1);
    // The event is raised inside Quit itself, but components hear nothing until a frame runs.
    EXPECT_TRUE(j.lines.empty());
    eng.Step();
    eng.Step();
    // Quit follows LateUpdate in the first frame. The second frame still updates but brings no
    // second Quit, although two were requested.
    EXPECT_EQ(j.lines, (Lines{"p.Update", "p.LateUpdate", "p.Quit", "p.Update", "p.LateUpdate"}));
}

TEST_F(App, SettingsKeepWhatWasSet) {
    EXPECT_FALSE(Application::RunInBackground());
    Application::SetRunInBackground(true);
    Application::SetTargetFrameRate(30);
    Application::SetVersion("2.4.1");
    EXPECT_TRUE(Application::RunInBackground());
    EXPECT_EQ(Application::TargetFrameRate(), 30);
    EXPECT_EQ(Application::Version(), "2.4.1");
    Application::ResetForTests();
    EXPECT_EQ(Application::TargetFrameRate(), -1);
}

class RecordingOpener : public engine::IUrlOpener {
public:
    bool Open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

// The first address is recorded even though OpenURL returns false, so the application's list holds
// two entries and the opener's just one.
TEST_F(App, OpenUrlIsRecordedAndReachesOnlyAnInstalledOpener) {
    EXPECT_FALSE(Application::OpenURL("https://example.org/terms"));  // no opener in tests
    auto opener = std::make_shared<RecordingOpener>();
    Application::SetUrlOpener(opener);
    EXPECT_TRUE(Application::OpenURL("https://example.org/wiki"));
    EXPECT_EQ(Application::OpenedUrls(),
              (std::vector<std::string>{"https://example.org/terms", "https://example.org/wiki"}));
    EXPECT_EQ(Application::LastOpenedUrl(), "https://example.org/wiki");
    EXPECT_EQ(opener->opened, (std::vector<std::string>{"https://example.org/wiki"}));
}

TEST(DesktopUrlOpener, AcceptsOnlyPlainHttpAndHttpsAddresses) {
    struct Case {
        const char* url;
        bool ok;
    };
    // The scheme matches in any letter case and a host must follow it: a port or a path alone is
    // not enough. Spaces, line breaks, control characters and raw non-ASCII bytes are refused
    // wherever they stand.
    const Case cases[] = {
        {"https://example.org/", true},
        {"http://example.org", true},
        {"HTTPS://Example.org/pl/terms?x=1#top", true},
        {"https://user@example.org/", true},
        {"https://example.org/a;b$(c)", true},  // handed over as one argument, never to a shell
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:support@example.org", false},
        {"ftp://example.org/", false},
        {"https://", false},
        {"https:///path", false},
        {"https://:443/", false},
        {"http:/example.org", false},
        {" https://example.org", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--new-window", false},
        {"https://example.org/\x7f", false},
        {"https://przykład.pl/", false},  // non-ASCII must arrive encoded
        {"-https://example.org", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::DesktopUrlOpener::IsOpenableUrl(c.url), c.ok) << c.url;
    }
    // Every character here is acceptable; the address of 20 + 9000 = 9020 characters is refused
    // for its length.
    EXPECT_FALSE(engine::DesktopUrlOpener::IsOpenableUrl("https://example.org/" + std::string(9000, 'a')));
}

TEST(DesktopUrlOpener, PassesTheAddressAsOneArgumentWithoutAShell) {
    // mkdtemp overwrites the six X characters in place, so this must be a writable array rather
    // than a pointer to a literal.
    char dir[] = "/tmp/core_opener_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string script = std::string(dir) + "/opener.sh";
    std::string out = std::string(dir) + "/argv.txt";
    {
        // The inner block closes the stream, so the script is completely written before it is run.
        std::ofstream f(script);
        // The script writes the argument count and the first argument to a temporary name, then
        // renames it. The polling loop below therefore finds either no file or the whole text.
        f << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out << ".tmp' && mv '" << out << ".tmp' '" << out
          << "'\n";
    }
    ASSERT_EQ(chmod(script.c_str(), 0700), 0);

    // A shell would act on the semicolon, ampersand, $(id) and backquotes; the comparison with
    // "1|" plus this text shows that they arrive untouched in a single argument.
    const std::string url = "https://example.org/a;touch%20x$(id)&b=`c`";
    engine::LogCapture log;
    engine::DesktopUrlOpener opener(script);
    EXPECT_FALSE(opener.Open("file:///etc/passwd"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Refused"));
    ASSERT_TRUE(opener.Open(url));

    std::string got;
    for (int i = 0; i < 500 && got.empty(); ++i) {  // the child runs on its own; wait up to ~5 s
        std::ifstream f(out);
        std::stringstream ss;
        ss << f.rdbuf();
        got = ss.str();
        if (got.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(got, "1|" + url);

    // A program that cannot be started is reported to the caller as false, even though the address
    // itself is acceptable.
    engine::DesktopUrlOpener missing(std::string(dir) + "/no-such-opener");
    EXPECT_FALSE(missing.Open("https://example.org/"));
    // rmdir removes only an empty directory, so both files go first.
    std::remove(out.c_str());
    std::remove(script.c_str());
    rmdir(dir);
}

// --- time ------------------------------------------------------------------------

TEST_F(App, FrameTimesComeFromTheFakeClock) {
    EXPECT_EQ(engine::Time::FrameCount(), 0);
    eng.Step(0.25);
    EXPECT_EQ(engine::Time::FrameCount(), 1);
    EXPECT_FLOAT_EQ(engine::Time::DeltaTime(), 0.25f);
    // The scale applies to the next step: 0.5 s becomes a delta of 0.25. Scaled time is then 0.25
    // + 0.25 = 0.5, and unscaled time 0.25 + 0.5 = 0.75.
    engine::Time::SetTimeScale(0.5f);
    eng.Step(0.5);
    EXPECT_FLOAT_EQ(engine::Time::UnscaledDeltaTime(), 0.5f);
    EXPECT_FLOAT_EQ(engine::Time::DeltaTime(), 0.25f);
    EXPECT_FLOAT_EQ(engine::Time::ScaledTime(), 0.5f);
    EXPECT_FLOAT_EQ(engine::Time::UnscaledTime(), 0.75f);
    EXPECT_FLOAT_EQ(engine::Time::RealtimeSinceStartup(), 0.75f);
    eng.Clock().Advance(0.125);  // read live, between frames
    EXPECT_FLOAT_EQ(engine::Time::RealtimeSinceStartup(), 0.875f);
    EXPECT_FLOAT_EQ(engine::Time::UnscaledTime(), 0.75f);
    // A negative scale is clamped to zero, so time can stop but not run backwards.
    engine::Time::SetTimeScale(-3.0f);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);

    engine::Time::SetMaximumDeltaTime(1.0f / 3.0f);
    engine::Time::SetTimeScale(1.0f);
    eng.Step(6.0);  // a stall
    // The cap limits the unscaled delta too: a step of 6 s counts as a third of a second.
    EXPECT_FLOAT_EQ(engine::Time::UnscaledDeltaTime(), 1.0f / 3.0f);
}

TEST_F(App, UtcMillisecondsFollowTheFakeClock) {
    const std::int64_t start = engine::FakeClock::DefaultUtcMs;
    EXPECT_EQ(engine::Time::UtcNowMs(), start);
    eng.Clock().Advance(0.0004);
    eng.Clock().Advance(0.0007);  // fractions add up: 1.1 ms
    // Cutting each advance to whole milliseconds would give 0 + 0; the sum of 1.1 ms is cut only
    // when read. The 1.5 s step then makes 1501.1, read as 1501.
    EXPECT_EQ(engine::Time::UtcNowMs(), start + 1);
    eng.Step(1.5);
    EXPECT_EQ(engine::Time::UtcNowMs(), start + 1501);
    eng.Clock().SetUtcNowMs(42);
    EXPECT_EQ(engine::Time::UtcNowMs(), 42);
    EXPECT_GT(engine::SystemClock().UtcNowMs(), start);  // the real wall clock is after 2024
}

}  // namespace
