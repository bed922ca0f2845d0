// The guild window's Bastions tab: the island's treasury, its owner bonus,
// one row per bastion with its tier and the next tier's price, and the
// treasury's contributors. Officers upgrade bastions (only near one of the
// guild's own), choose the bonus and abandon the island.
#include <string>
#include <utility>

#include "engine/Format.h"
#include "engine/SceneGraph.h"
#include "guild/BastionRowViews.h"
#include "guild/GuildMenuController.h"
#include "guild/GuildRowViews.h"
#include "guild/IbRowViews.h"
#include "input/BastionInteractable.h"
#include "maps/MapTileLoader.h"
#include "net/NetworkClient.h"
#include "state/GuildClientState.h"
#include "state/IslandTreasuryClientState.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/RectButtonView.h"
#include "ui/ResultDialog.h"
#include "ui/UiFormat.h"
#include "ui/UiHeaderView.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace QELT::Guild {

namespace {

namespace Packets = Network::Packets;
using Packets::IslandOwnerBonusKind;
using State::GuildClientState;
using State::IslandTreasuryClientState;
using UI::Loc;
using Tab = GuildMenuController::Tab;

void AddLine(std::string& text, std::string_view line) {
    text += "\n";
    text += line;
}

UI::UiHeaderView* SectionHeader(const std::shared_ptr<const engine::Template>& tmpl, engine::Object* root,
                                std::string_view title, std::string_view meta) {
    UI::UiHeaderView* header = MakeRow<UI::UiHeaderView>(tmpl, root);
    if (header) header->Set(title, meta);
    return header;
}

}  // namespace

// Any kind without a case of its own falls to the last key, so a name key is always returned.
std::string_view GuildMenuController::IslandBonusNameKey(IslandOwnerBonusKind kind) {
    switch (kind) {
    case IslandOwnerBonusKind::NpcDamage:
        return "guild.bastions.bonus.npc";
    case IslandOwnerBonusKind::Silver:
        return "guild.bastions.bonus.silver";
    case IslandOwnerBonusKind::LevelPoints:
        return "guild.bastions.bonus.lp";
    default:
        return "guild.bastions.bonus.bp";
    }
}

// Walks the known entities for a bastion marker that carries the player's own guild tag and stops
// at the first one in range. The answer is also kept in _nearOwnBastions, which is reset first so
// that every early return leaves it false.
bool GuildMenuController::ComputeNearOwnBastions() {
    if (!_entityManager) _entityManager = engine::FindFirstObjectOfType<World::NetworkEntityManager>();
    _nearOwnBastions = false;
    World::NetworkEntityManager* manager = _entityManager.Get();
    const World::NetworkShipController* own = manager ? manager->LocalPlayer() : nullptr;
    const std::string& tag = GuildClientState::OwnGuildTag();
    // Without this test, a player without a guild would match markers whose owner tag is empty as
    // well.
    if (!own || tag.empty()) return false;
    const engine::Vector3 at = own->GetObject().Position();
    constexpr float RangeSquared = BastionUpgradeRange * BastionUpgradeRange;
    for (const auto& [id, ref] : manager->Entities()) {
        const World::NetworkShipController* ship = ref.Get();
        if (!ship) continue;
        const auto* marker = ship->GetComponent<Input::BastionInteractable>();
        if (!marker || marker->OwnerTag != tag) continue;
        const engine::Vector3 p = ship->GetObject().Position();
        const float dx = p.x - at.x, dz = p.z - at.z;
        // Compares squares to avoid a root, ignores height, and counts a ship exactly at the range
        // as near.
        if (dx * dx + dz * dz <= RangeSquared) {
            _nearOwnBastions = true;
            return true;
        }
    }
    return false;
}

// Rebuilds the whole tab from the last treasury state. The header, hint, empty notice and abandon
// button are updated before the early return, so they are also right for a guild that owns no
// island.
void GuildMenuController::RenderBastions() {
    ClearRoot(_bastionsRoot.Get());
    const Packets::IslandTreasuryState& st = IslandTreasuryClientState::Last();
    const bool owns = IslandTreasuryClientState::OwnsIsland();
    // Must come before the hint and the rows, which read _nearOwnBastions.
    ComputeNearOwnBastions();
    const bool officer = GuildClientState::IsOfficer();

    if (UI::UiHeaderView* header = _pageHeaders[static_cast<std::size_t>(Tab::Bastions)].Get())
        header->SetMeta(owns ? Loc::L("bastion.treasury", UI::UiFormat::Thousands(st.Balance),
                                      UI::UiFormat::Thousands(st.Cap))
                             : std::string());
    if (engine::ui::Text* hint = _bastionsHint.Get()) {
        std::string text = Loc::L("bastion.hint");
        // Both extra lines concern actions open only to officers, so other members see the plain
        // hint.
        if (officer && !_nearOwnBastions) AddLine(text, Loc::L("bastion.upgrade_need_near"));
        if (owns && st.AbandonLocked && officer) AddLine(text, Loc::L("chat.sys.island_abandon_locked"));
        hint->SetText(text);
        SetHintVisible(hint, owns);
    }
    if (UI::UiEmptyStateView* empty = _bastionsEmpty.Get()) empty->ShowIf(!owns, Loc::L("bastion.no_island"));
    if (UI::RectButtonView* abandon = _abandonIslandButton.Get()) {
        // Toggles the button's parent where there is one, so that whatever surrounds the button
        // disappears with it.
        engine::Object* holder = abandon->GetObject().Parent() ? abandon->GetObject().Parent() : &abandon->GetObject();
        SetActive(holder, owns && officer);
        abandon->SetLabel(Loc::L("bastion.abandon_button"));
        abandon->SetInteractable(!(owns && st.AbandonLocked));
    }
    engine::Object* root = _bastionsRoot.Get();
    // An empty tier list also leaves out the bonus and contributor sections.
    if (!owns || !root || !_bastionRowTemplate || st.Tiers.empty()) return;

    RenderIslandBonus(st);
    SectionHeader(_memberSectionTemplate, root, Loc::L("guild.bastions.ring_title"), "");
    for (std::size_t i = 0; i < st.Tiers.size(); ++i) {
        const int tier = st.Tiers[i];
        // A bastion without a price shows none and cannot be upgraded.
        const bool priced = i < st.NextCosts.size();
        // The zero is only a filler: without a price, upgradable is false, so no cost is shown and
        // the button stays disabled.
        const std::int64_t cost = priced ? st.NextCosts[i] : 0;
        const bool below = tier < MaxBastionTier;
        const bool upgradable = below && priced;
        // A balance equal to the cost is enough: with a price of 5000, a treasury of 5000 can pay
        // and one of 4999 cannot. A bastion that cannot be upgraded counts as short too.
        const bool shortOf = !upgradable || st.Balance < cost;
        BastionRowView::Action action;
        if (below && officer) {
            // Captures the index, tier and cost by value, so the prompt matches the row that was
            // clicked even if a newer state has arrived. Players see numbers from 1, but the
            // request carries the index from 0: for the first bastion at tier 2 the prompt says
            // bastion 1 and tier 3, and index 0 is sent on confirmation.
            action = [this, i, tier, cost] {
                UI::ConfirmDialog::Show(Loc::L("bastion.upgrade_prompt", static_cast<std::int64_t>(i + 1), tier + 1,
                                               UI::UiFormat::Thousands(cost)),
                                        [i] { IslandTreasuryClientState::SendBastionUpgrade(static_cast<std::uint8_t>(i)); },
                                        Loc::L("common.yes"), Loc::L("common.cancel"), cost, this);
            };
        }
        BastionRowView* row = MakeRow<BastionRowView>(_bastionRowTemplate, root);
        // A row that could not be made is skipped and the rest are still drawn.
        if (!row) continue;
        // The price is shown to every member, but only officers get an action. The last argument
        // enables the button when the treasury can pay and the player is near one of the guild's
        // bastions.
        row->Bind(Loc::L("bastion.name", static_cast<std::int64_t>(i + 1)),
                  Loc::L(below ? "bastion.tier" : "bastion.tier_max", tier), tier, Loc::L("bastion.upgrade_button"),
                  upgradable ? UI::UiFormat::Thousands(cost) : std::string(), std::move(action),
                  !shortOf && _nearOwnBastions);
    }
    RenderTreasuryContributors(st);
}

// Lists the selectable owner bonuses with the one in force marked. Without options or either
// template the section is left out, header included.
void GuildMenuController::RenderIslandBonus(const Packets::IslandTreasuryState& st) {
    engine::Object* root = _bastionsRoot.Get();
    if (!_memberSectionTemplate || !_ibRegisterRowTemplate || st.BonusOptions.empty()) return;
    const bool officer = GuildClientState::IsOfficer();
    SectionHeader(_memberSectionTemplate, root, Loc::L("guild.bastions.bonus.title"),
                  Loc::L(officer ? "guild.bastions.bonus.meta_officer" : "guild.bastions.bonus.meta_member"));
    for (const Packets::IslandBonusOption& option : st.BonusOptions) {
        const bool inForce = option.Kind == st.OwnerBonus;
        std::string text = Loc::L("guild.bastions.bonus.row", Loc::L(IslandBonusNameKey(option.Kind)),
                                  std::to_string(option.Percent));
        if (inForce) text += "  <color=#70CF7A>" + Loc::L("guild.bastions.bonus.active") + "</color>";
        IbRegisterRowView* row = MakeRow<IbRegisterRowView>(_ibRegisterRowTemplate, root);
        if (!row) continue;
        RowAction select;
        // The bonus already in force gets no action, so it cannot be selected again from here.
        if (officer && !inForce) {
            const auto kind = static_cast<std::uint8_t>(option.Kind);
            select = [kind] { IslandTreasuryClientState::SendIslandBonusSelect(kind); };
        }
        // Worked out before the call below, because the action is moved there and could not be
        // reliably tested afterwards.
        const std::string label = select ? Loc::L("guild.bastions.bonus.select") : std::string();
        row->Bind(text, label, std::move(select),
                  inForce ? IbRegisterRowView::RowHighlight::Participant : IbRegisterRowView::RowHighlight::None);
    }
}

// The section header appears even without contributors and then carries the notice that there are
// none. The column titles use the same template as the rows.
void GuildMenuController::RenderTreasuryContributors(const Packets::IslandTreasuryState& st) {
    engine::Object* root = _bastionsRoot.Get();
    if (!_memberSectionTemplate || !_contributorRowTemplate) return;
    const std::vector<Packets::TreasuryContributor>& list = st.Contributors;
    SectionHeader(_memberSectionTemplate, root, Loc::L("bastion.contrib_title"),
                  list.empty() ? Loc::L("bastion.contrib_empty") : std::string());
    if (list.empty()) return;
    if (auto* header = MakeRow<TreasuryContributorRowView>(_contributorRowTemplate, root))
        header->BindHeader("#", Loc::L("bastion.contrib_player"), Loc::L("bastion.contrib_deposited"),
                           Loc::L("bastion.contrib_raid"), Loc::L("bastion.contrib_total"));
    const Network::NetworkClient* client = Network::NetworkClient::Instance();
    // The player's own row is found by id, not by nick.
    const std::int32_t self = client ? client->LocalPlayerId() : -1;
    int rank = 0;
    for (const Packets::TreasuryContributor& c : list) {
        // Ranks follow the order of the received list, which is not sorted here. The count rises
        // before the row is made, so if the third row fails the others still read 1, 2, 4.
        ++rank;
        if (auto* row = MakeRow<TreasuryContributorRowView>(_contributorRowTemplate, root))
            row->Bind(rank, c.Nick, c.Deposited, c.Raid, c.PlayerId == self);
    }
}

// Checks ownership and the lock again at the click, since the state may have changed after the
// button was drawn. A locked island gets an explanation instead of the prompt.
void GuildMenuController::OnAbandonIslandClicked() {
    if (!IslandTreasuryClientState::OwnsIsland()) return;
    const Packets::IslandTreasuryState& st = IslandTreasuryClientState::Last();
    if (st.AbandonLocked) {
        UI::ConfirmDialog::ShowInfo(Loc::L("chat.sys.island_abandon_locked"), Loc::L("common.ok"), this);
        return;
    }
    // Copied because st refers to the shared last state, which may be replaced while the dialog is
    // open. The request then still names the island shown in the prompt.
    const std::int32_t mapId = st.MapId;
    UI::ConfirmDialog::Show(Loc::L("bastion.abandon_prompt", Maps::MapTileLoader::GetDisplayName(mapId),
                                   UI::UiFormat::Thousands(st.Balance)),
                            [mapId] { IslandTreasuryClientState::SendIslandAbandon(mapId); },
                            Loc::L("bastion.abandon_button"), Loc::L("common.cancel"), this);
}

// Redraws only while the player's own guild is viewed with this tab open. The argument is unused,
// as RenderBastions reads IslandTreasuryClientState::Last(), which must already hold the new
// state.
void GuildMenuController::OnTreasuryState(const Packets::IslandTreasuryState&) {
    if (!_foreignView && _active == Tab::Bastions && Shown()) RenderBastions();
}

void GuildMenuController::OnTreasuryResult(const Packets::IslandTreasuryResult& result) {
    using Action = Packets::IslandTreasuryAction;
    // Results of other treasury actions are ignored here, so they open no dialog from this
    // handler.
    if (result.Action != Action::Upgrade && result.Action != Action::Abandon && result.Action != Action::SelectBonus)
        return;
    UI::ResultDialog::ShowLocalized(result.LocKey, result.LocArgs);
}

}  // namespace QELT::Guild
