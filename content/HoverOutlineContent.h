#pragma once
// The hover outline of the client's render pipeline with its two materials:
// the mask pass marks the hovered renderers in a one-channel mask, the
// composite pass draws the outline around the marked pixels inside
// "_OutlineRect" ("_ScreenTexelSize", "_OutlineWidth", "_OutlineMuted").
#include <memory>

namespace engine {
class RenderPipelineAsset;
}

namespace QELT::Rendering {
class HoverOutlineFeature;
}

namespace QELT::Content {

// A feature with both materials set and the class's defaults otherwise.
std::shared_ptr<Rendering::HoverOutlineFeature> MakeHoverOutlineFeature();
// Adds one to the asset.
void AddHoverOutline(engine::RenderPipelineAsset& asset);

}  // namespace QELT::Content
