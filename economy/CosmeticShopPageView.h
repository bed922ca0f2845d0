#pragma once
// The shop's one cosmetics page, serving the tabs of the five slots: the
// slot's bundles first, then the single items on sale (ships by tier, then by
// price), one CosmeticShopRowView each. Prices, bundles and sale rules come from
// CosmeticShopCatalog, ownership from the player cache and the emote store,
// names and pictures from the design databases and the emote catalogue. A
// purchase is confirmed and sent through CosmeticShopClientState; its answer
// is turned into a message by ResultMessage and shown by the shop window.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "state/CosmeticShopCatalog.h"

namespace QELT::World {
class ProjectileDesignDatabase;
class ShipDesignDatabase;
class SpeedDesignDatabase;
class TeleportDesignDatabase;
}  // namespace QELT::World

namespace QELT::UI {
class UiHeaderView;
}

namespace QELT::UI::Shop {

class CosmeticShopRowView;

class CosmeticShopPageView : public engine::Component {
public:
    using CosmeticSlot = Network::CosmeticSlot;
    // A bundle offer (id 0) or a single item (no bundle).
    using Offer = std::pair<const Network::CosmeticBundleDef*, std::int32_t>;

    std::string_view TypeName() const override { return "CosmeticShopPageView"; }

    engine::Ref<UiHeaderView> _header;
    engine::Ref<engine::ui::Text> _noteText;
    engine::Ref<engine::Object> _rowsRoot;
    std::shared_ptr<const engine::Template> _rowPrefab;
    std::shared_ptr<const World::ShipDesignDatabase> _shipDb;
    std::shared_ptr<const World::SpeedDesignDatabase> _speedDb;
    std::shared_ptr<const World::ProjectileDesignDatabase> _projectileDb;
    std::shared_ptr<const World::TeleportDesignDatabase> _teleportDb;

    void ShowSlot(CosmeticSlot slot);
    CosmeticSlot Slot() const { return _slot; }
    void BuildRows();
    void Render();

    const std::vector<Offer>& Items() const { return _items; }
    const std::vector<engine::Ref<CosmeticShopRowView>>& Rows() const { return _rows; }

    // The ids of a slot on sale, in the order the page lists them before sorting.
    std::vector<std::int32_t> SingleIds(CosmeticSlot slot) const;
    static bool Owns(CosmeticSlot slot, std::int32_t id);
    std::string NameOf(CosmeticSlot slot, std::int32_t id) const;
    engine::ui::SpriteRef SpriteOf(CosmeticSlot slot, std::int32_t id) const;
    static float ZoomOf(CosmeticSlot slot);
    static std::int32_t TierOf(CosmeticSlot slot, std::int32_t id);
    std::string KindOf(CosmeticSlot slot, std::int32_t id) const;
    std::string BundleName(const Network::CosmeticBundleDef& bundle) const;
    static std::string TierKey(Network::ShipTier tier);
    // The name key of a bundle's theme.
    static std::string BundleThemeKey(std::string_view theme);
    static std::string TabKey(CosmeticSlot slot);
    static std::string Note(CosmeticSlot slot);
    static std::string ResultMessage(const Network::Packets::CosmeticBuyResponse& response);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    static void Confirm(const std::string& name, std::int64_t price, CosmeticSlot slot,
                        Network::Packets::CosmeticBuyKind kind, std::int32_t id);
    void Unsubscribe();

    std::vector<Offer> _items;
    std::vector<engine::Ref<CosmeticShopRowView>> _rows;
    CosmeticSlot _slot = CosmeticSlot::Emote;
    bool _built = false;
    bool _drawnBusy = false;
    bool _subscribed = false;
    engine::EventToken _emoteToken{}, _playerToken{}, _localeToken{};
};

}  // namespace QELT::UI::Shop
