/*
 * Replaces the game's sound bank with a predictable one and turns the recorded audio events back
 * into sound ids. The constructor registers the bank, rebuilds the audio object and disables the
 * components that make sounds by themselves. Sounds() filters the recorder's events, and Played()
 * and Count() are both built on it, so Clear() on the recorder empties all three.
 */
#include "testing/SoundRig.h"

#include <cmath>
#include <string>

#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "input/CameraController.h"
#include "input/audio/AmbientDirector.h"
#include "input/audio/GameAudio.h"
#include "input/audio/GameAudioEvents.h"
#include "input/audio/MusicDirector.h"
#include "input/audio/Sfx.h"
#include "input/audio/SfxBank.h"

namespace QELT::Testing {

namespace {

std::shared_ptr<const Audio::SfxBank> TestBank() {
    static const std::shared_ptr<const Audio::SfxBank> bank = [] {
        auto made = std::make_shared<Audio::SfxBank>();
        // Id 0 gets no entry. The clip name is the link back: Sounds() parses it to recover the
        // id, so it has to stay the enum name.
        for (int id = 1; id < Audio::SfxIdCount; ++id) {
            Audio::SfxBank::Entry e;
            e.id = static_cast<Audio::SfxId>(id);
            e.category = Audio::AudioCategory::Master;
            e.clips = {engine::AudioClip::Make(std::string(Audio::EnumName(e.id)), 0.001f)};
            e.volume = 1.0f;
            e.positional = true;
            e.maxVoices = Audio::Sfx::OneShotPool;
            e.mergeMs = 0;
            e.pitchJitter = 0.0f;
            made->EditEntries().push_back(std::move(e));
        }
        return std::shared_ptr<const Audio::SfxBank>(std::move(made));
    }();
    return bank;
}

}  // namespace

SoundRig::SoundRig() {
    // Registered before Ensure() so that the test bank is in place when the audio object is made.
    engine::Resources::RegisterAsset<Audio::SfxBank>(std::string(Audio::Sfx::BankPath), TestBank());
    if (engine::Object* old = Audio::GameAudio::Root()) engine::Destroy(old);
    Audio::GameAudio::Ensure();
    if (engine::Object* root = Audio::GameAudio::Root()) {
        if (auto* c = root->GetComponent<Audio::MusicDirector>()) c->SetEnabled(false);
        if (auto* c = root->GetComponent<Audio::AmbientDirector>()) c->SetEnabled(false);
        if (auto* c = root->GetComponent<Audio::GameAudioEvents>()) c->SetEnabled(false);
    }
}

std::vector<SoundRig::Heard> SoundRig::Sounds() const {
    std::vector<Heard> out;
    for (const engine::AudioEvent& e : _recorder.Events()) {
        // Loops and sources on other objects are left out; a clip whose name is no sound id is
        // dropped just below.
        if (e.kind != engine::AudioEventKind::Played || e.loop || e.objectName != Audio::GameAudio::ObjectName)
            continue;
        const std::optional<Audio::SfxId> id = Audio::ParseSfxId(e.clipName);
        if (id) out.push_back({*id, e.volume, e.pan});
    }
    return out;
}

std::vector<Audio::SfxId> SoundRig::Played() const {
    std::vector<Audio::SfxId> out;
    for (const Heard& h : Sounds()) out.push_back(h.id);
    return out;
}

int SoundRig::Count(Audio::SfxId id) const {
    int n = 0;
    for (const Heard& h : Sounds()) n += h.id == id ? 1 : 0;
    return n;
}

void SoundRig::PlaceListener(engine::Vector3 focus, engine::Vector3 right) {
    engine::Object* camera = engine::Object::Create("SoundRigListener");
    auto* controller = camera->AddComponent<Input::CameraController>();
    controller->SetEnabled(false);
    // Yaw in degrees that turns the camera's right onto the given direction: (1, 0, 0) gives 0 and
    // (0, 0, 1) gives -90. The y part is ignored and the length does not matter.
    const float yaw = std::atan2(-right.z, right.x) * 57.29578f;
    camera->SetRotation(engine::Quaternion::Euler(0.0f, yaw, 0.0f));
    // Measured after the rotation, because turning the camera moves its ground focus. With an
    // offset of (0, -10, 5) and a focus of (20, 0, 30) the camera goes to (20, 10, 25).
    const engine::Vector3 off = controller->GetGroundFocus() - camera->Position();
    camera->SetPosition(focus - off);
}

}  // namespace QELT::Testing
