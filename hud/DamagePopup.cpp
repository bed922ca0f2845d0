/*
 * Hands out damage numbers from a process-wide pool and animates each until it returns there.
 * Create takes an idle popup or makes one, enters it in the live set, fills it through Setup and
 * then raises Created. Update moves, scales and fades it, and ReturnToPool moves its handle from
 * the live set back to the pool. OnTeleported may end popups early, by whether their anchor is the
 * teleported ship.
 */
#include "hud/DamagePopup.h"

#include <algorithm>
#include <charconv>

#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace QELT::Hud {

namespace {

std::vector<engine::Ref<DamagePopup>>& Pool() {
    static std::vector<engine::Ref<DamagePopup>> pool;
    return pool;
}

std::vector<engine::Ref<DamagePopup>>& Active() {
    static std::vector<engine::Ref<DamagePopup>> active;
    return active;
}

engine::Ref<engine::Camera>& CachedCamera() {
    static engine::Ref<engine::Camera> camera;
    return camera;
}

// Camera::Main is asked only while the cached handle is empty, so a camera destroyed with its
// scene is replaced on the next call.
engine::Camera* MainCamera() {
    engine::Ref<engine::Camera>& cached = CachedCamera();
    if (!cached) cached = engine::Camera::Main();
    return cached.Get();
}

// Drops the popup (none: every destroyed popup) from the live set.
void RemoveLive(const DamagePopup* popup) {
    // Order in the live set carries no meaning, so a removed entry is overwritten by the last one.
    // The index stays put after a removal because the moved entry still has to be checked. With a
    // popup given, the scan ends once it is found; with none, it runs through the whole set and
    // drops each empty handle.
    auto& live = Active();
    for (std::size_t i = 0; i < live.size();) {
        const DamagePopup* held = live[i].Get();
        if (held && held != popup) {
            ++i;
        } else {
            live[i] = std::move(live.back());
            live.pop_back();
            if (held) return;
        }
    }
}

}  // namespace

const std::vector<engine::Ref<DamagePopup>>& DamagePopup::Live() {
    return Active();
}

std::size_t DamagePopup::IdleCount() {
    return Pool().size();
}

DamagePopup* DamagePopup::Create(engine::Vector3 position, std::int32_t damageAmount, bool isCrit,
                                 const engine::Object* anchor) {
    DamagePopup* popup = nullptr;
    auto& pool = Pool();
    // Handles of popups destroyed while idle read as null; they are popped and dropped until a
    // living one turns up or the pool is empty.
    while (!pool.empty() && !popup) {
        popup = pool.back().Get();
        pool.pop_back();
    }
    if (popup) {
        popup->GetObject().SetPosition(position);
        popup->GetObject().SetActive(true);
    } else {
        engine::Object* object = engine::Object::Create("DamagePopup");
        object->SetPosition(position);
        popup = object->AddComponent<DamagePopup>();
    }
    // The cast only lets the handle store the object: the anchor is compared and read back as
    // const, not changed through it.
    popup->_anchor = const_cast<engine::Object*>(anchor);
    Active().emplace_back(popup);
    popup->Setup(damageAmount, isCrit);
    Created.Raise(*popup);
    return popup;
}

// Builds canvas and text once per popup; a pooled popup keeps them, so later calls return at the
// first line.
void DamagePopup::EnsureText() {
    if (_text) return;
    engine::Object& object = GetObject();
    // A new canvas starts as a screen overlay, which places its object: the popup's place is kept.
    const engine::Vector3 position = object.Position();
    auto* canvas = object.GetComponent<engine::ui::Canvas>();
    if (!canvas) canvas = object.AddComponent<engine::ui::Canvas>();
    canvas->SetRenderMode(engine::ui::RenderMode::WorldSpace);
    canvas->SetSortingOrder(SortingOrder);
    if (auto* rect = object.GetComponent<engine::ui::RectTransform>()) rect->SetSizeDelta({24.0f, 8.0f});
    object.SetPosition(position);
    engine::Object* line = engine::ui::CreateUiObject("Text", &object);
    line->GetComponent<engine::ui::RectTransform>()->SetSizeDelta({24.0f, 8.0f});
    auto* text = line->AddComponent<engine::ui::Text>();
    text->SetWrapping(false);
    text->SetRichText(false);
    text->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
    text->SetBaseStyle(engine::ui::FontStyle::Bold);
    text->SetRaycastTarget(false);
    _text = text;
}

void DamagePopup::Setup(std::int32_t damage, bool isCrit) {
    EnsureText();
    _damage = damage;
    _isCrit = damage > 0 && isCrit;
    _lifetime = _isCrit ? lifetime * critLifetimeScale : lifetime;
    _scratch.clear();
    if (damage <= 0) {
        _scratch = "0";
    } else {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, damage).ptr;
        _scratch.push_back('-');
        _scratch.append(digits, end);
        if (_isCrit) _scratch.push_back('!');
    }
    _color = damage <= 0 ? blockedColor : _isCrit ? critColor : damageColor;
    if (engine::ui::Text* text = _text.Get()) {
        text->SetText(_scratch);
        text->SetFontSize(_isCrit ? fontSize * critFontScale : fontSize);
        text->SetColor(_color);
        text->SetOutline(critOutlineColor, _isCrit ? critOutlineWidth : 0.0f);
        text->FontMaterial().SetInt("_ZTest", ZTestAlways);
    }
    _punchScale = _isCrit ? critPunchScale : punchScale;
    GetObject().SetLocalScale({_punchScale, _punchScale, _punchScale});
    FaceCamera();
    timer = 0.0f;
    moveDirection = engine::Vector3::Up();
}

// Copies the camera's orientation instead of aiming at its position, so the numbers stay parallel
// to the view plane. Without a camera the last rotation stays.
void DamagePopup::FaceCamera() {
    const engine::Camera* camera = MainCamera();
    if (!camera) return;
    const engine::Object& eye = camera->GetObject();
    GetObject().SetRotation(engine::Quaternion::LookRotation(eye.Forward(), eye.Up()));
}

void DamagePopup::Update() {
    const float dt = engine::Time::DeltaTime();
    timer += dt;
    engine::Object& object = GetObject();
    object.SetPosition(object.Position() + moveDirection * (moveSpeed * dt));
    float scale = 1.0f;
    if (timer < punchDuration) {
        // Ease-out from the punch scale to 1. Halfway through, k is 0.5 and e is 0.75, so a start
        // of 1.35 has already shrunk to 1.0875.
        const float k = 1.0f - timer / punchDuration;
        const float e = std::clamp(1.0f - k * k, 0.0f, 1.0f);
        scale = _punchScale + e * (1.0f - _punchScale);
    }
    object.SetLocalScale({scale, scale, scale});
    // With a lifetime of 2 the alpha stays full for 1 second and is 0.5 at 1.5 seconds. It is
    // computed from the stored colour, so the fade doesn't compound from frame to frame.
    const float half = _lifetime * 0.5f;
    if (timer > half) {
        engine::Color c = _color;
        c.a = std::clamp(1.0f - (timer - half) / half, 0.0f, 1.0f);
        if (engine::ui::Text* text = _text.Get()) text->SetColor(c);
    }
    FaceCamera();
    if (timer >= _lifetime) ReturnToPool();
}

void DamagePopup::ReturnToPool() {
    _anchor.Reset();
    RemoveLive(this);
    GetObject().SetActive(false);
    Pool().emplace_back(this);
}

// Sweeps empty handles from the live set only; those in the pool wait for Create to drop them.
void DamagePopup::OnDestroy() {
    RemoveLive(nullptr);
}

void DamagePopup::OnTeleported(const engine::Object* ship, engine::Vector3 delta) {
    auto& live = Active();
    if (live.empty()) return;
    // Over a copy: returning a popup changes the live set.
    static std::vector<engine::Ref<DamagePopup>> copy;
    // The copy is static to keep its capacity between teleports, and is cleared at the end.
    copy.assign(live.begin(), live.end());
    for (engine::Ref<DamagePopup>& held : copy) {
        DamagePopup* popup = held.Get();
        if (!popup) {
            RemoveLive(nullptr);
            continue;
        }
        // A popup without an anchor, or a call without a ship, never matches and goes back to the
        // pool.
        if (ship && popup->_anchor.Get() == ship) {
            popup->GetObject().SetPosition(popup->GetObject().Position() + delta);
        } else {
            popup->ReturnToPool();
        }
    }
    copy.clear();
}

}  // namespace QELT::Hud
