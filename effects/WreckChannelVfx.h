#pragma once
// The salvage lines between ships and the wrecks they salvage.
//
// WreckChannelVfx is the static facade that the salvage's two drivers call:
// the own ship's wreck-loot controller (Begin, End, Stop) and the handler of
// other players' salvage announcements (BeginRemote, EndRemote, StopRemote).
// It keeps at most one own line and one line per looter id, each made from the
// line template of the effect settings ("WreckVfxSettings"); without the
// settings or their template no line is drawn.
//
// WreckSalvageLineView is one line: a bowed beam from the wreck to the ship, a
// pool of light on the water under the wreck, glints flying in arcs from the
// wreck to the ship (each flashing on the ship when it lands), and an outro at
// the verdict: loot (a last burst of glints, the beam swelling away, the pool
// pulsing) or cancel (glints in flight drop into the sea, beam and pool fade).
// A line without verdict within its channel and 5 s ends as cancelled; a
// remote line also ends so as soon as its wreck or ship is gone or inactive,
// while the own line keeps drawing to their last positions. The line destroys
// its object after the outro. It runs on the scaled game clock, makes its
// glints once when it wakes and allocates nothing per frame. Purely visual.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
class Camera;
}

namespace QELT::VFX::Wreck {

class WreckSalvageLineView;

// The wreck effects' settings asset.
struct WreckVfxSettings {
    static constexpr std::string_view ResourcePath = "WreckVfxSettings";

    std::shared_ptr<const engine::Template> salvageLinePrefab;

    // Loaded on first use, and again whenever the loaded copy is gone; nullptr when missing.
    static std::shared_ptr<const WreckVfxSettings> Instance();
};

class WreckSalvageLineView : public engine::Component {
public:
    static constexpr int BeamPoints = 14;

    std::string_view TypeName() const override { return "WreckSalvageLineView"; }

    // --- settings (the template's) ---
    engine::Ref<engine::LineRenderer> beam;
    engine::Ref<engine::SpriteRenderer> pool;
    engine::Ref<engine::SpriteRenderer> shipFlash;
    engine::Ref<engine::SpriteRenderer> glintTemplate;
    int streamCount = 16;
    int burstCount = 12;
    engine::Vector2 flightTime{0.95f, 0.45f};
    float streamDensityPower = 1.6f;
    float glintSize = 0.55f;
    float wreckSpread = 1.6f;
    float arcHeight = 2.6f;
    float swirl = 0.7f;
    float wreckHeight = 0.4f;
    float shipHeight = 1.2f;
    engine::Vector2 beamWidth{0.08f, 0.3f};
    float beamSag = 0.9f;
    float lootOutro = 0.9f;
    float cancelOutro = 0.45f;
    float verdictTimeout = 5.0f;

    struct Glint {
        engine::Ref<engine::Object> t;
        engine::Ref<engine::SpriteRenderer> sr;
        float launch = -1.0f;  // game clock; -1: not scheduled
        float flight = 0.0f;
        engine::Vector3 from{};
        float side = 0.0f;
        float phase = 0.0f;
        bool active = false;
        bool falling = false;
        engine::Vector3 fallPos{};
        engine::Vector3 fallVel{};
        float fallStart = 0.0f;
    };

    // Makes a line from the template (the copy takes the template's name) and begins it.
    static WreckSalvageLineView* Spawn(const engine::Template& lineTemplate, engine::Object* wreck,
                                       engine::Object* ship, float durationSec, bool endWhenTargetGone);

    void Begin(engine::Object* wreck, engine::Object* ship, float durationSec);
    // The verdict: ignored when the line is gone or has ended already.
    void Finish(bool looted);
    // Destroys the line's object at once.
    void Kill();

    void Awake() override;
    void LateUpdate() override;

    // --- read back ---
    const std::vector<Glint>& Glints() const { return _glints; }
    const std::array<engine::Vector3, BeamPoints>& BeamPositions() const { return _beamPts; }
    engine::Object* WreckObject() const { return _wreck.Get(); }
    engine::Object* ShipObject() const { return _ship.Get(); }
    engine::Vector3 WreckPos() const { return _wreckPos; }
    engine::Vector3 ShipPos() const { return _shipPos; }
    float StartTime() const { return _start; }
    float Duration() const { return _duration; }
    float EndTime() const { return _end; }
    bool Ended() const { return _ended; }
    bool Looted() const { return _looted; }
    bool EndWhenTargetGone() const { return _endWhenTargetGone; }
    float FlashAt() const { return _flashAt; }
    float FlashPower() const { return _flashPower; }

private:
    void Schedule(int i, float launch, float flight);
    void Track();
    void Step();
    bool Alive(const engine::Ref<engine::Object>& o) const;

    std::vector<Glint> _glints;
    std::array<engine::Vector3, BeamPoints> _beamPts{};
    engine::Ref<engine::Object> _wreck;
    engine::Ref<engine::Object> _ship;
    engine::Vector3 _wreckPos{};
    engine::Vector3 _shipPos{};
    engine::Ref<engine::Camera> _cam;
    float _start = 0.0f;
    float _duration = 0.01f;
    float _end = -1.0f;
    bool _looted = false;
    bool _ended = false;
    bool _endWhenTargetGone = false;
    bool _begun = false;
    float _flashAt = -10.0f;
    float _flashPower = 0.0f;
    engine::Color _beamColor = engine::Color::White();
    engine::Color _poolColor = engine::Color::White();
    engine::Color _flashColor = engine::Color::White();
    engine::Color _glintColor = engine::Color::White();
    float _poolScale = 1.0f;
};

class WreckChannelVfx {
public:
    WreckChannelVfx() = delete;

    // The own ship's line: Begin stops a running one, then draws a new one when
    // the wreck and the template exist; End gives the verdict and forgets the
    // line (it plays its outro by itself); Stop destroys it at once.
    static void Begin(engine::Object* wreck, engine::Object* ship, float durationSec);
    static void End(bool looted);
    static void Stop();

    // Another player's line, by looter id: BeginRemote replaces the looter's
    // line when wreck, ship and template exist; EndRemote gives the verdict and
    // forgets it; StopRemote destroys it at once.
    static void BeginRemote(std::int32_t looterId, engine::Object* wreck, engine::Object* ship, float durationSec);
    static void EndRemote(std::int32_t looterId, bool looted);
    static void StopRemote(std::int32_t looterId);

    // The own line, or nullptr (also once it is gone).
    static WreckSalvageLineView* OwnLine();
    // The looter's line, or nullptr (also once it ended by itself and is gone).
    static WreckSalvageLineView* RemoteLine(std::int32_t looterId);
    static void ResetForTests();

private:
    static inline engine::Ref<WreckSalvageLineView> _line;
    static inline std::unordered_map<std::int32_t, engine::Ref<WreckSalvageLineView>> _remote;
};

}  // namespace QELT::VFX::Wreck
