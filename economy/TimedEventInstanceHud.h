#pragma once
// The HUD inside a timed-event instance: the phase clock, a hint line, the
// damage done to the boss against its remaining hit points, and one marker per
// group member (alive or down), on the event top bar. When the group is wiped
// out it asks whether to retry or leave; when the boss is beaten it writes a
// line into the chat. It follows the store's instance by itself once the
// portal station has handed over the template: made on the first instance
// state, shown and hidden with the instance, kept for later ones.
//
// Time: the countdown and the return clock count the server's phase end
// against the device's UTC clock; the fight clock counts unscaled local time
// from the moment this client first saw the fight.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "hud/IbTopBarView.h"
#include "protocol/EventPackets.h"

namespace QELT::UI::TimedEvent {

class TimedEventInstanceHud : public engine::Component {
public:
    static constexpr std::size_t MemberMarkers = 5;

    std::string_view TypeName() const override { return "TimedEventInstanceHud"; }

    engine::Ref<Hud::IbTopBarView> _bar;

    // Stores the template and follows the store's instance (held once).
    static void SetPrefab(std::shared_ptr<const engine::Template> prefab);
    // The live HUD, or nullptr.
    static TimedEventInstanceHud* Instance();
    // The live HUD, or one made under the Hud layer's safe root; none without template or interface manager.
    static TimedEventInstanceHud* EnsureInstance();
    // Forgets the template and the subscription (tests).
    static void ResetForTests();

    // "{0}:{1:00}": whole minutes, then two-digit seconds.
    static std::string Clock(std::int32_t seconds);
    // Whole seconds to the phase end on the device's UTC clock, never below 0.
    static std::int32_t SecondsLeft(std::int64_t phaseEndsAtMs);

    // Closes the wipe question this HUD asked, forgets the phase, lets the bar jump, deactivates.
    void Hide();
    void OnState();
    void Render();

    std::uint8_t Phase() const { return _phase; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static void OnInstanceChanged();
    void ShowWipeChoice();
    // Hit points of the boss and their maximum; 0 and 0 when it is not in view.
    std::pair<std::int32_t, std::int32_t> BossHp() const;

    std::uint8_t _phase = 0;
    float _fightStartedAt = 0.0f;
    std::int32_t _lastSecond = -1;
    std::int32_t _lastBossHp = -1;
    engine::EventToken _localeToken = 0;
};

}  // namespace QELT::UI::TimedEvent
