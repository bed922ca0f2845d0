/*
 * Registers the builders of the ship and its shot visuals with the engine's resources and hands
 * back the templates found there. The shot templates go in first, because the ship's registration
 * looks them up and keeps them: ships made from the template then share one hit effect, one
 * explosion and one constant set of starting values. A builder receives an object and adds the
 * components to it. A variant of the ship runs the ship's own builder first and an extra step
 * after it.
 */
#include "content/ShipTemplate.h"

#include <string>

#include "content/ShipModels.h"
#include "content/ShipParts.h"
#include "content/WorldTemplates.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "input/ClickToMove.h"
#include "world/ExplosionSpawnSettings.h"
#include "world/NetworkShipController.h"
#include "world/Projectile.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipBobbing.h"
#include "world/ShipDamageGate.h"
#include "world/ShipData.h"
#include "world/ShipPortChannel.h"
#include "world/ShipSpeedTrail.h"

namespace QELT::Content {

namespace {

// The shot visuals every ship uses until its design brings its own: a
// cannonball, the spark of a hit and the explosion of a kill.
void RegisterShotTemplates() {
    // A path that already has a template is left alone, so one registered earlier stays in use and
    // a repeated call costs only the lookups.
    if (!engine::Resources::LoadTemplate(CannonballTemplatePath)) {
        engine::Resources::RegisterTemplate(std::string(CannonballTemplatePath), [](engine::Object& ball) {
            auto* trail = ball.AddComponent<engine::ParticleSystem>();
            // Particles get no start speed of their own and live 0.3 s. At the ship's default
            // projectile speed of 80 the ball covers 80 * 0.3 = 24 units in that time.
            trail->Main().startLifetime = 0.3f;
            trail->Main().startSpeed = 0.0f;
            trail->Main().startSize = 0.3f;
            ball.AddComponent<engine::ParticleSystemRenderer>();
            ball.AddComponent<World::Projectile>();
            ShipModels::DressCannonball(ball);
        });
    }
    if (!engine::Resources::LoadTemplate(HitSparkTemplatePath)) {
        engine::Resources::RegisterTemplate(std::string(HitSparkTemplatePath), [](engine::Object& spark) {
            auto* ps = spark.AddComponent<engine::ParticleSystem>();
            ps->Main().duration = 0.3f;
            ps->Main().startLifetime = 0.4f;
            ps->Emission().bursts.push_back({0.0f, 12.0f});
            spark.AddComponent<engine::ParticleSystemRenderer>();
            ShipModels::DressHitSpark(*ps);
        });
    }
    if (!engine::Resources::LoadTemplate(ShipExplosionTemplatePath)) {
        engine::Resources::RegisterTemplate(std::string(ShipExplosionTemplatePath), [](engine::Object& boom) {
            auto* ps = boom.AddComponent<engine::ParticleSystem>();
            ps->Main().duration = 1.0f;
            ps->Main().startLifetime = 1.2f;
            ps->Emission().bursts.push_back({0.0f, 40.0f});
            boom.AddComponent<engine::ParticleSystemRenderer>();
            ShipModels::DressExplosion(*ps);
            boom.AddComponent<World::ExplosionSpawnSettings>();
        });
    }
}

}  // namespace

void RegisterShipTemplates() {
    RegisterShotTemplates();
    RegisterShipPartTemplates();
    if (!engine::Resources::LoadTemplate(ShipTemplatePath)) {
        // The values of a ship until the server sets its own.
        auto values = std::make_shared<World::ShipData>();
        values->projectilePrefab = engine::Resources::LoadTemplate(CannonballTemplatePath);
        values->projectileSpeed = 80.0f;  // across the whole attack range within a second
        // The builder keeps this pointer to const, so ships made from it start on the same
        // ShipData object. Giving one ship other values takes a new object, not a write into this
        // one.
        std::shared_ptr<const World::ShipData> data = values;
        // Looked up once and captured, so the shot templates must be registered by now.
        auto hit = engine::Resources::LoadTemplate(HitSparkTemplatePath);
        auto explosion = engine::Resources::LoadTemplate(ShipExplosionTemplatePath);
        engine::Resources::RegisterTemplate(std::string(ShipTemplatePath),
                                            [data, hit, explosion](engine::Object& ship) {
                                                auto* controller = ship.AddComponent<World::NetworkShipController>();
                                                controller->shipData = data;
                                                controller->_hitEffectPrefab = hit;
                                                controller->_explosionPrefab = explosion;
                                                ship.AddComponent<World::ShipAppearanceManager>();
                                                ship.AddComponent<World::ShipBobbing>();
                                                ship.AddComponent<World::ShipDamageGate>();
                                                ship.AddComponent<World::ShipSpeedTrail>();
                                                ship.AddComponent<World::ShipPortChannel>();
                                                // Switched off by every ship but the own one.
                                                auto* click = ship.AddComponent<Input::ClickToMove>();
                                                click->SetGroundLayer(engine::LayerMask::GetMask({"Ground"}));
                                                // Looked up whenever a ship is built, unlike the
                                                // captured hit and explosion templates. The marker
                                                // may therefore be registered after the ship
                                                // template, as long as it is there before the first
                                                // ship is built.
                                                click->markerPrefab =
                                                    engine::Resources::LoadTemplate(MoveMarkerTemplatePath);
                                                AddShipParts(ship);
                                            });
    }
}

std::shared_ptr<const engine::Template> ShipTemplate() {
    RegisterShipTemplates();
    return engine::Resources::LoadTemplate(ShipTemplatePath);
}

// Registers a ship with an extra step under the given path. There is no check for an existing
// template here, so each call registers again; callers should use a path of their own, not the
// ship's.
std::shared_ptr<const engine::Template> ShipTemplateWith(std::string path, engine::TemplateBuilder then) {
    engine::TemplateBuilder ship = ShipTemplate()->builder;
    engine::Resources::RegisterTemplate(path, [ship = std::move(ship), then = std::move(then)](engine::Object& root) {
        ship(root);
        // Runs on the finished ship, so it can find and change the components added above. An
        // empty step is allowed and leaves a plain ship.
        if (then) then(root);
    });
    return engine::Resources::LoadTemplate(path);
}

}  // namespace QELT::Content
