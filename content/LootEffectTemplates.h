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
inline constexpr std::string_view TreasureChannelPath = "Effects/TreasureChannel";
inline constexpr std::string_view TreasureThreadPath = "Effects/TreasureThread";

// The salvage line: beam, pool, ship flash and glint, with its view.
void BuildSalvageLine(engine::Object& root);
// The glow of a wreck model: a soft golden disc lifted onto the entity's root.
void AddWreckGlow(engine::Object& model);

// The treasure chest model's lid, gold and view; the finale copies the model
// by its own template (modelPath).
void AddTreasureChestView(engine::Object& model, std::string_view modelPath);
// The rune ring of an opening, and the thread to one sharing ship.
void BuildTreasureChannel(engine::Object& root);
void BuildTreasureThread(engine::Object& root);

// A soft white disc one unit across (tinted by its renderers).
std::shared_ptr<engine::Sprite> SoftGlintSprite();

// Registers each of them that is not registered yet.
void RegisterLootEffectTemplates();

}  // namespace QELT::Content
