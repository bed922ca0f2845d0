// The client configuration file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "engine/Log.h"
#include "engine/tests/TempDir.h"
#include "net/ClientConfig.h"
#include "net/crypto/PinnedServerKeys.h"

namespace {

using QELT::Network::ClientConfig;

// Checks how the client configuration is loaded from disk and parsed from text, with a log capture
// counting the warnings each case may raise. Bad input of the kinds tried here never fails the
// load: a value that cannot be used keeps its default and leaves a warning.
TEST(ClientConfig, ShippedFileKeepsDiscoveryOnLoopbackAndHasNoSecrets) {
    engine::LogCapture log;
    const ClientConfig config = ClientConfig::Load(ClientConfig::DefaultPath());
    EXPECT_EQ(config.broadcastAddress, "127.0.0.1");
    EXPECT_FALSE(config.supportContact.empty());
    for (const auto& key : config.pinnedServerKeys) EXPECT_FALSE(key.has_value());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u) << log.AllText();
}

TEST(ClientConfig, ParsesKeysAndSkipsWhatItDoesNotKnow) {
    engine::LogCapture log;
    const std::string hex(QELT::Network::Crypto::PinnedServerKeys::DevPublicKeyHex);
    // The key's suffix is the index into the array, so pinned_server_key_2 fills element 2. The
    // last line has no newline and is still read.
    const ClientConfig config = ClientConfig::Parse(
        "# comment\r\n"
        "broadcast_address = 192.168.1.255\n"
        "support_contact=pomoc@example.invalid\n"
        "pinned_server_key_2=" +
        hex +
        "\n"
        "pinned_server_key_3=ff\n"
        "no equals sign\n"
        "\n"
        "colour=blue");
    EXPECT_EQ(config.broadcastAddress, "192.168.1.255");
    EXPECT_EQ(config.supportContact, "pomoc@example.invalid");
    EXPECT_FALSE(config.pinnedServerKeys[0]);
    EXPECT_EQ(config.pinnedServerKeys[2], hex);
    // One each for the ff key, the line without an equals sign and the unknown colour; the comment
    // and the blank line stay silent.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3u) << log.AllText();
}

TEST(ClientConfig, AMissingFileGivesTheDefaultsWithOneWarning) {
    engine::LogCapture log;
    const ClientConfig config = ClientConfig::Load("/nonexistent/client.conf");
    EXPECT_EQ(config.broadcastAddress, "127.0.0.1");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

TEST(ClientConfig, AnUnknownKeyIsLoggedEscaped) {
    engine::LogCapture log;
    ClientConfig::Parse("colour\x1b[2J=blue\n");
    // A raw escape byte from the file could steer the terminal that shows the log.
    for (const auto& entry : log.Entries()) EXPECT_EQ(entry.text.find('\x1b'), std::string::npos) << entry.text;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "colour\\x1B[2J"));
}

TEST(ClientConfig, APipeInPlaceOfTheFileGivesTheDefaultsAtOnce) {
    engine::test_support::TempDir dir;
    const std::string path = dir / "client.conf";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    engine::LogCapture log;
    // Opening a pipe for reading can block until a writer appears, so the load runs on its own
    // thread. The explicit async policy matters: a deferred task would never become ready.
    auto loaded = std::async(std::launch::async, [&] { return ClientConfig::Load(path); });
    if (loaded.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // The future's destructor waits for the thread, so a blocked load would hang the test here
        // too. O_NONBLOCK makes this open fail at once if no reader is waiting.
        const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);  // lets the blocked read go
        if (writer >= 0) ::close(writer);
        FAIL() << "loading blocked on a pipe";
    }
    EXPECT_EQ(loaded.get().broadcastAddress, "127.0.0.1");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "not a regular file"));
}

}  // namespace
