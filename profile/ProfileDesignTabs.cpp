// The four design tabs of the profile window: ship hull, speed trail,
// projectile and teleport channel, one family told once.
#include <algorithm>

#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "profile/ProfileMenuController.h"
#include "profile/ProfileViews.h"
#include "state/DesignClientState.h"
#include "state/LocalPlayerCache.h"
#include "ui/Loc.h"
#include "ui/RectButtonView.h"
#include "ui/UiHeaderView.h"
#include "world/NetworkShipController.h"
#include "world/ProjectileDesignDatabase.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipDesignDatabase.h"
#include "world/ShipPortChannel.h"
#include "world/ShipSpeedTrail.h"
#include "world/SpeedDesignDatabase.h"
#include "world/TeleportDesignDatabase.h"

namespace QELT::UI {

namespace {

using DesignKind = ProfileMenuController::DesignKind;

// One tile's worth of data, copied out of whichever design table is in use, so that the tile loop
// in RenderDesignTab needs no knowledge of the four table types.
struct OwnedEntry {
    std::int32_t id = 0;
    std::string name;
    engine::ui::SpriteRef thumbnail;
};

// A row without a picture gives a null sprite, and the tile is still made.
engine::ui::SpriteRef UiSprite(const std::shared_ptr<engine::Sprite>& picture) {
    return picture ? engine::ui::MakeSprite(*picture) : nullptr;
}

bool Owns(const std::vector<std::int32_t>& owned, std::int32_t id) {
    return std::find(owned.begin(), owned.end(), id) != owned.end();
}

// The kept rows of a table, ascending by id.
template <class Rows, class Name>
std::vector<OwnedEntry> Kept(const Rows& rows, const std::vector<std::int32_t>& owned, Name name) {
    // The table drives the loop, not the owned list: an owned id without a row yields no entry,
    // and a repeated owned id yields no second one. The name lookup runs only for kept rows.
    std::vector<OwnedEntry> out;
    for (const auto& row : rows) {
        if (Owns(owned, row.designId)) out.push_back({row.designId, name(row.designId), UiSprite(row.thumbnail)});
    }
    // Stable, so rows with equal ids keep their table order.
    std::stable_sort(out.begin(), out.end(), [](const OwnedEntry& a, const OwnedEntry& b) { return a.id < b.id; });
    return out;
}

// Indexed by the numeric value of DesignKind, so the order here must follow that enum, and a new
// kind needs a new entry.
constexpr std::array<const char*, 4> TileNames{"DesignSlot_", "SpeedDesignSlot_", "ProjectileDesignSlot_",
                                               "TeleportDesignSlot_"};

}  // namespace

// The children are destroyed from the last to the first, and the loop ends only because a
// destroyed child leaves its parent at once. The slot refs are dropped with them, so SelectDesign
// finds no stale tiles.
void ProfileMenuController::ClearDesignSlots(DesignKind kind) {
    DesignTab& tab = Kind(kind);
    if (engine::Object* root = tab.slotsRoot.Get()) {
        while (root->ChildCount() > 0) engine::Destroy(root->GetChild(root->ChildCount() - 1));
    }
    tab.slots.clear();
}

// Rebuilds one tab from nothing: clears the tiles, sets the header and the loading text, then
// makes a tile for each owned design that the kind's table knows. Each exit goes through
// UpdateSelectButton, so the button matches the state even when no tiles were made.
void ProfileMenuController::RenderDesignTab(DesignKind kind) {
    DesignTab& tab = Kind(kind);
    ClearDesignSlots(kind);
    if (RectButtonView* button = tab.selectButton.Get()) {
        engine::Object& self = button->GetObject();
        // The button's parent is switched, so the whole bar disappears on another player's
        // profile; a button without a parent stands in for its own bar.
        engine::Object* bar = self.Parent() ? self.Parent() : &self;
        SetActiveIfChanged(bar, _isSelf);
    }
    if (UiEmptyStateView* empty = tab.empty.Get()) empty->ShowIf(!_loaded, Loc::L("guild.loading"));
    // A local copy of the subject. The pointer taken below refers to a list inside it, so the copy
    // must live until the tiles are built.
    const Subject s = Current();
    const std::vector<std::int32_t>* owned = nullptr;
    std::int32_t current = 0;
    switch (kind) {
    case DesignKind::Ship: owned = &s.OwnedDesigns, current = s.CurrentDesignId; break;
    case DesignKind::Speed: owned = &s.OwnedSpeedDesigns, current = s.CurrentSpeedDesignId; break;
    case DesignKind::Projectile: owned = &s.OwnedProjectileDesigns, current = s.CurrentProjectileDesignId; break;
    case DesignKind::Teleport: owned = &s.OwnedTeleportDesigns, current = s.CurrentTeleportDesignId; break;
    }
    if (UiHeaderView* header = tab.pageHeader.Get())
        header->SetMeta(_loaded ? Loc::L("profile.owned_count", static_cast<std::int32_t>(owned->size())) : "");

    // Tests only the database of this kind; a missing table leaves the other three tabs working.
    const bool hasDb = kind == DesignKind::Ship         ? static_cast<bool>(_db)
                       : kind == DesignKind::Speed      ? static_cast<bool>(_speedDesignDb)
                       : kind == DesignKind::Projectile ? static_cast<bool>(_projectileDesignDb)
                                                        : static_cast<bool>(_teleportDesignDb);
    engine::Object* root = tab.slotsRoot.Get();
    if (!root || !_designSlotTemplate || !hasDb || !_loaded) {
        UpdateSelectButton(kind);
        return;
    }
    // On the teleport tab a pick the player has not confirmed survives a rebuild, as long as it is
    // positive. The other kinds fall back to the design in use each time.
    if (kind != DesignKind::Teleport || tab.selected <= 0) tab.selected = current;

    std::vector<OwnedEntry> entries;
    switch (kind) {
    case DesignKind::Ship:
        entries = Kept(_db->designs, *owned, [this](std::int32_t id) { return _db->GetDisplayName(id); });
        break;
    case DesignKind::Speed:
        entries = Kept(_speedDesignDb->designs, *owned,
                       [this](std::int32_t id) { return _speedDesignDb->GetDisplayName(id); });
        break;
    case DesignKind::Projectile:
        entries = Kept(_projectileDesignDb->designs, *owned,
                       [this](std::int32_t id) { return _projectileDesignDb->GetDisplayName(id); });
        break;
    case DesignKind::Teleport:
        entries = Kept(_teleportDesignDb->designs, *owned,
                       [this](std::int32_t id) { return _teleportDesignDb->GetDisplayName(id); });
        break;
    }
    for (const OwnedEntry& entry : entries) {
        engine::Object* made = engine::Instantiate(*_designSlotTemplate, root);
        auto* tile = made ? made->GetComponent<ProfileDesignSlotView>() : nullptr;
        if (!tile) {
            // A template without the tile component leaves a useless object under the root, so it
            // is removed before going on.
            if (made) engine::Destroy(made);
            continue;
        }
        made->SetName(TileNames[static_cast<std::size_t>(kind)] + std::to_string(entry.id));
        // On another player's profile the tiles are display only and get a click that does
        // nothing.
        std::function<void()> click = [] {};
        if (_isSelf) click = [this, kind, id = entry.id] { SelectDesign(kind, id); };
        tile->Bind(entry.id, entry.name, entry.thumbnail, std::move(click));
        tile->SetSelected(entry.id == tab.selected);
        tab.slots.push_back(tile);
    }
    UpdateSelectButton(kind);
}

// Only marks a choice; nothing is sent before OnDesignConfirm. The existing tiles are restyled in
// place, without a rebuild.
void ProfileMenuController::SelectDesign(DesignKind kind, std::int32_t designId) {
    if (!_isSelf) return;
    DesignTab& tab = Kind(kind);
    tab.selected = designId;
    for (const auto& slot : tab.slots) {
        if (ProfileDesignSlotView* tile = slot.Get()) tile->SetSelected(tile->DesignId == designId);
    }
    UpdateSelectButton(kind);
}

// The button is live only on the own profile, with a positive choice that differs from the design
// in use. With design 4 in use, choosing 7 enables it and choosing 4 again disables it.
void ProfileMenuController::UpdateSelectButton(DesignKind kind) {
    DesignTab& tab = Kind(kind);
    RectButtonView* button = tab.selectButton.Get();
    if (!button) return;
    bool on = false;
    if (_isSelf && tab.selected > 0) {
        const Subject s = Current();
        const std::int32_t current = kind == DesignKind::Ship         ? s.CurrentDesignId
                                     : kind == DesignKind::Speed      ? s.CurrentSpeedDesignId
                                     : kind == DesignKind::Projectile ? s.CurrentProjectileDesignId
                                                                      : s.CurrentTeleportDesignId;
        on = tab.selected != current;
    }
    button->SetInteractable(on);
}

// Sends the chosen design and, if the request went out, shows it at once on the own ship without
// waiting for an answer. A failed send leaves its case through break, before the look or the cache
// is touched.
void ProfileMenuController::OnDesignConfirm(DesignKind kind) {
    DesignTab& tab = Kind(kind);
    if (!_isSelf || tab.selected <= 0) return;
    const std::int32_t id = tab.selected;
    // May be null while there is no local ship: the request is still sent, and just the visual
    // change is skipped.
    World::NetworkShipController* own = LocalPlayer();
    // The look and the cache change only for a request that went out.
    switch (kind) {
    case DesignKind::Ship:
        if (!State::ShipDesignClientState::SendChangeDesign(id)) break;
        if (own) {
            if (auto* look = own->GetComponent<World::ShipAppearanceManager>()) look->ApplyDesign(id);
        }
        break;
    case DesignKind::Speed:
        if (!State::SpeedDesignClientState::SendChangeSpeedDesign(id)) break;
        if (own) {
            if (auto* trail = own->GetComponent<World::ShipSpeedTrail>()) trail->ApplyDesign(id);
        }
        // Outside the ship check on purpose of order: the cache follows the sent request even when
        // no ship exists to show it.
        State::LocalPlayerCache::SetSpeedDesignId(id);
        break;
    case DesignKind::Projectile:
        if (!State::ProjectileDesignClientState::SendChangeProjectileDesign(id)) break;
        if (own) {
            if (auto* look = own->GetComponent<World::ShipAppearanceManager>()) look->ApplyProjectileDesign(id);
        }
        State::LocalPlayerCache::SetProjectileDesignId(id);
        break;
    case DesignKind::Teleport:
        if (!State::TeleportDesignClientState::SendChangeTeleportDesign(id)) break;
        if (own) {
            if (auto* channel = own->GetComponent<World::ShipPortChannel>()) channel->ApplyDesign(id);
        }
        State::LocalPlayerCache::SetTeleportDesignId(id);
        break;
    }
    // Runs after a failed send too, so the button is judged again by what Current() now reports.
    UpdateSelectButton(kind);
}

}  // namespace QELT::UI
