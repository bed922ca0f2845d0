// The client configuration file.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "net/ClientConfig.h"
#include "net/crypto/PinnedServerKeys.h"

namespace {

using QELT::Network::ClientConfig;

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
    const ClientConfig config = ClientConfig::Parse(
        "# comment\r\n"
        "broadcast_address = 192.168.1.255\n"
        "support_contact=pomoc@example.invalid\n"
        "pinned_server_key_2=" + hex + "\n"
        "pinned_server_key_3=ff\n"
        "no equals sign\n"
        "\n"
        "colour=blue");
    EXPECT_EQ(config.broadcastAddress, "192.168.1.255");
    EXPECT_EQ(config.supportContact, "pomoc@example.invalid");
    EXPECT_FALSE(config.pinnedServerKeys[0]);
    EXPECT_EQ(config.pinnedServerKeys[2], hex);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3u) << log.AllText();
}

TEST(ClientConfig, AMissingFileGivesTheDefaultsWithOneWarning) {
    engine::LogCapture log;
    const ClientConfig config = ClientConfig::Load("/nonexistent/client.conf");
    EXPECT_EQ(config.broadcastAddress, "127.0.0.1");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

}  // namespace
