/*
 * Apply turns the server's lava messages into visuals, handing each kind to Shoot, SpawnPool or
 * Clear. One shared state holds the two templates, the pools laid and the subscription to instance
 * changes. SetPrefabs has to run first: without templates shots and pools are skipped silently,
 * and without the subscription leaving the instance clears nothing. Shots are not recorded, so
 * Clear removes pools only.
 */
#include "effects/TimedEventLavaView.h"

#include <algorithm>
#include <cmath>

#include "effects/SlowFieldZoneView.h"
#include "input/audio/Sfx.h"
#include "net/NetworkClient.h"
#include "state/TimedEventClientState.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/Projectile.h"

namespace QELT::Effects {
namespace {

using Network::TimedEventClientState;
using Network::Packets::TimedEventLavaKind;

struct LavaState {
    std::shared_ptr<const engine::Template> poolPrefab;
    std::shared_ptr<const engine::Template> projectilePrefab;
    std::vector<engine::Ref<engine::Object>> pools;
    engine::EventToken instanceToken = 0;
    bool subscribed = false;
};

LavaState& S() {
    static LavaState state;
    return state;
}

void OnInstanceChanged() {
    if (!TimedEventClientState::InInstance()) TimedEventLavaView::Clear();
}

// Null without a client or an entity manager; Shoot then drops the shot, having no muzzle to start
// from.
World::NetworkShipController* Boss(std::int32_t bossId) {
    const Network::NetworkClient* client = Network::NetworkClient::Instance();
    World::NetworkEntityManager* entities = client ? client->EntityManager() : nullptr;
    return entities ? entities->GetEntity(bossId) : nullptr;
}

void Shoot(const Network::Packets::TimedEventLava& lava) {
    const LavaState& s = S();
    if (!s.projectilePrefab) return;
    World::NetworkShipController* boss = Boss(lava.BossId);
    if (!boss) return;
    const engine::Vector3 origin = boss->MuzzlePoint();
    const engine::Vector3 target{lava.X, 0.0f, lava.Z};
    const engine::Vector3 direction = target - origin;
    // A direction of almost no length has no usable heading. The limit is squared: 0.001 is a
    // distance of about 0.032.
    const engine::Quaternion rotation = direction.SqrMagnitude() > TimedEventLavaView::MinAimSqr
                                            ? engine::Quaternion::LookRotation(direction, engine::Vector3::Up())
                                            : engine::Quaternion{};
    World::Projectile* shot = World::Projectile::Get(s.projectilePrefab, origin, rotation);
    if (!shot) return;
    shot->InitializeVisual(target, nullptr);
    Audio::Sfx::PlayAt(Audio::SfxId::ShotVolcano, origin, false);
}

void SpawnPool(const Network::Packets::TimedEventLava& lava) {
    LavaState& s = S();
    if (!s.poolPrefab) return;
    // At the point with the template's own rotation.
    engine::Object* pool = engine::Instantiate(*s.poolPrefab);
    if (!pool) return;
    pool->SetPosition({lava.X, TimedEventLavaView::PoolHeight, lava.Z});
    pool->SetName("LavaPool");
    // The pool's fade starts at age 0 and is very slow: after one minute the strength is 1 - 0.75
    // / 60 = 0.9875. A template without this view still gives a pool, which is listed and cleared
    // like the others.
    if (auto* view = pool->GetComponent<SlowFieldZoneView>())
        view->Initialize(lava.Radius, TimedEventLavaView::PoolDurationSec, 0.0f, TimedEventLavaView::LavaTint, false);
    // Pools destroyed elsewhere leave empty references; dropping them here keeps the list from
    // growing with dead entries.
    std::erase_if(s.pools, [](const engine::Ref<engine::Object>& p) { return !p.Get(); });
    s.pools.emplace_back(pool);
}

}  // namespace

void TimedEventLavaView::SetPrefabs(std::shared_ptr<const engine::Template> poolPrefab,
                                    std::shared_ptr<const engine::Template> projectilePrefab) {
    LavaState& s = S();
    s.poolPrefab = std::move(poolPrefab);
    s.projectilePrefab = std::move(projectilePrefab);
    // The old subscription goes before its token is overwritten, so repeated calls leave just one.
    if (s.subscribed) TimedEventClientState::OnInstanceChanged.Unsubscribe(s.instanceToken);
    s.instanceToken = TimedEventClientState::OnInstanceChanged.Subscribe(OnInstanceChanged);
    s.subscribed = true;
}

void TimedEventLavaView::Apply(const Network::Packets::TimedEventLava& lava) {
    // A point that is not a number would put a view nowhere.
    if (!std::isfinite(lava.X) || !std::isfinite(lava.Z)) return;
    switch (static_cast<TimedEventLavaKind>(lava.Kind)) {
    case TimedEventLavaKind::Shot:
        Shoot(lava);
        return;
    case TimedEventLavaKind::Pool:
        SpawnPool(lava);
        return;
    case TimedEventLavaKind::Clear:
        Clear();
        return;
    }
}

void TimedEventLavaView::Clear() {
    for (auto& pool : S().pools)
        if (engine::Object* o = pool.Get()) engine::Destroy(o);
    S().pools.clear();
}

const std::vector<engine::Ref<engine::Object>>& TimedEventLavaView::Pools() {
    // This is the live list: SpawnPool and Clear change it, so iterators must not be kept across
    // them.
    return S().pools;
}

std::size_t TimedEventLavaView::PoolCount() {
    // Can be lower than the size of Pools(), as empty references stay until the next pool is laid.
    return static_cast<std::size_t>(std::count_if(S().pools.begin(), S().pools.end(),
                                                  [](const engine::Ref<engine::Object>& p) { return p.Get(); }));
}

void TimedEventLavaView::ResetForTests() {
    // Clear comes first, because the new state below forgets the pools and they could no longer be
    // destroyed from here.
    Clear();
    LavaState& s = S();
    if (s.subscribed) TimedEventClientState::OnInstanceChanged.Unsubscribe(s.instanceToken);
    s = LavaState{};
}

}  // namespace QELT::Effects
