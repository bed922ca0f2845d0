/*
 * Keeps one map entry and one decal per zone id. OnZoneCreated adds the entry; it leaves through
 * OnZoneExpired, which Update also calls for overdue zones, or through ClearAll. Cast bursts are
 * tracked apart from the zones, so the end of a zone does not remove its burst. Owner relation and
 * healing are worked out once at creation, so a later change of alliance does not recolour a
 * decal.
 */
#include "world/AoeZoneManager.h"

#include <algorithm>
#include <cmath>

#include "effects/SlowFieldZoneView.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "hud/EntityNameplate.h"
#include "input/SettingsData.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "world/GameConstants.h"
#include "world/NetworkEntityManager.h"

namespace QELT::World {

using Effects::SlowFieldZoneView;
using Network::NetworkTime;

void AoeZoneManager::Awake() {
    if (auto* client = Network::NetworkClient::Instance()) client->RegisterAoeZoneManager(this);
}

void AoeZoneManager::OnDestroy() {
    ClearAll();
}

// Clamping the remaining time keeps the result between 0 and the duration. With a duration of 6 s
// and 4.5 s left it returns 1.5; a zone already past its end returns 6, and one ending 10 s from
// now returns 0.
float AoeZoneManager::ElapsedOnArrival(std::int64_t expiresAt, float durationSec, std::int64_t nowMs) {
    const float duration = std::max(durationSec, 0.001f);
    // In doubles: the end time is the server's and may be anything.
    const double remaining = (static_cast<double>(expiresAt) - static_cast<double>(nowMs)) / 1000.0;
    return duration - static_cast<float>(std::clamp(remaining, 0.0, static_cast<double>(duration)));
}

void AoeZoneManager::OnZoneCreated(std::int32_t zoneId, const Zone& zone) {
    if (_activeZones.contains(zoneId)) return;  // repeated or replayed: one decal
    if (!std::isfinite(zone.X) || !std::isfinite(zone.Z)) {
        engine::Log::Warning(engine::Format("[AoeZoneManager] Ignoring zone {0} at a non-finite position", zoneId));
        return;
    }
    if (!zoneDecalPrefab) {
        engine::Log::Warning("[AoeZoneManager] Brak zoneDecalPrefab — strefa nie zostanie narysowana.");
        return;
    }
    const std::int64_t now = NetworkTime::ServerNowMs();
    const engine::Vector3 at{zone.X, GameConstants::GroundDecalLayers::FlatSprite, zone.Z};
    // At the zone's point with the template's own rotation.
    engine::Object* decal = engine::Instantiate(*zoneDecalPrefab);
    if (!decal) return;
    decal->SetPosition(at);
    decal->SetName(engine::Format("AoeZone_{0}", zoneId));

    const float duration = std::max(zone.DurationSeconds, 0.001f);
    const float elapsed = ElapsedOnArrival(zone.ExpiresAt, duration, now);
    // A decal without the view is still registered below, so it is removed like other zones but
    // keeps the template's look.
    if (auto* view = decal->GetComponent<SlowFieldZoneView>()) {
        const ZoneRelation relation = RelationOf(zone.OwnerId);
        const bool heals = HealsLocal(relation, zone.HealPerSec, zone.AllyHeal);
        view->Initialize(zone.Radius, duration, elapsed, heals ? SlowFieldZoneView::HealTint : ColorOf(relation),
                         heals);
    }
    _activeZones.emplace(zoneId, ActiveZone{engine::Ref<engine::Object>(decal), zone.ExpiresAt, zone});

    if (elapsed <= FreshCastSeconds && CastBurstEnabled() && castBurstPrefab) {
        // Drops references to bursts that no longer exist, so the list does not grow with each
        // cast. This runs just before a burst is added, so until then CastBurstCount can include
        // finished ones.
        std::erase_if(_castBursts, [](const engine::Ref<engine::Object>& b) { return !b; });
        if (engine::Object* burst = engine::Instantiate(*castBurstPrefab)) {
            burst->SetPosition(at);
            _castBursts.emplace_back(burst);
        }
    }
}

void AoeZoneManager::OnZoneExpired(std::int32_t zoneId) {
    auto it = _activeZones.find(zoneId);
    if (it == _activeZones.end()) return;
    if (engine::Object* decal = it->second.Go.Get()) engine::Destroy(decal);
    _activeZones.erase(it);
}

void AoeZoneManager::Update() {
    // Until the clock is synced, end times cannot be compared with server time, so nothing is
    // swept.
    if (_activeZones.empty() || !NetworkTime::IsSynced()) return;
    const std::int64_t now = NetworkTime::ServerNowMs();
    // OnZoneExpired erases from the map, which would invalidate this loop's iterator, so the ids
    // are gathered first. A zone ending at 10000 stays through 10500 and goes at 10501.
    for (const auto& [id, zone] : _activeZones) {
        if (zone.ExpiresAt < now - ExpiryGraceMs) _expiredScratch.push_back(id);
    }
    for (std::int32_t id : _expiredScratch) OnZoneExpired(id);
    _expiredScratch.clear();
}

void AoeZoneManager::ClearAll() {
    ++_clearCount;
    for (auto& [id, zone] : _activeZones) {
        if (engine::Object* decal = zone.Go.Get()) engine::Destroy(decal);
    }
    _activeZones.clear();
    for (auto& burst : _castBursts) {
        if (engine::Object* b = burst.Get()) engine::Destroy(b);
    }
    _castBursts.clear();
}

// Enemy is the answer whenever the owner's side cannot be found: no client, no entity or no
// nameplate. HealsLocal is then false, so such a zone is not drawn as healing.
AoeZoneManager::ZoneRelation AoeZoneManager::RelationOf(std::int32_t ownerPlayerId) {
    const Network::NetworkClient* client = Network::NetworkClient::Instance();
    if (!client) return ZoneRelation::Enemy;
    if (ownerPlayerId == client->LocalPlayerId()) return ZoneRelation::Own;
    const NetworkEntityManager* entities = client->EntityManager();
    const NetworkShipController* owner = entities ? entities->GetEntity(ownerPlayerId) : nullptr;
    const auto* plate = owner ? owner->GetComponent<Hud::EntityNameplate>() : nullptr;
    if (!plate) return ZoneRelation::Enemy;
    return plate->IsAllyOfLocal() ? ZoneRelation::Ally : ZoneRelation::Enemy;
}

bool AoeZoneManager::HealsLocal(ZoneRelation relation, std::int32_t healPerSec, bool allyHeal) {
    return healPerSec > 0 && (relation == ZoneRelation::Own || (relation == ZoneRelation::Ally && allyHeal));
}

engine::Color AoeZoneManager::ColorOf(ZoneRelation relation) {
    return relation == ZoneRelation::Enemy ? SlowFieldZoneView::EnemyTint : SlowFieldZoneView::AllyTint;
}

bool AoeZoneManager::CastBurstEnabled() {
    return Input::SettingsData::ExtraVfxEnabled();
}

}  // namespace QELT::World
