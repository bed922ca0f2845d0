#pragma once
// The floating damage numbers: a pooled world-space text at the point of
// impact that punches in, rises, faces the camera, fades over the second half
// of its life and goes back to the pool. "-57" in red for a hit, "-57!" larger,
// golden and outlined for a critical hit, a grey "0" for a blocked one. The
// numbers are the server's; the popup only shows them.
//
// Each popup is its own object "DamagePopup" with a world-space canvas (sorting
// order 100; world canvases draw over the world, so no ship or island hides a
// number) and its text. The pool and the live set are process-wide and hold
// handles: popups destroyed with their scene are skipped when met. Game time.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Text.h"

namespace engine {
class Camera;
}

namespace QELT::Hud {

class DamagePopup : public engine::Component {
public:
    static constexpr int SortingOrder = 100;
    static constexpr int ZTestAlways = 8;

    std::string_view TypeName() const override { return "DamagePopup"; }

    float lifetime = 2.0f;
    float critLifetimeScale = 1.25f;
    float moveSpeed = 2.0f;
    float punchScale = 1.35f;
    float critPunchScale = 1.6f;
    float punchDuration = 0.15f;
    float fontSize = 5.2f;
    float critFontScale = 1.35f;
    engine::Color damageColor{1.0f, 0.0f, 0.0f, 1.0f};
    engine::Color critColor{1.0f, 0.69f, 0.125f, 1.0f};
    engine::Color blockedColor{0.78f, 0.80f, 0.84f, 1.0f};
    engine::Color critOutlineColor{0.25f, 0.08f, 0.0f, 1.0f};
    float critOutlineWidth = 0.25f;

    // A popup at the position (an idle one from the pool, else a new object),
    // following the anchor's teleports when one is given.
    static DamagePopup* Create(engine::Vector3 position, std::int32_t damageAmount, bool isCrit,
                               const engine::Object* anchor);
    // The own ship moved by the delta: its numbers move with it, all others go back to the pool.
    static void OnTeleported(const engine::Object* ship, engine::Vector3 delta);

    // Raised by every Create once the popup is set up.
    static inline engine::Event<const DamagePopup&> Created;
    // The live popups (destroyed ones may still be listed until met).
    static const std::vector<engine::Ref<DamagePopup>>& Live();
    static std::size_t IdleCount();

    void Update() override;
    void OnDestroy() override;

    engine::ui::Text* TextComponent() const { return _text.Get(); }
    bool IsCrit() const { return _isCrit; }
    std::int32_t Damage() const { return _damage; }
    float Lifetime() const { return _lifetime; }
    float Timer() const { return timer; }
    const engine::Object* Anchor() const { return _anchor.Get(); }

private:
    void Setup(std::int32_t damage, bool isCrit);
    void EnsureText();
    void FaceCamera();
    void ReturnToPool();

    float timer = 0.0f;
    engine::Vector3 moveDirection = engine::Vector3::Up();
    bool _isCrit = false;
    std::int32_t _damage = 0;
    float _lifetime = 2.0f;
    float _punchScale = 1.35f;
    engine::Color _color{};
    engine::Ref<engine::Object> _anchor;
    engine::Ref<engine::ui::Text> _text;
    std::string _scratch;
};

}  // namespace QELT::Hud
