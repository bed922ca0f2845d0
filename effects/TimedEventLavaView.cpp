#include "effects/TimedEventLavaView.h"

#include <algorithm>
#include <cmath>

#include "net/NetworkClient.h"
#include "world/NetworkEntityManager.h"

namespace QELT::Effects {
namespace {

using Network::Packets::TimedEventLavaKind;

struct LavaState {
    std::shared_ptr<const engine::Template> shotTemplate;
    std::shared_ptr<const engine::Template> poolTemplate;
    std::vector<engine::Ref<engine::Object>> pools;
    int shots = 0;
};

LavaState& S() {
    static LavaState state;
    return state;
}

void DestroyPools() {
    for (auto& pool : S().pools) {
        if (engine::Object* view = pool.Get()) engine::Destroy(view);
    }
    S().pools.clear();
}

World::NetworkShipController* Boss(std::int32_t bossId) {
    const Network::NetworkClient* client = Network::NetworkClient::Instance();
    World::NetworkEntityManager* entities = client ? client->EntityManager() : nullptr;
    return entities ? entities->GetEntity(bossId) : nullptr;
}

}  // namespace

void TimedEventLavaView::SetTemplates(std::shared_ptr<const engine::Template> shotTemplate,
                                      std::shared_ptr<const engine::Template> poolTemplate) {
    S().shotTemplate = std::move(shotTemplate);
    S().poolTemplate = std::move(poolTemplate);
}

void TimedEventLavaView::Apply(const Network::Packets::TimedEventLava& lava) {
    LavaState& s = S();
    // A point that is not a number would put a view nowhere.
    if (!std::isfinite(lava.X) || !std::isfinite(lava.Z)) return;
    switch (static_cast<TimedEventLavaKind>(lava.Kind)) {
    case TimedEventLavaKind::Clear:
        DestroyPools();
        return;
    case TimedEventLavaKind::Pool: {
        if (!s.poolTemplate) return;
        engine::Object* pool =
            engine::Instantiate(*s.poolTemplate, engine::Vector3{lava.X, -PoolDepth, lava.Z}, engine::Quaternion{});
        if (!pool) return;
        const float radius = std::isfinite(lava.Radius) ? std::max(lava.Radius, 0.0f) : 0.0f;
        pool->SetLocalScale(engine::Vector3{radius, 1.0f, radius});
        std::erase_if(s.pools, [](const engine::Ref<engine::Object>& p) { return p.Get() == nullptr; });
        s.pools.emplace_back(pool);
        return;
    }
    case TimedEventLavaKind::Shot: {
        World::NetworkShipController* boss = Boss(lava.BossId);
        if (!s.shotTemplate || !boss) return;
        engine::Object* shot = engine::Instantiate(*s.shotTemplate, boss->GetObject().Position(), engine::Quaternion{});
        if (shot) shot->LookAt(engine::Vector3{lava.X, 0.0f, lava.Z});
        ++s.shots;
        return;
    }
    }
}

std::size_t TimedEventLavaView::PoolCount() {
    return static_cast<std::size_t>(std::count_if(
        S().pools.begin(), S().pools.end(), [](const engine::Ref<engine::Object>& p) { return p.Get() != nullptr; }));
}

int TimedEventLavaView::ShotCount() {
    return S().shots;
}

void TimedEventLavaView::ResetForTests() {
    DestroyPools();
    S() = LavaState{};
}

}  // namespace QELT::Effects
