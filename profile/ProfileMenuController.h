#pragma once
// The profile window of the gameplay scene: the own player's or another
// player's profile (the subject) in ten tabs. On the own profile it also
// equips designs, edits the emote wheel and shows the timed shop items.
//
// One window per gameplay scene, made hidden on the Modal layer; Init makes it
// the active one. A remote profile is asked for once on opening, again every
// 5 s while that player is online, and counts as failed when it has not come
// 10 s after opening (unscaled time). Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "protocol/ProgressionEncodings.h"
#include "ui/ExclusiveWindows.h"
#include "ui/ViewRefreshTicker.h"
#include "ui/WindowNavigator.h"

namespace engine {
class Template;
}

namespace QELT::World {
class NetworkEntityManager;
class NetworkShipController;
class ProjectileDesignDatabase;
class ShipDesignDatabase;
class SpeedBoostSystem;
class SpeedDesignDatabase;
class TeleportDesignDatabase;
}  // namespace QELT::World

namespace QELT::UI {

class ProfileDesignSlotView;
class ProfileItemRowView;
class RectButtonView;
class UiEmptyStateView;
class UiHeaderView;
class UiHeroCardView;
class UiKeyValueRowView;
class WindowFrameView;

class ProfileMenuController : public engine::Component, public IExclusiveWindow, public INavWindow {
public:
    enum class Tab : std::int32_t {
        Info = 0,
        Stats = 1,
        Design = 2,
        Items = 3,
        Speed = 4,
        Projectile = 5,
        Teleport = 6,
        Emotes = 7,
        Rank = 8,
        Bandera = 9,
    };
    static constexpr int TabCount = 10;
    static constexpr float RemoteTimeoutSec = 10.0f;
    static constexpr std::string_view OnlineHex = "70CF7A";
    static constexpr std::string_view NavId = "profile";
    static constexpr int WheelSlots = 5;

    // What every tab renders: the own player from the local stores, another
    // player from the profile the server sent (empty but for the id until then).
    struct Subject {
        std::int32_t PlayerId = 0;
        std::string Name;
        std::int32_t Level = 0;
        std::int32_t LevelPoints = 0;
        std::int32_t BattlePoints = 0;
        std::uint8_t FactionId = 0;
        bool InGuild = false;
        std::string GuildTag;
        std::int32_t GuildId = 0;
        std::int32_t MaxHP = 0;
        std::int32_t Damage = 0;
        float Speed = 0.0f;
        float AttackRange = 0.0f;
        float ReloadTime = 0.0f;
        float CritChance = 0.0f;
        float CritMultiplier = 0.0f;
        std::vector<Network::Packets::StatBreakdownEntry> Breakdown;
        std::int32_t CurrentDesignId = 0;
        std::vector<std::int32_t> OwnedDesigns;
        std::int32_t CurrentSpeedDesignId = 0;
        std::vector<std::int32_t> OwnedSpeedDesigns;
        std::int32_t CurrentProjectileDesignId = 0;
        std::vector<std::int32_t> OwnedProjectileDesigns;
        std::int32_t CurrentTeleportDesignId = 0;
        std::vector<std::int32_t> OwnedTeleportDesigns;
        std::int64_t RegisteredAtUnixMs = 0;
        bool IsOnline = false;
        std::int64_t LastActiveUnixMs = 0;
        std::uint8_t Bandera = 0;
        std::uint8_t RankTier = 0;
    };

    // The four kinds of design, in the order of their tabs' table.
    enum class DesignKind : int { Ship = 0, Speed = 1, Projectile = 2, Teleport = 3 };
    // The template parts and the state of one design tab.
    struct DesignTab {
        engine::Ref<engine::Object> slotsRoot;
        engine::Ref<RectButtonView> selectButton;
        engine::Ref<UiEmptyStateView> empty;
        engine::Ref<UiHeaderView> pageHeader;
        std::int32_t selected = -1;  // the pending selection; -1 or 0: none
        std::vector<engine::Ref<ProfileDesignSlotView>> slots;
    };

    std::string_view TypeName() const override { return "ProfileMenuController"; }

    // --- template parts (each may be missing) ---
    engine::Ref<engine::Object> _root;
    engine::Ref<WindowFrameView> _frame;
    engine::Ref<engine::ui::Button> _backdropButton;
    engine::Ref<engine::ui::Button> _closeButton;
    engine::Ref<engine::ui::Text> _titleText;
    std::array<engine::Ref<RectButtonView>, TabCount> _tabs;      // by Tab value
    std::array<engine::Ref<engine::Object>, TabCount> _contents;  // by Tab value
    engine::Ref<UiHeaderView> _playerGroupHeader;
    engine::Ref<UiHeaderView> _looksGroupHeader;
    // Info
    engine::Ref<UiHeroCardView> _infoHero;
    engine::Ref<UiEmptyStateView> _infoError;
    engine::Ref<UiHeaderView> _infoPageHeader;
    engine::Ref<UiHeaderView> _detailsHeader;
    engine::Ref<UiKeyValueRowView> _rowFaction, _rowGuild, _rowRegistered, _rowBandera, _rowRank;
    engine::Ref<engine::ui::Image> _rowFactionGem, _rowRankIcon;
    engine::Ref<engine::ui::Button> _rowGuildButton;
    engine::ui::SpriteRef _gemSapphire, _gemEmerald, _gemRuby;
    // Stats
    engine::Ref<UiHeaderView> _statsPageHeader;
    engine::Ref<UiKeyValueRowView> _rowHp, _rowDamage, _rowDamagePve, _rowSpeed, _rowRange, _rowCrit, _rowCritPve,
        _rowReload;
    // Design, Speed, Projectile, Teleport, and the tile they and the emote lists share
    std::array<DesignTab, 4> _designTabs;
    std::shared_ptr<const engine::Template> _designSlotTemplate;
    // Items
    engine::Ref<engine::Object> _itemsListRoot;
    std::shared_ptr<const engine::Template> _itemRowTemplate;
    engine::Ref<UiHeaderView> _itemsPageHeader;
    // Emotes
    engine::Ref<engine::ui::RectTransform> _emoteWheelRoot;
    std::vector<engine::Ref<engine::ui::RectTransform>> _emoteWheelSeparators;
    engine::Vector2 _emoteCellSize{86, 86};
    float _emoteCrossRadius = 96.0f;
    float _emoteHalfRadius = 124.0f;
    std::shared_ptr<engine::Material> _emotePopMaterial;
    engine::Ref<UiHeaderView> _emotesPageHeader;
    engine::Ref<UiHeaderView> _emoteOwnedHeader;
    engine::Ref<engine::Object> _emoteOwnedRoot;
    engine::Ref<RectButtonView> _emoteSaveButton;
    engine::Ref<RectButtonView> _emoteClearButton;
    engine::Ref<UiEmptyStateView> _emoteEmpty;

    // --- what other parts call ---
    static ProfileMenuController* Active();
    // Opens that player's profile (the own id, 0 or less: the own profile); nothing without a window.
    static void InspectPlayer(std::int32_t playerId);
    void ShowRemote(std::int32_t playerId);
    void ShowLocal(Tab tab = Tab::Info);
    void ShowLocalItems() { ShowLocal(Tab::Items); }
    void Close();
    bool IsOpen() const;
    void Init(std::shared_ptr<const World::ShipDesignDatabase> ships,
              std::shared_ptr<const World::SpeedDesignDatabase> speeds,
              std::shared_ptr<const World::ProjectileDesignDatabase> projectiles,
              std::shared_ptr<const World::TeleportDesignDatabase> teleports);
    std::string WindowId() const override { return std::string(NavId); }
    void ShowTab(int tab) override;
    void CloseExclusive() override { SetVisible(false); }
    void ResetProjectileSelection() { Kind(DesignKind::Projectile).selected = -1; }
    void ResetTeleportSelection() { Kind(DesignKind::Teleport).selected = -1; }

    // --- what the tabs use ---
    Subject Current() const;
    std::int32_t LocalPlayerId() const;
    World::NetworkShipController* LocalPlayer() const;
    void RenderActive();
    void SelectTab(Tab tab);
    void SetVisible(bool visible);
    bool IsVisible() const { return IsOpen(); }
    bool IsSelf() const { return _isSelf; }
    bool Loaded() const { return _loaded; }
    bool Failed() const { return _failed; }
    std::int32_t RemoteId() const { return _remoteId; }
    Tab ActiveTab() const { return _active; }

    // Info and Stats
    void RenderInfo();
    void RenderStats();
    void OnGuildClicked();
    static std::string FormatDate(std::int64_t unixMs);
    static std::string FormatDateTime(std::int64_t unixMs);
    float TimedUntil() const { return _timedUntil; }

    // Design, Speed, Projectile, Teleport
    void RenderDesign() { RenderDesignTab(DesignKind::Ship); }
    void RenderSpeed() { RenderDesignTab(DesignKind::Speed); }
    void RenderProjectile() { RenderDesignTab(DesignKind::Projectile); }
    void RenderTeleport() { RenderDesignTab(DesignKind::Teleport); }
    void SelectDesign(DesignKind kind, std::int32_t designId);
    void OnDesignConfirm(DesignKind kind);
    void UpdateSelectButton(DesignKind kind);
    DesignTab& Kind(DesignKind kind) { return _designTabs[static_cast<std::size_t>(kind)]; }

    // Items and Emotes
    void RenderItems();
    void RenderEmotes();
    static std::string FormatRemaining(std::int64_t durationMs);
    static std::string FormatEntitlementRemaining(std::uint8_t itemId);
    static bool IsEntitlementActive(std::uint8_t itemId);
    void RefreshItemsRemaining();
    bool ItemsTickerRunning() const { return _itemsTickAt.has_value(); }
    void SelectWheelSlot(int slot);
    void AssignEmote(std::int32_t emoteId);
    void OnEmoteClearSlot();
    void OnEmoteSave();
    void UpdateEmoteButtons();
    bool EmoteDraftDiffers() const;
    void ResetEmoteDraft();
    const std::array<std::int32_t, WheelSlots>& EmoteDraft() const { return _emoteDraft; }
    int SelectedWheelSlot() const { return _selectedWheelSlot; }

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Wire();
    void HideByUser();
    void ApplyLocalization();
    void UpdateTitle();
    void RenderDesignTab(DesignKind kind);
    void ClearDesignSlots(DesignKind kind);
    void UpdateItemsMeta();
    void StopItemsTicker() { _itemsTickAt.reset(); }
    void ClearItemRows();
    void OnPlayerDataUpdated();
    void OnRemoteProfile(std::int32_t playerId);
    void OnLocaleChanged();
    void OnSelfStatusChanged();
    void OnEmotesChanged();
    void OnEmoteWheelSaved(bool accepted);
    void OnOwnRankChanged();
    Subject LocalSubject() const;
    World::NetworkEntityManager* EntityManager() const;
    World::SpeedBoostSystem* LocalBoost();
    bool LocalBoostActive();

    bool _isSelf = true;
    bool _loaded = true;
    bool _failed = false;
    std::int32_t _remoteId = 0;
    float _remoteDeadline = 0.0f;
    ViewRefreshTicker _refresh;
    Tab _active = Tab::Info;
    bool _wired = false;
    mutable engine::Ref<World::NetworkEntityManager> _entityManager;
    std::shared_ptr<const World::ShipDesignDatabase> _db;
    std::shared_ptr<const World::SpeedDesignDatabase> _speedDesignDb;
    std::shared_ptr<const World::ProjectileDesignDatabase> _projectileDesignDb;
    std::shared_ptr<const World::TeleportDesignDatabase> _teleportDesignDb;

    float _timedUntil = std::numeric_limits<float>::infinity();
    bool _timedBoost = false;
    engine::Ref<World::SpeedBoostSystem> _boost;
    engine::Ref<World::NetworkShipController> _boostOwner;

    std::vector<engine::Ref<ProfileItemRowView>> _itemRows;
    std::vector<std::pair<engine::Ref<ProfileItemRowView>, std::uint8_t>> _itemEntries;
    std::optional<float> _itemsTickAt;  // real time of the next countdown step; none: stopped

    std::array<std::int32_t, WheelSlots> _emoteDraft{};
    bool _emoteDraftDirty = false;
    int _selectedWheelSlot = 0;
    int _emotePopSlot = -1;
    bool _savePendingShown = false;  // the store's pending save as the buttons last showed it

    // Drops the store subscriptions taken while enabled.
    std::vector<std::function<void()>> _unsubscribe;
};

}  // namespace QELT::UI
