#pragma once
// The local server's accounts, held in memory only. Passwords and reset codes
// are kept as keyed hashes, never as the text the player typed; device tokens
// (random 256-bit values) as their SHA-256 digests, which may also be kept in a
// file so that remembered logins outlive a restart (KeepDeviceTokensIn). None
// of them is ever written to the log.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/KeyValueFile.h"
#include "server/LocalServerConfig.h"
#include "server/LocalServerLooks.h"

namespace QELT::Server {

using SecretHash = std::array<std::uint8_t, 32>;

struct LocalAccount : LocalAccountProfile {
    std::string Email;  // as registered; looked up case-insensitively
    std::int64_t RegisteredAtUnixMs = 0;

    SecretHash PasswordHash{};
    std::vector<SecretHash> DeviceTokens;

    struct ResetCode {
        SecretHash Hash{};
        std::int64_t ExpiresAtMs = 0;
        int WrongAttempts = 0;
    };
    std::optional<ResetCode> PendingReset;

    // A sunk ship: when its respawn wait ends (server ms); 0 while afloat.
    std::int64_t RespawnAtMs = 0;

    // Kept in step by LocalServerGuilds (0, "" and 0 without a guild).
    std::int32_t GuildId = 0;
    std::string GuildTag;
    std::uint8_t GuildRole = 0;

    // Owned designs and emotes, the ones in force (the hull's is DesignId) and the emote wheel.
    LocalAccountLooks Looks;
};

// What a password or nickname check found.
enum class PasswordRule : std::uint8_t { Ok, TooShort, TooLong, TooCommon };
enum class NicknameRule : std::uint8_t { Ok, Invalid, Reserved };

class LocalServerAccounts {
public:
    static constexpr std::size_t MinPasswordLength = 8;
    static constexpr std::size_t MaxPasswordLength = 64;
    static constexpr std::size_t MinNicknameLength = 3;
    static constexpr std::size_t MaxNicknameLength = 16;
    static constexpr std::int64_t ResetCodeLifetimeMs = 15 * 60 * 1000;
    static constexpr int MaxResetCodeAttempts = 5;

    LocalServerAccounts();

    // Adds the configured accounts. Duplicate e-mails or ids are skipped with a warning.
    void Seed(const std::vector<LocalAccountSeed>& seeds, std::int64_t nowMs);

    LocalAccount* FindByEmail(std::string_view email);
    LocalAccount* FindById(std::int32_t playerId);
    LocalAccount* FindByNickname(std::string_view nickname);
    LocalAccount* FindByDeviceToken(std::string_view token);
    std::size_t Count() const { return _accounts.size(); }
    const std::vector<std::unique_ptr<LocalAccount>>& All() const { return _accounts; }

    // Creates an account; the caller has validated every field.
    LocalAccount& Create(std::string_view email, std::string_view nickname, std::string_view password,
                         std::int64_t nowMs);

    bool VerifyPassword(const LocalAccount& account, std::string_view password) const;
    void SetPassword(LocalAccount& account, std::string_view password);

    // A fresh random device token for the account (returned once, stored hashed).
    std::string IssueDeviceToken(LocalAccount& account);
    // Removes the token from whichever account holds it; false when none did.
    bool RevokeDeviceToken(std::string_view token);
    // Removes every device token of the account.
    void ForgetDeviceTokens(LocalAccount& account);

    // From now on the device tokens' digests are kept in this file (mode 0600,
    // the secret file's layout, one digest per line with its account's
    // e-mail), rewritten whole at every change; the digests already in it go
    // back to the accounts it names that exist. A missing file is a first start;
    // a damaged one gives back what still reads of it and is kept aside before
    // it is replaced.
    void KeepDeviceTokensIn(std::string path);

    // A reset code for the account: the fixed code when one is given, else six
    // random digits. Replaces an earlier code.
    std::string IssueResetCode(LocalAccount& account, std::int64_t nowMs, std::string_view fixedCode = {});
    // Consumes the code when it matches and has not expired; too many wrong
    // attempts void it.
    bool CheckResetCode(LocalAccount& account, std::string_view code, std::int64_t nowMs);

    static PasswordRule CheckPassword(std::string_view password);
    static NicknameRule CheckNickname(std::string_view nickname);
    static bool IsPlausibleEmail(std::string_view email);

private:
    SecretHash Hash(std::string_view purpose, std::string_view secret) const;
    static SecretHash DeviceDigest(std::string_view token);
    void SaveDeviceTokens();

    // Keys the hashes of this server instance (random per run).
    std::array<std::uint8_t, 32> _pepper{};
    std::vector<std::unique_ptr<LocalAccount>> _accounts;
    std::int32_t _nextPlayerId = 1;
    std::string _deviceFile;  // empty: device tokens live in memory only
    engine::kvfile::DamagedFile _damagedDeviceFile;
};

}  // namespace QELT::Server
