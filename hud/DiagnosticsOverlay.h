#pragma once
// The diagnostics overlay: one canvas on the Diagnostics layer, made once after
// the first scene has loaded from the template "UI/DiagnosticsOverlay" and kept
// across scene loads, that holds the diagnostic read-outs (ping, loss, frame
// rate). A second overlay that wakes removes its own object.
#include <string_view>

#include "engine/Component.h"

namespace QELT::Hud {

class DiagnosticsOverlay : public engine::Component {
public:
    static constexpr std::string_view ResourcePath = "UI/DiagnosticsOverlay";
    static constexpr std::string_view CanvasName = "DiagnosticsCanvas";
    static constexpr std::string_view InstanceName = "DiagnosticsOverlay";

    std::string_view TypeName() const override { return "DiagnosticsOverlay"; }

    // The single overlay, or nullptr.
    static DiagnosticsOverlay* Instance();
    // Makes the overlay unless it exists; a missing template is a warning.
    static void Bootstrap();
    // Runs Bootstrap after every scene load from now on: the first load makes the overlay.
    static void BootstrapAfterFirstLoad();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace QELT::Hud
