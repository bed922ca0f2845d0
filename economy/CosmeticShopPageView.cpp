/*
 * Turns the selected slot into two parallel lists, _items with the offers and _rows with their
 * views, and redraws them whenever something they show changes. OnEnable and ShowSlot first run
 * BuildRows, which creates the rows, then Render, which fills them by index. While the page is
 * enabled, events from the emote store, the player cache and the locale lead back to Render, and
 * Update polls for a purchase starting or ending. A click on a row runs the callback Render gave
 * it, which goes through Confirm to SendBuy.
 */
#include "economy/CosmeticShopPageView.h"

#include <algorithm>

#include "economy/CosmeticShopRowView.h"
#include "economy/RuneRarityStyle.h"
#include "engine/Format.h"
#include "engine/Localisation.h"
#include "engine/SceneGraph.h"
#include "guild/EmoteDatabase.h"
#include "state/CosmeticShopClientState.h"
#include "state/EmoteClientState.h"
#include "state/LocalPlayerCache.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/UiHeaderView.h"
#include "world/ProjectileDesignDatabase.h"
#include "world/ShipDesignDatabase.h"
#include "world/SpeedDesignDatabase.h"
#include "world/TeleportDesignDatabase.h"

namespace QELT::UI::Shop {
namespace {

using Network::CosmeticShopCatalog;
using Network::CosmeticSlot;
using Network::Packets::CosmeticBuyKind;

// Passes a missing picture on as a null sprite, which the row answers by switching its image off
// while the picture's place stays visible.
engine::ui::SpriteRef UiSprite(const std::shared_ptr<engine::Sprite>& picture) {
    return picture ? engine::ui::MakeSprite(*picture) : nullptr;
}

std::string JoinNames(const CosmeticShopPageView& page, const Network::CosmeticBundleDef& bundle,
                      std::string_view separator) {
    std::string joined;
    for (std::size_t i = 0; i < bundle.Ids.size(); ++i) {
        if (i) joined += separator;
        joined += page.NameOf(bundle.Slot, bundle.Ids[i]);
    }
    return joined;
}

}  // namespace

// --- life -------------------------------------------------------------------------------------

void CosmeticShopPageView::OnEnable() {
    // Drops earlier subscriptions first, so enabling twice cannot overwrite live tokens and leave
    // handlers that nobody can remove.
    Unsubscribe();
    _emoteToken = Network::EmoteClientState::Changed.Subscribe([this] { Render(); });
    _playerToken = State::LocalPlayerCache::OnUpdated.Subscribe([this] { Render(); });
    _localeToken = engine::Localisation::Instance().OnLocaleChanged.Subscribe([this](const std::string&) { Render(); });
    _subscribed = true;
    // Rows have to exist before Render, which only fills existing ones. This call also builds the
    // list when ShowSlot picked another slot while the page was inactive.
    BuildRows();
    Render();
}

void CosmeticShopPageView::OnDisable() {
    Unsubscribe();
}

// The handlers capture this, so they must not outlive the page. The flag makes a repeated call
// harmless and keeps tokens that were never handed out from being passed to the events.
void CosmeticShopPageView::Unsubscribe() {
    if (!_subscribed) return;
    Network::EmoteClientState::Changed.Unsubscribe(_emoteToken);
    State::LocalPlayerCache::OnUpdated.Unsubscribe(_playerToken);
    engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
    _subscribed = false;
}

void CosmeticShopPageView::Update() {
    // The in-flight state is polled here because no event for it is subscribed. Render stores the
    // value it drew in _drawnBusy, so each change costs one redraw rather than one per frame.
    if (Network::CosmeticShopClientState::InFlight() != _drawnBusy) Render();
}

void CosmeticShopPageView::ShowSlot(CosmeticSlot slot) {
    // Only a real change of slot marks the rows as stale. Showing the same slot again keeps the
    // existing row objects and just redraws them.
    if (slot != _slot) _built = false;
    _slot = slot;
    if (IsActiveAndEnabled()) {
        BuildRows();
        Render();
    }
}

// --- rows -------------------------------------------------------------------------------------

void CosmeticShopPageView::BuildRows() {
    engine::Object* parent = _rowsRoot.Get();
    // _built is set only once both the parent and the prefab are present, so a call that comes too
    // early does nothing and a later one can still build.
    if (_built || !parent || !_rowPrefab) return;
    _built = true;
    for (const engine::Ref<CosmeticShopRowView>& row : _rows)
        if (row.Get()) engine::Destroy(&row->GetObject());
    _rows.clear();
    _items.clear();
    // _items keeps the address of each bundle, not a copy, so the catalogue's storage has to stay
    // in place for as long as the list is used.
    for (const Network::CosmeticBundleDef& bundle : CosmeticShopCatalog::Bundles())
        if (bundle.Slot == _slot) _items.emplace_back(&bundle, 0);
    std::vector<std::int32_t> singles = SingleIds(_slot);
    // Higher tier first, then higher unit price. Outside the ship slot TierOf gives -1 for
    // everything, so price alone decides there. The sort is stable, so items equal in both keep
    // the order SingleIds gave them.
    std::stable_sort(singles.begin(), singles.end(), [this](std::int32_t a, std::int32_t b) {
        const std::int32_t ta = TierOf(_slot, a), tb = TierOf(_slot, b);
        if (ta != tb) return ta > tb;
        return CosmeticShopCatalog::UnitPrice(_slot, a) > CosmeticShopCatalog::UnitPrice(_slot, b);
    });
    for (std::int32_t id : singles) _items.emplace_back(nullptr, id);
    for (const Offer& offer : _items) {
        engine::Object* o = engine::Instantiate(*_rowPrefab, parent);
        if (!o) {
            // An empty reference holds the place of a row that could not be made. Without it the
            // later rows would be paired with the wrong offers, since Render matches _rows[i] to
            // _items[i].
            _rows.emplace_back();
            continue;
        }
        o->SetName(offer.first ? "Bundle_" + std::string(offer.first->Key)
                               : engine::Format("{0}_{1}", Network::Packets::EnumName(_slot), offer.second));
        auto* row = o->GetComponent<CosmeticShopRowView>();
        _rows.emplace_back(row);
    }
}

std::vector<std::int32_t> CosmeticShopPageView::SingleIds(CosmeticSlot slot) const {
    std::vector<std::int32_t> ids;
    // Shared by the databases that have a designs list. Id 0 and items not for sale are left out,
    // then duplicates go: ids 5, 0, 2, 5 become 2, 5 if both are on sale. The sort must come
    // first, because std::unique removes only neighbouring duplicates.
    const auto forSale = [&](const auto* db) {
        if (!db) return;
        for (const auto& entry : db->designs)
            if (entry.designId != 0 && !CosmeticShopCatalog::IsNotForSale(slot, entry.designId))
                ids.push_back(entry.designId);
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    };
    switch (slot) {
    case CosmeticSlot::Ship: {
        // Ships come straight from the catalogue, so they are listed even when no ship database is
        // assigned; NameOf then falls back to the number.
        const auto offered = CosmeticShopCatalog::ShipIds();
        ids.assign(offered.begin(), offered.end());
        break;
    }
    case CosmeticSlot::Speed: forSale(_speedDb.get()); break;
    case CosmeticSlot::Projectile: forSale(_projectileDb.get()); break;
    case CosmeticSlot::Teleport: forSale(_teleportDb.get()); break;
    case CosmeticSlot::Emote:
        // Emotes keep the order of the emote catalogue and are filtered by IsPermanent, so those
        // every player has are not offered.
        if (const Guild::EmoteDatabase* emotes = Guild::EmoteDatabase::Instance())
            for (const Guild::EmoteEntry& entry : emotes->emotes)
                if (entry.emoteId != 0 && !CosmeticShopCatalog::IsPermanent(slot, entry.emoteId))
                    ids.push_back(entry.emoteId);
        break;
    }
    return ids;
}

// --- drawing ----------------------------------------------------------------------------------

void CosmeticShopPageView::Render() {
    if (UiHeaderView* header = _header.Get()) header->SetTitle(Loc::L(TabKey(_slot)));
    if (_noteText.Get()) _noteText->SetText(Note(_slot));
    const std::int64_t shards = State::LocalPlayerCache::Shards();
    const bool busy = Network::CosmeticShopClientState::InFlight();
    // Remembered before any row is drawn, so that Update compares against the state the buttons
    // now show.
    _drawnBusy = busy;
    const std::string buyLabel = Loc::L("shop.buy");
    const std::string ownedLabel = Loc::L("shop.cosmetic_owned");
    const CosmeticSlot slot = _slot;
    for (std::size_t i = 0; i < _rows.size() && i < _items.size(); ++i) {
        CosmeticShopRowView* row = _rows[i].Get();
        if (!row) continue;
        const auto& [bundle, id] = _items[i];
        std::vector<CosmeticShopRowView::Item> pictures;
        std::string name, sub;
        std::int64_t price = 0;
        bool owned = false;
        std::function<void()> buy;
        if (bundle) {
            const auto owns = [s = bundle->Slot](std::int32_t item) { return Owns(s, item); };
            // Priced with the player's ownership taken into account, through the same callback
            // that MissingCount gets, so the price and the progress text rest on the same data.
            price = CosmeticShopCatalog::PriceFor(*bundle, owns);
            const auto total = static_cast<std::int32_t>(bundle->Ids.size());
            const std::int32_t missing = CosmeticShopCatalog::MissingCount(*bundle, owns);
            sub = bundle->Slot == CosmeticSlot::Emote ? JoinNames(*this, *bundle, ", ")
                                                      : Loc::L("shop.cosmetic_bundle_sub", total);
            // Progress is added only for a partly owned bundle that still costs something. With 5
            // items of which 2 are missing, the line starts with the text for 3 of 5; with none
            // owned it stays as it was.
            if (total - missing >= 1 && price >= 1)
                sub = Loc::L("shop.emote_bundle_have", total - missing, total) + " \u00B7 " + sub;
            name = BundleName(*bundle);
            for (std::int32_t item : bundle->Ids)
                pictures.push_back(
                    {SpriteOf(bundle->Slot, item), NameOf(bundle->Slot, item), Owns(bundle->Slot, item), ZoomOf(slot)});
            // A bundle with nothing left to pay counts as owned, so the row hides its price and
            // disables the button.
            owned = price <= 0;
            // Everything is captured by value, because the row keeps this callback after Render
            // has returned and its locals are gone.
            buy = [name, price, s = bundle->Slot, bundleId = bundle->Id] {
                Confirm(name, price, s, CosmeticBuyKind::Bundle, bundleId);
            };
        } else {
            price = CosmeticShopCatalog::UnitPrice(slot, id);
            name = NameOf(slot, id);
            owned = Owns(slot, id);
            pictures.push_back({SpriteOf(slot, id), name, owned, ZoomOf(slot)});
            sub = KindOf(slot, id);
            buy = [name, price, slot, item = id] { Confirm(name, price, slot, CosmeticBuyKind::Single, item); };
        }
        // A balance equal to the price is enough: 500 shards afford a price of 500, 499 do not.
        row->Bind(pictures, name, sub, price, owned, shards >= price, busy, buyLabel, ownedLabel, std::move(buy));
    }
}

// --- names, pictures and texts ----------------------------------------------------------------

bool CosmeticShopPageView::Owns(CosmeticSlot slot, std::int32_t id) {
    // Permanent items count as owned before any store is asked, so they need no entry in the
    // player's sets.
    if (CosmeticShopCatalog::IsPermanent(slot, id)) return true;
    switch (slot) {
    case CosmeticSlot::Ship: return State::LocalPlayerCache::OwnedDesigns().contains(id);
    case CosmeticSlot::Speed: return State::LocalPlayerCache::OwnedSpeedDesigns().contains(id);
    case CosmeticSlot::Projectile: return State::LocalPlayerCache::OwnedProjectileDesigns().contains(id);
    case CosmeticSlot::Teleport: return State::LocalPlayerCache::OwnedTeleportDesigns().contains(id);
    case CosmeticSlot::Emote: return Network::EmoteClientState::Owns(id);
    }
    return false;
}

std::string CosmeticShopPageView::NameOf(CosmeticSlot slot, std::int32_t id) const {
    switch (slot) {
    case CosmeticSlot::Ship:
        if (_shipDb) return _shipDb->GetDisplayName(id);
        break;
    case CosmeticSlot::Speed:
        if (_speedDb) return _speedDb->GetDisplayName(id);
        break;
    case CosmeticSlot::Projectile:
        if (_projectileDb) return _projectileDb->GetDisplayName(id);
        break;
    case CosmeticSlot::Teleport:
        if (_teleportDb) return _teleportDb->GetDisplayName(id);
        break;
    case CosmeticSlot::Emote:
        if (const Guild::EmoteDatabase* emotes = Guild::EmoteDatabase::Instance()) {
            const std::string* key = emotes->NameKeyOf(id);
            if (key && !key->empty()) return Loc::L(*key);
        }
        break;
    }
    // Reached when the slot's database is missing or an emote has no name key; id 7 is then shown
    // as #7, so an offer never has a blank name for those reasons.
    return engine::Format("#{0}", id);
}

engine::ui::SpriteRef CosmeticShopPageView::SpriteOf(CosmeticSlot slot, std::int32_t id) const {
    switch (slot) {
    case CosmeticSlot::Ship: return _shipDb ? UiSprite(_shipDb->GetThumbnail(id)) : nullptr;
    case CosmeticSlot::Speed: {
        const auto* row = _speedDb ? _speedDb->Find(id) : nullptr;
        return row ? UiSprite(row->thumbnail) : nullptr;
    }
    case CosmeticSlot::Projectile: {
        const auto* row = _projectileDb ? _projectileDb->GetDesign(id) : nullptr;
        return row ? UiSprite(row->thumbnail) : nullptr;
    }
    case CosmeticSlot::Teleport: return _teleportDb ? UiSprite(_teleportDb->GetThumbnail(id)) : nullptr;
    case CosmeticSlot::Emote:
        if (const Guild::EmoteDatabase* emotes = Guild::EmoteDatabase::Instance()) {
            // Emotes store a picture path, unlike the designs, whose databases hand out loaded
            // thumbnails. An unknown id or an empty path gives no sprite.
            const std::string* path = emotes->SpriteOf(id);
            if (path && !path->empty()) return engine::ui::MakeSprite(*path, {64, 64});
        }
        return nullptr;
    }
    return nullptr;
}

float CosmeticShopPageView::ZoomOf(CosmeticSlot slot) {
    if (slot == CosmeticSlot::Ship) return 1.6f;
    if (slot == CosmeticSlot::Emote) return 1.0f;
    return 1.2f;
}

std::int32_t CosmeticShopPageView::TierOf(CosmeticSlot slot, std::int32_t id) {
    Network::ShipTier tier = Network::ShipTier::Common;
    if (slot == CosmeticSlot::Ship && CosmeticShopCatalog::TryGetShipTier(id, tier)) return static_cast<std::int32_t>(tier);
    // -1 means no tier. It sorts below every real tier and sends KindOf on to its other texts.
    return -1;
}

std::string CosmeticShopPageView::KindOf(CosmeticSlot slot, std::int32_t id) const {
    const std::int32_t tier = TierOf(slot, id);
    // The tier number doubles as a rarity index for the colour, so it must lie in 0 to 3; tier 3
    // is drawn in #FFC53D. Anything else falls through to the emote pack or the tab name.
    if (tier >= 0 && Economy::RuneRarityStyle::IsValid(tier)) {
        return "<b><color=" + std::string(Economy::RuneRarityStyle::ColorHex(tier)) + ">" +
               Loc::L(TierKey(static_cast<Network::ShipTier>(tier))) + "</color></b>";
    }
    if (slot == CosmeticSlot::Emote) {
        const Guild::EmoteDatabase* emotes = Guild::EmoteDatabase::Instance();
        if (!emotes) return {};
        // The pack number is the emote id without its last two digits: 305 / 100 gives pack 3.
        // Emote ids must keep to this scheme for the pack name to be found.
        const std::string* key = emotes->PackNameKeyOf(id / 100);
        return key && !key->empty() ? Loc::L(*key) : std::string();
    }
    return Loc::L(TabKey(slot));
}

std::string CosmeticShopPageView::BundleName(const Network::CosmeticBundleDef& bundle) const {
    const Guild::EmoteDatabase* emotes =
        bundle.Slot == CosmeticSlot::Emote ? Guild::EmoteDatabase::Instance() : nullptr;
    // Without an emote catalogue, or for other slots, the name is the item names joined by plus
    // signs. The check for empty Ids also protects the front() call below.
    if (!emotes || bundle.Ids.empty()) return JoinNames(*this, bundle, " + ");
    const std::string theme = Loc::L(BundleThemeKey(bundle.Theme));
    // A pack the catalogue does not name leaves the theme alone.
    const std::string* pack = emotes->PackNameKeyOf(bundle.Ids.front() / 100);
    // The pack is taken from the first emote only, so a bundle that mixed packs would carry the
    // name of the first one.
    return pack && !pack->empty() ? Loc::L(*pack) + " \u2014 " + theme : theme;
}

std::string CosmeticShopPageView::BundleThemeKey(std::string_view theme) {
    constexpr std::string_view Prefix = "shop.emote_bundle.";
    return std::string(Prefix) + std::string(theme);
}

std::string CosmeticShopPageView::TierKey(Network::ShipTier tier) {
    switch (tier) {
    case Network::ShipTier::Common: return "shop.tier.common";
    case Network::ShipTier::Rare: return "shop.tier.rare";
    case Network::ShipTier::Epic: return "shop.tier.epic";
    case Network::ShipTier::Legendary: return "shop.tier.legendary";
    }
    return "shop.tier.common";
}

std::string CosmeticShopPageView::TabKey(CosmeticSlot slot) {
    switch (slot) {
    case CosmeticSlot::Ship: return "profile.tab_design";
    case CosmeticSlot::Speed: return "profile.tab_speed";
    case CosmeticSlot::Projectile: return "profile.tab_projectile";
    case CosmeticSlot::Teleport: return "profile.tab_teleport";
    default: return "shop.tab_emotes";
    }
}

std::string CosmeticShopPageView::Note(CosmeticSlot slot) {
    if (slot == CosmeticSlot::Ship) {
        std::int64_t low = 0, high = 0;
        bool any = false;
        for (const Network::ShipOffer& offer : CosmeticShopCatalog::ShipOffers()) {
            const std::int64_t price = CosmeticShopCatalog::TierPrice(static_cast<std::int32_t>(offer.Tier));
            // The first offer sets both ends of the range, since starting the minimum from 0 would
            // keep it at 0. Prices 300, 100, 200 end as 100 to 300; with no offers both stay 0.
            low = any ? std::min(low, price) : price;
            high = any ? std::max(high, price) : price;
            any = true;
        }
        return Loc::L("shop.cosmetic_note_ship", low, high);
    }
    if (slot == CosmeticSlot::Emote) {
        std::int64_t bundlePrice = 0;
        for (const Network::CosmeticBundleDef& bundle : CosmeticShopCatalog::Bundles()) {
            if (bundle.Slot != slot) continue;
            // The note quotes the first emote bundle's list price, without any reduction for owned
            // items; 0 if there is no such bundle.
            bundlePrice = bundle.Price;
            break;
        }
        return Loc::L("shop.emotes_note", CosmeticShopCatalog::UnitPrice(slot), bundlePrice);
    }
    return Loc::L("shop.cosmetic_note", CosmeticShopCatalog::UnitPrice(slot));
}

std::string CosmeticShopPageView::ResultMessage(const Network::Packets::CosmeticBuyResponse& response) {
    using Network::Packets::CosmeticBuyResult;
    // The answer carries a plain number, so a value this code does not know ends in the general
    // failure text.
    switch (static_cast<CosmeticBuyResult>(response.Result)) {
    case CosmeticBuyResult::Ok:
        return Loc::L(response.Slot == static_cast<std::uint8_t>(CosmeticSlot::Emote) ? "shop.emote_result_ok"
                                                                                       : "shop.cosmetic_result_ok");
    case CosmeticBuyResult::AlreadyOwned: return Loc::L("shop.cosmetic_result_owned");
    case CosmeticBuyResult::Insufficient: return Loc::L("shop.cosmetic_result_insufficient");
    default: return Loc::L("common.action_failed");
    }
}

// --- buying -----------------------------------------------------------------------------------

void CosmeticShopPageView::Confirm(const std::string& name, std::int64_t price, CosmeticSlot slot,
                                   CosmeticBuyKind kind, std::int32_t id) {
    // The dialog's action captures only values and no page, so it still works if the page is
    // disabled or its rows are rebuilt while the question is open. The price is only displayed
    // here; the request carries slot, kind and id.
    ConfirmDialog::Show(
        Loc::L("shop.cosmetic_confirm", name, price),
        [slot, kind, id] { Network::CosmeticShopClientState::SendBuy(slot, kind, id); }, Loc::L("shop.buy"),
        Loc::L("common.cancel"));
}

}  // namespace QELT::UI::Shop
