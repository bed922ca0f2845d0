/*
 * Tracks what each source would be playing without producing sound. Awake enters a source in a
 * shared list, AdvanceAll moves the playing ones along it, and the mixer reads the same list
 * through Live. Play, Stop and Finish change the playing state and note it for the recorders.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/audio/AudioRecorder.h"

namespace engine {

namespace {

// Awake, not destroyed sources in the order they woke: the order they move on in.
std::vector<AudioSource*>& Sources() {
    static auto* sources = new std::vector<AudioSource*>();  // reached by sources freed at exit
    return *sources;
}

float ClampFinite(float value, float min, float max, float fallback) {
    // std::clamp would pass NaN through, so it is caught first; infinities end at the nearer
    // bound.
    if (std::isnan(value)) return fallback;
    return std::clamp(value, min, max);
}

}  // namespace

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    // Stopped before the clip is swapped, so the event still names the old clip.
    if (_playing) Stop();
    _clip = std::move(clip);
    _position = 0.0f;
}

void AudioSource::SetVolume(float volume) {
    _volume = ClampFinite(volume, 0.0f, 1.0f, 0.0f);
}
void AudioSource::SetPan(float pan) {
    _pan = ClampFinite(pan, -1.0f, 1.0f, 0.0f);
}
void AudioSource::SetPitch(float pitch) {
    _pitch = ClampFinite(pitch, 0.0f, 3.0f, 1.0f);
}

namespace {

void Note(AudioEventKind kind, const AudioSource& s) {
    if (!AudioRecorder::Listening()) return;
    AudioEvent e;
    e.kind = kind;
    e.frame = Time::FrameCount();
    e.objectName = s.GetObject().Name();
    e.clipName = s.Clip() ? s.Clip()->Name() : std::string();
    e.volume = s.Volume();
    e.pan = s.Pan();
    e.pitch = s.Pitch();
    e.loop = s.Loop();
    e.position = s.PlayPosition();
    AudioRecorder::Record(e);
}

}  // namespace

void AudioSource::Play() {
    if (!_clip) return;
    if (!IsActiveAndEnabled()) {
        Log::Warning(LogTag() + "Play on '" + GetObject().Name() + "' while inactive or disabled; not played");
        return;
    }
    // Only a playing source restarts; a stopped one keeps a position given by SetPlayPosition.
    if (_playing) _position = 0.0f;
    _playing = true;
    Note(AudioEventKind::Played, *this);
}

void AudioSource::Stop() {
    if (_playing) {
        _playing = false;
        // Noted before the position is reset, so the event tells where playback stopped.
        Note(AudioEventKind::Stopped, *this);
    }
    _position = 0.0f;
}

void AudioSource::SetPlayPosition(float seconds) {
    const float length = _clip ? _clip->Length() : 0.0f;
    _position = ClampFinite(seconds, 0.0f, length, 0.0f);
}

void AudioSource::Awake() {
    Sources().push_back(this);
    _registered = true;
}

void AudioSource::OnEnable() {
    if (_playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Unregister();
}

AudioSource::~AudioSource() {
    Unregister();
}

void AudioSource::Unregister() {
    // OnDestroy and the destructor both come here; the flag makes the second call do nothing.
    if (!_registered) return;
    _registered = false;
    std::erase(Sources(), this);
}

void AudioSource::Advance(float dt) {
    if (!_playing || !_clip) return;
    const float length = _clip->Length();
    _position += dt * _pitch;
    if (_position < length) return;
    // A loop carries its overshoot over: in a 1 s clip, 0.9 plus 0.2 continues at 0.1. A zero
    // length would make fmod return NaN, so such a clip finishes even when looping.
    if (_loop && length > 0.0f) {
        _position = std::fmod(_position, length);
    } else {
        Finish();
    }
}

void AudioSource::Finish() {
    // The last step usually overshoots, so the position is set to the exact length for the event
    // and reset afterwards. Stop is not used here, as it would record a Stopped event as well.
    _position = _clip->Length();
    Note(AudioEventKind::Finished, *this);
    _playing = false;
    _position = 0.0f;
}

void AudioSource::AdvanceAll(float dt) {
    // Also turns away NaN, which would otherwise spread into the positions.
    if (!(dt > 0.0f)) return;
    // Advance must not wake or destroy sources, as that would change the list during this loop.
    for (AudioSource* s : Sources()) s->Advance(dt);
}

const std::vector<AudioSource*>& AudioSource::Live() {
    return Sources();
}

size_t AudioSource::LiveCount() {
    return Sources().size();
}

}  // namespace engine
