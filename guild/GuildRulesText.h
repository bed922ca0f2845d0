#pragma once
// The texts that explain the guild rules: the rejoin cooldown after leaving,
// the island-battle tenure of a new member, when the player may join or found
// a guild again, and when an invitation or application expires. The numbers
// come from the last create info the guild store holds and from the server
// clock; every text that needs the create info is empty (or none) until it
// has arrived.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace QELT::Guild {

class GuildRulesText {
public:
    static constexpr std::int64_t HourMs = 3'600'000;
    static constexpr std::int64_t DayMs = 86'400'000;

    GuildRulesText() = delete;

    // "yyyy-MM-dd HH:mm UTC".
    static std::string FormatUtc(std::int64_t unixMs);
    // The text alone for an empty or missing rules text, else text, a blank line and the rules.
    static std::string WithRules(std::string_view text, std::string_view rules);
    // The label followed by the small muted "expires" note.
    static std::string WithExpiry(std::string_view label, std::int64_t expiryMs);
    // The server clock has not reached the expiry.
    static bool OfferAlive(std::int64_t expiryMs);
    // When the own join cooldown ends, while it runs; 0 otherwise or without create info.
    static std::int64_t OwnJoinAvailableAt();
    static std::optional<std::string> JoinCountdown();
    // The refusal text of a join cooldown, given the time from the server's answer (0: none).
    static std::string JoinCooldownMessage(std::int64_t availableAtMs);
    static std::optional<std::string> ApplicationCooldownNote();
    // Tag is shown as given: the caller escapes it.
    static std::string JoinedNotice(std::string_view tag);
    static std::string LeaveRules();
    static std::string JoinRules();
};

}  // namespace QELT::Guild
