#pragma once
// The loot effects' templates and settings: the salvage line and the wreck
// effects' settings asset ("WreckVfxSettings"), the glow of the wreck models,
// and the treasure chest's view, rune ring and thread.
#include <memory>
#include <string_view>

namespace engine {
class Object;
class Sprite;
}  // namespace engine

namespace QELT::Content {

inline constexpr std::string_view SalvageLinePath = "Effects/WreckSalvageLine";

// The salvage line: beam, pool, ship flash and glint, with its view.
void BuildSalvageLine(engine::Object& root);
// The glow of a wreck model: a soft golden disc lifted onto the entity's root.
void AddWreckGlow(engine::Object& model);

// A soft white disc one unit across (tinted by its renderers).
std::shared_ptr<engine::Sprite> SoftGlintSprite();

// Registers each of them that is not registered yet.
void RegisterLootEffectTemplates();

}  // namespace QELT::Content
