/*
 * Shows the state of a timed event instance on the HUD, from countdown through fight and wipe to
 * victory. SetPrefab must come first: it stores the template and makes the one subscription
 * through which changes arrive. OnInstanceChanged creates or hides the HUD; OnState handles a
 * change of phase once and then calls Render, which rebuilds the whole bar from the stored state.
 * Between changes Update calls Render when the second or the boss's HP moves on. The HUD itself
 * keeps only the phase, the start of the fight and the values last drawn.
 */
#include "economy/TimedEventInstanceHud.h"

#include <cmath>
#include <vector>

#include "engine/Format.h"
#include "engine/Localisation.h"
#include "engine/Time.h"
#include "hud/ChatController.h"
#include "net/NetworkClient.h"
#include "state/TimedEventClientState.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/UIManager.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace QELT::UI::TimedEvent {
namespace {

namespace Packets = Network::Packets;
using Network::TimedEventClientState;
using InstancePhase = Packets::TimedEventInstancePhase;

// Kept outside the component because the template and the subscription must exist before the first
// HUD does.
struct HudStatics {
    std::shared_ptr<const engine::Template> prefab;
    engine::Ref<TimedEventInstanceHud> instance;
    engine::EventToken token = 0;
    bool subscribed = false;
};

// Built on first use, so it does not depend on the order in which static objects are initialised.
HudStatics& S() {
    static HudStatics s;
    return s;
}

// The state carries its phase as a raw number; this lets it be compared with the enum without a
// cast at each place.
constexpr std::uint8_t Is(InstancePhase p) {
    return static_cast<std::uint8_t>(p);
}

std::int32_t WholeSecondNow() {
    return static_cast<std::int32_t>(std::floor(engine::Time::UnscaledTime()));
}

}  // namespace

void TimedEventInstanceHud::SetPrefab(std::shared_ptr<const engine::Template> prefab) {
    HudStatics& s = S();
    s.prefab = std::move(prefab);
    // A repeated call drops the old subscription first; otherwise each change would run the
    // handler twice.
    if (s.subscribed) TimedEventClientState::OnInstanceChanged.Unsubscribe(s.token);
    s.token = TimedEventClientState::OnInstanceChanged.Subscribe(&TimedEventInstanceHud::OnInstanceChanged);
    s.subscribed = true;
}

TimedEventInstanceHud* TimedEventInstanceHud::Instance() {
    return S().instance.Get();
}

void TimedEventInstanceHud::ResetForTests() {
    HudStatics& s = S();
    // Must come before the reset, which wipes the token. The live HUD is only forgotten here, not
    // destroyed.
    if (s.subscribed) TimedEventClientState::OnInstanceChanged.Unsubscribe(s.token);
    s = HudStatics{};
}

TimedEventInstanceHud* TimedEventInstanceHud::EnsureInstance() {
    if (TimedEventInstanceHud* live = Instance()) return live;
    const std::shared_ptr<const engine::Template> prefab = S().prefab;
    UIManager* ui = UIManager::Instance();
    if (!prefab || !ui) return nullptr;
    engine::Object* root = ui->GetLayerSafeRoot(UILayer::Hud);
    if (!root) return nullptr;
    engine::Object* o = engine::Instantiate(*prefab, root);
    auto* hud = o ? o->GetComponent<TimedEventInstanceHud>() : nullptr;
    if (!hud) {
        // A template without the HUD component must not leave its copy behind on the layer.
        if (o) engine::Destroy(o);
        return nullptr;
    }
    o->SetName(prefab->name);
    S().instance = hud;
    return hud;
}

// Leaving an instance hides an existing HUD but never creates one.
void TimedEventInstanceHud::OnInstanceChanged() {
    if (TimedEventClientState::InInstance()) {
        if (TimedEventInstanceHud* hud = EnsureInstance()) hud->OnState();
    } else if (TimedEventInstanceHud* hud = Instance()) {
        hud->Hide();
    }
}

// Minutes do not roll over into hours: 3725 gives "62:05". Negative input reads as "0:00".
std::string TimedEventInstanceHud::Clock(std::int32_t seconds) {
    if (seconds < 0) seconds = 0;
    return engine::Format("{0}:{1:00}", seconds / 60, seconds % 60);
}

// Rounds up, so 200 ms still counts as 1 and 0 appears only once the time is up.
std::int32_t TimedEventInstanceHud::SecondsLeft(std::int64_t phaseEndsAtMs) {
    // In doubles: the end time is the server's and may be anything.
    const double left =
        std::ceil((static_cast<double>(phaseEndsAtMs) - static_cast<double>(engine::Time::UtcNowMs())) / 1000.0);
    if (!(left > 0.0)) return 0;
    // Capped before the cast, because converting a double that does not fit the integer type is
    // undefined behaviour.
    return left >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(left);
}

void TimedEventInstanceHud::Awake() {
    // The texts are composed in Render, so a new language needs another pass. A hidden HUD can
    // skip it, since OnState renders when it shows the HUD again.
    _localeToken = engine::Localisation::Instance().OnLocaleChanged.Subscribe([this](const std::string&) {
        if (GetObject().ActiveInHierarchy()) Render();
    });
}

void TimedEventInstanceHud::OnDestroy() {
    // The subscribed lambda holds this, so it has to go before the object does.
    engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
    ConfirmDialog::Close(DialogOwner(this));
    // Clears the slot if it holds this HUD or already reads as gone; a slot that holds another
    // live HUD is left alone.
    if (S().instance.Get() == this || !S().instance.Get()) S().instance.Reset();
}

void TimedEventInstanceHud::Hide() {
    ConfirmDialog::Close(DialogOwner(this));
    // Zero marks the HUD as idle: Update does nothing, and the next nonzero phase counts as new
    // even if it equals the last one shown.
    _phase = 0;
    if (Hud::IbTopBarView* bar = _bar.Get()) bar->ResetLead();
    GetObject().SetActive(false);
}

void TimedEventInstanceHud::OnState() {
    const auto& stored = TimedEventClientState::Instance();
    if (!stored) return;
    if (!GetObject().ActiveSelf()) GetObject().SetActive(true);
    const std::uint8_t phase = stored->Phase;
    // A change event need not bring a new phase. The steps inside run once per phase, or the chat
    // line would repeat and the wipe dialog would open again.
    if (phase != _phase) {
        // However the wipe ended, its dialog goes, so a late click cannot send Retry or Leave into
        // the next phase.
        if (_phase == Is(InstancePhase::Wipe)) ConfirmDialog::Close(DialogOwner(this));
        if (phase == Is(InstancePhase::Countdown))
            if (Hud::IbTopBarView* bar = _bar.Get()) bar->ResetLead();
        // The fight clock counts from the moment this client sees the phase, on unscaled time.
        if (phase == Is(InstancePhase::Fight)) _fightStartedAt = engine::Time::UnscaledTime();
        if (phase == Is(InstancePhase::Wipe)) ShowWipeChoice();
        if (phase == Is(InstancePhase::Won))
            if (Hud::ChatController* chat = Hud::ChatController::Instance())
                chat->ShowSystemMessage(
                    Loc::L(stored->Rewarded ? "timed_event.hud.won_rewarded" : "timed_event.hud.won_no_reward"));
        _phase = phase;
    }
    Render();
}

void TimedEventInstanceHud::ShowWipeChoice() {
    // The buttons only send the choice; the HUD moves on when a new state arrives. The owner value
    // is the same one that Hide, OnDestroy and OnState pass to Close.
    ConfirmDialog::ShowChoice(
        Loc::L("timed_event.hud.wipe"),
        [] { TimedEventClientState::SendInstanceAction(Packets::TimedEventInstanceAction::Retry); },
        [] { TimedEventClientState::SendInstanceAction(Packets::TimedEventInstanceAction::Leave); },
        Loc::L("timed_event.hud.retry_button"), Loc::L("timed_event.hud.leave"), DialogOwner(this));
}

// Gives {0, 0} when any link is missing, from the stored state to the boss's health. Render takes
// a maximum of 0 to mean that there is no boss to show.
std::pair<std::int32_t, std::int32_t> TimedEventInstanceHud::BossHp() const {
    const auto& stored = TimedEventClientState::Instance();
    const Network::NetworkClient* client = Network::NetworkClient::Instance();
    World::NetworkEntityManager* entities = client ? client->EntityManager() : nullptr;
    if (!stored || !entities) return {0, 0};
    World::NetworkShipController* boss = entities->GetEntity(stored->BossId);
    World::HealthSystem* health = boss ? boss->Health() : nullptr;
    if (!health) return {0, 0};
    return {health->CurrentHP(), health->MaxHP()};
}

void TimedEventInstanceHud::Render() {
    const auto& stored = TimedEventClientState::Instance();
    if (!stored) return;
    const Packets::TimedEventInstanceState& s = *stored;
    const Network::NetworkClient* client = Network::NetworkClient::Instance();
    const std::int32_t localId = client ? client->LocalPlayerId() : 0;
    const int members = static_cast<int>(s.Members.size());
    int alive = 0, voted = 0;
    // Stays true when the local player is not in the list, so the spectating hint needs an entry
    // that is marked dead.
    bool ownAlive = true;
    for (const auto& m : s.Members) {
        alive += m.Alive ? 1 : 0;
        voted += m.VotedRetry ? 1 : 0;
        if (m.PlayerId == localId) ownAlive = m.Alive;
    }
    const auto [hp, maxHp] = BossHp();
    // Both values are noted before the check for the bar, so Update does not call Render again
    // every frame when the bar is missing.
    _lastBossHp = hp;
    _lastSecond = WholeSecondNow();

    std::string clock, hint;
    switch (static_cast<InstancePhase>(s.Phase)) {
    case InstancePhase::Countdown: {
        const std::int32_t left = SecondsLeft(s.PhaseEndsAtMs);
        clock = Clock(left);
        hint = Loc::L("timed_event.hud.countdown", left);
        break;
    }
    // The clock counts up here and down in Countdown and Won. Wipe leaves it empty, and an unknown
    // phase leaves both texts empty.
    case InstancePhase::Fight:
        clock = Clock(static_cast<std::int32_t>(std::floor(engine::Time::UnscaledTime() - _fightStartedAt)));
        hint = Loc::L(ownAlive ? "timed_event.hud.fight" : "timed_event.hud.spectating", alive, members);
        break;
    case InstancePhase::Wipe:
        hint = Loc::L("timed_event.hud.wipe_votes", voted, members);
        break;
    case InstancePhase::Won: {
        const std::int32_t left = SecondsLeft(s.PhaseEndsAtMs);
        clock = Clock(left);
        hint = Loc::L("timed_event.hud.returning", left);
        break;
    }
    default:
        break;
    }
    Hud::IbTopBarView* bar = _bar.Get();
    if (!bar) return;
    Hud::IbBarModel model;
    model.Combat = s.Phase == Is(InstancePhase::Fight) && maxHp > 0;
    // The score sets damage done against HP left: a boss at 300 of 1000 gives 700 to 300.
    model.OwnScore = maxHp > 0 ? maxHp - hp : 0;
    model.EnemyScore = maxHp > 0 ? hp : 0;
    model.Clock = std::move(clock);
    model.Hint = std::move(hint);
    bar->Bind(model);
    std::array<std::int32_t, MemberMarkers> values{};
    std::array<std::int32_t, MemberMarkers> maxima{};
    // Each marker is a bar of 0 or 1 out of 1. Markers beyond the member list look like dead
    // members; members beyond MemberMarkers get no marker but still count in the hint.
    for (std::size_t i = 0; i < MemberMarkers; ++i) {
        maxima[i] = 1;
        values[i] = i < s.Members.size() && s.Members[i].Alive ? 1 : 0;
    }
    bar->SetBastions(values, maxima, true);
}

void TimedEventInstanceHud::Update() {
    if (_phase == 0) return;
    // The boss's HP is polled because it comes from the entity, not from the instance state; this
    // catches damage within the same second.
    if (WholeSecondNow() != _lastSecond || BossHp().first != _lastBossHp) Render();
}

}  // namespace QELT::UI::TimedEvent
