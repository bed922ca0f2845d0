// The own profile's Items tab (timed shop items with their countdown) and
// Emotes tab (the five-slot wheel editor).
#include <algorithm>
#include <cmath>

#include "engine/Format.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "guild/EmoteDatabase.h"
#include "guild/EmoteWheelLayout.h"
#include "net/NetworkTime.h"
#include "profile/ProfileMenuController.h"
#include "profile/ProfileViews.h"
#include "protocol/EconomyPackets.h"
#include "state/EmoteClientState.h"
#include "state/LocalPlayerCache.h"
#include "ui/Loc.h"
#include "ui/RectButtonView.h"
#include "ui/ResultDialog.h"
#include "ui/UiHeaderView.h"

namespace QELT::UI {

namespace {

using Network::EmoteClientState;
using Network::Packets::BuyItemCatalog;

// Removes the children from the last to the first. The loop relies on a destroyed child leaving
// its parent at once; a null container is accepted because the roots are optional.
void ClearChildren(engine::Object* container) {
    if (!container) return;
    while (container->ChildCount() > 0) engine::Destroy(container->GetChild(container->ChildCount() - 1));
}

// An emote without a name key is still listed, under its number: id 12 reads "#12".
std::string EmoteName(const Guild::EmoteDatabase& catalogue, std::int32_t emoteId) {
    const std::string* key = catalogue.NameKeyOf(emoteId);
    if (key && !key->empty()) return Loc::L(*key);
    return engine::Format("#{0}", emoteId);
}

// No path, or an empty one, gives a null sprite instead of an attempt to load it.
engine::ui::SpriteRef EmoteSprite(const Guild::EmoteDatabase& catalogue, std::int32_t emoteId) {
    const std::string* path = catalogue.SpriteOf(emoteId);
    return path && !path->empty() ? engine::ui::MakeSprite(*path, {64, 64}) : nullptr;
}

}  // namespace

// --- Items ------------------------------------------------------------------------------------

std::string ProfileMenuController::FormatRemaining(std::int64_t durationMs) {
    // Shows the two largest units and drops the rest: 90000000 ms is 25 hours and reads "1d 1h",
    // 5400000 ms reads "1h 30m". Anything under a minute, zero and negative values included, reads
    // "< 1m".
    if (durationMs <= 0) return "< 1m";
    constexpr std::int64_t MinuteMs = 60'000, HourMs = 60 * MinuteMs, DayMs = 24 * HourMs;
    const std::int64_t days = durationMs / DayMs;
    const std::int64_t hours = (durationMs % DayMs) / HourMs;
    const std::int64_t minutes = (durationMs % HourMs) / MinuteMs;
    if (days > 0) return engine::Format("{0}d {1}h", days, hours);
    // Tests the whole duration and not the hours, so exactly 60000 ms reads "0h 1m" and 59999 ms
    // falls through.
    if (durationMs >= MinuteMs) return engine::Format("{0}h {1}m", hours, minutes);
    return "< 1m";
}

// An item that is free during the tutorial shows that text even if it also has an expiry time. An
// expiry that has passed reads the same as none at all.
std::string ProfileMenuController::FormatEntitlementRemaining(std::uint8_t itemId) {
    if (State::LocalPlayerCache::IsTutorialFree(itemId)) return Loc::L("profile.item_tutorial");
    const std::int64_t expiry = State::LocalPlayerCache::GetEntitlementExpiry(itemId);
    if (expiry > 0) {
        // The expiry is measured against the server's clock, so a wrong clock on the player's
        // machine does not shift the countdown.
        const std::int64_t left = expiry - Network::NetworkTime::ServerNowMs();
        if (left > 0) return FormatRemaining(left);
    }
    return Loc::L("profile.item_none");
}

bool ProfileMenuController::IsEntitlementActive(std::uint8_t itemId) {
    return State::LocalPlayerCache::IsEntitlementActive(itemId);
}

// The objects and both lists that refer to them are cleared together, so a later refresh cannot
// reach rows of an earlier render.
void ProfileMenuController::ClearItemRows() {
    ClearChildren(_itemsListRoot.Get());
    _itemRows.clear();
    _itemEntries.clear();
}

// Rebuilds the list from the catalogue. The running countdown does not need this:
// RefreshItemsRemaining rewrites only the texts of the rows made here.
void ProfileMenuController::RenderItems() {
    ClearItemRows();
    engine::Object* root = _itemsListRoot.Get();
    if (!root || !_itemRowTemplate) return;
    for (const auto& item : BuyItemCatalog::Displayable()) {
        engine::Object* made = engine::Instantiate(*_itemRowTemplate, root);
        auto* row = made ? made->GetComponent<ProfileItemRowView>() : nullptr;
        if (!row) {
            if (made) engine::Destroy(made);
            continue;
        }
        const auto id = static_cast<std::uint8_t>(item.Id);
        made->SetName(std::string("ItemRow_") + item.ItemKey);
        row->Bind(Loc::L(item.NameLocKey), FormatEntitlementRemaining(id), IsEntitlementActive(id));
        _itemRows.push_back(row);
        // Keeps the item id beside the row, as the refresh needs it to work out the remaining time
        // again.
        _itemEntries.emplace_back(row, id);
    }
    UpdateItemsMeta();
    // The rows were just written with current values, so the next update is set one second ahead,
    // in real time that does not depend on the game's time scale.
    _itemsTickAt = engine::Time::RealtimeSinceStartup() + 1.0f;
}

// Counts by item id through the same test that marks the rows, so the header agrees with them.
void ProfileMenuController::UpdateItemsMeta() {
    UiHeaderView* header = _itemsPageHeader.Get();
    if (!header) return;
    std::int32_t active = 0;
    for (const auto& [row, id] : _itemEntries) active += IsEntitlementActive(id) ? 1 : 0;
    header->SetMeta(Loc::L("profile.items_active", active));
}

// The header is updated too, because an item may run out between two refreshes.
void ProfileMenuController::RefreshItemsRemaining() {
    for (const auto& [ref, id] : _itemEntries) {
        if (ProfileItemRowView* row = ref.Get()) row->SetRemaining(FormatEntitlementRemaining(id), IsEntitlementActive(id));
    }
    UpdateItemsMeta();
}

// --- Emotes -----------------------------------------------------------------------------------

bool ProfileMenuController::EmoteDraftDiffers() const {
    // Compares slot by slot, so the same emotes in another order count as a change. This is not
    // the dirty flag: an edit that was undone by hand leaves the flag set but makes no difference
    // here. The stored wheel must have at least as many slots as the draft.
    const auto& stored = EmoteClientState::Wheel();
    return !std::equal(_emoteDraft.begin(), _emoteDraft.end(), stored.begin());
}

// Throws away unsaved edits and starts again from the stored wheel with the first slot selected.
void ProfileMenuController::ResetEmoteDraft() {
    _emoteDraftDirty = false;
    _selectedWheelSlot = 0;
    std::copy(EmoteClientState::Wheel().begin(), EmoteClientState::Wheel().end(), _emoteDraft.begin());
}

// Saving needs a real difference and no save still waiting for its answer; clearing needs an emote
// in the selected slot. The pending state is stored as it was drawn.
void ProfileMenuController::UpdateEmoteButtons() {
    _savePendingShown = EmoteClientState::SavePending();
    if (RectButtonView* save = _emoteSaveButton.Get())
        save->SetInteractable(_isSelf && EmoteDraftDiffers() && !_savePendingShown);
    if (RectButtonView* clear = _emoteClearButton.Get())
        clear->SetInteractable(_isSelf && _emoteDraft[static_cast<std::size_t>(_selectedWheelSlot)] != 0);
}

// Redraws the wheel and the owned emotes from the draft. The edits below change the draft and then
// call this, so tiles, selection marks and buttons follow from one state.
void ProfileMenuController::RenderEmotes() {
    engine::Object* wheelRoot = _emoteWheelRoot ? &_emoteWheelRoot->GetObject() : nullptr;
    ClearChildren(wheelRoot);
    ClearChildren(_emoteOwnedRoot.Get());
    if (UiHeaderView* header = _emotesPageHeader.Get()) {
        const std::optional<std::string> key = Guild::EmoteInput::KeyHintLabel();
        header->SetMeta(key ? Loc::L("profile.emotes_hold_key", *key) : std::string());
    }
    const std::set<std::int32_t>& owned = EmoteClientState::Owned();
    if (UiHeaderView* header = _emoteOwnedHeader.Get())
        header->SetMeta(Loc::L("profile.owned_count", static_cast<std::int32_t>(owned.size())));
    if (UiEmptyStateView* empty = _emoteEmpty.Get()) empty->ShowIf(owned.empty(), Loc::L("profile.emotes_none"));

    const Guild::EmoteDatabase* catalogue = Guild::EmoteDatabase::Instance();
    // The headers and the empty text are already set at this point; without the own profile, the
    // catalogue or the template parts, no tiles are made.
    if (!_isSelf || !catalogue || !_designSlotTemplate || !wheelRoot || !_emoteOwnedRoot) {
        UpdateEmoteButtons();
        return;
    }
    // An edited draft is kept across redraws, with slots emptied whose emote is no longer owned.
    // An unedited one takes over the stored wheel, so changes from the server show up.
    if (_emoteDraftDirty) {
        for (std::int32_t& slot : _emoteDraft) {
            if (slot > 0 && !EmoteClientState::Owns(slot)) slot = 0;
        }
    } else {
        std::copy(EmoteClientState::Wheel().begin(), EmoteClientState::Wheel().end(), _emoteDraft.begin());
    }

    const bool half = Guild::EmoteInput::HalfRing();
    const float radius = half ? _emoteHalfRadius : _emoteCrossRadius;
    // The half ring fills only one side of its centre, so the centre moves down by half the
    // radius. With radius 100 it lies at -50, and a slot straight above it lands at 50.
    const engine::Vector2 centre = half ? engine::Vector2{0, -radius / 2} : engine::Vector2{0, 0};
    for (int i = 0; i < WheelSlots; ++i) {
        engine::Object* made = engine::Instantiate(*_designSlotTemplate, wheelRoot);
        auto* tile = made ? made->GetComponent<ProfileDesignSlotView>() : nullptr;
        if (!tile) {
            if (made) engine::Destroy(made);
            continue;
        }
        made->SetName(engine::Format("EmoteWheelSlot_{0}", i));
        if (auto* rect = made->GetComponent<engine::ui::RectTransform>()) {
            rect->SetPivot({0.5f, 0.5f});
            // Pivot and anchors sit in the middle, so the position below is an offset from the
            // middle of the wheel root.
            rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            rect->SetSizeDelta(_emoteCellSize);
            const engine::Vector2 dir = Guild::EmoteWheelLayout::SlotDirection(i, half);
            rect->SetAnchoredPosition({centre.x + radius * dir.x, centre.y + radius * dir.y});
        }
        const std::int32_t id = _emoteDraft[static_cast<std::size_t>(i)];
        auto click = [this, i] { SelectWheelSlot(i); };
        if (id <= 0) {
            tile->Bind(0, Loc::L("profile.emotes_empty_slot"), nullptr, click);
        } else {
            tile->Bind(id, EmoteName(*catalogue, id), EmoteSprite(*catalogue, id), click);
        }
        tile->SetSelected(i == _selectedWheelSlot);
        // The animation plays only on the slot just touched.
        if (i == _emotePopSlot) tile->Pop(_emotePopMaterial);
    }
    // Cleared after one use, or each later redraw would play it again.
    _emotePopSlot = -1;

    const auto& angles = Guild::EmoteWheelLayout::SeparatorAngles(half);
    const float h = _emoteCellSize.x / 2.0f;
    // The distance from the centre at which a separator begins. The full ring uses the half
    // diagonal of a cell plus a margin of 6, which keeps the bars out of a cell lying at the
    // centre; the half ring starts closer in.
    const float d = half ? 0.6f * h : 1.4142135f * h + 6.0f;
    for (std::size_t j = 0; j < _emoteWheelSeparators.size(); ++j) {
        engine::ui::RectTransform* bar = _emoteWheelSeparators[j].Get();
        if (!bar) continue;
        // Bars beyond the number of angles for this layout are hidden, and an angle without a bar
        // is skipped.
        const bool on = j < angles.size();
        SetActiveIfChanged(&bar->GetObject(), on);
        if (!on) continue;
        const float a = angles[j];
        const float rad = a * 3.14159265358979f / 180.0f;
        // Each bar runs from d to the outer edge of the cells, radius + h, and is placed by its
        // middle. With radius 100, h 20 and the half ring, d is 12: the middle lies at 66 and the
        // length is 108, so it covers 12 to 120.
        const float mid = (radius + h + d) / 2.0f;
        bar->SetAnchoredPosition({centre.x + mid * std::cos(rad), centre.y + mid * std::sin(rad)});
        bar->SetSizeDelta({radius + h - d, bar->SizeDelta().y});
        bar->GetObject().SetLocalEulerAngles({0, 0, a});
    }

    // Pointers into the catalogue's own list, used only within this call, so the entries are
    // sorted without copying them or changing the catalogue.
    std::vector<const Guild::EmoteEntry*> sorted;
    for (const Guild::EmoteEntry& entry : catalogue->emotes) {
        if (EmoteClientState::Owns(entry.emoteId)) sorted.push_back(&entry);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Guild::EmoteEntry* a, const Guild::EmoteEntry* b) { return a->emoteId < b->emoteId; });
    for (const Guild::EmoteEntry* entry : sorted) {
        engine::Object* made = engine::Instantiate(*_designSlotTemplate, _emoteOwnedRoot.Get());
        auto* tile = made ? made->GetComponent<ProfileDesignSlotView>() : nullptr;
        if (!tile) {
            if (made) engine::Destroy(made);
            continue;
        }
        made->SetName(engine::Format("EmoteOwned_{0}", entry->emoteId));
        tile->Bind(entry->emoteId, EmoteName(*catalogue, entry->emoteId), EmoteSprite(*catalogue, entry->emoteId),
                   [this, id = entry->emoteId] { AssignEmote(id); });
        // Marks an emote that is on the wheel in some slot, not just in the selected one.
        tile->SetSelected(std::find(_emoteDraft.begin(), _emoteDraft.end(), entry->emoteId) != _emoteDraft.end());
    }
    UpdateEmoteButtons();
}

// The slot is checked here because it later serves as an index into the draft without a further
// check.
void ProfileMenuController::SelectWheelSlot(int slot) {
    if (slot < 0 || slot >= WheelSlots) return;
    _selectedWheelSlot = slot;
    _emotePopSlot = slot;
    RenderEmotes();
}

// Puts an emote into the selected slot and moves the selection on, so a wheel can be filled by
// clicking one emote after another. An emote already on the wheel trades places with the selected
// slot instead of appearing twice: with 7, 3, 0, 5, 0 and the second slot selected, choosing 5
// gives 7, 5, 0, 3, 0.
void ProfileMenuController::AssignEmote(std::int32_t emoteId) {
    const auto selected = static_cast<std::size_t>(_selectedWheelSlot);
    const auto at = std::find(_emoteDraft.begin(), _emoteDraft.end(), emoteId);
    // Must come before the next line, which overwrites the emote that moves to the other slot.
    if (at != _emoteDraft.end()) *at = _emoteDraft[selected];
    _emoteDraft[selected] = emoteId;
    _emoteDraftDirty = true;
    _emotePopSlot = _selectedWheelSlot;
    // Wraps from the last slot to the first. The pop slot was taken before this step, so the
    // animation plays on the filled slot and not on the next one.
    _selectedWheelSlot = (_selectedWheelSlot + 1) % WheelSlots;
    RenderEmotes();
}

// The selection stays where it is, so the emptied slot can be filled next. An empty slot returns
// early and does not mark the draft as edited.
void ProfileMenuController::OnEmoteClearSlot() {
    std::int32_t& slot = _emoteDraft[static_cast<std::size_t>(_selectedWheelSlot)];
    if (slot == 0) return;
    slot = 0;
    _emoteDraftDirty = true;
    RenderEmotes();
}

// The draft keeps its edited mark until OnEmoteWheelSaved, so a redraw while waiting does not
// replace it with the stored wheel.
void ProfileMenuController::OnEmoteSave() {
    if (_isSelf && EmoteDraftDiffers()) EmoteClientState::SendWheel(_emoteDraft);
    UpdateEmoteButtons();
}

// Redraws only while the own Emotes tab is on screen; otherwise the draft is left as it is.
void ProfileMenuController::OnEmotesChanged() {
    if (IsVisible() && _isSelf && _active == Tab::Emotes) RenderEmotes();
}

// Takes the stored wheel as the new draft for either answer, so a refused save drops the edits.
// The flag and the draft are reset even while the tab is hidden; only the redraw depends on it
// being shown.
void ProfileMenuController::OnEmoteWheelSaved(bool accepted) {
    std::copy(EmoteClientState::Wheel().begin(), EmoteClientState::Wheel().end(), _emoteDraft.begin());
    _emoteDraftDirty = false;
    if (IsVisible() && _isSelf && _active == Tab::Emotes) RenderEmotes();
    if (!accepted) ResultDialog::Show(Loc::L("profile.emotes_save_rejected"));
}

}  // namespace QELT::UI
