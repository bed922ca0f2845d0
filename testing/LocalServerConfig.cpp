/*
 * Turns the text of a local server's settings file into a LocalServerConfig, and finds and reads
 * the files a server needs. Load resolves the path, reads the file and hands its text to Parse,
 * which sends each "key = value" line to the server settings or to the account opened last.
 * LoadDevSigningSeed uses the same lookup and line rules to fetch a signing seed. The functions
 * that return an optional report failure by an empty result, and the parsing and loading ones also
 * fill in the error text. Nothing is kept between calls.
 */
#include "testing/LocalServerConfig.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/Log.h"
#include "net/crypto/CryptoPrimitives.h"

#ifndef QELT_ASSETS_DIR
// Used when the build names no assets directory. Being a single relative name, it has an empty
// parent, so ResolveServerFile's second lookup then ends up at the working directory again.
#define QELT_ASSETS_DIR "assets"
#endif

namespace QELT::Testing {

namespace {

// Returns a view into the caller's text, so that text must outlive the result. Stripping "\r"
// matters: files are read in binary mode, and CRLF lines still carry it here.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Accepts a number only if it fills the whole text: "12x", " 12", "+12" and an empty text all
// fail. On failure out keeps its former value, so a setting keeps its default.
template <typename T>
bool ParseInteger(std::string_view text, T& out) {
    long long value = 0;
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) return false;
    // The number is read as long long first, so that one too large for T is refused instead of
    // wrapping: for a 16-bit unsigned T, 70000 would otherwise become 4464.
    if (value < static_cast<long long>(std::numeric_limits<T>::min()) ||
        value > static_cast<long long>(std::numeric_limits<T>::max())) {
        return false;
    }
    out = static_cast<T>(value);
    return true;
}

bool ParseFloat(std::string_view text, float& out) {
    // std::from_chars for float is not in every standard library we build with.
    std::string copy(text);
    // strtof converts nothing from an empty string and leaves end at its start, which is also its
    // finish, so the check below would take it for a valid 0.
    if (copy.empty()) return false;
    char* end = nullptr;
    const float value = std::strtof(copy.c_str(), &end);
    // Refuses trailing characters as in "1.5m", and also "nan", "inf" and numbers too large for a
    // float, such as "1e99", which strtof turns into infinity.
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// The words are matched exactly, in lower case: "True" is a bad value, not false.
bool ParseBool(std::string_view text, bool& out) {
    if (text == "true" || text == "yes" || text == "on" || text == "1") {
        out = true;
        return true;
    }
    if (text == "false" || text == "no" || text == "off" || text == "0") {
        out = false;
        return true;
    }
    return false;
}

bool NonNegative(int value) { return value >= 0; }

// Applies one key to the server settings; false when the key is unknown.
// Sets bad when the value does not parse.
bool ApplyServerKey(LocalServerConfig& config, std::string_view key, std::string_view value, bool& bad) {
    // Returns true even for a bad number, because the return value only says that the key is
    // known. A negative number does reach the field, but bad makes Parse discard the whole config.
    auto integer = [&](int& field) {
        bad = !ParseInteger(value, field) || !NonNegative(field);
        return true;
    };
    if (key == "listen_address") {
        config.ListenAddress = std::string(value);
        // Only dotted numeric addresses pass, so a host name such as "localhost" is a bad value
        // too.
        bad = !IsLoopbackAddress(value);
        return true;
    }
    if (key == "port") {
        bad = !ParseInteger(value, config.Port);
        return true;
    }
    if (key == "dev_key_file") {
        config.DevKeyFile = std::string(value);
        bad = value.empty();
        return true;
    }
    if (key == "terms_version") {
        config.TermsVersion = std::string(value);
        return true;
    }
    if (key == "registration_allowed") {
        bad = !ParseBool(value, config.RegistrationAllowed);
        return true;
    }
    if (key == "queue_length") return integer(config.QueueLength);
    if (key == "queue_step_ms") return integer(config.QueueStepMs);
    if (key == "logout_countdown_ms") return integer(config.LogoutCountdownMs);
    if (key == "npc_count") return integer(config.NpcCount);
    if (key == "max_failed_logins") return integer(config.MaxFailedLogins);
    if (key == "rate_limit_minutes") return integer(config.RateLimitMinutes);
    if (key == "min_client_build") {
        config.MinClientBuild = std::string(value);
        return true;
    }
    if (key == "password_reset_code") {
        config.PasswordResetCode = std::string(value);
        return true;
    }
    if (key == "new_account_prologue_done") {
        bad = !ParseBool(value, config.NewAccountPrologueDone);
        return true;
    }
    return false;
}

// Follows the contract of ApplyServerKey, for the account that the latest [account] line opened.
bool ApplyAccountKey(LocalAccountSeed& account, std::string_view key, std::string_view value, bool& bad) {
    if (key == "email") {
        account.Email = std::string(value);
        // Catches "email =" with nothing after it; an account without any email line is caught at
        // the end of Parse.
        bad = value.empty();
        return true;
    }
    if (key == "password") {
        account.Password = std::string(value);
        return true;
    }
    if (key == "nickname") {
        account.Nickname = std::string(value);
        return true;
    }
    if (key == "player_id") {
        // Zero and negative ids are refused here, as for map_id below; the other numbers are
        // limited only by their field's type.
        bad = !ParseInteger(value, account.PlayerId) || account.PlayerId <= 0;
        return true;
    }
    if (key == "level") {
        bad = !ParseInteger(value, account.Level);
        return true;
    }
    if (key == "design_id") {
        bad = !ParseInteger(value, account.DesignId);
        return true;
    }
    if (key == "map_id") {
        bad = !ParseInteger(value, account.MapId) || account.MapId <= 0;
        return true;
    }
    if (key == "x") {
        bad = !ParseFloat(value, account.X);
        return true;
    }
    if (key == "y") {
        bad = !ParseFloat(value, account.Y);
        return true;
    }
    if (key == "faction_id") {
        bad = !ParseInteger(value, account.FactionId);
        return true;
    }
    if (key == "prologue_done") {
        bad = !ParseBool(value, account.PrologueDone);
        return true;
    }
    if (key == "blocked") {
        bad = !ParseBool(value, account.Blocked);
        return true;
    }
    if (key == "accepted_terms_version") {
        account.AcceptedTermsVersion = std::string(value);
        return true;
    }
    return false;
}

// An empty file gives an empty string, not nullopt, and Parse turns that into a config of
// defaults.
std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Stops at the first bad line and returns no partial config. An unknown key only logs a warning.
std::optional<LocalServerConfig> LocalServerConfig::Parse(std::string_view text, std::string& error) {
    LocalServerConfig config;
    // Null until the first [account] line, and never null again: server settings must therefore
    // stand before all accounts. One placed later is looked up among the account keys and, if
    // unknown there, ignored with a warning.
    LocalAccountSeed* account = nullptr;
    int lineNumber = 0;
    while (!text.empty()) {
        const auto newline = text.find('\n');
        // Without a newline, find gives npos and substr takes all that is left, so a last line
        // needs no line end.
        const std::string_view rawLine = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        ++lineNumber;

        const std::string_view line = Trim(rawLine);
        // Comments are recognised only at the start of a line; a "#" after a value is part of that
        // value.
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        if (line == "[account]") {
            // Adding an account may move the earlier ones in memory, so the pointer is taken anew
            // each time and the old one is not used again.
            account = &config.Accounts.emplace_back();
            continue;
        }
        // The first "=" divides the line, so a value may hold more of them: "password = a=b" gives
        // "a=b".
        const auto equals = line.find('=');
        // Any other line that starts with "[" is an error even if it contains "=", so a misspelt
        // section cannot pass its keys to the account before it.
        if (line.front() == '[' || equals == std::string_view::npos) {
            error = "line " + std::to_string(lineNumber) + ": expected \"key = value\" or [account]";
            return std::nullopt;
        }
        const std::string_view key = Trim(line.substr(0, equals));
        const std::string_view value = Trim(line.substr(equals + 1));
        bool bad = false;
        const bool known = account != nullptr ? ApplyAccountKey(*account, key, value, bad)
                                              : ApplyServerKey(config, key, value, bad);
        if (!known) {
            engine::Log::Warning("[LocalServerConfig] Unknown key \"" + std::string(key) + "\" on line " +
                                 std::to_string(lineNumber) + " ignored");
            continue;
        }
        if (bad) {
            // The value is left out of the message: it may be a password.
            error = "line " + std::to_string(lineNumber) + ": bad value for \"" + std::string(key) + "\"";
            return std::nullopt;
        }
    }
    // Checked after the last line because an account's keys may come in any order.
    for (const auto& seed : config.Accounts) {
        if (seed.Email.empty()) {
            error = "an [account] has no email";
            return std::nullopt;
        }
    }
    return config;
}

std::optional<LocalServerConfig> LocalServerConfig::Load(const std::string& path, std::string& error) {
    const auto resolved = ResolveServerFile(path);
    if (!resolved) {
        error = "config file not found: " + path;
        return std::nullopt;
    }
    const auto text = ReadWholeFile(*resolved);
    if (!text) {
        error = "cannot read config file: " + *resolved;
        return std::nullopt;
    }
    auto config = Parse(*text, error);
    // Parse knows only line numbers, so the file's name is put in front here.
    if (!config) error = *resolved + ": " + error;
    return config;
}

// Tries the path as given, then, if relative, beside the assets directory: with assets in
// "/src/assets", "config/a.cfg" is also sought as "/src/config/a.cfg". This lets a program started
// from another directory find its files.
std::optional<std::string> ResolveServerFile(const std::string& path) {
    namespace fs = std::filesystem;
    if (path.empty()) return std::nullopt;
    // With an error code the file checks do not throw; a path that cannot be examined counts as
    // not found.
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) return path;
    const fs::path given(path);
    if (given.is_relative()) {
        const fs::path root = fs::path(QELT_ASSETS_DIR).parent_path();
        const fs::path candidate = root / given;
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    return std::nullopt;
}

// The first line whose key contains "seed" decides the result: if its value is malformed, the
// search ends with an error and later lines are not tried.
std::optional<std::vector<std::uint8_t>> LoadDevSigningSeed(const std::string& path, std::string& error) {
    const auto resolved = ResolveServerFile(path);
    if (!resolved) {
        error = "development key file not found: " + path;
        return std::nullopt;
    }
    const auto text = ReadWholeFile(*resolved);
    if (!text) {
        error = "cannot read development key file: " + *resolved;
        return std::nullopt;
    }
    std::string_view rest(*text);
    while (!rest.empty()) {
        const auto newline = rest.find('\n');
        const std::string_view line = Trim(rest.substr(0, newline));
        rest = newline == std::string_view::npos ? std::string_view{} : rest.substr(newline + 1);
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        const auto equals = line.find('=');
        // Unlike Parse, this skips lines that are not "key = value", section headings among them.
        if (equals == std::string_view::npos) continue;
        const std::string_view key = Trim(line.substr(0, equals));
        if (key.find("seed") == std::string_view::npos) continue;
        const std::string_view hex = Trim(line.substr(equals + 1));
        auto seed = Network::Crypto::CryptoPrimitives::TryFromHex(hex);
        // Two hexadecimal digits make one byte, so 64 digits must give 32 bytes. The error names
        // the file but leaves out the value.
        if (hex.size() != 64 || !seed || seed->size() != 32) {
            error = "development key file " + *resolved + ": the seed is not 64 hexadecimal digits";
            return std::nullopt;
        }
        return seed;
    }
    error = "development key file " + *resolved + " holds no seed";
    return std::nullopt;
}

bool IsLoopbackAddress(std::string_view address) {
    int parts = 0;
    int first = -1;
    while (true) {
        const auto dot = address.find('.');
        const std::string_view part = address.substr(0, dot);
        int value = 0;
        // An empty part fails, which also rules out an empty address, "127..0.1" and a trailing
        // dot.
        if (part.empty() || part.size() > 3 || !ParseInteger(part, value) || value > 255) return false;
        if (parts == 0) first = value;
        ++parts;
        if (dot == std::string_view::npos) break;
        address.remove_prefix(dot + 1);
    }
    return parts == 4 && first == 127;
}

// Returns -1, 0 or 1, comparing part by part from the left. Numeric parts compare as numbers, so
// "1.10" is above "1.9", where plain text order would put it below.
int CompareBuildVersions(std::string_view left, std::string_view right) {
    while (!left.empty() || !right.empty()) {
        const auto leftDot = left.find('.');
        const auto rightDot = right.find('.');
        const std::string_view a = left.substr(0, leftDot);
        const std::string_view b = right.substr(0, rightDot);
        long long x = 0;
        long long y = 0;
        // A side that has run out counts as 0, which makes "1.2" equal to "1.2.0". If either part
        // is not a number, both are compared as text: "2b" comes after "2".
        const bool numbers = ParseInteger(a.empty() ? std::string_view("0") : a, x) &&
                             ParseInteger(b.empty() ? std::string_view("0") : b, y);
        const int order = numbers ? (x < y ? -1 : (x > y ? 1 : 0)) : a.compare(b);
        // The text comparison may return any negative or positive number, so it is reduced to -1
        // or 1.
        if (order != 0) return order < 0 ? -1 : 1;
        left = leftDot == std::string_view::npos ? std::string_view{} : left.substr(leftDot + 1);
        right = rightDot == std::string_view::npos ? std::string_view{} : right.substr(rightDot + 1);
    }
    return 0;
}

}  // namespace QELT::Testing
