/*
 * Keeps the list of remembered accounts in two stores, tokens in the secret store and the other
 * fields in preferences, joined by the entry's index. Queries and changes of the list refresh the
 * shared in-memory copy with Load first; a change then edits that copy and calls Persist to write
 * it back. Because tokens are keyed by position, removing an entry moves the later tokens to new
 * keys. Load also repairs what it reads: it drops entries without an email, rewrites the older
 * format and clears a store of unknown version.
 */
#include "session/RememberedAccountsStore.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/SecretStore.h"
#include "engine/Time.h"

namespace QELT::Network {

// Returns a changed copy and leaves this entry alone; email, server and profile carry over.
RememberedAccount RememberedAccount::WithToken(std::string token, std::int64_t lastUsedAt) const {
    RememberedAccount copy = *this;
    copy.Token = std::move(token);
    copy.LastUsedAt = lastUsedAt;
    return copy;
}

// The counterpart of WithToken for the profile: token and last use carry over, so a profile change
// does not alter the order in All.
RememberedAccount RememberedAccount::WithProfile(std::string nickname, std::int32_t level,
                                                 std::int32_t designId) const {
    RememberedAccount copy = *this;
    copy.Nickname = std::move(nickname);
    copy.Level = level;
    copy.DesignId = designId;
    return copy;
}

namespace {

using Store = RememberedAccountsStore;

// The in-memory copy of the stores. Load clears and refills the entries, so a reference or index
// into them must not be kept across a Load.
struct StoreState {
    std::vector<RememberedAccount> entries;
    std::string lastServer;
    int tokenlessTold = 0;  // the accounts without a readable token the log was last told of
};

StoreState& S() {
    static StoreState state;
    return state;
}

engine::IPreferenceStore& Prefs() {
    return engine::Preferences::Instance();
}
engine::ISecretStore& Secrets() {
    return engine::SecretStore::Instance();
}

// The same key text serves both stores: it names the protected token and the plain preference
// value that Load may still find.
std::string TokenKey(int index) {
    return Store::IndexedKey(index, "Token");
}

// The stored count, limited to what loads read and deletions cover.
int StoredCount() {
    // A damaged count cannot drive the loops out of range: -3 reads as 0, and a huge value reads
    // as the ceiling.
    return std::clamp(Prefs().GetInt(Store::K_COUNT, 0), 0, Store::SaneCountCeiling);
}

// A decimal integer in the invariant culture (surrounding blanks and a sign
// allowed); 0 when the text does not parse.
std::int64_t ParseUsed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // std::from_chars accepts a minus sign but not a plus, so the plus is taken off here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: " +42 " gives 42, but "12x" stops early and gives 0, which
    // sorts as an old entry.
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return 0;
    return value;
}

// An account is identified by the exact pair of email and server, so one email on two servers
// makes two entries. Returns -1 when there is no match.
int IndexOf(const std::string& email, const std::string& server) {
    const auto& entries = S().entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].Email == email && entries[i].Server == server) return static_cast<int>(i);
    }
    return -1;
}

// Deletes the preference keys of every index below count (the plain token key included).
void DeleteIndexedPreferenceKeys(int count) {
    for (int i = 0; i < count; ++i) {
        for (std::string_view field : Store::IndexedFields) Prefs().DeleteKey(Store::IndexedKey(i, field));
    }
}

// Removes every token kept as a preference value, also under indices past the
// stored count (left by an older or damaged store).
void DeletePlainTokens() {
    for (int i = 0; i < Store::SaneCountCeiling; ++i) {
        const std::string key = TokenKey(i);
        if (Prefs().HasKey(key)) Prefs().DeleteKey(key);
    }
}

// Removes the token keys from index `from` up to the ceiling that still hold a token.
void DeleteTokensFrom(int from) {
    for (int i = std::max(from, 0); i < Store::SaneCountCeiling; ++i) {
        const std::string key = TokenKey(i);
        if (Secrets().Read(key).has_value()) Secrets().Delete(key);
    }
}

// Writes the list: the tokens first (undone when one fails), then the entries,
// then the removal of tokens past the new count. False when a token could not
// be stored; the stores then describe the previous list.
bool Persist() {
    const auto& entries = S().entries;
    const int count = static_cast<int>(entries.size());

    // What each touched key held before, for the undo; an empty optional marks a key that did not
    // exist.
    std::vector<std::pair<std::string, std::optional<std::string>>> overwritten;
    for (int i = 0; i < count; ++i) {
        const std::string key = TokenKey(i);
        std::optional<std::string> previous = Secrets().Read(key);
        if (entries[i].Token.empty()) {
            // An account whose token could not be read keeps no token; one
            // found under its index belongs to an entry that moved.
            if (previous && Secrets().Delete(key)) overwritten.emplace_back(key, std::move(previous));
            continue;
        }
        // Unchanged tokens are not written again, so an update of the profile or the last use
        // normally leaves the secret store as it is.
        if (previous && *previous == entries[i].Token) continue;
        if (!Secrets().Write(key, entries[i].Token)) {
            // Nothing in the preferences has changed yet, so undoing the tokens is enough. If the
            // write for index 2 fails after 0 and 1 were replaced, 1 and then 0 get their old
            // tokens back; a key that was new is deleted.
            for (auto it = overwritten.rbegin(); it != overwritten.rend(); ++it) {
                if (it->second) {
                    Secrets().Write(it->first, *it->second);
                } else {
                    Secrets().Delete(it->first);
                }
            }
            engine::Log::Warning(
                "[RememberedAccounts] Could not store a device token in protected storage — remembered accounts "
                "left unchanged");
            return false;
        }
        overwritten.emplace_back(key, std::move(previous));
    }

    // Must run before the new count is written, since StoredCount reads the old one. Going from 5
    // entries to 4, the larger value 5 also clears index 4, which would otherwise stay behind.
    DeleteIndexedPreferenceKeys(std::max(StoredCount(), count));
    DeletePlainTokens();
    Prefs().SetInt(Store::K_VER, Store::CurrentVersion);
    Prefs().SetInt(Store::K_COUNT, count);
    for (int i = 0; i < count; ++i) {
        const RememberedAccount& e = entries[i];
        Prefs().SetString(Store::IndexedKey(i, "Email"), e.Email);
        Prefs().SetString(Store::IndexedKey(i, "Server"), e.Server);
        Prefs().SetString(Store::IndexedKey(i, "Used"), std::to_string(e.LastUsedAt));
        Prefs().SetString(Store::IndexedKey(i, "Nick"), e.Nickname);
        Prefs().SetInt(Store::IndexedKey(i, "Level"), e.Level);
        Prefs().SetInt(Store::IndexedKey(i, "Design"), e.DesignId);
    }
    Prefs().Save();

    // Comes last, after the shorter list is saved: if the program ends before this step, the
    // leftover tokens lie past the count, where Load does not look.
    DeleteTokensFrom(count);
    return true;
}

// Empties the accounts in both stores but keeps the last server. The indexed keys go first, while
// the old count can still be read.
void Clear() {
    DeleteIndexedPreferenceKeys(StoredCount());
    DeletePlainTokens();
    DeleteTokensFrom(0);
    S().entries.clear();
    Prefs().SetInt(Store::K_VER, Store::CurrentVersion);
    Prefs().SetInt(Store::K_COUNT, 0);
    Prefs().Save();
}

// Rebuilds the shared list from the stores, and writes it back through Persist when the stored
// form needs migrating, compacting or moving of plain tokens.
void Load() {
    StoreState& s = S();
    s.entries.clear();
    s.lastServer = Prefs().GetString(Store::K_SERVER, "");
    // No version key means that no list has been written, so it stays empty; the last server has
    // been read already.
    if (!Prefs().HasKey(Store::K_VER)) return;

    const int version = Prefs().GetInt(Store::K_VER, 0);
    // The fields of an unknown version cannot be relied on, so the accounts are cleared instead of
    // being read in part.
    if (version != Store::MigratableVersion && version != Store::CurrentVersion) {
        engine::Log::Warning(
            engine::Format("[RememberedAccounts] Nieznana wersja magazynu ({0}, oczekiwano ", version) +
            engine::Format("{0}) — czyszczę zapamiętane konta.", Store::CurrentVersion));
        Clear();
        return;
    }

    bool incomplete = false;
    bool plainTokenKey = false;
    int tokenless = 0;
    const int count = StoredCount();
    for (int i = 0; i < count; ++i) {
        RememberedAccount entry;
        entry.Email = Prefs().GetString(Store::IndexedKey(i, "Email"), "");
        entry.Server = Prefs().GetString(Store::IndexedKey(i, "Server"), "");
        const std::string plainKey = TokenKey(i);
        const bool hasPlain = Prefs().HasKey(plainKey);
        plainTokenKey = plainTokenKey || hasPlain;
        // The protected token wins; the preference value is a fallback for tokens that have not
        // been moved yet.
        if (std::optional<std::string> secret = Secrets().Read(plainKey)) {
            entry.Token = std::move(*secret);
        } else if (hasPlain) {
            entry.Token = Prefs().GetString(plainKey, "");
        }
        // An entry without an email cannot be matched, so it is left out. If index 1 of 0, 1, 2 is
        // dropped, the entry from 2 moves to 1, and Persist moves its token along with it.
        if (entry.Email.empty()) {
            incomplete = true;
            continue;
        }
        // An entry whose token cannot be read (a damaged or unreadable secret
        // store) stays: the account logs in with its password, and the next
        // remember-me login gives it a token again.
        if (entry.Token.empty()) ++tokenless;
        entry.LastUsedAt = ParseUsed(Prefs().GetString(Store::IndexedKey(i, "Used"), "0"));
        entry.Nickname = Prefs().GetString(Store::IndexedKey(i, "Nick"), "");
        entry.Level = Prefs().GetInt(Store::IndexedKey(i, "Level"), 0);
        entry.DesignId = Prefs().GetInt(Store::IndexedKey(i, "Design"), 0);
        s.entries.push_back(std::move(entry));
    }

    // Every query reads the store again: the same loss is told once.
    if (tokenless > 0 && tokenless != s.tokenlessTold) {
        engine::Log::Warning(
            engine::Format("[RememberedAccounts] No device token could be read for {0} remembered "
                           "account(s); they stay and log in with their passwords.",
                           tokenless));
    }
    // Updated even when nothing was logged, so that a recovery to 0 lets a later loss be reported
    // again.
    s.tokenlessTold = tokenless;
    // One Persist is enough in each case, as it writes the current version, closes gaps in the
    // indices and removes plain tokens; the branches differ in what they log.
    if (version == Store::MigratableVersion) {
        engine::Log::Info(engine::Format("[RememberedAccounts] Magazyn w wersji {0} — przepisuję do {1} ",
                                         Store::MigratableVersion, Store::CurrentVersion) +
                          engine::Format("({0} kont).", static_cast<int>(s.entries.size())));
        Persist();
    } else if (incomplete) {
        engine::Log::Warning(std::string("[RememberedAccounts] Magazyn miał niekompletne wpisy — ") +
                             engine::Format("kompaktuję do {0}.", static_cast<int>(s.entries.size())));
        Persist();
    } else if (plainTokenKey) {
        // Tokens found as preference values move to protected storage.
        Persist();
    }
}

std::int64_t NowMs() {
    return engine::Time::UtcNowMs();
}

}  // namespace

// Index 3 with the field "Token" gives the prefix followed by "3_Token". Changing this form would
// orphan the values already stored.
std::string RememberedAccountsStore::IndexedKey(int index, std::string_view field) {
    std::string key(Prefix);
    key += std::to_string(index);
    key += '_';
    key += field;
    return key;
}

// Returns a sorted copy, most recently used first. Equal times keep their stored order, and the
// stored order itself does not change.
std::vector<RememberedAccount> RememberedAccountsStore::All() {
    Load();
    std::vector<RememberedAccount> all = S().entries;
    std::stable_sort(all.begin(), all.end(), [](const RememberedAccount& a, const RememberedAccount& b) {
        return a.LastUsedAt > b.LastUsedAt;
    });
    return all;
}

bool RememberedAccountsStore::HasAny() {
    Load();
    return !S().entries.empty();
}

bool RememberedAccountsStore::IsRemembered(const std::string& email, const std::string& server) {
    if (email.empty()) return false;
    Load();
    return IndexOf(email, server) >= 0;
}

// Adds the account or refreshes the token and last use of an existing one, keeping its profile.
// False means an empty email or token, or a token that could not be stored.
bool RememberedAccountsStore::Remember(const std::string& email, const std::string& token, const std::string& server) {
    if (email.empty() || token.empty()) return false;
    Load();
    const std::int64_t now = NowMs();
    auto& entries = S().entries;
    if (const int index = IndexOf(email, server); index >= 0) {
        entries[index] = entries[index].WithToken(token, now);
    } else {
        // A full list makes room by dropping the least recently used entry, the first one on a
        // tie, so the count stays within what Load reads.
        if (static_cast<int>(entries.size()) >= SaneCountCeiling) {
            const auto oldest = std::min_element(
                entries.begin(), entries.end(),
                [](const RememberedAccount& a, const RememberedAccount& b) { return a.LastUsedAt < b.LastUsedAt; });
            entries.erase(oldest);
        }
        RememberedAccount entry;
        entry.Email = email;
        entry.Token = token;
        entry.Server = server;
        entry.LastUsedAt = now;
        entries.push_back(std::move(entry));
    }
    // After a failure the in-memory list still holds the change, but the next Load replaces it
    // with the stored list.
    return Persist();
}

// Marks the account as just used, which moves it to the front of All. An account that is not
// remembered is ignored, not added.
void RememberedAccountsStore::Touch(const std::string& email, const std::string& server) {
    Load();
    const int index = IndexOf(email, server);
    if (index < 0) return;
    S().entries[index].LastUsedAt = NowMs();
    Persist();
}

void RememberedAccountsStore::UpdateProfile(const std::string& email, const std::string& server,
                                            const std::string& nickname, std::int32_t level, std::int32_t designId) {
    // An empty nickname means there is no profile to store, so the earlier one is kept.
    if (nickname.empty()) return;
    Load();
    const int index = IndexOf(email, server);
    if (index < 0) return;
    RememberedAccount& entry = S().entries[index];
    // An unchanged profile ends here, which spares rewriting the whole list.
    if (entry.Nickname == nickname && entry.Level == level && entry.DesignId == designId) return;
    entry = entry.WithProfile(nickname, level, designId);
    Persist();
}

void RememberedAccountsStore::Remove(const std::string& email, const std::string& server) {
    Load();
    const int index = IndexOf(email, server);
    if (index < 0) return;
    // Later entries move down one index; Persist writes their tokens under the new keys and
    // deletes the one left past the end.
    S().entries.erase(S().entries.begin() + index);
    Persist();
}

void RememberedAccountsStore::RememberServer(const std::string& server) {
    Load();
    // The server has its own preference key and is saved directly, without Persist; an unchanged
    // value costs no save.
    if (S().lastServer == server) return;
    S().lastServer = server;
    Prefs().SetString(K_SERVER, server);
    Prefs().Save();
}

// Does not read the store itself: it gives what the latest Load or RememberServer left in memory,
// so one of them has to come first.
std::string RememberedAccountsStore::LastServer() {
    return S().lastServer;
}

}  // namespace QELT::Network
