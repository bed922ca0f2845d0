/*
 * Each frame MapTransition::Update settles a timed-out jump, refreshes the cooldown bar, then
 * hides the banner, takes the jump key or measures the distance to the exits. CheckEdgeProximity
 * opens a request for one neighbour; OnPreAuthResponse turns it into a grant and shows the banner;
 * OnTransitionButtonClicked spends the grant, and OnTransitionResponse, the time-out or OnDestroy
 * ends the movement lock. The pending id, the granted flag and the active neighbour carry that
 * progress between calls, while the combat tag runs beside them and affects the bar, not the
 * proximity check. MapTransitionBannerView is display alone: it keeps the map id and edge so that
 * it can redraw when the language changes.
 */
#include "maps/MapTransition.h"

#include <algorithm>

#include "engine/Format.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "guidance/TutorialAnchor.h"
#include "hud/ChatController.h"
#include "input/KeybindManager.h"
#include "input/audio/Sfx.h"
#include "maps/ClusterConfig.h"
#include "maps/MapAccess.h"
#include "maps/MapLayoutDef.h"
#include "maps/MapPvpHint.h"
#include "maps/MapTileLoader.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "protocol/PacketType.h"
#include "state/IslandBattleMatchClientState.h"
#include "state/LocalMovementLock.h"
#include "state/LocalPlayerTeleport.h"
#include "ui/Loc.h"
#include "ui/UIManager.h"
#include "world/HitEventHandler.h"
#include "world/NetworkShipController.h"

namespace QELT::Maps {

namespace Packets = Network::Packets;

namespace {

// A line raised while no chat controller exists is dropped, not queued.
void SystemLine(const std::string& text) {
    if (Hud::ChatController* chat = Hud::ChatController::Instance()) chat->ShowSystemMessage(text);
}

float Now() { return engine::Time::ScaledTime(); }
float RealNow() { return engine::Time::UnscaledTime(); }

}  // namespace

// --- the banner -----------------------------------------------------------------------------

float MapTransitionBannerView::ArrowAngle(MapEdge edge) {
    // The unturned arrow stands for North, which also covers an unlisted edge; East and West turn
    // a quarter in opposite directions.
    switch (edge) {
        case MapEdge::South:
            return 180.0f;
        case MapEdge::East:
            return -90.0f;
        case MapEdge::West:
            return 90.0f;
        default:
            return 0.0f;
    }
}

void MapTransitionBannerView::Show(std::int32_t mapId, MapEdge edge) {
    // Id and edge are stored first because Redraw, and the locale handler that OnEnable installs,
    // read them from the fields.
    _mapId = mapId;
    _edge = edge;
    if (!GetObject().ActiveSelf()) GetObject().SetActive(true);
    Redraw();
}

void MapTransitionBannerView::Hide() {
    // The -1 tells the locale handler that there is nothing to redraw. The bar is switched off
    // too, so the next Show starts without it until SetCooldown decides.
    _mapId = -1;
    if (engine::Object* bar = _cooldownBar.Get()) bar->SetActive(false);
    if (GetObject().ActiveSelf()) GetObject().SetActive(false);
}

bool MapTransitionBannerView::IsShown() const { return GetObject().ActiveSelf(); }

void MapTransitionBannerView::SetCooldown(bool show, float fill) {
    engine::Object* bar = _cooldownBar.Get();
    if (!bar) return;
    if (bar->ActiveSelf() != show) bar->SetActive(show);
    if (engine::ui::RectTransform* f = _cooldownFill.Get(); show && f) f->SetAnchorMax({fill, 1.0f});
}

void MapTransitionBannerView::OnEnable() {
    // The handler holds a Ref and tests it, so a locale event that comes after the view is gone
    // does nothing.
    engine::Ref<MapTransitionBannerView> self(this);
    _localeToken = engine::Localisation::Instance().OnLocaleChanged.Subscribe([self](const std::string&) {
        if (MapTransitionBannerView* view = self.Get(); view && view->_mapId >= 0) view->Redraw();
    });
}

void MapTransitionBannerView::OnDisable() {
    if (_localeToken) engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
    _localeToken = 0;
}

void MapTransitionBannerView::Redraw() {
    const std::int32_t m = _mapId;
    // Crimson, the island legend and the island icon are the starting values; a mode without its
    // own case below keeps them.
    engine::Color colour = Crimson;
    std::string_view legend = "map_legend_island";
    engine::ui::SpriteRef sprite = _iconIsland;
    switch (ClusterConfig::ModeOf(m)) {
        case MapMode::SafeHaven:
            colour = Gold;
            legend = "map_legend_port";
            sprite = _iconPort;
            break;
        case MapMode::Pve:
            colour = Shallow;
            legend = "map_legend_pve";
            sprite = _iconPve;
            break;
        default:
            break;
    }
    // Runs after the switch because it overrides it: such a port takes the crimson colour and its
    // own legend but keeps the icon chosen by its mode.
    if (MapPvpHint::IsPortUnderPvp(m)) {
        legend = "map_legend_port_pvp";
        colour = Crimson;
    }
    if (engine::ui::Image* accent = _accent.Get()) accent->SetColor(colour);
    if (engine::ui::Image* icon = _icon.Get()) {
        icon->SetSprite(sprite);
        icon->SetColor(colour);
        icon->SetEnabled(sprite != nullptr);
    }
    std::string code, properName;
    MapTileLoader::GetNameParts(m, code, properName);
    const std::string legendText = UI::Loc::L(legend);
    // With a proper name the upper text is code and legend, and the lower one the name. Without
    // one the legend stands alone above and the code moves down to take the name's place, so
    // neither text repeats the other.
    if (engine::ui::Text* text = _code.Get()) text->SetText(properName.empty() ? legendText : code + "  ·  " + legendText);
    if (engine::ui::Text* text = _name.Get()) text->SetText(properName.empty() ? code : properName);
    if (engine::Object* arrow = _arrow.Get()) arrow->SetLocalEulerAngles({0.0f, 0.0f, ArrowAngle(_edge)});
    if (engine::ui::Text* jump = _jumpLabel.Get()) jump->SetText(UI::Loc::L("map_transition.jump"));
}

// --- the edge travel ------------------------------------------------------------------------

MapTransition* MapTransition::Instance() { return _instance.Get(); }

void MapTransition::Awake() {
    _instance = engine::Ref<MapTransition>(this);
    engine::Ref<MapTransition> self(this);
    _hitToken = World::HitEventHandler::OnLocalPlayerHitTaken().Subscribe([self](const Packets::HitEvent& hit) {
        if (MapTransition* t = self.Get()) t->OnLocalPlayerHitTaken(hit);
    });
}

void MapTransition::Start() {
    if (!playerTransform) TryFindPlayer();
    CreateTransitionBanner();
}

void MapTransition::OnDestroy() {
    // Cleared only if it still points here, so a newer instance that has already registered itself
    // stays reachable.
    if (_instance.Get() == this) _instance = {};
    if (_hitToken) World::HitEventHandler::OnLocalPlayerHitTaken().Unsubscribe(_hitToken);
    _hitToken = 0;
    // The lock is held under this object as owner, so it has to be given back here in case a jump
    // is still waiting for its answer. The banner sits under the Overlay root rather than this
    // object and is therefore destroyed by hand.
    State::LocalMovementLock::Release(this);
    if (MapTransitionBannerView* banner = _banner.Get()) engine::Destroy(banner->GetObject());
}

void MapTransition::TryFindPlayer() {
    // The networked ship is preferred; the "Player" tag is a fallback. If both fail, the field
    // stays empty and Update tries again next frame.
    World::NetworkShipController* own = World::NetworkShipController::FindLocalInScene();
    engine::Object* found = own ? &own->GetObject() : nullptr;
    if (found) {
        engine::Log::Info("[MapTransition] Found local player via NetworkShipController: " + found->Name());
    } else if ((found = engine::FindObjectWithTag("Player"))) {
        engine::Log::Info("[MapTransition] Found player via tag: " + found->Name());
    }
    if (found) playerTransform = engine::Ref<engine::Object>(found);
}

void MapTransition::CreateTransitionBanner() {
    if (!bannerPrefab) {
        engine::Log::Warning("[MapTransition] bannerPrefab nie przypisany — banner nie powstanie");
        return;
    }
    engine::Object* parent = nullptr;
    if (UI::UIManager* ui = UI::UIManager::Instance()) parent = ui->GetLayerRoot(UI::UILayer::Overlay);
    engine::Object* instance = engine::Instantiate(*bannerPrefab, parent);
    if (!instance) return;
    // Keeps what follows the last slash: "UI/MapTransitionBanner" gives "MapTransitionBanner".
    instance->SetName(std::string(BannerPath.substr(BannerPath.rfind('/') + 1)));
    auto* view = instance->GetComponent<MapTransitionBannerView>();
    if (!view) {
        engine::Log::Error("[MapTransition] bannerPrefab bez MapTransitionBannerView — banner nie zadziała");
        engine::Destroy(instance);
        return;
    }
    _banner = engine::Ref<MapTransitionBannerView>(view);
    if (engine::ui::Button* button = view->Button()) {
        engine::Ref<MapTransition> self(this);
        _clickToken = button->Clicked.Subscribe([self] {
            if (MapTransition* t = self.Get()) t->OnTransitionButtonClicked();
        });
        Guidance::TutorialAnchor::Ensure(&button->GetObject(), "map.jump", true);
    }
    // The template may be active when instantiated, so the banner is hidden until a grant shows
    // it.
    view->Hide();
}

void MapTransition::Update() {
    if (!playerTransform) {
        TryFindPlayer();
        return;
    }
    if (!MapTileLoader::Instance()) return;
    // Frees the click and the ship but leaves the grant, so the player can press again at once. An
    // answer that arrives later is still handled by OnTransitionResponse, which does not ask
    // whether a jump is pending.
    if (_transitionPending && RealNow() - _transitionSentAt > TransitionTimeoutSec) {
        engine::Log::Warning(engine::Format("[MapTransition] Brak odpowiedzi na skok w {0} s — zwalniam blokadę kliknięcia",
                                            static_cast<int>(TransitionTimeoutSec)));
        _transitionPending = false;
        State::LocalMovementLock::Release(this);
    }
    UpdateCooldownBar();
    const Input::KeybindManager* keys = Input::KeybindManager::Instance();
    // Freeze time comes before the key test, so during it the grant is dropped and the jump key
    // does nothing.
    if (Network::IslandBattleMatchClientState::InFreezetime()) {
        HideTransitionUI();
    } else if (_preAuthGranted && !_transitionPending && keys && keys->IsKeyDown(Input::GameAction::MapJump) &&
               !Hud::ChatController::IsTyping()) {
        OnTransitionButtonClicked();
    } else {
        CheckEdgeProximity();
    }
}

// Also the reset for leaving an exit. The throttle time is kept, so stepping out and back in
// cannot send requests faster. A jump in flight and its movement lock are not touched.
void MapTransition::HideTransitionUI() {
    _preAuthPendingToMapId.reset();
    _activeNeighborId.reset();
    _levelNoticeMapId.reset();
    _preAuthGranted = false;
    if (MapTransitionBannerView* banner = _banner.Get()) banner->Hide();
}

void MapTransition::ShowTransitionUI(std::int32_t mapId) {
    // The edge is the one CheckEdgeProximity stored when it sent the request.
    if (MapTransitionBannerView* banner = _banner.Get()) banner->Show(mapId, _activeEdge);
}

void MapTransition::ClearPreAuthState() {
    _preAuthGranted = false;
    _preAuthPendingToMapId.reset();
    _activeNeighborId.reset();
    _levelNoticeMapId.reset();
}

std::string MapTransition::LockNotice(ExitLock lock, std::int32_t mapId) {
    const std::string name = MapTileLoader::GetDisplayName(mapId);
    switch (lock) {
        case ExitLock::Level:
            return UI::Loc::L("map_edge_level_required", name, MapAccess::RequiredLevel(mapId));
        case ExitLock::Tutorial:
            return UI::Loc::L("map_edge_tutorial_required", name);
        case ExitLock::Battle:
            return UI::Loc::L("map_edge_battle_locked", name);
        default:
            return UI::Loc::L("map_zone_closed");
    }
}

void MapTransition::CheckEdgeProximity() {
    const MapTileLoader* maps = MapTileLoader::Instance();
    RoomDef room;
    if (!maps || !MapLayoutDef::TryGetRoom(maps->GetCurrentMapId(), room)) {
        HideTransitionUI();
        return;
    }
    const engine::Vector3 p = playerTransform->Position();
    std::int32_t n = 0;
    MapEdge e = MapEdge::North;
    // Two thresholds keep the banner from flickering at the border. At 4.9 units the ship is near
    // and may ask; drifting to 5.5 keeps the banner but starts no request; at 6.1 both tests fail
    // and everything is reset.
    const bool near = MapExits::TryExitAt(room, p, EdgeEnterThreshold, n, e);
    if (!near && !MapExits::TryExitAt(room, p, EdgeLeaveThreshold, n, e)) {
        HideTransitionUI();
        return;
    }
    // Sliding from one exit to another drops the old neighbour's grant, which must not be spent on
    // the new one.
    if (_activeNeighborId && *_activeNeighborId != n) HideTransitionUI();
    if (near) {
        if (const ExitLock lock = MapExits::LockOf(n); lock != ExitLock::None) {
            // The notice is remembered per map id, so standing at a closed exit does not fill the
            // chat. HideTransitionUI clears the memory, so coming back tells the player again.
            if (_levelNoticeMapId == n) return;
            _levelNoticeMapId = n;
            SystemLine(LockNotice(lock, n));
            return;
        }
    }
    const float now = Now();
    // A lost answer would otherwise block this exit. Sent at 10.0 s, the request is forgotten just
    // after 10.5 s, when the 0.2 s throttle has long passed, and a new one can leave in the same
    // frame. A refusal clears the pending id sooner, so the ship asks again as soon as the
    // throttle allows.
    if (_preAuthPendingToMapId && now - _preAuthSentAt > PreAuthPendingLimit) _preAuthPendingToMapId.reset();
    if (!near || _preAuthGranted || _preAuthPendingToMapId) return;
    if (now < _nextPreAuthAllowedAt) return;
    _preAuthPendingToMapId = n;
    _activeNeighborId = n;
    _activeEdge = e;
    _nextPreAuthAllowedAt = now + PreAuthThrottle;
    _preAuthSentAt = now;
    if (Network::NetworkClient* client = Network::NetworkClient::Instance())
        client->Send(Network::PacketType::EdgePreAuthRequest, Packets::EdgePreAuthRequest{n});
}

void MapTransition::OnPreAuthResponse(const Packets::EdgePreAuthResponse& response) {
    // An answer counts only for the map still being asked about; one that comes after the ship
    // left the exit or the request expired is ignored.
    if (!_preAuthPendingToMapId || *_preAuthPendingToMapId != response.ToMapId) return;
    _preAuthPendingToMapId.reset();
    if (!response.Granted) return;
    _preAuthGranted = true;
    ShowTransitionUI(response.ToMapId);
}

void MapTransition::OnTransitionButtonClicked() {
    // Guards the button and the key alike: without a grant nothing is sent, and a second press
    // during a jump is swallowed.
    if (!_preAuthGranted || _transitionPending) return;
    if (!_activeNeighborId) {
        engine::Log::Warning("[MapTransition] No active neighbor for transition!");
        return;
    }
    _transitionPending = true;
    _transitionSentAt = RealNow();
    State::LocalMovementLock::Acquire(this);
    if (Network::NetworkClient* client = Network::NetworkClient::Instance()) {
        client->Send(Network::PacketType::EdgeTransitionRequest, Packets::EdgeTransitionRequest{*_activeNeighborId, 0.0f, 0.0f});
        client->NotifyActivity();
    }
    engine::Log::Info(engine::Format("[MapTransition] Sent EdgeTransitionRequest → map {0}", *_activeNeighborId));
}

std::int64_t MapTransition::RetrySeconds(std::int32_t retryAfterMs) {
    // Rounds up so the text never promises too little: 1000 ms gives 1, 1001 gives 2, and 0 or a
    // negative time is lifted to 1. Widening first keeps the added 999 from overflowing near the
    // 32-bit maximum.
    return std::max<std::int64_t>(1, (static_cast<std::int64_t>(retryAfterMs) + 999) / 1000);
}

void MapTransition::OnTransitionResponse(const Packets::EdgeTransitionResponse& response) {
    // Whatever the answer, the jump is over and the ship is freed before the outcome is looked at.
    // The grant is taken back here too and restored below for refusals worth retrying.
    _transitionPending = false;
    _preAuthGranted = false;
    State::LocalMovementLock::Release(this);
    if (response.Success) {
        Audio::Sfx::Play(Audio::SfxId::MapEdge);
        // The packet's EntryY is the world z coordinate; height is set to 0.
        State::LocalPlayerTeleport::To(response.NewMapId, {response.EntryX, 0.0f, response.EntryY});
        HideTransitionUI();
        return;
    }
    using Deny = Packets::EdgeTransitionDenyReason;
    if (response.DenyReason == Deny::InCombat) {
        _combatTagServerConfirmed = true;
        // Assigned rather than merged with max: the server's remaining time replaces the local
        // estimate even when it is shorter.
        _combatTagUntil = RealNow() + static_cast<float>(static_cast<double>(response.RetryAfterMs) / 1000.0);
        // Repeated presses during one tag give a single chat line; the flag falls when the tag
        // runs out or is cleared.
        if (!_combatNoticeShown) {
            _combatNoticeShown = true;
            SystemLine(UI::Loc::L("map_edge_in_combat", RetrySeconds(response.RetryAfterMs)));
        }
    }
    // Combat and rate limits pass with time, so the grant is restored and the banner stays for
    // another press, provided the refusal names the exit still active. Other refusals hide the
    // banner, and the ship must ask again.
    if ((response.DenyReason == Deny::InCombat || response.DenyReason == Deny::RateLimited) && _activeNeighborId &&
        *_activeNeighborId == response.NewMapId) {
        _preAuthGranted = true;
        return;
    }
    HideTransitionUI();
}

std::int32_t MapTransition::TagFromStamp(std::uint32_t hitStamp, std::int64_t serverNowMs) {
    const std::uint32_t now = static_cast<std::uint32_t>(static_cast<std::uint64_t>(serverNowMs));
    // Unsigned arithmetic wraps, and the signed cast recovers small differences across the 32-bit
    // limit. Stamp 4294967000 with a truncated now of 1000 means 1296 ms have passed, and the
    // result is 8704. A stamp more than 10 s old goes negative and gives 0; one slightly ahead of
    // now is capped at 10000.
    const auto left = static_cast<std::int32_t>(hitStamp + static_cast<std::uint32_t>(CombatTagMs) - now);
    return std::clamp(left, 0, CombatTagMs);
}

void MapTransition::OnLocalPlayerHitTaken(const Packets::HitEvent& hit) {
    // A hit that leaves no HP ends the tag instead of extending it.
    if (hit.TargetCurrentHP <= 0) {
        _combatTagUntil = 0.0f;
        _combatTagServerConfirmed = false;
        return;
    }
    // Until the clock is synced the stamp cannot be compared, so the full 10 s is assumed. The max
    // below keeps a late, older hit from shortening a running tag. The confirmed flag is left
    // alone, since this is a local estimate.
    std::int32_t r = CombatTagMs;
    if (Network::NetworkTime::IsSynced()) r = TagFromStamp(hit.Timestamp, Network::NetworkTime::ServerNowMs());
    _combatTagUntil = std::max(_combatTagUntil, RealNow() + static_cast<float>(r) / 1000.0f);
}

void MapTransition::SeedCombatTag(std::int32_t remainingMs) {
    if (remainingMs <= 0) return;
    _combatTagServerConfirmed = true;
    _combatTagUntil = std::max(_combatTagUntil, RealNow() + static_cast<float>(remainingMs) / 1000.0f);
}

void MapTransition::ClearCombatTag() {
    _combatTagUntil = 0.0f;
    _combatTagServerConfirmed = false;
    _combatNoticeShown = false;
}

// More than a getter: the first call after the tag ends also resets the confirmation and the
// notice memory, ready for the next tag.
float MapTransition::CombatTagLeftSec() {
    const float left = _combatTagUntil - RealNow();
    if (left > 0.0f) return left;
    _combatTagServerConfirmed = false;
    _combatNoticeShown = false;
    return 0.0f;
}

void MapTransition::UpdateCooldownBar() {
    // Asked before the banner check so that an expired tag is reset even while the banner is
    // hidden.
    const float left = CombatTagLeftSec();
    MapTransitionBannerView* banner = _banner.Get();
    if (!banner || !banner->IsShown()) return;
    // No bar for an exit into a Pvp map, nor for a tag known only from local hits while the player
    // is in an island battle; a server confirmation lifts the latter.
    const bool hidden = left <= 0.0f || !_activeNeighborId || ClusterConfig::ModeOf(*_activeNeighborId) == MapMode::Pvp ||
                        (!_combatTagServerConfirmed && Network::IslandBattleMatchClientState::LocalInBattle());
    // With 4 s left the fill is 0.4. The clamp holds it at 1 when the server reports more than 10
    // s.
    banner->SetCooldown(!hidden, std::clamp(left / CombatTagSec, 0.0f, 1.0f));
}

}  // namespace QELT::Maps
