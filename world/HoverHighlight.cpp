/*
 * Passes the model's renderers to the outline feature while the object is hovered and withdraws
 * them when hovering ends. The renderer list is cached between hovers; a model change empties it
 * and, during a hover, registers the new renderers at once.
 */
#include "world/HoverHighlight.h"

#include "input/render/HoverOutlineFeature.h"
#include "world/ShipAppearanceManager.h"

namespace QELT::World {

void HoverHighlight::Awake() {
    _appearance = GetComponent<ShipAppearanceManager>();
    if (ShipAppearanceManager* appearance = _appearance.Get())
        _modelToken = appearance->OnModelScaleChanged.Subscribe([this](float) { OnModelChanged(); });
}

void HoverHighlight::SetHovered(bool hovered, bool muted) {
    // With the hover state unchanged only the muting can differ, so the renderers are not
    // registered a second time.
    if (hovered == _hovered) {
        SetMuted(muted);
        return;
    }
    _hovered = hovered;
    _muted = muted;
    if (hovered)
        Rendering::HoverOutlineFeature::Register(CollectRenderers(), muted);
    else
        Rendering::HoverOutlineFeature::Unregister();
}

void HoverHighlight::SetMuted(bool muted) {
    if (muted == _muted) return;
    _muted = muted;
    if (_hovered) Rendering::HoverOutlineFeature::SetMuted(muted);
}

void HoverHighlight::OnModelChanged() {
    _renderers.clear();
    if (_hovered) Rendering::HoverOutlineFeature::Register(CollectRenderers(), _muted);
}

std::vector<engine::Renderer*> HoverHighlight::CollectRenderers() {
    bool valid = !_renderers.empty();
    // One lost renderer discards the whole list. An empty list also counts as invalid, so a model
    // without usable renderers is searched again on each call.
    for (const auto& r : _renderers) valid = valid && r;
    if (!valid) {
        _renderers.clear();
        ShipAppearanceManager* appearance = _appearance.Get();
        engine::Object* root = appearance ? appearance->ModelContainer() : &GetObject();
        auto all = root->GetComponentsInChildren<engine::Renderer>(true);
        // Goes from the back so that an erase does not move entries still to be checked.
        for (size_t i = all.size(); i-- > 0;) {
            engine::Renderer* r = all[i];
            if (r->Kind() == engine::RendererKind::Particle ||
                r->GetObject().GetComponent<Rendering::HoverOutlineExclude>())
                all.erase(all.begin() + static_cast<std::ptrdiff_t>(i));
        }
        for (engine::Renderer* r : all) _renderers.emplace_back(r);
    }
    std::vector<engine::Renderer*> out;
    out.reserve(_renderers.size());
    for (const auto& r : _renderers) out.push_back(r.Get());
    return out;
}

void HoverHighlight::OnDisable() {
    SetHovered(false, false);
}

void HoverHighlight::OnDestroy() {
    // The subscribed lambda captures this, so it must be removed before the component goes.
    if (ShipAppearanceManager* appearance = _appearance.Get()) appearance->OnModelScaleChanged.Unsubscribe(_modelToken);
    // Unregister names no object, so it is called only while this one holds the hover.
    if (_hovered) Rendering::HoverOutlineFeature::Unregister();
    _hovered = false;
}

}  // namespace QELT::World
