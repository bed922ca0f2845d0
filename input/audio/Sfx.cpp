/*
 * Plays one-shots on a fixed set of voices and loops on sources of their own, through static calls
 * that forward to the single registered player. A one-shot is settled at once in PlayOneShot,
 * which works out volume and pan, then merges the sound, drops it or picks a voice. A loop is only
 * created or flagged by its calls; Update does the fading, panning and removal frame by frame.
 * Both take their clips and limits from the bank loaded in Awake and stay silent without it.
 */
#include "input/audio/Sfx.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/audio/AudioSource.h"
#include "input/CameraController.h"
#include "input/audio/AudioVolumes.h"
#include "input/audio/GameAudio.h"
#include "input/settings/SettingsData.h"

namespace QELT::Audio {

namespace {

// Set by Awake and cleared by OnDestroy; it does not own the player.
Sfx* g_instance = nullptr;

float CategoryGain(AudioCategory category) {
    return AudioVolumes::Gain(category);
}

}  // namespace

Sfx* Sfx::Existing() {
    return g_instance;
}

// The result can still be null after Ensure, so callers test it.
Sfx* Sfx::Instance() {
    if (!g_instance) GameAudio::Ensure();
    return g_instance;
}

void Sfx::Awake() {
    g_instance = this;
    _bank = engine::Resources::Load<SfxBank>(BankPath);
    // The player stays registered without a bank; playing and starting loops then return early.
    if (!_bank) engine::Log::Error("[Sfx] Brak banku dźwięków w Resources/Audio/SfxBank");
    for (Voice& v : _voices) {
        v.Source = AddComponent<engine::AudioSource>();
        if (v.Source) v.Source->SetPlayOnAwake(false);
    }
    _loops.reserve(64);
}

void Sfx::OnDestroy() {
    // Only the registered player clears the pointer, so destroying another one leaves it in place.
    if (g_instance == this) g_instance = nullptr;
}

std::shared_ptr<const SfxBank> Sfx::Bank() {
    Sfx* s = Instance();
    return s ? s->_bank : nullptr;
}

bool Sfx::HasClips(SfxId id) {
    Sfx* s = Instance();
    if (!s || !s->_bank) return false;
    const SfxBank::Entry* e = s->_bank->Get(id);
    return e && !e->clips.empty();
}

void Sfx::Play(SfxId id) {
    if (Sfx* s = Instance()) s->PlayOneShot(id, nullptr, false);
}

void Sfx::PlayAt(SfxId id, engine::Vector3 position, bool isLocal) {
    if (Sfx* s = Instance()) s->PlayOneShot(id, &position, isLocal);
}

// The search runs again only while the cached reference yields no camera, for example after the
// old one was destroyed.
Input::CameraController* Sfx::GameplayCamera() {
    if (Input::CameraController* cached = _camera.Get()) return cached;
    Input::CameraController* found = engine::FindFirstObjectOfType<Input::CameraController>();
    _camera = found;
    return found;
}

// Height is ignored. At 20 units the gain is 1 - 8 / 16 = 0.5.
float Sfx::DistanceGain(engine::Vector3 position) {
    Input::CameraController* camera = GameplayCamera();
    if (!camera) return 1.0f;
    const engine::Vector3 focus = camera->GetGroundFocus();
    const float dx = position.x - focus.x;
    const float dz = position.z - focus.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    if (d <= FullRadius) return 1.0f;
    if (d >= SilentRadius) return 0.0f;
    return 1.0f - (d - FullRadius) / (SilentRadius - FullRadius);
}

float Sfx::StereoPan(engine::Vector3 position) {
    Input::CameraController* camera = GameplayCamera();
    if (!camera) return 0.0f;
    const engine::Vector3 focus = camera->GetGroundFocus();
    engine::Vector3 right = camera->GetObject().Rotation() * engine::Vector3{1.0f, 0.0f, 0.0f};
    // Flattened to the ground plane and normalised again, so camera tilt does not shrink the pan;
    // a vector with no level part gives centre instead of a division by zero.
    right.y = 0.0f;
    const float length = std::sqrt(right.x * right.x + right.z * right.z);
    if (length <= 0.00001f) return 0.0f;
    right.x /= length;
    right.z /= length;
    const float along = (position.x - focus.x) * right.x + (position.z - focus.z) * right.z;
    // An offset of 5 units to the right gives 0.25; from 12 units on the limit of 0.6 holds.
    return std::clamp(along / PanRange, -MaxPan, MaxPan);
}

bool Sfx::IsAudible(engine::Vector3 position) {
    Sfx* s = Instance();
    return s && s->DistanceGain(position) > 0.0f;
}

// Draws from one clip fewer than there are and skips over the last one, so a clip does not repeat
// back to back. With 3 clips and last = 1, a draw of 0 stays 0 and a draw of 1 becomes 2.
int Sfx::NextClip(SfxId id, int clipCount) {
    if (clipCount < 2) return 0;
    const int key = static_cast<int>(id);
    int* last = key >= 0 && key < SfxIdCount ? &_lastClip[static_cast<size_t>(key)] : nullptr;
    int r = engine::GlobalRandom::Range(0, clipCount - 1);
    if (r >= (last ? *last : 0)) r += 1;
    if (last) *last = r;
    return r;
}

void Sfx::PlayOneShot(SfxId id, const engine::Vector3* position, bool isLocal) {
    if (!_bank) return;
    const SfxBank::Entry* entry = _bank->Get(id);
    if (!entry || entry->clips.empty() || Settings::SettingsData::IsSfxMuted(id)) return;

    float volume = entry->volume;
    float pan = 0.0f;
    if (entry->positional && position && !isLocal) {
        volume *= DistanceGain(*position) * RemoteGain;
        pan = StereoPan(*position);
    }
    // Too quiet to hear, so it takes no voice and cannot merge into one.
    if (volume <= 0.001f) return;

    const double now = engine::Time::UnscaledTimeAsDouble();
    int categoryCount = 0, idCount = 0;
    Voice* categoryQuietest = nullptr;
    Voice* idQuietest = nullptr;
    Voice* idNewest = nullptr;
    Voice* idle = nullptr;
    for (Voice& v : _voices) {
        if (!v.Source) continue;
        // Finished voices keep their old id and category, so they must be skipped before counting.
        if (!v.Source->IsPlaying()) {
            if (!idle) idle = &v;
            continue;
        }
        if (v.Category == entry->category) {
            ++categoryCount;
            if (!categoryQuietest || v.BaseVolume < categoryQuietest->BaseVolume) categoryQuietest = &v;
        }
        if (v.Id == id) {
            ++idCount;
            if (!idQuietest || v.BaseVolume < idQuietest->BaseVolume) idQuietest = &v;
            if (!idNewest || v.StartTime > idNewest->StartTime) idNewest = &v;
        }
    }

    // Merging comes before the limits, so a quick repeat gets through even when the id is full.
    // Volumes 0.4 and 0.5 become 0.5 * 1.15 = 0.575, capped at 1. StartTime stays, so repeats do
    // not stretch the window.
    if (idNewest && (now - idNewest->StartTime) * 1000.0 < static_cast<double>(entry->mergeMs)) {
        idNewest->BaseVolume = std::min(1.0f, std::max(idNewest->BaseVolume, volume) * MergeBoost);
        idNewest->Source->SetVolume(idNewest->BaseVolume * CategoryGain(entry->category));
        return;
    }

    Voice* chosen = nullptr;
    const int cap = CategoryCap[static_cast<size_t>(std::clamp(static_cast<int>(entry->category), 0, AudioCategoryCount - 1))];
    // The id limit is tested first; taking over a voice of the same id leaves the counts as they
    // were. An equally loud sound is refused, and the null test covers a maxVoices of 0.
    if (idCount >= entry->maxVoices) {
        if (!idQuietest || !(volume > idQuietest->BaseVolume)) return;
        chosen = idQuietest;
    } else if (categoryCount >= cap) {
        if (!categoryQuietest || !(volume > categoryQuietest->BaseVolume)) return;
        chosen = categoryQuietest;
    } else if (idle) {
        chosen = idle;
    } else {
        for (Voice& v : _voices) {
            if (v.Source && (!chosen || v.StartTime < chosen->StartTime)) chosen = &v;
        }
    }
    if (!chosen) return;

    engine::AudioSource& source = *chosen->Source;
    source.Stop();
    source.SetClip(entry->clips[static_cast<size_t>(NextClip(id, static_cast<int>(entry->clips.size())))]);
    source.SetLoop(false);
    source.SetPan(pan);
    source.SetPitch(1.0f + engine::GlobalRandom::Range(-entry->pitchJitter, entry->pitchJitter));
    source.SetVolume(volume * CategoryGain(entry->category));
    // Stored without the category gain, so later loudness comparisons do not depend on the volume
    // settings.
    chosen->BaseVolume = volume;
    chosen->StartTime = now;
    chosen->Id = id;
    chosen->Category = entry->category;
    source.Play();
}

int Sfx::StartLoop(SfxId id, engine::Object* anchor) {
    Sfx* s = Instance();
    return s ? s->StartLoopImpl(id, anchor) : 0;
}

int Sfx::StartLoopImpl(SfxId id, engine::Object* anchor) {
    if (!_bank) return 0;
    const SfxBank::Entry* entry = _bank->Get(id);
    if (!entry || entry->clips.empty()) return 0;
    auto* source = AddComponent<engine::AudioSource>();
    if (!source) return 0;
    const int pick = engine::GlobalRandom::Range(0, static_cast<int>(entry->clips.size()));
    source->SetClip(entry->clips[static_cast<size_t>(pick)]);
    source->SetLoop(true);
    // Starts silent; Update raises the volume from the next pass on.
    source->SetVolume(0.0f);
    // A random start within the first 90 % keeps several loops of one clip from running in step.
    source->SetPlayPosition(engine::GlobalRandom::Range(0.0f, 0.9f * source->Clip()->Length()));
    source->Play();
    Loop loop;
    loop.Handle = _nextLoopHandle++;
    loop.Source = source;
    // Points into the bank, which _bank keeps alive for as long as the player holds it.
    loop.Entry = entry;
    loop.Anchor = anchor;
    loop.HasAnchor = anchor != nullptr;
    _loops.push_back(std::move(loop));
    return _loops.back().Handle;
}

// The pointer leads into _loops and is good only until a loop is added or removed.
Sfx::Loop* Sfx::FindLoop(int handle) {
    if (handle == 0) return nullptr;
    for (Loop& l : _loops) {
        if (l.Handle == handle) return &l;
    }
    return nullptr;
}

void Sfx::StopLoop(int handle) {
    Sfx* s = Instance();
    if (!s) return;
    if (Loop* l = s->FindLoop(handle)) l->Stopping = true;
}

bool Sfx::IsLoopPlaying(int handle) {
    Sfx* s = Instance();
    return s && s->FindLoop(handle) != nullptr;
}

void Sfx::SetLoopWeight(int handle, float weight) {
    Sfx* s = Instance();
    if (!s) return;
    // NaN would pass through clamp unchanged, so it is turned into 0 first.
    if (Loop* l = s->FindLoop(handle)) l->Weight = std::isnan(weight) ? 0.0f : std::clamp(weight, 0.0f, 1.0f);
}

void Sfx::Update() {
    if (_loops.empty()) return;
    const float dt = engine::Time::UnscaledDeltaTime();
    const float step = dt / LoopFadeSec;
    bool anyDone = false;
    for (Loop& l : _loops) {
        engine::Object* anchor = l.Anchor.Get();
        // HasAnchor tells a destroyed anchor from a loop that never had one; only the former ends
        // the loop.
        if (l.HasAnchor && !anchor) l.Stopping = true;
        // With dt = 0.03 s the step is 0.1, so a full fade takes about ten frames. A loop stopped
        // halfway in fades out from its present level.
        l.Fade = l.Stopping ? std::max(0.0f, l.Fade - step) : std::min(1.0f, l.Fade + step);
        // The category gain is read anew each frame, so a changed setting reaches running loops.
        float volume = l.Entry->volume * l.Fade * l.Weight * CategoryGain(l.Entry->category);
        if (anchor && l.Entry->positional) {
            const engine::Vector3 at = anchor->Position();
            volume *= DistanceGain(at);
            if (l.Source) l.Source->SetPan(StereoPan(at));
        }
        if (l.Source) l.Source->SetVolume(volume);
        if (l.Stopping && l.Fade <= 0.0f) anyDone = true;
    }
    if (!anyDone) return;
    // Removal waits until the pass above is over, because erasing moves elements. The source was
    // made for this loop alone and goes with it.
    std::erase_if(_loops, [](const Loop& l) {
        if (!(l.Stopping && l.Fade <= 0.0f)) return false;
        if (l.Source) engine::Destroy(l.Source);
        return true;
    });
}

}  // namespace QELT::Audio
