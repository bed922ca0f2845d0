/*
 * Ties a ship to a nameplate widget borrowed from NameplateManager. Setup and the update methods
 * store the ship's data here first, so a widget obtained later can be filled from it by
 * EnsureView. LateUpdate fetches a missing widget, or puts the nameplate to sleep when none is
 * wanted or no manager exists, and otherwise lets Follow place it on screen. ReleaseForPool gives
 * the widget back and ends the wish for one until the next Setup.
 */
#include "hud/EntityNameplate.h"

#include <algorithm>
#include <vector>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/RichText.h"
#include "hud/EntityNameplateView.h"
#include "hud/NameplateManager.h"
#include "profile/RankEmblems.h"
#include "state/GuildClientState.h"
#include "world/AoiFogController.h"
#include "world/BastionFortressView.h"
#include "world/HealthSystem.h"
#include "world/ShipAppearanceManager.h"

namespace QELT::Hud {

namespace {

// The set manager; a missing one is reported once per scene.
NameplateManager* CurrentManager(const engine::Object& ship) {
    const engine::Scene* scene = ship.GetScene();
    return NameplateManager::CurrentOrReport(scene ? scene->Handle() : 0);
}

// Escapes only for a text that interprets markup, so a name containing tags is shown as typed; a
// plain text would show the escaping itself.
std::string Literal(const engine::ui::Text* text, const std::string& value) {
    return text && text->RichTextEnabled() ? engine::ui::RichText::Escape(value) : value;
}

// The nameplates asleep until a manager is current (some may be gone since).
struct WaitingForManager {
    std::vector<engine::Ref<EntityNameplate>> nameplates;
    size_t compactAt = 64;
};
WaitingForManager& Waiting() {
    static WaitingForManager waiting;
    return waiting;
}

}  // namespace

// The fortress view is looked up now and again after each change of model scale, because Follow
// relies on the cached handle.
void EntityNameplate::Awake() {
    _appearance = GetComponent<World::ShipAppearanceManager>();
    if (World::ShipAppearanceManager* appearance = _appearance.Get()) {
        _scaleToken = appearance->OnModelScaleChanged.Subscribe([this](float) { FindFortress(); });
        FindFortress();
    }
}

void EntityNameplate::Start() {
    _healthSystem = GetComponent<World::HealthSystem>();
    if (World::HealthSystem* health = _healthSystem.Get()) {
        _healthToken =
            health->OnHPChanged.Subscribe([this](std::int32_t current, std::int32_t max) { UpdateHP(current, max); });
    }
}

// The subscribed handlers capture this object, so each token is returned before it goes; the
// widget goes back to the pool as well.
void EntityNameplate::OnDestroy() {
    if (World::ShipAppearanceManager* appearance = _appearance.Get())
        appearance->OnModelScaleChanged.Unsubscribe(_scaleToken);
    if (World::HealthSystem* health = _healthSystem.Get()) health->OnHPChanged.Unsubscribe(_healthToken);
    if (_subscribed) State::GuildClientState::OnChanged.Unsubscribe(_guildToken);
    _subscribed = false;
    ReturnView();
}

void EntityNameplate::FindFortress() {
    const World::ShipAppearanceManager* appearance = _appearance.Get();
    _bastion = appearance ? appearance->CurrentBastionView() : nullptr;
}

bool EntityNameplate::EnsureView() {
    if (_view) return true;
    NameplateManager* manager = CurrentManager(GetObject());
    EntityNameplateView* view = manager ? manager->Acquire() : nullptr;
    if (!view) return false;
    _view = view;
    // A widget from the pool may still show another ship, so everything is rewritten, and the
    // health bar jumps to its value instead of animating from the old one.
    ApplyVisual();
    ApplyHealthBar(false);
    return true;
}

// The handle is cleared first, so this nameplate no longer reaches a widget that may soon serve
// another ship. Without a manager to take it back, the widget is only hidden.
void EntityNameplate::ReturnView() {
    EntityNameplateView* view = _view.Get();
    _view.Reset();
    if (!view) return;
    if (NameplateManager* manager = NameplateManager::Current()) {
        manager->Release(view);
    } else {
        view->GetObject().SetActive(false);
    }
}

// Overwrites all data of a previous use. NPCs get rank and bandera 0 and don't subscribe to guild
// changes. Failing to get a widget here is no error: the wish is recorded and LateUpdate tries
// again.
void EntityNameplate::Setup(const std::string& displayName, std::int32_t currentHp, std::int32_t maxHp,
                            bool isLocalPlayer, bool isNpc, std::uint8_t factionId, const std::string& guildTag,
                            bool showHealthBar, bool attackable, std::uint8_t ibSide, std::int32_t designId,
                            std::uint8_t rankTier, std::uint8_t bandera) {
    _name = displayName;
    _currentHp = currentHp;
    _maxHp = maxHp;
    _isLocal = isLocalPlayer;
    _isNpc = isNpc;
    _factionId = factionId;
    _guildTag = guildTag;
    _showHealthBar = showHealthBar;
    _attackable = attackable;
    _ibSide = ibSide;
    _designId = designId;
    _rankTier = isNpc ? 0 : rankTier;
    _bandera = isNpc ? 0 : bandera;
    _wantsView = true;
    // LateUpdate may have put this nameplate to sleep, and without waking it the widget would
    // never follow the ship.
    WakeUpdates();
    if (!_isNpc && !_subscribed) {
        _guildToken = State::GuildClientState::OnChanged.Subscribe([this] { ApplyVisual(); });
        _subscribed = true;
    }
    if (_view) {
        ApplyVisual();
        ApplyHealthBar(false);
    } else {
        EnsureView();
    }
}

void EntityNameplate::ApplyHealthBar(bool animate) {
    EntityNameplateView* view = _view.Get();
    if (!view) return;
    view->SetHealthBarVisible(_showHealthBar);
    view->SetHp(_currentHp, _maxHp, animate);
}

// The values are stored even without a widget, so one acquired later starts with the current
// health. Only this path animates the bar.
void EntityNameplate::UpdateHP(std::int32_t currentHp, std::int32_t maxHp) {
    _currentHp = currentHp;
    _maxHp = maxHp;
    if (EntityNameplateView* view = _view.Get()) view->SetHp(currentHp, maxHp, true);
}

void EntityNameplate::UpdateFactionGuild(std::uint8_t factionId, const std::string& guildTag) {
    _factionId = factionId;
    _guildTag = guildTag;
    ApplyVisual();
}

void EntityNameplate::SetRank(std::uint8_t tier, std::uint8_t bandera) {
    if (_isNpc || (tier == _rankTier && bandera == _bandera)) return;
    _rankTier = tier;
    _bandera = bandera;
    ApplyVisual();
}

void EntityNameplate::SetName(const std::string& displayName) {
    _name = displayName;
    ApplyVisual();
}

// The wish is withdrawn before the widget is returned, so the next LateUpdate goes to sleep
// instead of acquiring a new one.
void EntityNameplate::ReleaseForPool() {
    if (_subscribed) State::GuildClientState::OnChanged.Unsubscribe(_guildToken);
    _subscribed = false;
    _wantsView = false;
    ReturnView();
}

engine::Color EntityNameplate::RelationColor() const {
    return State::RelationRules::ColorFor(_isLocal, _isNpc, _designId, _attackable, _factionId, _ibSide);
}

bool EntityNameplate::IsAllyOfLocal() const {
    return State::RelationRules::IsAlly(_isNpc, _factionId, _ibSide);
}

bool EntityNameplate::IsBattleParticipantSeenFromOutside() const {
    return !_isLocal && State::RelationRules::IsBattleParticipantSeenFromOutside(_isNpc, _ibSide);
}

// Rebuilds name, colour and icons from the stored data; without a widget it does nothing, as
// EnsureView calls it again later.
void EntityNameplate::ApplyVisual() {
    EntityNameplateView* view = _view.Get();
    if (!view) return;
    ++_redraws;
    // An NPC has no tag, the own ship takes it from the guild state and other ships use the stored
    // one. Name "Falke" with tag "ABC" becomes "[ABC] Falke"; an empty tag adds no brackets.
    const std::string& tag = _isNpc ? std::string() : _isLocal ? State::GuildClientState::OwnGuildTag() : _guildTag;
    const engine::ui::Text* nameText = view->_nameText.Get();
    std::string text = Literal(nameText, _name);
    if (!tag.empty()) text = "[" + Literal(nameText, tag) + "] " + text;
    engine::ui::SpriteRef rank;
    if (const UI::Rank::RankIconSet* ranks = UI::Rank::RankIconSet::Instance()) rank = ranks->PlateIconFor(_rankTier);
    // Stays empty for bandera 0 or without an icon set.
    engine::ui::SpriteRef bandera;
    if (_bandera != 0) {
        if (const UI::Bandera::BanderaIconSet* flags = UI::Bandera::BanderaIconSet::Instance())
            bandera = flags->IconFor(_bandera);
    }
    view->Configure(text, RelationColor(), !_isLocal && IsBattleParticipantSeenFromOutside(), std::move(rank),
                    std::move(bandera));
}

void EntityNameplate::LateUpdate() {
    if (!_view) {
        if (!_wantsView) {
            SleepUpdates();  // until Setup
            return;
        }
        // Sleeping is right only while no manager exists, since its arrival can wake the
        // nameplate. With a manager whose pool gives nothing, it stays awake and asks every frame.
        if (!NameplateManager::Current()) {
            WaitForManager();
            return;
        }
        // A widget that could not be had at setup is taken as soon as the pool gives one.
        if (!EnsureView()) return;
    }
    Follow();
}

void EntityNameplate::WaitForManager() {
    WaitingForManager& waiting = Waiting();
    // Ships destroyed while waiting leave empty handles. They are swept only when the list reaches
    // the threshold, which then becomes twice the remainder but at least 64: with 90 left the next
    // sweep is at 180, with 20 left at 64.
    if (waiting.nameplates.size() >= waiting.compactAt) {
        std::erase_if(waiting.nameplates, [](const engine::Ref<EntityNameplate>& n) { return !n; });
        waiting.compactAt = std::max<size_t>(64, waiting.nameplates.size() * 2);
    }
    // The flag outlasts a wake-up by Setup, so a nameplate that goes back to sleep isn't listed
    // twice.
    if (!_waitingForManager) waiting.nameplates.emplace_back(this);
    _waitingForManager = true;
    SleepUpdates();
}

void EntityNameplate::WakeThoseWaitingForManager() {
    WaitingForManager& waiting = Waiting();
    // The list is moved out before anyone is woken, so a nameplate that has to wait again joins a
    // fresh list, not the one being walked. Its flag must be cleared for that, or it would sleep
    // unlisted.
    auto nameplates = std::move(waiting.nameplates);
    waiting.nameplates.clear();
    waiting.compactAt = 64;
    for (const engine::Ref<EntityNameplate>& n : nameplates) {
        if (EntityNameplate* nameplate = n.Get()) {
            nameplate->_waitingForManager = false;
            nameplate->WakeUpdates();
        }
    }
}

void EntityNameplate::Follow() {
    EntityNameplateView* view = _view.Get();
    NameplateManager* manager = CurrentManager(GetObject());
    engine::Camera* camera = manager ? manager->Camera() : nullptr;
    if (!view || !camera) return;
    // Down is taken from the camera, not the world, so the plate sits below the ship on screen
    // however the camera is turned.
    const engine::Vector3 down = -camera->GetObject().Up();
    engine::Vector3 anchor;
    const World::BastionFortressView* fortress = _bastion.Get();
    if (fortress) {
        anchor = fortress->AnchorWorld(0.0f) + down * BillboardMargin;
    } else {
        const World::ShipAppearanceManager* appearance = _appearance.Get();
        const float scale = appearance ? appearance->CurrentModelScale() : 1.0f;
        // The offset grows with the model: at scale 2 the plate hangs twice BelowRadius away.
        // Without an appearance the scale counts as 1.
        anchor = GetObject().Position() + down * (scale * BelowRadius);
    }
    const engine::Vector3 screen = camera->WorldToScreenPoint(anchor);
    // A depth of 0 or less lies behind the camera, where the projected x and y would put the plate
    // at a misleading spot.
    const bool shown = screen.z > 0.0f && !_suppressed;
    engine::Object& widget = view->GetObject();
    // Switched only on a change, as this runs every frame.
    if (widget.ActiveSelf() != shown) widget.SetActive(shown);
    if (!shown) return;
    if (engine::ui::RectTransform* rect = view->Rect()) {
        rect->GetObject().SetPosition({screen.x, screen.y, 0.0f});
    } else {
        widget.SetPosition({screen.x, screen.y, 0.0f});
    }
    // The own ship and fortresses stay fully visible. Others fade against the fog at their
    // position: an opacity of 0.3 leaves an alpha of 0.7.
    const float alpha = _isLocal || fortress ? 1.0f : 1.0f - World::AoiFogController::Opacity(GetObject().Position());
    view->SetFogAlpha(alpha);
}

}  // namespace QELT::Hud
