#pragma once
// The sound player: every short sound of the client by id, and the looped sounds
// by handle. One instance lives on the persistent "GameAudio" object (GameAudio.h);
// every static call makes that object first when it does not exist yet.
//
// One-shots take one of 24 pooled voices (audio sources made once, on the audio
// object) and never create a source: a repeat of an id within its merge window
// makes the newest voice louder instead of starting another, an id holds at most
// its maxVoices voices and a category at most its cap, and a full limit gives the
// voice to the new sound only when it is louder than the quietest voice it would
// replace. With every voice busy and no limit reached, the oldest voice is cut.
//
// Positional sounds of other players fall off with the horizontal distance from
// the gameplay camera's ground focus (full to 12 units, silent from 28) and are
// halved, and pan by their offset along the camera's right (20 units to the
// full 0.6). Without a camera they play at full gain, centred.
//
// Loops own an audio source each; they fade in and out over 0.3 s, follow an
// anchor object when given one, and fade out by themselves when it is destroyed.
//
// Time is the engine's unscaled time; the random draws (clip rotation, pitch
// jitter, a loop's start) come from engine::GlobalRandom.
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/SceneGraph.h"
#include "input/audio/SfxBank.h"
#include "input/audio/SfxId.h"

namespace engine {
class AudioSource;
}

namespace QELT::Input {
class CameraController;
}

namespace QELT::Audio {

class Sfx : public engine::Component {
public:
    std::string_view TypeName() const override { return "Sfx"; }

    static constexpr std::string_view BankPath = "Audio/SfxBank";
    static constexpr int OneShotPool = 24;
    static constexpr float FullRadius = 12.0f;
    static constexpr float SilentRadius = 28.0f;
    static constexpr float RemoteGain = 0.5f;
    static constexpr float MergeBoost = 1.15f;
    static constexpr float PanRange = 20.0f;
    static constexpr float MaxPan = 0.6f;
    static constexpr float LoopFadeSec = 0.3f;
    static constexpr std::array<int, AudioCategoryCount> CategoryCap = {99, 1, 4, 6, 4, 3, 2};

    struct Voice {
        engine::AudioSource* Source = nullptr;
        SfxId Id = SfxId::None;
        AudioCategory Category = AudioCategory::UI;
        float BaseVolume = 0.0f;  // bank volume times the distance factors, before the category gain
        double StartTime = 0.0;   // unscaled seconds
    };

    struct Loop {
        int Handle = 0;
        engine::AudioSource* Source = nullptr;
        const SfxBank::Entry* Entry = nullptr;
        engine::Ref<engine::Object> Anchor;
        bool HasAnchor = false;
        bool Stopping = false;
        float Fade = 0.0f;
        float Weight = 1.0f;
    };

    // The player, made with the audio object when none exists; nullptr when that fails.
    static Sfx* Instance();
    // The player if it exists; never makes one.
    static Sfx* Existing();

    // A one-shot without position: never attenuated, centred.
    static void Play(SfxId id);
    // A one-shot at a world position; isLocal (the own player's sound) plays it like Play.
    static void PlayAt(SfxId id, engine::Vector3 position, bool isLocal);
    // Starts a looped sound following the anchor (or none); 0 when it cannot start.
    static int StartLoop(SfxId id, engine::Object* anchor = nullptr);
    // Fades the loop out over 0.3 s, then removes it; 0 or an unknown handle does nothing.
    static void StopLoop(int handle);
    // The handle names a loop that still exists (one fading out counts until removed).
    static bool IsLoopPlaying(int handle);
    // Clamped to 0..1; unknown handles are ignored.
    static void SetLoopWeight(int handle, float weight);
    // The bank has an entry for the id with at least one clip.
    static bool HasClips(SfxId id);
    // A player exists and the distance gain at the position is above 0.
    static bool IsAudible(engine::Vector3 position);
    // The loaded bank, or nullptr.
    static std::shared_ptr<const SfxBank> Bank();

    // 1 without a gameplay camera; else full to FullRadius, falling linearly to 0 at SilentRadius.
    float DistanceGain(engine::Vector3 position);
    // 0 without a gameplay camera; else the offset along the camera's level right / PanRange, within MaxPan.
    float StereoPan(engine::Vector3 position);

    const std::array<Voice, OneShotPool>& Voices() const { return _voices; }
    const std::vector<Loop>& Loops() const { return _loops; }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void PlayOneShot(SfxId id, const engine::Vector3* position, bool isLocal);
    int StartLoopImpl(SfxId id, engine::Object* anchor);
    Loop* FindLoop(int handle);
    Input::CameraController* GameplayCamera();
    int NextClip(SfxId id, int clipCount);

    std::shared_ptr<const SfxBank> _bank;
    std::array<Voice, OneShotPool> _voices{};
    std::vector<Loop> _loops;
    std::array<int, SfxIdCount> _lastClip{};
    int _nextLoopHandle = 1;
    engine::Ref<Input::CameraController> _camera;
};

}  // namespace QELT::Audio
