#pragma once
// Hears what the sound player plays, through the audio sources it plays on.
//
//   engine::TestEngine engine;
//   Testing::SoundRig sound;                 // after the engine: it registers its bank
//   ... Sfx::Play(SfxId::LevelUp) somewhere ...
//   EXPECT_EQ(sound.Played(), std::vector<SfxId>{SfxId::LevelUp});
//
// The rig registers a bank at "Audio/SfxBank" with one clip per sound id, named
// after the id and 1 ms long, in the Master category (cap 99) with 24 voices an id,
// no merging and no pitch jitter, positional: a remote sound plays at half the
// volume of the own player's (RemoteVolume), placed by the listener when there is
// one. It makes the audio object with its sound player only: the music, ambience
// and event sounds stay off, so that a test hears only the sounds its code plays.
#include <vector>

#include "engine/Math.h"
#include "engine/audio/AudioRecorder.h"
#include "input/audio/SfxId.h"

namespace QELT::Testing {

class SoundRig {
public:
    // What a remote sound plays at next to the listener (the own player's play at 1).
    static constexpr float RemoteVolume = 0.5f;

    struct Heard {
        Audio::SfxId id = Audio::SfxId::None;
        float volume = 0.0f;
        float pan = 0.0f;
    };

    SoundRig();
    SoundRig(const SoundRig&) = delete;
    SoundRig& operator=(const SoundRig&) = delete;

    // The one-shots started since the rig was made (or cleared), in order.
    std::vector<Audio::SfxId> Played() const;
    std::vector<Heard> Sounds() const;
    int Count(Audio::SfxId id) const;
    void Clear() { _recorder.Clear(); }

    // A gameplay camera (its controller disabled, so it stays put) whose ground
    // focus is at focus and whose right runs along the level direction right.
    void PlaceListener(engine::Vector3 focus, engine::Vector3 right = {1.0f, 0.0f, 0.0f});

private:
    engine::AudioRecorder _recorder;
};

}  // namespace QELT::Testing
