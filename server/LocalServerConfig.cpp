/*
 * Turns the text of a configuration file into a LocalServerConfig, and reads a 32-byte seed from a
 * separate key file. Load finds and reads the file, then Parse walks its lines, remembers the
 * section opened last and hands each key to that section's Apply function, which uses the Set and
 * Add helpers. Those return whether the key is known and report a rejected value through bad:
 * Parse only warns about an unknown key but stops at the first bad value. A failure gives nullopt
 * with the reason in error, so a half-filled config never reaches the caller.
 */
#include "server/LocalServerConfig.h"
#include "AssetsDir.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/KeyValueFile.h"
#include "engine/Log.h"
#include "net/crypto/CryptoPrimitives.h"

#ifndef QELT_ASSETS_DIR
// With this fallback the parent path of "assets" is empty, so the second lookup in
// ResolveServerFile tries the same relative path as the first.
#define QELT_ASSETS_DIR "assets"
#endif

namespace QELT::Server {

namespace {

// The result is a view into the caller's buffer, not a copy, so it lives only as long as that
// text. Stripping \r here is what lets files with Windows line ends parse.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    // Cannot be npos: a non-blank character was found above. For "  a b " first is 2 and last is
    // 4, which gives the three characters "a b".
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The whole text must be one decimal number that fits T; out is left untouched on failure, so a
// field keeps its earlier value when the text does not parse.
template <typename T>
bool ParseInteger(std::string_view text, T& out) {
    // Parsed in the widest signed type first, so a value too large for T is seen by the range
    // check instead of wrapping: "300" for a std::uint8_t is refused, not stored as 44.
    long long value = 0;
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The pointer check refuses trailing characters such as "12ms", and empty text fails with an
    // error code. A leading plus sign is refused too, because from_chars does not take one.
    if (result.ec != std::errc() || result.ptr != end) return false;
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
    // strtof reports no error for empty text: it returns 0 with end at the start, which would pass
    // the end check below as a valid zero.
    if (copy.empty()) return false;
    char* end = nullptr;
    const float value = std::strtof(copy.c_str(), &end);
    // strtof also accepts "inf" and "nan", and turns an overflow such as "1e50" into infinity;
    // isfinite keeps all three out of the settings. Exponent forms such as "1e3" are accepted.
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// The words are matched exactly and in lower case, so "True" is a bad value and not a false one.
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

// Setters for one key's value: each stores the parsed value, sets bad when it
// does not parse or breaks its rule, and returns true (the key was known).
template <typename T>
bool SetInteger(std::string_view value, T& field, bool& bad, long long minimum = std::numeric_limits<T>::min()) {
    // A number below minimum has already been written to field when bad is set. That does no harm
    // as long as the caller drops the whole config on bad, as Parse does.
    bad = !ParseInteger(value, field) || static_cast<long long>(field) < minimum;
    return true;
}
bool SetFloat(std::string_view value, float& field, bool& bad) {
    bad = !ParseFloat(value, field);
    return true;
}
bool SetBool(std::string_view value, bool& field, bool& bad) {
    bad = !ParseBool(value, field);
    return true;
}
bool SetText(std::string_view value, std::string& field, bool& bad, bool required = false) {
    // An empty value is stored as an empty string and accepted unless required is set, so
    // "password =" is valid while "email =" is not.
    field = std::string(value);
    bad = required && value.empty();
    return true;
}

// "prize_hp prize_days [previous winner]": "-" as the winner is a previous
// auction without one; the nickname is the rest of the line.
bool AddAuctionLot(std::string_view value, std::vector<LocalAuctionLot>& lots, bool& bad) {
    // Starts as bad so that each early return below rejects the line; only a lot that was fully
    // read and stored clears it.
    bad = true;
    if (lots.size() >= LocalServerConfig::MaxAuctionLots) return true;
    LocalAuctionLot lot;
    const auto hpEnd = value.find_first_of(" \t");
    // A single word has no blank after it, so a prize without a number of days is refused here.
    if (hpEnd == std::string_view::npos || !ParseInteger(value.substr(0, hpEnd), lot.PrizeHp) || lot.PrizeHp < 0)
        return true;
    const std::string_view rest = Trim(value.substr(hpEnd));
    const auto daysEnd = rest.find_first_of(" \t");
    if (!ParseInteger(rest.substr(0, daysEnd), lot.PrizeDays) || lot.PrizeDays < 0) return true;
    // rest is already trimmed, so a blank in it means that more text follows and winner is not
    // empty. "500 3" gives a lot without a previous result, "500 3 -" one with a result but no
    // winner, and "500 3 Old Tom" one won by "Old Tom".
    if (daysEnd != std::string_view::npos) {
        const std::string_view winner = Trim(rest.substr(daysEnd));
        lot.HasPrevResult = true;
        if (winner != "-") lot.PrevWinnerNick = std::string(winner);
    }
    // Each auction_lot line adds one lot, in file order, up to MaxAuctionLots; most other keys
    // overwrite their field when they are repeated.
    lots.push_back(std::move(lot));
    bad = false;
    return true;
}

// Applies one key to the server settings; false when the key is unknown.
bool ApplyServerKey(LocalServerConfig& config, std::string_view key, std::string_view value, bool& bad) {
    if (key == "listen_address") {
        SetText(value, config.ListenAddress, bad);
        // Replaces the result of SetText. Only a four-part numeric address starting with 127
        // passes, so a host name such as "localhost" is refused as well.
        bad = !IsLoopbackAddress(value);
        return true;
    }
    if (key == "port") return SetInteger(value, config.Port, bad);
    if (key == "dev_key_file") return SetText(value, config.DevKeyFile, bad, true);
    if (key == "terms_version") return SetText(value, config.TermsVersion, bad);
    if (key == "registration_allowed") return SetBool(value, config.RegistrationAllowed, bad);
    if (key == "queue_length") return SetInteger(value, config.QueueLength, bad, 0);
    if (key == "queue_step_ms") return SetInteger(value, config.QueueStepMs, bad, 0);
    if (key == "logout_countdown_ms") return SetInteger(value, config.LogoutCountdownMs, bad, 0);
    if (key == "loot_structures") return SetBool(value, config.LootStructures, bad);
    if (key == "npc_return_fire") return SetBool(value, config.NpcReturnFire, bad);
    if (key == "npc_count") return SetInteger(value, config.NpcCount, bad, 0);
    if (key == "npc_speed") {
        SetFloat(value, config.NpcSpeed, bad);
        // The earlier bad must be kept: text that is not a number leaves NpcSpeed at its previous
        // value, which may well be in range and would otherwise pass. Zero is refused here, unlike
        // for aoi_radius below.
        bad = bad || !(config.NpcSpeed > 0.0f && config.NpcSpeed <= 1000.0f);
        return true;
    }
    if (key == "aoi_radius") {
        SetFloat(value, config.AoiRadius, bad);
        // Zero is allowed, and the upper limit is a million.
        bad = bad || !(config.AoiRadius >= 0.0f && config.AoiRadius <= 1.0e6f);
        return true;
    }
    if (key == "max_failed_logins") return SetInteger(value, config.MaxFailedLogins, bad, 0);
    if (key == "rate_limit_minutes") return SetInteger(value, config.RateLimitMinutes, bad, 0);
    if (key == "min_client_build") return SetText(value, config.MinClientBuild, bad);
    if (key == "password_reset_code") return SetText(value, config.PasswordResetCode, bad);
    if (key == "new_account_prologue_done") return SetBool(value, config.NewAccountPrologueDone, bad);
    if (key == "new_account_tutorial") return SetBool(value, config.NewAccountTutorial, bad);
    if (key == "ib_map_id") return SetInteger(value, config.IslandBattleMapId, bad, 1);
    if (key == "ib_freeze_ms") return SetInteger(value, config.IslandBattleFreezeMs, bad, 0);
    if (key == "ib_duration_ms") return SetInteger(value, config.IslandBattleDurationMs, bad, 0);
    if (key == "ib_exit_countdown_ms") return SetInteger(value, config.IslandBattleExitCountdownMs, bad, 0);
    if (key == "ib_finale_ms") return SetInteger(value, config.IslandBattleFinaleMs, bad, 0);
    if (key == "ib_results_window_ms") return SetInteger(value, config.IslandBattleResultsWindowMs, bad, 0);
    if (key == "ib_spawn_buff_ms") return SetInteger(value, config.IslandBattleSpawnBuffMs, bad, 0);
    if (key == "ib_valid_min_score") return SetInteger(value, config.IslandBattleValidMinScore, bad, 0);
    if (key == "auction_lot") return AddAuctionLot(value, config.AuctionLots, bad);
    if (key == "auction_length_ms") return SetInteger(value, config.AuctionLengthMs, bad, 1000);
    if (key == "auction_pause_ms") return SetInteger(value, config.AuctionPauseMs, bad, 0);
    if (key == "start_shards") return SetInteger(value, config.StartShards, bad, 0);
    if (key == "bandera_min_deaths") return SetInteger(value, config.BanderaMinDeaths, bad, 1);
    if (key == "bandera_pvp_duration_ms") return SetInteger(value, config.BanderaPvpDurationMs, bad, 1000);
    return false;
}

// Whole numbers separated by commas ("1, 0, 2"): each within T and at least
// minimum, at most maxCount of them.
template <typename T>
bool SetNumberList(std::string_view value, std::vector<T>& field, bool& bad, long long minimum,
                   std::size_t maxCount = std::numeric_limits<std::size_t>::max()) {
    // A repeated key replaces the earlier list instead of extending it.
    field.clear();
    bad = false;
    // For "1, 0, 2" start moves from 0 to 2 to 5, and the pieces are "1", " 0" and " 2" before
    // trimming. An empty piece does not parse, so an empty value and a trailing comma are both
    // bad, and a list that was accepted holds at least one number.
    for (std::size_t start = 0; !bad;) {
        const auto comma = value.find(',', start);
        T number = 0;
        // Without a further comma, comma - start is a huge unsigned length, which substr cuts to
        // the end of the text.
        bad = !ParseInteger(Trim(value.substr(start, comma - start)), number) ||
              static_cast<long long>(number) < minimum || field.size() >= maxCount;
        // The number is added even when it was just found bad; the loop then ends and the list is
        // dropped with the config. The size test above runs before this push, so with a maxCount
        // of 4 the fifth number is the first one refused.
        field.push_back(number);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return true;
}

// Keys go to the account opened last and may come in any order. Whether an email was given at all
// is checked by Parse after the last line.
bool ApplyAccountKey(LocalAccountSeed& account, std::string_view key, std::string_view value, bool& bad) {
    if (key == "email") return SetText(value, account.Email, bad, true);
    if (key == "password") return SetText(value, account.Password, bad);
    if (key == "nickname") return SetText(value, account.Nickname, bad);
    if (key == "player_id") return SetInteger(value, account.PlayerId, bad, 1);
    // No minimum is passed for the level, so any number its field type can hold is taken; the same
    // goes for design_id, faction_id and tutorial_step.
    if (key == "level") return SetInteger(value, account.Level, bad);
    if (key == "design_id") return SetInteger(value, account.DesignId, bad);
    if (key == "map_id") return SetInteger(value, account.MapId, bad, 1);
    if (key == "x") return SetFloat(value, account.X, bad);
    if (key == "y") return SetFloat(value, account.Y, bad);
    if (key == "faction_id") return SetInteger(value, account.FactionId, bad);
    if (key == "prologue_done") return SetBool(value, account.PrologueDone, bad);
    if (key == "tutorial_step") return SetInteger(value, account.TutorialStep, bad);
    // Waiting level-up picks per tier ("1, 0, 2, 0"): at most four counts of 0 to 255.
    if (key == "bonus_tiers") return SetNumberList(value, account.PendingBonusTiers, bad, 0, 4);
    if (key == "blocked") return SetBool(value, account.Blocked, bad);
    if (key == "admin") return SetBool(value, account.Admin, bad);
    if (key == "bandera_sinks_milli") return SetInteger(value, account.BanderaDaySinksMilli, bad, 0);
    if (key == "bandera_deaths") return SetInteger(value, account.BanderaDayDeaths, bad, 0);
    if (key == "accepted_terms_version") return SetText(value, account.AcceptedTermsVersion, bad);
    return false;
}

// A guild needs both a tag and members, but a missing key cannot be noticed here, one key at a
// time; Parse checks for both at the end.
bool ApplyGuildKey(LocalGuildSeed& guild, std::string_view key, std::string_view value, bool& bad) {
    if (key == "tag") return SetText(value, guild.Tag, bad, true);
    if (key == "faction_id") {
        SetInteger(value, guild.FactionId, bad, 1);
        // SetInteger only knows a lower limit, so an upper one is added after it. Together they
        // leave 1 to 3; "4" is stored first and then marked bad.
        bad = bad || guild.FactionId > 3;
        return true;
    }
    // Player ids ("1, 2"); at least one.
    if (key == "members") return SetNumberList(value, guild.Members, bad, 1);
    return false;
}

// There is one schedule for the whole config, so opening [events] a second time goes on filling
// the same one.
bool ApplyEventsKey(LocalEventSchedule& events, std::string_view key, std::string_view value, bool& bad) {
    if (key == "raid_map_id") return SetInteger(value, events.RaidMapId, bad, 1);
    if (key == "raid_score_mode") {
        SetInteger(value, events.RaidScoreMode, bad, 0);
        // Accepts the modes 0, 1 and 2.
        bad = bad || events.RaidScoreMode > 2;
        return true;
    }
    if (key == "raid_starts_after_ms") return SetInteger(value, events.RaidStartsAfterMs, bad, 0);
    if (key == "raid_duration_ms") return SetInteger(value, events.RaidDurationMs, bad, 0);
    if (key == "raid_results_ms") return SetInteger(value, events.RaidResultsMs, bad, 0);
    if (key == "grand_map_id") return SetInteger(value, events.GrandMapId, bad, 1);
    if (key == "grand_starts_after_ms") return SetInteger(value, events.GrandStartsAfterMs, bad, 0);
    if (key == "grand_duration_ms") return SetInteger(value, events.GrandDurationMs, bad, 0);
    if (key == "grand_results_ms") return SetInteger(value, events.GrandResultsMs, bad, 0);
    if (key == "points_per_sink") return SetInteger(value, events.PointsPerSink, bad, 0);
    return false;
}

bool ApplyIslandKey(LocalIslandSeed& island, std::string_view key, std::string_view value, bool& bad) {
    // The island names its guild by tag. Parse only makes sure that a tag was given; it does not
    // look for a [guild] with that tag.
    if (key == "guild") return SetText(value, island.GuildTag, bad, true);
    if (key == "map_id") return SetInteger(value, island.MapId, bad, 1);
    if (key == "x") return SetFloat(value, island.X, bad);
    if (key == "y") return SetFloat(value, island.Y, bad);
    if (key == "balance") return SetInteger(value, island.Balance, bad, 0);
    if (key == "cap") return SetInteger(value, island.Cap, bad, 0);
    if (key == "level_points_per_silver") {
        float rate = 0.0f;
        // Read through a local float because ParseFloat writes to a float reference. A rate of 0
        // is accepted, a negative one is not.
        bad = !ParseFloat(value, rate) || rate < 0.0f;
        island.LevelPointsPerSilver = rate;
        return true;
    }
    return false;
}

// "kind percent": a kind of 1 to 4 and a percent of 0 to 255; at most eight options.
bool AddBonusOption(std::string_view value, std::vector<std::pair<std::uint8_t, std::uint8_t>>& options, bool& bad) {
    // Only a space separates the two numbers here; a tab alone is not recognised, unlike in the
    // other lines of several words.
    const auto blank = value.find(' ');
    std::uint8_t kind = 0, percent = 0;
    // The test for npos has to come first: the short circuit keeps the substr calls below from
    // working with a missing blank. "2 15" gives kind 2 and percent 15, while "5 15" fails on the
    // kind and "2 300" on the range of a std::uint8_t.
    bad = blank == std::string_view::npos || !ParseInteger(Trim(value.substr(0, blank)), kind) ||
          !ParseInteger(Trim(value.substr(blank + 1)), percent) || kind < 1 || kind > 4 || options.size() >= 8;
    if (!bad) options.emplace_back(kind, percent);
    return true;
}

bool ApplyTreasuryKey(LocalTreasurySettings& treasury, std::string_view key, std::string_view value, bool& bad) {
    if (key == "bastions") {
        SetInteger(value, treasury.Bastions, bad, 1);
        // Leaves 1 to 8 as the accepted range.
        bad = bad || treasury.Bastions > 8;
        return true;
    }
    // Prices ("1000, 2500"): at most four, none below 0.
    if (key == "upgrade_costs") return SetNumberList(value, treasury.UpgradeCosts, bad, 0, 4);
    // One option for each line: repeated bonus lines add up, whereas a repeated upgrade_costs line
    // replaces the earlier prices.
    if (key == "bonus") return AddBonusOption(value, treasury.BonusOptions, bad);
    if (key == "won_island_cap") return SetInteger(value, treasury.WonIslandCap, bad, 0);
    if (key == "abandon_locked") return SetBool(value, treasury.AbandonLocked, bad);
    return false;
}

bool ApplyFactionVoteKey(LocalFactionVoteSettings& vote, std::string_view key, std::string_view value, bool& bad) {
    if (key == "required_captain_level") return SetInteger(value, vote.RequiredCaptainLevel, bad, 0);
    if (key == "guild_change_cooldown_ms") return SetInteger(value, vote.GuildChangeCooldownMs, bad, 0);
    if (key == "window_enabled") return SetBool(value, vote.WindowEnabled, bad);
    if (key == "window_open_hour_utc" || key == "window_close_hour_utc") {
        // The reference picks the field, so both hours share one rule, 0 to 23. They are not
        // compared with each other, so an opening hour later than the closing hour is accepted.
        int& hour = key == "window_open_hour_utc" ? vote.WindowOpenHourUtc : vote.WindowCloseHourUtc;
        SetInteger(value, hour, bad, 0);
        bad = bad || hour > 23;
        return true;
    }
    if (key == "population_lock_pct") {
        SetInteger(value, vote.PopulationLockPct, bad, 1);
        bad = bad || vote.PopulationLockPct > 100;
        return true;
    }
    return false;
}

// The first count blank-separated words of a value, and the rest of the line
// (trimmed) in rest when it is given; false when there are fewer words.
bool SplitWords(std::string_view value, std::string_view* words, std::size_t count, std::string_view* rest = nullptr) {
    // Each round cuts one word off the front of value and leaves the remainder for the next. The
    // words are views into the original text, so they must be parsed or copied while it is still
    // alive.
    for (std::size_t i = 0; i < count; ++i) {
        value = Trim(value);
        if (value.empty()) return false;
        const auto blank = value.find_first_of(" \t");
        words[i] = value.substr(0, blank);
        value = blank == std::string_view::npos ? std::string_view{} : value.substr(blank);
    }
    if (rest) *rest = Trim(value);
    // Without rest, leftover text makes the call fail, so a fifth word on a tower line is refused.
    // With rest, the leftover is handed back, even when it is empty, and the caller has to judge
    // it.
    return rest || Trim(value).empty();
}

// "index hp max_hp tier": a tower number below MaxTowers not given before, at
// least one hit point at most, and a tier of 1 to 5.
bool AddFactionIslandTower(std::string_view value, LocalFactionIslandSettings& island, bool& bad) {
    std::string_view w[4];
    LocalFactionIslandTower tower;
    // The order matters: the words are only parsed after SplitWords has filled all four. "0 800
    // 1000 2" is tower 0 with 800 of 1000 hit points at tier 2; "0 1200 1000 2" fails because Hp
    // is above MaxHp.
    bad = !SplitWords(value, w, 4) || !ParseInteger(w[0], tower.Index) || !ParseInteger(w[1], tower.Hp) ||
          !ParseInteger(w[2], tower.MaxHp) || !ParseInteger(w[3], tower.Tier) || tower.MaxHp < 1 ||
          tower.Hp > tower.MaxHp || tower.Tier < 1 || tower.Tier > 5 ||
          tower.Index >= LocalFactionIslandSettings::MaxTowers;
    // The loop only ever adds to bad, so a failure found above is not cleared by a tower that does
    // not clash.
    for (const auto& other : island.Towers) bad = bad || other.Index == tower.Index;
    if (!bad) island.Towers.push_back(tower);
    return true;
}

// "faction damage": a faction of 1 to 3, once each, and damage of at least 0.
bool AddFactionIslandDamage(std::string_view value, LocalFactionIslandSettings& island, bool& bad) {
    std::string_view w[2];
    std::uint8_t faction = 0;
    std::int64_t damage = 0;
    bad = !SplitWords(value, w, 2) || !ParseInteger(w[0], faction) || !ParseInteger(w[1], damage) || faction < 1 ||
          faction > 3 || damage < 0;
    // A second line for the same faction is an error, not a sum or a replacement, so each faction
    // has at most one entry in Damage.
    for (const auto& [other, _] : island.Damage) bad = bad || other == faction;
    if (!bad) island.Damage.emplace_back(faction, damage);
    return true;
}

// "player_id silver nickname": the nickname is the rest of the line; at most 255 contributors.
bool AddFactionIslandContributor(std::string_view value, LocalFactionIslandSettings& island, bool& bad) {
    std::string_view w[2], nick;
    LocalFactionIslandContributor contributor;
    // "7 1500 Old Tom" gives player 7, 1500 silver and the nickname "Old Tom". SplitWords accepts
    // a line without a nickname, so the empty check here is what refuses it.
    bad = !SplitWords(value, w, 2, &nick) || !ParseInteger(w[0], contributor.PlayerId) ||
          !ParseInteger(w[1], contributor.Silver) || contributor.PlayerId < 1 || contributor.Silver < 0 ||
          nick.empty() || island.Contributors.size() >= 255;
    contributor.Nick = std::string(nick);
    if (!bad) island.Contributors.push_back(std::move(contributor));
    return true;
}

bool ApplyFactionIslandKey(LocalFactionIslandSettings& island, std::string_view key, std::string_view value,
                           bool& bad) {
    if (key == "active") return SetBool(value, island.Active, bad);
    if (key == "owner_faction") {
        SetInteger(value, island.OwnerFaction, bad, 0);
        // Zero is accepted here, unlike for a guild's faction_id, which starts at 1.
        bad = bad || island.OwnerFaction > 3;
        return true;
    }
    if (key == "owner_since_ms") return SetInteger(value, island.OwnerSinceMs, bad, 0);
    if (key == "balance") return SetInteger(value, island.Balance, bad, 0);
    if (key == "cap") return SetInteger(value, island.Cap, bad, 0);
    if (key == "x") return SetFloat(value, island.X, bad);
    if (key == "y") return SetFloat(value, island.Y, bad);
    // Prices ("500, 1500"): at most four, none below 1.
    if (key == "upgrade_costs") return SetNumberList(value, island.UpgradeCosts, bad, 1, 4);
    if (key == "tower") return AddFactionIslandTower(value, island, bad);
    if (key == "damage") return AddFactionIslandDamage(value, island, bad);
    if (key == "contributor") return AddFactionIslandContributor(value, island, bad);
    return false;
}

// Finds and reads a file; on failure says why, naming it as `what`.
std::optional<std::string> ReadServerFile(const std::string& path, const char* what, std::string& resolvedPath,
                                          std::string& error) {
    // A missing file is reported with the path as it was given, since no resolved one exists yet.
    const auto resolved = ResolveServerFile(path);
    if (!resolved) {
        error = std::string(what) + " not found: " + path;
        return std::nullopt;
    }
    // Set before the read so that the caller can name the file actually used in its own later
    // messages.
    resolvedPath = *resolved;
    // Opened without blocking; only a regular file is read.
    engine::kvfile::ReadResult read = engine::kvfile::ReadFile(resolvedPath, false, 1u << 20);
    if (read.status != engine::kvfile::ReadStatus::Ok) {
        // Missing can still occur although the file was just resolved, since it may vanish between
        // the two steps; the message then names the path.
        error = std::string("cannot read ") + what + ": " +
                (read.status == engine::kvfile::ReadStatus::Missing ? resolvedPath : read.error);
        return std::nullopt;
    }
    return std::move(read.bytes);
}

// Calls visit(lineNumber, line) for every line that is neither blank nor a
// comment, trimmed; stops early when visit returns false.
template <typename Visit>
void ForEachLine(std::string_view text, Visit&& visit) {
    // Blank and comment lines are counted as well, so the number in an error message matches the
    // one an editor shows.
    int lineNumber = 0;
    while (!text.empty()) {
        const auto newline = text.find('\n');
        const std::string_view line = Trim(text.substr(0, newline));
        // The last line may lack a newline; text then becomes empty and ends the loop after that
        // line has been visited.
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        ++lineNumber;
        // A comment is only recognised at the start of a line. A # or ; further along belongs to
        // the value, so a password may contain one, but a remark after a number makes that number
        // bad.
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        if (!visit(lineNumber, line)) return;
    }
}

}  // namespace

std::optional<LocalServerConfig> LocalServerConfig::Parse(std::string_view text, std::string& error) {
    // Starts from the defaults of the settings types, so a key that is absent from the file keeps
    // its default.
    LocalServerConfig config;
    // The section the keys belong to: the server's own, or the last one opened.
    enum class Section { Server, Account, Guild, Island, Events, Treasury, FactionVote, FactionIsland } section =
        Section::Server;
    bool failed = false;
    ForEachLine(text, [&](int lineNumber, std::string_view line) {
        if (line == "[account]") {
            // Each header of this kind opens a new entry, and back() below refers to it. [guild]
            // and [island] work the same way, while the other sections fill a single object. No
            // header leads back to the server's own keys, so these must come before the first
            // section.
            config.Accounts.emplace_back();
            section = Section::Account;
            return true;
        }
        if (line == "[guild]") {
            config.Guilds.emplace_back();
            section = Section::Guild;
            return true;
        }
        if (line == "[island]") {
            config.Islands.emplace_back();
            section = Section::Island;
            return true;
        }
        if (line == "[events]") {
            section = Section::Events;
            return true;
        }
        if (line == "[treasury]" || line == "[faction_vote]") {
            section = line == "[treasury]" ? Section::Treasury : Section::FactionVote;
            return true;
        }
        if (line == "[faction_island]") {
            section = Section::FactionIsland;
            return true;
        }
        // Splits at the first equals sign, so a value may itself contain one.
        const auto equals = line.find('=');
        // A line starting with a bracket that matched no header above is an error even if it holds
        // an equals sign. Otherwise a misspelt header would let the keys after it fall into the
        // previous section.
        if (line.front() == '[' || equals == std::string_view::npos) {
            error = "line " + std::to_string(lineNumber) +
                    ": expected \"key = value\", [account], [guild], [island], [events], [treasury], [faction_vote] or "
                    "[faction_island]";
            failed = true;
            return false;
        }
        const std::string_view key = Trim(line.substr(0, equals));
        const std::string_view value = Trim(line.substr(equals + 1));
        bool bad = false;
        bool known = false;
        switch (section) {
        case Section::Server: known = ApplyServerKey(config, key, value, bad); break;
        case Section::Account: known = ApplyAccountKey(config.Accounts.back(), key, value, bad); break;
        case Section::Guild: known = ApplyGuildKey(config.Guilds.back(), key, value, bad); break;
        case Section::Island: known = ApplyIslandKey(config.Islands.back(), key, value, bad); break;
        case Section::Events: known = ApplyEventsKey(config.Events, key, value, bad); break;
        case Section::Treasury: known = ApplyTreasuryKey(config.Treasury, key, value, bad); break;
        case Section::FactionVote: known = ApplyFactionVoteKey(config.FactionVote, key, value, bad); break;
        case Section::FactionIsland:
            known = ApplyFactionIslandKey(config.FactionIsland, key, value, bad);
            break;
        }
        // Checked before bad: an unknown key is only logged, so a file with extra keys still
        // loads.
        if (!known) {
            engine::Log::Warning("[LocalServerConfig] Unknown key \"" + engine::LogSafeText(key) + "\" on line " +
                                 std::to_string(lineNumber) + " ignored");
        } else if (bad) {
            // The value is left out of the message: it may be a password.
            error = "line " + std::to_string(lineNumber) + ": bad value for \"" + std::string(key) + "\"";
            failed = true;
        }
        // Stops at the first bad value, so error describes that line and is not overwritten by a
        // later one.
        return !failed;
    });
    if (failed) return std::nullopt;
    // These checks wait until all lines are read, because the keys of a section may come in any
    // order and a missing one only shows at the end.
    for (const auto& seed : config.Accounts) {
        if (seed.Email.empty()) {
            error = "an [account] has no email";
            return std::nullopt;
        }
    }
    for (const auto& seed : config.Guilds) {
        if (seed.Tag.empty() || seed.Members.empty()) {
            error = "a [guild] needs a tag and members";
            return std::nullopt;
        }
    }
    for (const auto& seed : config.Islands) {
        if (seed.GuildTag.empty()) {
            error = "an [island] names no guild";
            return std::nullopt;
        }
    }
    return config;
}

std::optional<LocalServerConfig> LocalServerConfig::Load(const std::string& path, std::string& error) {
    std::string resolved;
    const auto text = ReadServerFile(path, "config file", resolved, error);
    if (!text) return std::nullopt;
    auto config = Parse(*text, error);
    if (!config) error = resolved + ": " + error;
    return config;
}

std::optional<std::string> ResolveServerFile(const std::string& path) {
    namespace fs = std::filesystem;
    if (path.empty()) return std::nullopt;
    std::error_code ec;
    // The path as given is tried first, so a relative one is looked up from the working directory
    // before the folder that holds the assets. The error_code overload gives false instead of
    // throwing when the path cannot be examined.
    if (fs::is_regular_file(path, ec)) return path;
    const fs::path given(path);
    // An absolute path gets no second try.
    if (given.is_relative()) {
        const fs::path root = fs::path(QELT_ASSETS_DIR).parent_path();
        const fs::path candidate = root / given;
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> LoadDevSigningSeed(const std::string& path, std::string& error) {
    std::string resolved;
    const auto text = ReadServerFile(path, "development key file", resolved, error);
    if (!text) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> seed;
    bool found = false;
    ForEachLine(*text, [&](int, std::string_view line) {
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) return true;
        // Any key containing "seed" in lower case counts, whatever stands around the word; lines
        // without one, or without an equals sign, are skipped.
        if (Trim(line.substr(0, equals)).find("seed") == std::string_view::npos) return true;
        found = true;
        const std::string_view hex = Trim(line.substr(equals + 1));
        seed = Network::Crypto::CryptoPrimitives::TryFromHex(hex);
        // Two hexadecimal digits make one byte, so 64 digits must give exactly 32. Anything else
        // clears seed while found stays true, which is how the two error messages below are told
        // apart.
        if (hex.size() != 64 || !seed || seed->size() != 32) seed.reset();
        // The first matching line decides, even when its value is bad; a later seed line is not
        // tried.
        return false;
    });
    if (!found) error = "development key file " + resolved + " holds no seed";
    if (found && !seed) error = "development key file " + resolved + ": the seed is not 64 hexadecimal digits";
    return seed;
}

bool IsLoopbackAddress(std::string_view address) {
    int parts = 0;
    int first = -1;
    while (true) {
        const auto dot = address.find('.');
        const std::string_view part = address.substr(0, dot);
        int value = 0;
        // An empty part fails, which covers empty text, doubled dots and a trailing dot. At most
        // three characters and a value up to 255 are allowed.
        if (part.empty() || part.size() > 3 || !ParseInteger(part, value) || value > 255) return false;
        if (parts == 0) first = value;
        ++parts;
        if (dot == std::string_view::npos) break;
        address.remove_prefix(dot + 1);
    }
    return parts == 4 && first == 127;
}

// Compares part by part from the left and returns -1, 0 or 1. Numeric parts compare by value, so
// "1.10" is newer than "1.9", which a plain text comparison would get wrong.
int CompareBuildVersions(std::string_view left, std::string_view right) {
    // Runs until both sides are used up. The shorter one supplies empty parts that count as 0, so
    // "1.2" equals "1.2.0" and is older than "1.2.1".
    while (!left.empty() || !right.empty()) {
        const auto leftDot = left.find('.');
        const auto rightDot = right.find('.');
        const std::string_view a = left.substr(0, leftDot);
        const std::string_view b = right.substr(0, rightDot);
        long long x = 0;
        long long y = 0;
        const bool numbers = ParseInteger(a.empty() ? std::string_view("0") : a, x) &&
                             ParseInteger(b.empty() ? std::string_view("0") : b, y);
        // If either part is not a number, both are compared as text: "2b" sorts after "2a".
        const int order = numbers ? (x < y ? -1 : (x > y ? 1 : 0)) : a.compare(b);
        // compare may return any negative or positive number, so the result is brought down to -1
        // or 1.
        if (order != 0) return order < 0 ? -1 : 1;
        left = leftDot == std::string_view::npos ? std::string_view{} : left.substr(leftDot + 1);
        right = rightDot == std::string_view::npos ? std::string_view{} : right.substr(rightDot + 1);
    }
    return 0;
}

}  // namespace QELT::Server
