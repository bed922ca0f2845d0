#pragma once
// Map-edge travel. When the own ship comes within 5 units of an exit of the
// room it sails in, MapTransition either tells the player once why the exit is
// closed, or asks the server in advance whether the crossing is allowed (54,
// answered by 55). A granted crossing shows the banner with its jump button on
// the Overlay layer; the button or the MapJump key sends the crossing (53) and
// freezes the ship until the answer (56) teleports it or refuses, or for at
// most 2 s of real time. While the ship carries a combat tag the banner's bar
// shows how long the tag still runs.
//
// The pre-authorisation throttle (0.2 s) and its pending limit (0.5 s) run on
// scaled game time; the transition's time-out and the combat tag on real
// (unscaled) time. One per gameplay scene; main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/Graphic.h"
#include "maps/MapExits.h"
#include "protocol/CombatPackets.h"
#include "protocol/WorldPackets.h"

namespace engine::ui {
class Button;
class Text;
class RectTransform;
}  // namespace engine::ui

namespace QELT::Maps {

class MapTransitionBannerView : public engine::Component {
public:
    std::string_view TypeName() const override { return "MapTransitionBannerView"; }

    static constexpr engine::Color Gold{0.922f, 0.78f, 0.451f, 1.0f};
    static constexpr engine::Color Shallow{0.37f, 0.83f, 0.79f, 1.0f};
    static constexpr engine::Color Crimson{0.941f, 0.141f, 0.306f, 1.0f};

    // Template data.
    engine::Ref<engine::ui::Button> _button;
    engine::Ref<engine::ui::Image> _accent, _icon;
    engine::ui::SpriteRef _iconPort, _iconPve, _iconIsland;
    engine::Ref<engine::ui::Text> _code, _name;
    engine::Ref<engine::ui::Text> _jumpLabel;  // the button's caption
    engine::Ref<engine::Object> _arrow;
    engine::Ref<engine::Object> _cooldownBar;
    engine::Ref<engine::ui::RectTransform> _cooldownFill;

    engine::ui::Button* Button() const { return _button.Get(); }

    void Show(std::int32_t mapId, MapEdge edge);
    void Hide();
    bool IsShown() const;
    // Without a bar nothing; else the bar follows show, and its fill's right anchor becomes (fill, 1).
    void SetCooldown(bool show, float fill);

    std::int32_t MapId() const { return _mapId; }
    // The arrow's turn about the screen axis for an edge.
    static float ArrowAngle(MapEdge edge);

    void OnEnable() override;
    void OnDisable() override;

private:
    void Redraw();

    std::int32_t _mapId = -1;
    MapEdge _edge = MapEdge::North;
    engine::EventToken _localeToken = 0;
};

class MapTransition : public engine::Component {
public:
    static constexpr float EdgeEnterThreshold = 5.0f;
    static constexpr float EdgeLeaveThreshold = 6.0f;
    static constexpr float PreAuthThrottle = 0.2f;
    static constexpr float PreAuthPendingLimit = 0.5f;
    static constexpr float TransitionTimeoutSec = 2.0f;
    static constexpr std::int32_t CombatTagMs = 10000;
    static constexpr float CombatTagSec = 10.0f;
    static constexpr std::string_view BannerPath = "UI/MapTransitionBanner";

    std::string_view TypeName() const override { return "MapTransition"; }

    // Scene data.
    engine::Ref<engine::Object> playerTransform;
    std::shared_ptr<const engine::Template> bannerPrefab;

    static MapTransition* Instance();
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnPreAuthResponse(const Network::Packets::EdgePreAuthResponse& response);
    void OnTransitionResponse(const Network::Packets::EdgeTransitionResponse& response);
    // Ignored for 0 or less; otherwise the tag runs until the later of its end
    // and now + remaining / 1000 s, confirmed by the server.
    void SeedCombatTag(std::int32_t remainingMs);
    void ClearCombatTag();
    float CombatTagLeftSec();
    // Forgets the grant, the pending request, the active exit and the notice
    // memory; the banner is left as it is.
    void ClearPreAuthState();
    // The jump: the banner's button or the MapJump key.
    void OnTransitionButtonClicked();

    // Whole seconds of a retry time, at least 1, computed in 64 bits.
    static std::int64_t RetrySeconds(std::int32_t retryAfterMs);
    // The tag a hit leaves (ms), from its 32-bit server stamp: the difference wraps.
    static std::int32_t TagFromStamp(std::uint32_t hitStamp, std::int64_t serverNowMs);
    // The notice for a locked exit.
    static std::string LockNotice(ExitLock lock, std::int32_t mapId);

    bool IsGranted() const { return _preAuthGranted; }
    bool IsTransitionPending() const { return _transitionPending; }
    std::optional<std::int32_t> PendingPreAuth() const { return _preAuthPendingToMapId; }
    std::optional<std::int32_t> ActiveNeighbor() const { return _activeNeighborId; }
    bool IsCombatTagConfirmed() const { return _combatTagServerConfirmed; }
    float CombatTagEndsAt() const { return _combatTagUntil; }
    MapTransitionBannerView* Banner() const { return _banner.Get(); }

private:
    void TryFindPlayer();
    void CreateTransitionBanner();
    void HideTransitionUI();
    void ShowTransitionUI(std::int32_t mapId);
    void CheckEdgeProximity();
    void UpdateCooldownBar();
    void OnLocalPlayerHitTaken(const Network::Packets::HitEvent& hit);

    static inline engine::Ref<MapTransition> _instance;

    std::optional<std::int32_t> _preAuthPendingToMapId;
    bool _preAuthGranted = false;
    std::optional<std::int32_t> _activeNeighborId;
    MapEdge _activeEdge = MapEdge::North;
    float _nextPreAuthAllowedAt = 0.0f;
    float _preAuthSentAt = -1.0f;
    std::optional<std::int32_t> _levelNoticeMapId;
    bool _transitionPending = false;
    float _transitionSentAt = 0.0f;
    float _combatTagUntil = 0.0f;
    bool _combatTagServerConfirmed = false;
    bool _combatNoticeShown = false;
    engine::Ref<MapTransitionBannerView> _banner;
    engine::EventToken _hitToken = 0;
    engine::EventToken _clickToken = 0;
};

}  // namespace QELT::Maps
