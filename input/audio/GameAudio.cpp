/*
 * Creates one lasting object that carries the sound components, either at once or after the next
 * scene load. The reference and the subscription live in function statics, so they are made on
 * first use.
 */
#include "input/audio/GameAudio.h"

#include "engine/Application.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "input/audio/AmbientDirector.h"
#include "input/audio/GameAudioEvents.h"
#include "input/audio/MusicDirector.h"
#include "input/audio/Sfx.h"

namespace QELT::Audio {

namespace {

engine::Ref<engine::Object>& RootRef() {
    static engine::Ref<engine::Object> root;
    return root;
}

struct BootState {
    bool subscribed = false;
    engine::EventToken token = 0;
};

BootState& Booting() {
    static BootState state;
    return state;
}

}  // namespace

engine::Object* GameAudio::Root() {
    return RootRef().Get();
}

void GameAudio::Ensure() {
    // Once the program is quitting (its objects are being torn down) nothing is made again.
    if (Root() || engine::Application::IsQuitRequested()) return;
    engine::Object* root = engine::Object::Create(ObjectName);
    if (!root) return;
    engine::DontDestroyOnLoad(root);
    // Stored before the components are added, so one that asks for the root or calls Ensure while
    // being added finds this object and no second is made.
    RootRef() = root;
    root->AddComponent<Sfx>();
    root->AddComponent<MusicDirector>();
    root->AddComponent<AmbientDirector>();
    root->AddComponent<GameAudioEvents>();
}

void GameAudio::Boot() {
    BootState& state = Booting();
    auto& loaded = engine::SceneManager::SceneLoaded();
    // A test engine's reset forgets the subscription: subscribe again then.
    if (state.subscribed) loaded.Unsubscribe(state.token);
    state.subscribed = true;
    state.token = loaded.Subscribe([](engine::Scene&) {
        BootState& s = Booting();
        // The handler removes itself before calling Ensure, so later scene loads do not come here.
        if (s.subscribed) engine::SceneManager::SceneLoaded().Unsubscribe(s.token);
        s.subscribed = false;
        Ensure();
    });
}

}  // namespace QELT::Audio
