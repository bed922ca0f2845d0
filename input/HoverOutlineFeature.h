#pragma once
// The hover outline of the render pipeline: one global set of renderers drawn
// with an outline while the pointer is over their entity, and a muted flag.
// Only what the hover highlight and the bastion views need so far.
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/render/Renderer.h"

namespace QELT::Input {

class HoverOutlineFeature {
public:
    // Replaces the outline targets (missing renderers skipped) and sets the muted flag.
    static void Register(const std::vector<engine::Renderer*>& renderers, bool muted);
    // Empties the targets and clears the muted flag.
    static void Unregister();
    static void SetMuted(bool muted);
    static bool Muted();
    static std::vector<engine::Renderer*> Targets();
    static void ResetForTests();
};

// Marker: a renderer whose object carries it never joins the hover outline.
class HoverOutlineExclude : public engine::Component {
public:
    std::string_view TypeName() const override { return "HoverOutlineExclude"; }
};

}  // namespace QELT::Input
