#pragma once
// A 2D audio source on an object: a clip, volume, stereo pan, pitch and loop flag.
//
// Nothing is heard: the source keeps its play position as if it played. At the start
// of every frame (after the input devices) each playing source moves its position on
// by the frame's unscaled delta times its pitch; a one-shot that reaches the clip's
// length stops there (position back to 0), a looping source wraps round. A source
// started during a frame first moves at the start of the next one.
//
// A source plays only while active and enabled: Play is refused (warning) otherwise,
// and disabling or destroying a playing source stops it. What plays and stops goes to
// every live AudioRecorder (AudioRecorder.h).
#include <memory>
#include <string>
#include <vector>

#include "engine/SceneGraph.h"
#include "engine/audio/AudioClip.h"

namespace engine {

class AudioSource : public Component {
public:
    std::string_view TypeName() const override { return "AudioSource"; }

    const std::shared_ptr<const AudioClip>& Clip() const { return _clip; }
    // A new clip stops the source and puts the position back to 0.
    void SetClip(std::shared_ptr<const AudioClip> clip);

    // 0 to 1 (clamped).
    float Volume() const { return _volume; }
    void SetVolume(float volume);
    // Stereo pan, -1 (left) to 1 (right) (clamped).
    float Pan() const { return _pan; }
    void SetPan(float pan);
    // Playback speed, 0 to 3 (clamped); 1 by default.
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    // Play when it becomes active and enabled (off by default).
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }

    // Starts from the current position (from 0 after a stop or an ended one-shot);
    // a playing source starts again from 0. Without a clip nothing happens.
    void Play();
    // Stops and puts the position back to 0.
    void Stop();
    bool IsPlaying() const { return _playing; }

    // Seconds into the clip.
    float PlayPosition() const { return _position; }
    // Clamped to 0..the clip's length (0 without a clip).
    void SetPlayPosition(float seconds);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~AudioSource() override;

    // For the frame loop: moves every playing source on by dt (unscaled seconds).
    static void AdvanceAll(float dt);
    // Sources awake and not destroyed.
    static size_t LiveCount();
    // Those sources, in the order they woke (the mixer reads the playing ones).
    static const std::vector<AudioSource*>& Live();

private:
    void Advance(float dt);
    void Finish();
    void Unregister();

    std::shared_ptr<const AudioClip> _clip;
    float _volume = 1.0f;
    float _pan = 0.0f;
    float _pitch = 1.0f;
    bool _loop = false;
    bool _playOnAwake = false;
    bool _playing = false;
    bool _registered = false;
    float _position = 0.0f;
};

}  // namespace engine
