#pragma once
// The station props of the safe havens: the base marker with the common range,
// and one class per kind. When a station wakes, the first pad under it gets the
// station's radius; the bank, the upgrade platform and the workshop are
// tutorial targets; the timed-event portal shows its children and hums only
// while a timed event is open.
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"

namespace QELT::Interaction {

class HavenStation : public engine::Component {
public:
    // A ship within this planar distance is in range; the pad and hit box get this radius.
    static constexpr float EnterRadius = 6.0f;
    // A ship in range stays in range until it is farther than this.
    static constexpr float LeaveRadius = 7.0f;

    std::string_view TypeName() const override { return "HavenStation"; }
    void Awake() override;

protected:
    // Makes the station a pulsing world target of the tutorial guide, ringed at EnterRadius.
    void MarkForTutorial(std::string_view anchorId);
};

class BankStation : public HavenStation {
public:
    std::string_view TypeName() const override { return "BankStation"; }
    void Awake() override;

    // The coin-flight view's template (scene data; none: no flight is shown).
    std::shared_ptr<const engine::Template> depositViewTemplate;
    // Where the coins fly to (scene data); the station itself when unset.
    engine::Ref<engine::Object> depositTarget;

    // Plays the coin flight from the depositing ship into this bank, the dial
    // (when the bank has one) glowing with each coin. Nothing for a missing ship.
    void PlayDeposit(engine::Object* ship);

    int DepositsPlayed() const { return _depositsPlayed; }
    // Where the last flight started and ended.
    engine::Vector3 LastFrom() const { return _lastFrom; }
    engine::Vector3 LastTo() const { return _lastTo; }

private:
    int _depositsPlayed = 0;
    engine::Vector3 _lastFrom{};
    engine::Vector3 _lastTo{};
};

class UpgradePlatform : public HavenStation {
public:
    std::string_view TypeName() const override { return "UpgradePlatform"; }
    void Awake() override;
};

class WorkshopStation : public HavenStation {
public:
    std::string_view TypeName() const override { return "WorkshopStation"; }
    void Awake() override;
};

class RuneShrine : public HavenStation {
public:
    std::string_view TypeName() const override { return "RuneShrine"; }
};

class SkillTreeStation : public HavenStation {
public:
    std::string_view TypeName() const override { return "SkillTreeStation"; }
};

class TimedEventPortalStation : public HavenStation {
public:
    static constexpr float PadHeight = -0.03f;

    std::string_view TypeName() const override { return "TimedEventPortalStation"; }
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // A timed event is open.
    static bool IsAvailable();
    // The running hum's handle, 0 for none.
    int HumLoop() const { return _humLoop; }

private:
    void ApplyVisibility();

    int _humLoop = 0;
    engine::EventSubscription _status;
};

// The station's flat name label: lies on the ground just beyond the ring,
// turned to the camera's heading and stretched to read upright.
class HavenStationLabel : public engine::Component {
public:
    static constexpr int SortingOrder = 60;

    std::string_view TypeName() const override { return "HavenStationLabel"; }

    float gapBelowRing = 1.4f;
    float lift = 0.1f;

    void Start() override;
};

}  // namespace QELT::Interaction
