#pragma once
// The gameplay scene's holder of the objects the network layer binds: entity
// manager, hit-event handler, death screen, area-zone manager, chat and map
// tile loader. The scene sets what it can; what is not set is looked up among
// the loaded scenes. The context does not own the objects.
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "handlers/NetworkHandlerContext.h"

// (The world and HUD classes are declared by NetworkHandlerContext.h.)
namespace QELT::Maps {
class MapTileLoader;
}

namespace QELT::Network {

class GameplaySceneContext : public engine::Component, public Handlers::IGameplayScene {
public:
    std::string_view TypeName() const override { return "GameplaySceneContext"; }

    // Scene data.
    engine::Ref<World::NetworkEntityManager> entityManager;
    engine::Ref<World::HitEventHandler> hitEventHandler;
    engine::Ref<Hud::DeathScreenController> deathScreenController;
    engine::Ref<World::AoeZoneManager> aoeZoneManager;
    engine::Ref<Hud::ChatController> chatController;  // not required
    engine::Ref<Maps::MapTileLoader> mapTileLoader;

    World::NetworkEntityManager* EntityManager() const;
    World::HitEventHandler* HitEventHandler() const;
    Hud::DeathScreenController* DeathScreenController() const;
    World::AoeZoneManager* AoeZoneManager() const;
    Hud::ChatController* ChatController() const;
    Maps::MapTileLoader* MapTileLoader() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Fills every unset reference with the first object of its type found among the loaded scenes.
    void ResolveMissingReferences();
    // Entity manager, hit-event handler, death screen, area-zone manager and map tile loader all set.
    bool HasRequiredReferences() const;
    // Logs one error per missing required reference; true when none is missing.
    bool ValidateReferences() const;

    // Binding: ResolveMissingReferences then ValidateReferences; the five objects the client binds.
    void PrepareForBinding() override;
    Handlers::GameplaySceneObjects SceneObjects() const override;

    // For HUD parts: fills an empty context reference with the first context found,
    // then answers its entity manager, else the first entity manager found.
    static World::NetworkEntityManager* ResolveEntityManager(engine::Ref<GameplaySceneContext>& context);
};

}  // namespace QELT::Network
