#pragma once
// The music: a track chosen from the game situation twice a second, played on two
// sources that cross-fade over 2.5 s. The login scene plays Login; then an island
// battle, 12 s after an own combat hit, a running event, a safe haven and the open
// sea, the first that holds. A track's clip plays again (the sea picks another
// variant) as it nears its end, cross-fading into itself.
//
// A clip shorter than the cross-fade would meet "near its end" at once and start
// again every frame; such a clip moves on only once it has ended.
//
// Time is the engine's unscaled time; the sea variant comes from engine::GlobalRandom.
#include <cstdint>
#include <string_view>

#include "engine/Event.h"
#include "engine/SceneGraph.h"
#include "input/audio/SfxBank.h"

namespace engine {
class AudioSource;
}

namespace QELT::Audio {

class MusicDirector : public engine::Component {
public:
    std::string_view TypeName() const override { return "MusicDirector"; }

    enum class Track : std::int32_t { None = 0, Login = 1, IslandBattle = 2, Combat = 3, Event = 4, Port = 5, Sea = 6 };

    static constexpr float CrossfadeSec = 2.5f;
    static constexpr float CheckIntervalSec = 0.5f;
    static constexpr float CombatHoldSec = 12.0f;

    Track CurrentTrack() const { return _track; }
    engine::AudioSource* SourceA() const { return _a; }
    engine::AudioSource* SourceB() const { return _b; }
    engine::AudioSource* CurrentSource() const { return _current; }
    float FadeA() const { return _fadeA; }
    float FadeB() const { return _fadeB; }

    // The track the situation asks for now.
    Track ChooseTrack() const;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    ClipRef NextClip(const SfxBank& bank);
    void SwitchTo(ClipRef clip);

    engine::AudioSource* _a = nullptr;
    engine::AudioSource* _b = nullptr;
    engine::AudioSource* _current = nullptr;
    Track _track = Track::None;
    int _lastSeaVariant = -1;
    double _nextCheck = 0.0;
    double _lastCombatHit = -999.0;
    float _fadeA = 0.0f;
    float _fadeB = 0.0f;
    engine::EventToken _landedToken = 0;
    engine::EventToken _takenToken = 0;
};

const char* EnumName(MusicDirector::Track track);

}  // namespace QELT::Audio
