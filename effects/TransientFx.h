#pragma once
// Small parts shared by the world's transient effects (salvage lines, treasure
// threads and rings, emote bubbles): the camera they face, the fixed hashes of
// a pooled sprite's index, and copies of a template's sprite.
#include <string>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
class Camera;
}

namespace QELT::Effects {

inline constexpr float Pi = 3.14159265358979f;

// The camera held, or the main camera again when it is missing or disabled
// (cam takes it); nullptr without any.
engine::Camera* FacingCamera(engine::Ref<engine::Camera>& cam);
// The camera's world rotation, identity without a camera.
engine::Quaternion FacingRotation(engine::Ref<engine::Camera>& cam);

// |fractional part of (sin(i x k) x m)|, the fractional part keeping the sign
// of its argument: a fixed pseudo-random value in [0, 1) of an index.
float IndexHash(int i, float k, float m);

// A new object under parent with a sprite renderer like the source's (sprite,
// colour, materials, sorting, flips) and the source object's local rotation
// and scale; hidden.
engine::SpriteRenderer* CopySprite(const engine::SpriteRenderer& source, engine::Object& parent, std::string name);

// Writes base x k (all four components) as the vector property id into the
// renderer's block of one material, keeping the block's other values.
void ScaleVectorProperty(engine::Renderer& renderer, int materialIndex, engine::MaterialPropertyBlock& block, int id,
                         engine::Vector4 base, float k);

// The colour with its alpha replaced.
constexpr engine::Color WithAlpha(engine::Color c, float a) {
    c.a = a;
    return c;
}

}  // namespace QELT::Effects
