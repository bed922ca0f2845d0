/*
 * Keeps the accounts in memory, finds them by linear search, and checks the secrets that prove who
 * a player is. No secret is stored as given: passwords and reset codes are kept as keyed hashes
 * under _pepper, device tokens as plain SHA-256 digests. The difference matters because device
 * digests can be written to a file and must still match in a later run, while the pepper is new
 * for each object. Seed has to run before KeepDeviceTokensIn, which attaches stored digests only
 * to accounts that already exist.
 */
#include "server/LocalServerAccounts.h"

#include <algorithm>
#include <cctype>

#include "engine/Log.h"
#include "net/crypto/CryptoPrimitives.h"

namespace QELT::Server {

namespace {

using Network::Crypto::CryptoPrimitives;

// The casts to unsigned char are needed because std::tolower is undefined for negative values,
// which a plain char can hold for non-ASCII bytes.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Compares in fixed time, so the duration does not tell how many leading bytes of a guess were
// right.
bool SameHash(const SecretHash& a, const SecretHash& b) {
    return CryptoPrimitives::FixedTimeEquals(a, b);
}

// A handful of the passwords every breach list starts with.
constexpr std::string_view CommonPasswords[] = {"password",  "12345678",  "123456789", "1234567890", "qwertyui",
                                                "qwerty123", "password1", "iloveyou",  "11111111",   "00000000"};

constexpr std::string_view DeviceFileMagic = "qelt-local-server-devices";
// Part of the input of every device digest. Changing it makes all digests already in a device file
// stop matching.
constexpr std::string_view DeviceDigestPrefix = "device-token:";

constexpr std::string_view ReservedNicknames[] = {"admin", "administrator", "moderator", "server", "system"};

}  // namespace

// The pepper is drawn afresh and never written out, so password and reset hashes mean nothing
// outside this object.
LocalServerAccounts::LocalServerAccounts() {
    CryptoPrimitives::RandomBytes(_pepper);
}

void LocalServerAccounts::Seed(const std::vector<LocalAccountSeed>& seeds, std::int64_t nowMs) {
    for (const auto& seed : seeds) {
        // The first account with an e-mail or id wins and later ones are skipped. Id 0 means that
        // the seed leaves the choice to Create, so it is not tested for duplicates.
        if (FindByEmail(seed.Email) != nullptr || (seed.PlayerId != 0 && FindById(seed.PlayerId) != nullptr)) {
            engine::Log::Warning("[LocalServerAccounts] Duplicate seeded account " + engine::LogSafeText(seed.Email) +
                                 " skipped");
            continue;
        }
        auto& account = Create(seed.Email, seed.Nickname, seed.Password, nowMs);
        const std::int32_t assignedId = account.PlayerId;
        // Copies only the profile part, leaving the password hash made by Create in place. It also
        // overwrites the id, which is why the assigned one was saved and is put back when the seed
        // has 0.
        static_cast<LocalAccountProfile&>(account) = seed;
        if (seed.PlayerId == 0) {
            account.PlayerId = assignedId;
        } else {
            // Keeps automatic ids beyond the fixed ones. If Create handed out 5 and the seed asks
            // for 12, the counter moves from 6 to 13; a seed asking for 3 leaves it at 6.
            _nextPlayerId = std::max(_nextPlayerId, seed.PlayerId + 1);
        }
    }
}

// Returns null when nothing matches. Accounts are held by pointer, so the result stays valid while
// further accounts are added.
LocalAccount* LocalServerAccounts::FindByEmail(std::string_view email) {
    for (auto& account : _accounts) {
        if (EqualsIgnoreCase(account->Email, email)) return account.get();
    }
    return nullptr;
}

LocalAccount* LocalServerAccounts::FindById(std::int32_t playerId) {
    for (auto& account : _accounts) {
        if (account->PlayerId == playerId) return account.get();
    }
    return nullptr;
}

LocalAccount* LocalServerAccounts::FindByNickname(std::string_view nickname) {
    for (auto& account : _accounts) {
        if (EqualsIgnoreCase(account->Nickname, nickname)) return account.get();
    }
    return nullptr;
}

LocalAccount* LocalServerAccounts::FindByDeviceToken(std::string_view token) {
    if (token.empty()) return nullptr;
    // The token is hashed once and the digest compared with every stored one; the token itself is
    // not kept anywhere to compare with.
    const SecretHash hash = DeviceDigest(token);
    for (auto& account : _accounts) {
        for (const auto& stored : account->DeviceTokens) {
            if (SameHash(stored, hash)) return account.get();
        }
    }
    return nullptr;
}

// Does not check for a duplicate e-mail or nickname; callers look those up first, as Seed does for
// the e-mail. The id counter skips ids already taken by seeded accounts.
LocalAccount& LocalServerAccounts::Create(std::string_view email, std::string_view nickname, std::string_view password,
                                          std::int64_t nowMs) {
    auto account = std::make_unique<LocalAccount>();
    while (FindById(_nextPlayerId) != nullptr) ++_nextPlayerId;
    account->PlayerId = _nextPlayerId++;
    account->Email = std::string(email);
    account->Nickname = std::string(nickname);
    account->RegisteredAtUnixMs = nowMs;
    // Must come after Email is set, because the address is part of what is hashed.
    SetPassword(*account, password);
    _accounts.push_back(std::move(account));
    return *_accounts.back();
}

// The lower-cased e-mail is mixed in, so equal passwords on two accounts have different hashes and
// the spelling of the address does not matter. An account whose e-mail changes needs SetPassword
// again, or its old password stops verifying.
bool LocalServerAccounts::VerifyPassword(const LocalAccount& account, std::string_view password) const {
    return SameHash(account.PasswordHash, Hash("password:" + Lower(account.Email), password));
}

void LocalServerAccounts::SetPassword(LocalAccount& account, std::string_view password) {
    account.PasswordHash = Hash("password:" + Lower(account.Email), password);
}

// The token is 32 random bytes as 64 hex digits. The caller gets its only readable copy; the
// account and the file hold just the digest. An account may have several tokens at once, for
// instance one per device.
std::string LocalServerAccounts::IssueDeviceToken(LocalAccount& account) {
    const std::string token = CryptoPrimitives::ToHex(CryptoPrimitives::RandomBytes(32));
    account.DeviceTokens.push_back(DeviceDigest(token));
    SaveDeviceTokens();
    return token;
}

// Removes a single token and leaves the account's others valid. An empty or unknown token returns
// false and does not touch the file.
bool LocalServerAccounts::RevokeDeviceToken(std::string_view token) {
    if (token.empty()) return false;
    const SecretHash hash = DeviceDigest(token);
    for (auto& account : _accounts) {
        auto& tokens = account->DeviceTokens;
        const auto it = std::find_if(tokens.begin(), tokens.end(), [&](const auto& t) { return SameHash(t, hash); });
        if (it != tokens.end()) {
            tokens.erase(it);
            SaveDeviceTokens();
            return true;
        }
    }
    return false;
}

void LocalServerAccounts::ForgetDeviceTokens(LocalAccount& account) {
    if (account.DeviceTokens.empty()) return;
    account.DeviceTokens.clear();
    SaveDeviceTokens();
}

void LocalServerAccounts::KeepDeviceTokensIn(std::string path) {
    // The path is set even when the file does not exist yet, so the first token issued creates it.
    _deviceFile = std::move(path);
    const engine::kvfile::LoadResult loaded = engine::kvfile::Load(_deviceFile, DeviceFileMagic, true);
    if (!loaded.present) return;
    int kept = 0;
    for (const auto& entry : loaded.entries) {
        const auto digest = CryptoPrimitives::TryFromHex(entry.key);
        LocalAccount* account = entry.type == 's' ? FindByEmail(entry.value) : nullptr;
        // Entries that are not a digest of the right length, or whose e-mail belongs to no
        // account, are passed over without failing the load.
        if (!digest || digest->size() != SecretHash{}.size() || !account) continue;
        SecretHash hash{};
        std::copy(digest->begin(), digest->end(), hash.begin());
        account->DeviceTokens.push_back(hash);
        ++kept;
    }
    // Entries read from a damaged file are still used. Marking it makes the next save put the
    // damaged file aside before writing, so its contents are not simply overwritten.
    if (!loaded.ok) {
        _damagedDeviceFile.MarkWithWarning(_deviceFile, "[LocalServerAccounts]", loaded.error,
                                           std::to_string(kept) + " device tokens", "change");
    }
}

// Writes the whole list anew after each change; without a path it does nothing. A failure is only
// logged, and the tokens go on working in memory for this run.
void LocalServerAccounts::SaveDeviceTokens() {
    if (_deviceFile.empty()) return;
    std::string error;
    if (_damagedDeviceFile.Marked() && !_damagedDeviceFile.KeepAside("[LocalServerAccounts]", &error)) {
        engine::Log::Warning("[LocalServerAccounts] The device tokens were not kept: " + error);
        return;
    }
    std::vector<engine::kvfile::Entry> entries;
    for (const auto& account : _accounts) {
        for (const auto& digest : account->DeviceTokens) {
            // Each entry has the digest as key and the e-mail as value, the form
            // KeepDeviceTokensIn reads back.
            entries.push_back({'s', CryptoPrimitives::ToHex(digest), Lower(account->Email)});
        }
    }
    if (!engine::kvfile::WriteFileAtomically(_deviceFile, engine::kvfile::Serialize(DeviceFileMagic, entries), &error)) {
        engine::Log::Warning("[LocalServerAccounts] The device tokens were not kept: " + error);
    }
}

// A non-empty fixedCode is used as it is; otherwise six random bytes each give one digit, so 237
// becomes '7'. Only the hash is stored, so the returned text is the caller's one chance to deliver
// the code.
std::string LocalServerAccounts::IssueResetCode(LocalAccount& account, std::int64_t nowMs, std::string_view fixedCode) {
    std::string code(fixedCode);
    if (code.empty()) {
        std::array<std::uint8_t, 6> digits{};
        CryptoPrimitives::RandomBytes(digits);
        for (auto d : digits) code.push_back(static_cast<char>('0' + d % 10));
    }
    // Replaces any earlier code, which stops working at once, and starts the count of wrong
    // attempts at 0.
    account.PendingReset =
        LocalAccount::ResetCode{Hash("reset:" + Lower(account.Email), code), nowMs + ResetCodeLifetimeMs, 0};
    return code;
}

bool LocalServerAccounts::CheckResetCode(LocalAccount& account, std::string_view code, std::int64_t nowMs) {
    auto& pending = account.PendingReset;
    // A code is already expired at the exact millisecond of ExpiresAtMs. With no code pending, the
    // reset does nothing.
    if (!pending || nowMs >= pending->ExpiresAtMs) {
        pending.reset();
        return false;
    }
    if (!SameHash(pending->Hash, Hash("reset:" + Lower(account.Email), code))) {
        // The wrong attempt that reaches the limit discards the code, so even the right one fails
        // afterwards until a new code is issued.
        if (++pending->WrongAttempts >= MaxResetCodeAttempts) pending.reset();
        return false;
    }
    // A code works once: success removes it, and a second check with the same code returns false.
    pending.reset();
    return true;
}

// Lengths are counted in bytes, so a non-ASCII character counts more than once in UTF-8. The
// common list is matched against the whole password, ignoring case: "Password1" is on it,
// "password12" is not.
PasswordRule LocalServerAccounts::CheckPassword(std::string_view password) {
    if (password.size() < MinPasswordLength) return PasswordRule::TooShort;
    if (password.size() > MaxPasswordLength) return PasswordRule::TooLong;
    for (auto common : CommonPasswords) {
        if (EqualsIgnoreCase(common, password)) return PasswordRule::TooCommon;
    }
    return PasswordRule::Ok;
}

// Only the form is judged here; whether the name is taken is a matter for FindByNickname. Reserved
// words count as whole names in any case, so "Admin" is reserved and "admin1" is not.
NicknameRule LocalServerAccounts::CheckNickname(std::string_view nickname) {
    if (nickname.size() < MinNicknameLength || nickname.size() > MaxNicknameLength) return NicknameRule::Invalid;
    for (char c : nickname) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return NicknameRule::Invalid;
    }
    for (auto reserved : ReservedNicknames) {
        if (EqualsIgnoreCase(reserved, nickname)) return NicknameRule::Reserved;
    }
    return NicknameRule::Ok;
}

// A rough shape check, not proof that the address exists: "a@b" passes, while "@b", "a@" and
// "a@b@c" fail. Spaces and control characters are refused, and non-ASCII bytes pass because the
// comparison is unsigned.
bool LocalServerAccounts::IsPlausibleEmail(std::string_view email) {
    const auto at = email.find('@');
    if (email.size() > 254 || at == std::string_view::npos || at == 0 || at + 1 >= email.size()) return false;
    if (email.find('@', at + 1) != std::string_view::npos) return false;
    for (char c : email) {
        if (static_cast<unsigned char>(c) <= ' ') return false;
    }
    return true;
}

// Leaves the pepper out on purpose of the file: a digest saved by one run has to equal the one
// computed from the same token in the next.
SecretHash LocalServerAccounts::DeviceDigest(std::string_view token) {
    std::vector<std::uint8_t> data(DeviceDigestPrefix.begin(), DeviceDigestPrefix.end());
    data.insert(data.end(), token.begin(), token.end());
    const auto digest = CryptoPrimitives::Sha256(data);
    std::fill(data.begin(), data.end(), std::uint8_t{0});
    return digest;
}

SecretHash LocalServerAccounts::Hash(std::string_view purpose, std::string_view secret) const {
    std::vector<std::uint8_t> data(purpose.begin(), purpose.end());
    // The zero byte marks where the purpose ends. Without it, purpose "reset:a" with secret "bc"
    // and purpose "reset:ab" with secret "c" would hash the same bytes.
    data.push_back(0);
    data.insert(data.end(), secret.begin(), secret.end());
    const auto digest = CryptoPrimitives::HmacSha256(_pepper, data);
    std::fill(data.begin(), data.end(), std::uint8_t{0});
    return digest;
}

}  // namespace QELT::Server
