/*
 * Reads the client's settings from a key=value file and keeps the one set the process uses. The
 * first Current() fills a shared slot by way of DefaultPath(), Load() and Parse(); SetCurrent()
 * writes the same slot, so when it comes first, Current() does not read the file. Bad lines are
 * skipped with a warning, and a file that cannot be read gives the defaults.
 */
#include "net/ClientConfig.h"
#include "AssetsDir.h"

#include <cstdlib>

#include "engine/KeyValueFile.h"
#include "engine/Log.h"

namespace QELT::Network {

namespace {

// The result points into the caller's text. Dropping '\r' lets files with Windows line ends parse
// alike.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::optional<ClientConfig>& CurrentSlot() {
    static std::optional<ClientConfig> current;
    return current;
}

}  // namespace

ClientConfig ClientConfig::Parse(std::string_view text) {
    ClientConfig config;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        // Without the npos case the last line would never end the loop: npos + 1 wraps to 0 and
        // yields the same text again.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before blank lines and comments are skipped, so warnings give the file's own
        // numbering.
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        // Only the first '=' splits: "a=b==" has the value "b==".
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            engine::Log::Warning("[ClientConfig] Line " + std::to_string(lineNumber) + " is not key=value - skipped");
            continue;
        }
        const std::string_view key = Trim(line.substr(0, eq));
        const std::string value(Trim(line.substr(eq + 1)));
        if (key == "broadcast_address") {
            config.broadcastAddress = value;
        } else if (key == "support_contact") {
            config.supportContact = value;
        } else if (key == "test_server_address") {
            config.testServerAddress = value;
        } else if (key == "live_server_address") {
            config.liveServerAddress = value;
        } else if (key == "server_port") {
            // Text without leading digits gives 0, which the range check turns away, keeping the
            // former port.
            const int port = std::atoi(value.c_str());
            if (port > 0 && port <= 65535) {
                config.serverPort = port;
            } else {
                engine::Log::Warning("[ClientConfig] server_port '" + engine::LogSafeText(value) + "' - skipped");
            }
        } else if (key.size() == 19 && key.substr(0, 18) == "pinned_server_key_" && key[18] >= '0' && key[18] <= '2') {
            // The last character picks the slot, 0 to 2; an empty value leaves it as it was.
            if (!value.empty()) config.pinnedServerKeys[static_cast<std::size_t>(key[18] - '0')] = value;
        } else {
            engine::Log::Warning("[ClientConfig] Unknown key '" + engine::LogSafeText(key) + "' - skipped");
        }
    }
    return config;
}

ClientConfig ClientConfig::Load(const std::string& path) {
    // Opened without blocking, and only a regular file is read (a pipe in its
    // place must not hang the client).
    const engine::kvfile::ReadResult read = engine::kvfile::ReadFile(path, false, 1u << 20);
    if (read.status == engine::kvfile::ReadStatus::Missing) {
        engine::Log::Warning("[ClientConfig] " + path + " not found - using defaults");
        return ClientConfig{};
    }
    if (read.status != engine::kvfile::ReadStatus::Ok) {
        engine::Log::Warning("[ClientConfig] Cannot read " + read.error + " - using defaults");
        return ClientConfig{};
    }
    return Parse(read.bytes);
}

std::string ClientConfig::DefaultPath() {
#ifdef QELT_ASSETS_DIR
    return std::string(QELT_ASSETS_DIR) + "/client.conf";
#else
    return "assets/client.conf";
#endif
}

const ClientConfig& ClientConfig::Current() {
    auto& slot = CurrentSlot();
    // Load() returns defaults on failure, so the slot is filled either way and the file is not
    // tried again.
    if (!slot) slot = Load(DefaultPath());
    return *slot;
}

void ClientConfig::SetCurrent(ClientConfig config) {
    CurrentSlot() = std::move(config);
}

}  // namespace QELT::Network
