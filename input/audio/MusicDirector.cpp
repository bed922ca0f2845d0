/*
 * Keeps one music clip going and blends each change into the next. Update asks ChooseTrack for the
 * situation when the periodic check is due, gets a clip from NextClip and hands it to SwitchTo,
 * then moves two fade levels and writes them out as volumes. SwitchTo only starts the idle source
 * and moves _current; the audible blend comes from Update, which pulls the current source towards
 * 1 and the other towards 0. Awake has to make the sources and the hit subscriptions first.
 */
#include "input/audio/MusicDirector.h"

#include <algorithm>

#include "engine/Random.h"
#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/audio/AudioSource.h"
#include "input/audio/AudioVolumes.h"
#include "input/audio/Sfx.h"
#include "maps/ClusterConfig.h"
#include "maps/MapTileLoader.h"
#include "protocol/EventPackets.h"
#include "state/BountyRaidClientState.h"
#include "state/GrandBattleClientState.h"
#include "state/IslandBattleMatchClientState.h"
#include "world/HitEventHandler.h"

namespace QELT::Audio {

const char* EnumName(MusicDirector::Track track) {
    switch (track) {
    case MusicDirector::Track::None:
        return "None";
    case MusicDirector::Track::Login:
        return "Login";
    case MusicDirector::Track::IslandBattle:
        return "IslandBattle";
    case MusicDirector::Track::Combat:
        return "Combat";
    case MusicDirector::Track::Event:
        return "Event";
    case MusicDirector::Track::Port:
        return "Port";
    case MusicDirector::Track::Sea:
        return "Sea";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "";
}

void MusicDirector::Awake() {
    // Looping stays off because Update starts the follow-up clip itself, and volume 0 keeps a
    // source silent until its fade rises.
    for (engine::AudioSource** source : {&_a, &_b}) {
        *source = AddComponent<engine::AudioSource>();
        if (!*source) continue;
        (*source)->SetLoop(false);
        (*source)->SetPlayOnAwake(false);
        (*source)->SetVolume(0.0f);
    }
    // The events only store a time; ChooseTrack derives the combat state from it. The lambda holds
    // this, so OnDestroy must end both subscriptions.
    auto hit = [this](const Network::Packets::HitEvent&) { _lastCombatHit = engine::Time::UnscaledTimeAsDouble(); };
    _landedToken = World::HitEventHandler::OnLocalPlayerHitLanded().Subscribe(hit);
    _takenToken = World::HitEventHandler::OnLocalPlayerHitTaken().Subscribe(hit);
}

void MusicDirector::OnDestroy() {
    World::HitEventHandler::OnLocalPlayerHitLanded().Unsubscribe(_landedToken);
    World::HitEventHandler::OnLocalPlayerHitTaken().Unsubscribe(_takenToken);
}

// The order of the tests is the priority. A hit at 100 s gives Combat until just before 112 s,
// even in a safe haven, but not during an island battle match.
MusicDirector::Track MusicDirector::ChooseTrack() const {
    if (engine::SceneManager::ActiveSceneName() == "LoginScene") return Track::Login;
    if (Network::IslandBattleMatchClientState::InMatch()) return Track::IslandBattle;
    if (engine::Time::UnscaledTimeAsDouble() - _lastCombatHit < CombatHoldSec) return Track::Combat;
    namespace Packets = Network::Packets;
    if (Network::BountyRaidClientState::PanelMode() == static_cast<std::uint8_t>(Packets::BountyRaidPanelMode::InEvent) ||
        Network::GrandBattleClientState::Panel().Mode == static_cast<std::uint8_t>(Packets::GrandBattlePanelMode::InEvent))
        return Track::Event;
    if (const Maps::MapTileLoader* loader = Maps::MapTileLoader::Instance();
        loader && Maps::ClusterConfig::IsSafeHaven(loader->GetCurrentMapId()))
        return Track::Port;
    return Track::Sea;
}

ClipRef MusicDirector::NextClip(const SfxBank& bank) {
    switch (_track) {
    case Track::Login:
        return bank.musicLogin;
    case Track::IslandBattle:
        return bank.musicIslandBattle;
    case Track::Combat:
        return bank.musicCombat;
    case Track::Event:
        return bank.musicEvent;
    case Track::Port:
        return bank.musicPort;
    case Track::Sea: {
        const int n = static_cast<int>(bank.musicSea.size());
        if (n == 0) return nullptr;
        int v = engine::GlobalRandom::Range(0, n);
        // Steps 1 to n - 1 places on, so the same variant never follows itself: with n = 3 and v =
        // 1 the result is 2 or 0.
        if (n > 1 && v == _lastSeaVariant) v = (v + engine::GlobalRandom::Range(0, n - 1) + 1) % n;
        _lastSeaVariant = v;
        return bank.musicSea[static_cast<size_t>(v)];
    }
    case Track::None:
        break;
    }
    return nullptr;
}

// A null clip leaves no current source, so both fades sink to silence.
void MusicDirector::SwitchTo(ClipRef clip) {
    engine::AudioSource* idle = _current == _a ? _b : _a;
    if (!idle) return;
    idle->Stop();
    idle->SetClip(clip);
    if (clip) {
        idle->Play();
        _current = idle;
    } else {
        _current = nullptr;
    }
}

void MusicDirector::Update() {
    Sfx* sfx = Sfx::Existing();
    // Bank() would make the audio object, so it is asked only once a player exists.
    const std::shared_ptr<const SfxBank> bank = sfx ? Sfx::Bank() : nullptr;
    if (!bank) return;
    const double now = engine::Time::UnscaledTimeAsDouble();
    const float dt = engine::Time::UnscaledDeltaTime();

    if (now >= _nextCheck) {
        _nextCheck = now + CheckIntervalSec;
        const Track chosen = ChooseTrack();
        if (chosen != _track) {
            _track = chosen;
            // Forgets the variant, so a new stretch of sea music may open with any of them.
            _lastSeaVariant = -1;
            SwitchTo(NextClip(*bank));
        }
    }

    if (_current && _current->Clip()) {
        const float length = _current->Clip()->Length();
        if (length > CrossfadeSec) {
            // A 60 s clip hands over at 57.5 s, leaving its last 2.5 s to fade out.
            if (_current->IsPlaying() && _current->PlayPosition() >= length - CrossfadeSec) SwitchTo(NextClip(*bank));
        } else if (!_current->IsPlaying()) {
            // Shorter than the cross-fade: the next clip follows once this one has ended.
            SwitchTo(NextClip(*bank));
        }
    }

    _fadeA = engine::Mathf::MoveTowards(_fadeA, _current == _a ? 1.0f : 0.0f, dt / CrossfadeSec);
    _fadeB = engine::Mathf::MoveTowards(_fadeB, _current == _b ? 1.0f : 0.0f, dt / CrossfadeSec);
    const float gain = bank->musicVolume * AudioVolumes::Gain(AudioCategory::Music);
    if (_a) _a->SetVolume(gain * _fadeA);
    if (_b) _b->SetVolume(gain * _fadeB);
    for (engine::AudioSource* s : {_a, _b}) {
        const float fade = s == _a ? _fadeA : _fadeB;
        // The source is stopped only once fully faded, and never while current, since a freshly
        // started one may still be at 0.
        if (s && fade <= 0.0f && s->IsPlaying() && s != _current) s->Stop();
    }
}

}  // namespace QELT::Audio
