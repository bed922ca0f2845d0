#pragma once
// The emote bubble: when a player plays an emote, its picture pops up high
// above that player's ship, follows the ship and fades out. A ship shows at
// most one bubble (a newer one replaces it at once); a ship that is destroyed
// or deactivated takes its bubble with it. The bubble is a scene object of its
// own made from the emote catalogue's bubble template; it faces the camera,
// sits higher over larger ships and runs on the scaled game clock.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
class Camera;
}
namespace QELT::World {
class ShipAppearanceManager;
}

namespace QELT::VFX::Emotes {

class EmotePopup : public engine::Component {
public:
    std::string_view TypeName() const override { return "EmotePopup"; }

    // --- settings (the template's) ---
    engine::Ref<engine::SpriteRenderer> image;
    float height = 6.5f;
    float size = 3.2f;
    float lifetime = 2.5f;
    float punchScale = 1.15f;
    float punchDuration = 0.2f;
    float fadeFrom = 0.75f;

    // The live bubble of each ship's object (a bubble removes its entry when it is destroyed).
    static inline std::unordered_map<const engine::Object*, EmotePopup*> ActiveByShip;

    // Shows a bubble over the ship; nothing when template, ship or sprite is missing.
    static EmotePopup* Show(const engine::Template* bubbleTemplate, engine::Object* ship,
                            std::shared_ptr<engine::Sprite> sprite);
    // The picture at a path of the emote catalogue as a world sprite, one unit
    // on its larger side (the same image by name as the interface's).
    static std::shared_ptr<engine::Sprite> PictureSprite(const std::string& path);
    // The ship's live bubble, or nullptr.
    static EmotePopup* Current(const engine::Object& ship);

    void LateUpdate() override;
    void OnDestroy() override;

    float BaseScale() const { return _baseScale; }
    float Born() const { return _born; }

private:
    void Step();

    engine::Ref<engine::Camera> _cam;
    engine::Ref<engine::Object> _ship;
    engine::Ref<World::ShipAppearanceManager> _appearance;
    engine::Vector3 _anchor{};
    float _born = 0.0f;
    float _baseScale = 1.0f;
    bool _shown = false;
};

}  // namespace QELT::VFX::Emotes
