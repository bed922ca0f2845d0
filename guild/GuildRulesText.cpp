/*
 * Builds the guild rule texts from two sources, the create info in the client store and the server
 * clock. OwnJoinAvailableAt turns both into one value, a future end time or 0, and the countdown,
 * the cooldown message and the application note branch on it. Times are passed to the localised
 * texts as formatted UTC dates, durations as whole days or hours.
 */
#include "guild/GuildRulesText.h"

#include "engine/Format.h"
#include "net/NetworkTime.h"
#include "protocol/GuildPackets.h"
#include "state/FactionCatalog.h"
#include "state/GuildClientState.h"
#include "ui/Loc.h"
#include "ui/UiTypography.h"

namespace QELT::Guild {

namespace {

using State::GuildClientState;
using UI::Loc;

std::int64_t ServerNow() {
    return Network::NetworkTime::ServerNowMs();
}

}  // namespace

std::string GuildRulesText::FormatUtc(std::int64_t unixMs) {
    return engine::FormatUtc(unixMs, "yyyy-MM-dd HH:mm") + " UTC";
}

std::string GuildRulesText::WithRules(std::string_view text, std::string_view rules) {
    std::string out(text);
    if (!rules.empty()) {
        out += "\n\n";
        out += rules;
    }
    return out;
}

std::string GuildRulesText::WithExpiry(std::string_view label, std::int64_t expiryMs) {
    return std::string(label) + " <size=72%><i><color=#" + UI::UiTypography::MutedHexOn(UI::UiSurface::Dark) + ">" +
           Loc::L("guild.offer_expires", FormatUtc(expiryMs)) + "</color></i></size>";
}

bool GuildRulesText::OfferAlive(std::int64_t expiryMs) {
    // Strict comparison: at the exact expiry millisecond the offer is already over.
    return ServerNow() < expiryMs;
}

std::int64_t GuildRulesText::OwnJoinAvailableAt() {
    const auto& info = GuildClientState::CreateInfo();
    if (!info) return 0;
    // An end time that has been reached counts as no cooldown, so callers need only test for a
    // value above 0.
    return ServerNow() < info->JoinAvailableAtUnixMs ? info->JoinAvailableAtUnixMs : 0;
}

std::optional<std::string> GuildRulesText::JoinCountdown() {
    const std::int64_t at = OwnJoinAvailableAt();
    if (at <= 0) return std::nullopt;
    return Loc::L("guild.join_available_in", FormatUtc(at));
}

std::string GuildRulesText::JoinCooldownMessage(std::int64_t availableAtMs) {
    std::int64_t at = availableAtMs;
    // A time that is 0 or already past says nothing useful, so the end time from the create info
    // takes its place.
    if (at == 0 || ServerNow() >= at) at = OwnJoinAvailableAt();
    // With no running cooldown known from either source, the general reason text without a date is
    // used.
    if (at <= 0)
        return State::FactionCatalog::ReasonMessage(
            static_cast<std::uint8_t>(Network::Packets::GuildReasonCode::JoinCooldown), 0);
    return Loc::L("guild.reason.join_cooldown_at", FormatUtc(at));
}

std::optional<std::string> GuildRulesText::ApplicationCooldownNote() {
    const std::int64_t at = OwnJoinAvailableAt();
    if (at <= 0) return std::nullopt;
    return Loc::L("guild.application_sent_cooldown", FormatUtc(at));
}

std::string GuildRulesText::JoinedNotice(std::string_view tag) {
    const auto& info = GuildClientState::CreateInfo();
    if (!info) return {};
    // Integer division drops a started day: a tenure of 129,600,000 ms (36 hours) is shown as 1.
    return Loc::L("guild.joined_tenure_note", std::string(tag), info->IbOwnGuildTenureMs / DayMs);
}

std::string GuildRulesText::LeaveRules() {
    const auto& info = GuildClientState::CreateInfo();
    if (!info) return {};
    return Loc::L("guild.leave_rules_note", info->RejoinCooldownMs / HourMs);
}

std::string GuildRulesText::JoinRules() {
    const auto& info = GuildClientState::CreateInfo();
    if (!info) return {};
    // Tenure goes in as days and the cooldown as hours, in that argument order; both are rounded
    // down.
    return Loc::L("guild.join_rules", info->IbOwnGuildTenureMs / DayMs, info->RejoinCooldownMs / HourMs);
}

}  // namespace QELT::Guild
