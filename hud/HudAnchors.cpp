/*
 * Keeps a single hook in a function-local static, created on first use, and forwards requests that
 * carry a target and an id.
 */
#include "hud/HudAnchors.h"

#include <utility>

namespace QELT::Hud {

namespace {

HudAnchors::Hook& InstalledHook() {
    static HudAnchors::Hook hook;
    return hook;
}

}  // namespace

void HudAnchors::Install(Hook hook) {
    InstalledHook() = std::move(hook);
}

void HudAnchors::Ensure(const AnchorRequest& request) {
    if (request.target && !request.id.empty() && InstalledHook()) InstalledHook()(request);
}

}  // namespace QELT::Hud
