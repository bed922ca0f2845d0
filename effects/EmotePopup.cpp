/*
 * Creates, replaces and animates the picture bubble over a ship. Show instantiates the template,
 * fills the popup, enters it in ActiveByShip and runs Step at once, so the bubble has its pose and
 * scale before its first LateUpdate. After that LateUpdate repeats Step, which works everything
 * out from the age since _born and destroys the object when its time or its ship is gone.
 * OnDestroy then takes the entry out of the map.
 */
#include "effects/EmotePopup.h"

#include <algorithm>

#include "effects/TransientFx.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "world/ShipAppearanceManager.h"

namespace QELT::VFX::Emotes {

EmotePopup* EmotePopup::Show(const engine::Template* bubbleTemplate, engine::Object* ship,
                             std::shared_ptr<engine::Sprite> sprite) {
    if (!bubbleTemplate || !ship || !sprite) return nullptr;
    if (EmotePopup* old = Current(*ship)) engine::Destroy(&old->GetObject());
    engine::Object* o = engine::Instantiate(*bubbleTemplate, ship->Position(), engine::Quaternion::Identity());
    if (!o) return nullptr;
    o->SetName(bubbleTemplate->name);
    auto* popup = o->GetComponent<EmotePopup>();
    if (!popup) {
        engine::Destroy(o);
        return nullptr;
    }
    popup->_ship = ship;
    popup->_appearance = ship->GetComponent<World::ShipAppearanceManager>();
    popup->_anchor = ship->Position();
    popup->_born = engine::Time::ScaledTime();
    const engine::Bounds bounds = sprite->LocalBounds();
    const float larger = std::max(bounds.Size().x, bounds.Size().y);
    // Scales the larger side to size units: a sprite of 2 by 4 with size 3.2 gets 3.2 / 4 = 0.8. A
    // sprite without extent keeps 1 instead of dividing by zero.
    popup->_baseScale = larger > 0.0f ? popup->size / larger : 1.0f;
    // The bounds are read before this point because the move may leave sprite empty.
    if (engine::SpriteRenderer* sr = popup->image.Get()) sr->SetSprite(std::move(sprite));
    popup->_shown = true;
    ActiveByShip[ship] = popup;
    popup->Step();
    return popup;
}

std::shared_ptr<engine::Sprite> EmotePopup::PictureSprite(const std::string& path) {
    static std::unordered_map<std::string, std::shared_ptr<engine::Sprite>> pictures;
    if (path.empty()) return nullptr;
    // A reference to the map's slot, so the assignment below also fills the cache; later calls
    // with the same path share that sprite.
    std::shared_ptr<engine::Sprite>& sprite = pictures[path];
    if (!sprite)
        sprite = std::make_shared<engine::Sprite>(path, nullptr, engine::RenderRect{0.0f, 0.0f, 64.0f, 64.0f},
                                                  engine::Vector2{0.5f, 0.5f}, 64.0f);
    return sprite;
}

EmotePopup* EmotePopup::Current(const engine::Object& ship) {
    const auto it = ActiveByShip.find(&ship);
    return it == ActiveByShip.end() ? nullptr : it->second;
}

void EmotePopup::LateUpdate() {
    if (_shown) Step();
}

void EmotePopup::Step() {
    const float age = engine::Time::ScaledTime() - _born;
    const engine::Object* ship = _ship.Get();
    if (age >= lifetime || !ship || !ship->ActiveInHierarchy()) {
        engine::Destroy(&GetObject());
        return;
    }
    const engine::Quaternion facing = Effects::FacingRotation(_cam);
    _anchor = ship->Position();
    const World::ShipAppearanceManager* appearance = _appearance.Get();
    // Small models count as at least 0.5, so with height 6.5 the bubble never sits lower than 3.25
    // above the ship.
    const float m = appearance ? std::max(appearance->CurrentModelScale(), 0.5f) : 1.0f;
    GetObject().SetPositionAndRotation(_anchor + engine::Vector3::Up() * (height * m), facing);
    const float p = punchDuration > 0.0f ? std::clamp(age / punchDuration, 0.0f, 1.0f) : 1.0f;
    // Two linear halves: with punchScale 1.15 and 0.2 s, the scale is 0.575 at 0.05 s, peaks at
    // 1.15 at 0.1 s and settles on 1 at 0.2 s.
    const float punch =
        p < 0.5f ? punchScale * (2.0f * p) : punchScale + (1.0f - punchScale) * (2.0f * p - 1.0f);
    const float s = punch * _baseScale;
    GetObject().SetLocalScale({s, s, s});
    if (engine::SpriteRenderer* sr = image.Get()) {
        const float u = lifetime > 0.0f ? age / lifetime : 1.0f;
        // With fadeFrom 0.75, u = 0.875 gives alpha 0.5. The age check above keeps u below 1, so a
        // fadeFrom of 1 never reaches the division.
        const float alpha = u < fadeFrom ? 1.0f : 1.0f - (u - fadeFrom) / (1.0f - fadeFrom);
        sr->SetColor(Effects::WithAlpha(sr->GetColor(), std::clamp(alpha, 0.0f, 1.0f)));
    }
}

void EmotePopup::OnDestroy() {
    // Searches by popup and not by ship, because Show may already have put a newer bubble under
    // the same ship, and that entry must stay.
    for (auto it = ActiveByShip.begin(); it != ActiveByShip.end(); ++it) {
        if (it->second == this) {
            ActiveByShip.erase(it);
            return;
        }
    }
}

}  // namespace QELT::VFX::Emotes
