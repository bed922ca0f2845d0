#pragma once
// The accounts that logged in on this device with remember-me, for the login
// screen's account tiles and the device-token login.
//
// Entries live in the preference store under keys beginning "Acc_"; each
// entry's device token lives only in the secret store, under
// "Acc_" + index + "_Token". A token is never written to the preference store
// or the log: tokens of an old store that kept them as preference values are
// moved to the secret store and their preference keys deleted at the next load.
//
// Nothing is cached: every public operation (except LastServer) reads the
// stores again, and every change rewrites all entries. A rewrite stores the
// new tokens first and changes the entries only when that succeeded, so a
// failing secret store never loses a login that was remembered before; token
// keys past the stored count are removed afterwards.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace QELT::Network {

// One login remembered on the device; identified by (Email, Server), compared exactly.
struct RememberedAccount {
    std::string Email;
    std::string Token;            // device token; empty when it could not be read (log in with the password)
    std::string Server;           // may be empty
    std::int64_t LastUsedAt = 0;  // Unix ms (UTC) of the last login with this entry
    std::string Nickname;         // "" when none is known
    std::int32_t Level = 0;
    std::int32_t DesignId = 0;

    bool HasProfile() const { return !Nickname.empty(); }
    RememberedAccount WithToken(std::string token, std::int64_t lastUsedAt) const;
    RememberedAccount WithProfile(std::string nickname, std::int32_t level, std::int32_t designId) const;

    bool operator==(const RememberedAccount&) const = default;
};

class RememberedAccountsStore {
public:
    static constexpr std::string_view K_VER = "Acc_Ver";
    static constexpr std::string_view K_COUNT = "Acc_Count";
    static constexpr std::string_view K_SERVER = "Acc_LastServer";
    static constexpr std::string_view Prefix = "Acc_";
    static constexpr int CurrentVersion = 2;
    static constexpr int MigratableVersion = 1;
    static constexpr int SaneCountCeiling = 1000;
    static constexpr std::string_view IndexedFields[] = {"Email", "Token", "Server", "Used", "Nick", "Level", "Design"};

    RememberedAccountsStore() = delete;

    // All entries, most recently used first (equal times keep the stored order).
    static std::vector<RememberedAccount> All();
    static bool HasAny();
    // False for an empty e-mail (without reading the stores).
    static bool IsRemembered(const std::string& email, const std::string& server);
    // Stores a new entry (at the end) or gives a known one the token and the
    // current time, keeping its profile and position. Nothing for an empty
    // e-mail or token. With SaneCountCeiling entries stored, a new account
    // replaces the least recently used one. False when the token could not be
    // stored (everything stays as it was).
    static bool Remember(const std::string& email, const std::string& token, const std::string& server);
    // Sets a known entry's last-use time to now.
    static void Touch(const std::string& email, const std::string& server);
    // Replaces a known entry's profile; nothing for an empty nickname or an unchanged profile.
    static void UpdateProfile(const std::string& email, const std::string& server, const std::string& nickname,
                              std::int32_t level, std::int32_t designId);
    // Removes a known entry (later entries move down one index) with its token.
    static void Remove(const std::string& email, const std::string& server);
    static void RememberServer(const std::string& server);
    // As of the latest load or RememberServer.
    static std::string LastServer();

    // Preference key of entry index's field ("Acc_3_Email"); also the secret key of its token.
    static std::string IndexedKey(int index, std::string_view field);
};

}  // namespace QELT::Network
