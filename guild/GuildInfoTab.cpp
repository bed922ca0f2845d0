// The Info tab of the guild window: the own guild's card with the leave
// button, and the foreign view of another guild's public card.
#include "engine/Format.h"
#include "engine/Time.h"
#include "engine/ui/RichText.h"
#include "guild/GuildMenuController.h"
#include "guild/GuildRowViews.h"
#include "guild/GuildRulesText.h"
#include "state/FactionCatalog.h"
#include "state/GuildClientState.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/UiHeaderView.h"
#include "ui/UiHeroCardView.h"
#include "ui/UiTypography.h"

namespace QELT::Guild {

namespace {

using Network::Packets::GuildRole;
using State::FactionCatalog;
using State::GuildClientState;
using UI::Loc;

std::string MembersText(std::int32_t count) {
    return engine::Format("{0}/{1}", count, GuildMenuController::MaxMembers);
}

// The tag is escaped before it goes into a rich text, so markup characters in it show as plain
// text.
std::string TagTitle(std::string_view tag) {
    return "[" + engine::ui::RichText::Escape(tag) + "]";
}

}  // namespace

void GuildMenuController::InspectGuild(std::int32_t guildId) {
    GuildMenuController* window = EnsureInstance();
    if (!window) return;
    // The foreign fields are set before the window navigates, because RenderInfo chooses the card
    // by them. Clearing the timeout flag gives the new request its own waiting phase with an
    // ellipsis.
    window->_foreignTimedOut = false;
    window->_foreignView = true;
    window->_foreignGuildId = guildId;
    window->_foreignDeadline = engine::Time::UnscaledTime() + ForeignInfoTimeoutSec;
    GuildClientState::SendGuildPublicInfoRequest(guildId);
    UI::WindowNavigator::Go(window, ForeignInfoTabKey, true);
}

// Takes the first member with the captain role. Without one the outputs are emptied, so callers do
// not keep old values.
bool GuildMenuController::TryFindCaptain(const std::vector<Network::Packets::GuildMemberEntry>& members,
                                         std::string& name, std::int32_t& playerId) {
    for (const auto& m : members) {
        if (m.Role != GuildRole::Captain) continue;
        name = m.Name;
        playerId = m.PlayerId;
        return true;
    }
    name.clear();
    playerId = 0;
    return false;
}

engine::ui::SpriteRef GuildMenuController::GemFor(std::uint8_t factionId) const {
    return FactionGem(factionId, _gemSapphire, _gemEmerald, _gemRuby);
}

void GuildMenuController::RenderInfo() {
    if (_foreignView) {
        RenderForeignInfo();
        return;
    }
    const auto* members = GuildClientState::OwnMembers();
    const auto count = members ? static_cast<std::int32_t>(members->size()) : 0;
    // The ellipsis means still loading and stays for a missing or empty list. A dash means the
    // list is here but names no captain.
    std::string captain(Ellipsis);
    if (members && !members->empty()) {
        std::string name;
        std::int32_t id = 0;
        captain = TryFindCaptain(*members, name, id) ? engine::ui::RichText::Escape(name) : std::string(Dash);
    }
    const std::string role = FactionCatalog::RoleName(static_cast<std::uint8_t>(GuildClientState::OwnGuildRole()));
    BindInfoHero(GuildClientState::OwnFactionId(), TagTitle(GuildClientState::OwnGuildTag()), MembersText(count), role,
                 captain);
    if (UI::UiHeaderView* header = _pageHeaders[static_cast<std::size_t>(Tab::Info)].Get()) header->SetMeta("");
    // Brings the button back after a foreign card has hidden it.
    if (engine::ui::Button* leave = _leaveButton.Get()) SetActive(&leave->GetObject(), true);
}

void GuildMenuController::RenderForeignInfo() {
    const auto* info = GuildClientState::PublicInfoFor(_foreignGuildId);
    std::uint8_t faction = 0;
    std::string title, members, captain;
    if (!info) {
        // No reply yet: an ellipsis while waiting, a dash once the wait has timed out. A reply
        // that says the guild was not found also gives dashes, with faction 0 in both cases.
        const std::string_view placeholder = _foreignTimedOut ? Dash : Ellipsis;
        title = members = captain = std::string(placeholder);
    } else if (info->Found) {
        faction = info->FactionId;
        title = TagTitle(info->Tag);
        members = MembersText(info->MemberCount);
        captain = engine::ui::RichText::Escape(info->CaptainName);
    } else {
        title = members = captain = std::string(Dash);
    }
    // A public card has no role of the viewer to show, so the role is passed as absent rather than
    // as an empty text.
    BindInfoHero(faction, title, members, std::nullopt, captain);
    if (engine::ui::Button* leave = _leaveButton.Get()) SetActive(&leave->GetObject(), false);
}

// Fills the one card used by both the own and the foreign view. Title and captain must arrive
// already escaped, as both callers do for names and tags.
void GuildMenuController::BindInfoHero(std::uint8_t factionId, std::string_view title, std::string_view members,
                                       std::optional<std::string_view> role, std::string_view captain) {
    UI::UiHeroCardView* hero = _infoHero.Get();
    if (!hero) return;
    hero->SetIcon(GemFor(factionId));
    std::string subtitle;
    // Faction 0 stands for none: the card gets the neutral accent and an empty subtitle.
    if (factionId != 0) {
        const engine::Color color = FactionCatalog::FactionColor(factionId);
        hero->SetAccent(color);
        if (engine::ui::Image* icon = hero->_icon.Get()) icon->SetColor(color);
        subtitle = "<color=#" + UI::UiTypography::Hex(color) + ">" + FactionCatalog::FactionName(factionId) + "</color>";
    } else {
        hero->SetAccent(UI::UiHeroCardView::NeutralAccent);
    }
    hero->SetTexts(title, subtitle);
    hero->SetTile(0, Loc::L("guild.info_members_label"), members);
    // Without a role the label is absent as well, so no value of an earlier own card remains in
    // this tile.
    hero->SetTile(1, role ? std::optional<std::string>(Loc::L("guild.info_role_label")) : std::nullopt,
                  role.value_or(""));
    hero->SetTile(2, Loc::L("guild.role_captain"), captain);
}

void GuildMenuController::OnLeaveClicked() {
    const bool captain = GuildClientState::IsCaptain();
    const auto* members = GuildClientState::OwnMembers();
    // Only a captain needs the list; other members go straight to the confirmation.
    if (captain && !members) {
        // Whether the captain may leave depends on who else is aboard: ask, and decide once the list is here.
        _leaveAwaitsMembers = true;
        GuildClientState::SendGuildMemberListRequest(GuildClientState::OwnGuildId());
        return;
    }
    // The list is known to be present here, since a captain without one has returned above. With 2
    // or more members the captain is told to hand over first, and no request is sent.
    if (captain && members->size() > 1) {
        UI::ConfirmDialog::ShowInfo(Loc::L("guild.leave_needs_transfer"), Loc::L("common.ok"));
        return;
    }
    // A captain who gets this far is alone, so leaving ends the guild and the question says so.
    const std::string message = GuildRulesText::WithRules(
        Loc::L(captain ? "guild.leave_confirm_disband" : "guild.leave_confirm"), GuildRulesText::LeaveRules());
    // The request goes out only from the confirm callback; opening the dialog changes nothing.
    UI::ConfirmDialog::Show(message, [] { GuildClientState::SendGuildLeave(); }, Loc::L("common.yes"),
                            Loc::L("common.cancel"));
}

}  // namespace QELT::Guild
