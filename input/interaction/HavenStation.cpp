/*
 * Sets up the haven stations when they wake and runs their effects: the coin flight into the bank,
 * the portal's visibility and hum, and the flat name label. Each Awake override calls the base
 * first, which sizes the pad, and then adds its own part. The portal alone follows an event
 * afterwards, through a subscription it gives up when destroyed.
 */
#include "input/interaction/HavenStation.h"

#include <algorithm>
#include <cmath>

#include "effects/BankDepositView.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "guidance/TutorialAnchor.h"
#include "input/audio/Sfx.h"
#include "input/interaction/HavenPadView.h"
#include "state/TimedEventClientState.h"

namespace QELT::Interaction {

void HavenStation::Awake() {
    if (auto* pad = GetObject().GetComponentInChildren<HavenPadView>(true)) {
        pad->ApplyRadius(EnterRadius);
        pad->BuildHitbox(EnterRadius);
    }
}

void HavenStation::MarkForTutorial(std::string_view anchorId) {
    if (auto* anchor = Guidance::TutorialAnchor::Ensure<Guidance::TutorialWorldAnchor>(&GetObject(), anchorId, true))
        anchor->SetRadius(EnterRadius);
}

void BankStation::Awake() {
    HavenStation::Awake();
    MarkForTutorial("world.bank");
}

// The first dial found gets the coin callbacks. Position records and the counter are updated
// before the flight is started, whether or not a template is set.
void BankStation::PlayDeposit(engine::Object* ship) {
    if (!ship) return;
    Effects::BankDialSpin* dial = nullptr;
    for (auto* d : GetObject().GetComponentsInChildren<Effects::BankDialSpin>(false)) {
        dial = d;
        break;
    }
    engine::Object* target = depositTarget.Get();
    if (!target) target = &GetObject();
    _lastFrom = ship->Position();
    _lastTo = target->Position();
    ++_depositsPlayed;
    Effects::BankDepositView::CoinArrived onCoin;
    if (dial) {
        // Coins land after this method has returned, so the callback looks the dial up again each
        // time instead of keeping a bare pointer.
        engine::Ref<Effects::BankDialSpin> ref(dial);
        onCoin = [ref](std::int32_t total) {
            if (auto* d = ref.Get()) d->CoinArrived(total);
        };
    }
    Effects::BankDepositView::Play(depositViewTemplate, ship, target, std::move(onCoin));
}

void UpgradePlatform::Awake() {
    HavenStation::Awake();
    MarkForTutorial("world.upgrade_platform");
}

void WorkshopStation::Awake() {
    HavenStation::Awake();
    MarkForTutorial("world.workshop");
}

bool TimedEventPortalStation::IsAvailable() { return Network::TimedEventClientState::IsOpen(); }

void TimedEventPortalStation::Awake() {
    HavenStation::Awake();
    engine::Ref<TimedEventPortalStation> self(this);
    _status = engine::EventSubscription(Network::TimedEventClientState::OnStatusChanged, [self] {
        if (auto* portal = self.Get()) portal->ApplyVisibility();
    });
    // The event reports changes only, so the present status has to be applied once by hand.
    ApplyVisibility();
}

// Only the children are switched; the portal's own object is left as it is, so this component can
// show them again later. The handle test keeps a repeated open status from starting a second hum
// over the first.
void TimedEventPortalStation::ApplyVisibility() {
    const bool available = IsAvailable();
    engine::Object& o = GetObject();
    for (size_t i = 0; i < o.ChildCount(); ++i) o.GetChild(i)->SetActive(available);
    if (available && _humLoop == 0) {
        _humLoop = Audio::Sfx::StartLoop(Audio::SfxId::PortalLoop, &o);
    } else if (!available) {
        Audio::Sfx::StopLoop(_humLoop);
        _humLoop = 0;
    }
}

void TimedEventPortalStation::Start() {
    if (auto* pad = GetObject().GetComponentInChildren<HavenPadView>(true)) {
        engine::Object& p = pad->GetObject();
        const engine::Vector3 at = p.Position();
        // Only the height is replaced; x and z stay as placed in the scene.
        p.SetPosition({at.x, PadHeight, at.z});
    }
}

void TimedEventPortalStation::OnDestroy() {
    _status.Reset();
    Audio::Sfx::StopLoop(_humLoop);
    _humLoop = 0;
}

void HavenStationLabel::Start() {
    if (auto* canvas = GetComponent<engine::ui::Canvas>()) canvas->SetSortingOrder(SortingOrder);
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    engine::Object& o = GetObject();
    // A label without a parent measures from its own position.
    engine::Object* anchor = o.Parent() ? o.Parent() : &o;
    const engine::Vector3 a = anchor->Position();
    const engine::Vector3 f = camera->GetObject().Forward();
    const float yaw = std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg;
    // With the default gap the label sits 1.4 + 6 = 7.4 units towards negative z from the station.
    o.SetPosition({a.x, lift, a.z - (gapBelowRing + HavenStation::EnterRadius)});
    o.SetRotation(engine::Quaternion::AngleAxis(yaw, engine::Vector3::Up()) *
                  engine::Quaternion::AngleAxis(90.0f, engine::Vector3::Right()));
    engine::Vector3 scale = o.LocalScale();
    // Text lying flat looks shortened by the camera's tilt. At 45 degrees down, f.y is about
    // -0.707 and the height grows by about 1.41. The lower bound keeps a level or upward camera
    // from dividing by zero or flipping the text.
    scale.y /= std::max(0.01f, -f.y);
    o.SetLocalScale(scale);
}

}  // namespace QELT::Interaction
