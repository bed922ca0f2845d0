#include "content/LootEffectTemplates.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "effects/WreckChannelVfx.h"
#include "effects/WreckGlowView.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"

namespace QELT::Content {

using engine::Color;
using engine::Vector3;

namespace {

engine::SpriteRenderer* Sprite(engine::Object& parent, const std::string& name, Color tint, float size, bool flat) {
    engine::Object* o = engine::Object::Create(name, &parent);
    if (flat) o->SetLocalRotation(engine::Quaternion::AngleAxis(90.0f, Vector3::Right()));
    o->SetLocalScale({size, size, size});
    auto* sprite = o->AddComponent<engine::SpriteRenderer>();
    sprite->SetSprite(SoftGlintSprite());
    sprite->SetColor(tint);
    return sprite;
}

}  // namespace

std::shared_ptr<engine::Sprite> SoftGlintSprite() {
    static const std::shared_ptr<engine::Sprite> sprite = [] {
        constexpr int Pixels = 64;
        auto texture = std::make_shared<engine::Texture2D>("SoftGlint", Pixels, Pixels);
        std::vector<engine::Color32> pixels(static_cast<std::size_t>(Pixels * Pixels));
        const float half = Pixels * 0.5f;
        for (int y = 0; y < Pixels; ++y) {
            for (int x = 0; x < Pixels; ++x) {
                const float dx = (x + 0.5f - half) / half, dy = (y + 0.5f - half) / half;
                const float r = std::sqrt(dx * dx + dy * dy);
                const float a = std::clamp(1.0f - r, 0.0f, 1.0f);
                pixels[static_cast<std::size_t>(y * Pixels + x)] = {255, 255, 255,
                                                                    static_cast<std::uint8_t>(a * a * 255.0f)};
            }
        }
        texture->SetPixels32(pixels);
        texture->Apply();
        return std::make_shared<engine::Sprite>("SoftGlint", texture,
                                                engine::RenderRect{0, 0, float(Pixels), float(Pixels)},
                                                engine::Vector2{0.5f, 0.5f}, float(Pixels));
    }();
    return sprite;
}

void BuildSalvageLine(engine::Object& root) {
    auto* view = root.AddComponent<VFX::Wreck::WreckSalvageLineView>();
    engine::Object* beamObject = engine::Object::Create("Beam", &root);
    auto* beam = beamObject->AddComponent<engine::LineRenderer>();
    beam->SetUseWorldSpace(true);
    beam->Style().startWidth = 1.0f;
    beam->Style().endWidth = 1.0f;
    beam->Style().startColor = {1.0f, 0.86f, 0.45f, 0.9f};
    beam->Style().endColor = beam->Style().startColor;
    beam->SetPositionCount(VFX::Wreck::WreckSalvageLineView::BeamPoints);
    view->beam = beam;
    view->pool = Sprite(root, "Pool", {1.0f, 0.8f, 0.35f, 0.55f}, 3.2f, true);
    view->shipFlash = Sprite(root, "ShipFlash", {1.0f, 0.92f, 0.6f, 0.9f}, 1.0f, false);
    view->glintTemplate = Sprite(root, "GlintTemplate", {1.0f, 0.9f, 0.5f, 1.0f}, 1.0f, false);
}

void AddWreckGlow(engine::Object& model) {
    auto* glow = model.AddComponent<VFX::Wreck::WreckGlowView>();
    engine::SpriteRenderer* sprite = Sprite(model, "Glow", {1.0f, 1.0f, 1.0f, 1.0f}, 6.0f, true);
    sprite->SetSortingOrder(-10);
    glow->glowRoot = &sprite->GetObject();
}

void RegisterLootEffectTemplates() {
    if (!engine::Resources::LoadTemplate(SalvageLinePath))
        engine::Resources::RegisterTemplate(std::string(SalvageLinePath), BuildSalvageLine);
    if (!engine::Resources::Load<VFX::Wreck::WreckVfxSettings>(VFX::Wreck::WreckVfxSettings::ResourcePath)) {
        VFX::Wreck::WreckVfxSettings settings;
        settings.salvageLinePrefab = engine::Resources::LoadTemplate(SalvageLinePath);
        engine::Resources::RegisterAsset<VFX::Wreck::WreckVfxSettings>(
            std::string(VFX::Wreck::WreckVfxSettings::ResourcePath), std::move(settings));
    }
}

}  // namespace QELT::Content
