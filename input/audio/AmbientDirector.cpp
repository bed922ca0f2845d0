/*
 * Mixes the background loops each frame: the scene, map, own ship and night factor give a target
 * weight per layer, the weights move towards it, and loops start or stop by weight. Without a
 * sound player or bank the weights stand still.
 */
#include "input/audio/AmbientDirector.h"

#include <algorithm>

#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "input/audio/Sfx.h"
#include "maps/ClusterConfig.h"
#include "maps/MapTileLoader.h"
#include "net/NetworkClient.h"
#include "world/DayNightCycle.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace QELT::Audio {

void AmbientDirector::Update() {
    if (!Sfx::Existing() || !Sfx::Bank()) return;
    const float dt = engine::Time::UnscaledDeltaTime();

    const World::NetworkShipController* ship = nullptr;
    if (Network::NetworkClient* client = Network::NetworkClient::Instance()) {
        if (World::NetworkEntityManager* entities = client->EntityManager()) ship = entities->LocalPlayer();
    }
    const bool inWorld = engine::SceneManager::ActiveSceneName() != "LoginScene" && ship != nullptr;
    const Maps::MapTileLoader* loader = Maps::MapTileLoader::Instance();
    const bool haven = loader && Maps::ClusterConfig::IsSafeHaven(loader->GetCurrentMapId());
    const bool atSea = inWorld && !haven;
    const bool inPort = inWorld && haven;
    const float night = World::DayNightCycle::NightFactor();

    // The order matches LayerIndex. With night at 0.25 the open sea gets 0.75 and night 0.25; in
    // port the port layer gets 1 - 0.125 = 0.875, and the night layer still plays.
    const std::array<float, 4> targets = {
        atSea ? 1.0f - night : 0.0f,
        inWorld ? night : 0.0f,
        inPort ? 1.0f - 0.5f * night : 0.0f,
        inWorld && ship->IsMoving() && !ship->IsDead() ? 1.0f : 0.0f,
    };
    // A 0.03 s frame gives a step of 0.02, and 0.04 for the ship layer.
    const float step = dt / FadeSec;
    for (size_t i = 0; i < _weights.size(); ++i) {
        _weights[i] = engine::Mathf::MoveTowards(_weights[i], targets[i], i == Move ? 2.0f * step : step);
    }
    for (size_t i = 0; i < _layers.size(); ++i) {
        Layer& layer = _layers[i];
        if (_weights[i] > 0.001f) {
            // Checked each frame, so a loop that has ended by other means is started again while
            // its weight is up.
            if (!Sfx::IsLoopPlaying(layer.Handle)) layer.Handle = Sfx::StartLoop(layer.Id, nullptr);
            Sfx::SetLoopWeight(layer.Handle, _weights[i]);
        } else if (layer.Handle != 0) {
            Sfx::StopLoop(layer.Handle);
            layer.Handle = 0;
        }
    }
}

}  // namespace QELT::Audio
