#pragma once
// The client's small configuration file (assets/client.conf): key=value lines,
// '#' starts a comment line. It holds no secrets.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace QELT::Network {

struct ClientConfig {
    // Where SendBroadcast of the LAN discovery goes.
    std::string broadcastAddress = "127.0.0.1";
    // The contact shown with the blocked and banned texts.
    std::string supportContact = "support@example.invalid";
    // The login screen's two game servers (dotted IPv4 addresses; a first
    // start selects "TEST", the first) and their one port.
    std::string testServerAddress = "127.0.0.1";
    std::string liveServerAddress = "127.0.0.2";
    std::int32_t serverPort = 9050;
    // Replacements of the pinned server keys by key id (hex text), when given.
    std::array<std::optional<std::string>, 3> pinnedServerKeys;

    // Parses a file's text; unknown keys and malformed lines are warned and skipped.
    static ClientConfig Parse(std::string_view text);
    // Reads a file; a missing file gives the defaults with one warning.
    static ClientConfig Load(const std::string& path);
    // The file of the installed assets folder.
    static std::string DefaultPath();

    // The process-wide configuration: loaded from DefaultPath on first use.
    static const ClientConfig& Current();
    static void SetCurrent(ClientConfig config);
};

}  // namespace QELT::Network
