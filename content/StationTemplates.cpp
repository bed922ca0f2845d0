#include "content/StationTemplates.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/MapTemplates.h"
#include "effects/BankDepositView.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "input/WorldActionInput.h"
#include "input/interaction/BastionDepositManager.h"
#include "input/interaction/HavenPadView.h"
#include "input/interaction/HavenStation.h"
#include "input/interaction/UsableObject.h"
#include "ui/Loc.h"

namespace QELT::Content {

namespace {

constexpr int PadPixels = 128;

enum class PadPicture { Ring, Dial, Core };

// White shapes with alpha on a square, tinted by the pad: the outer ring at
// 0.9375 of the half size, the dial's sixteen ticks inside it, the centre disc.
std::shared_ptr<engine::Sprite> PadSprite(PadPicture picture) {
    static std::shared_ptr<engine::Sprite> sprites[3];
    std::shared_ptr<engine::Sprite>& sprite = sprites[static_cast<int>(picture)];
    if (sprite) return sprite;
    auto texture = std::make_shared<engine::Texture2D>("HavenPad", PadPixels, PadPixels);
    std::vector<engine::Color32> pixels(static_cast<size_t>(PadPixels * PadPixels));
    const float half = PadPixels * 0.5f;
    for (int y = 0; y < PadPixels; ++y) {
        for (int x = 0; x < PadPixels; ++x) {
            const float dx = (x + 0.5f - half) / half, dy = (y + 0.5f - half) / half;
            const float r = std::sqrt(dx * dx + dy * dy);
            float a = 0.0f;
            switch (picture) {
                case PadPicture::Ring:
                    a = std::clamp(1.0f - std::fabs(r - 0.9375f) / 0.04f, 0.0f, 1.0f);
                    break;
                case PadPicture::Dial: {
                    const float angle = std::atan2(dy, dx) * 16.0f / (2.0f * 3.14159265f);
                    const bool tick = std::fabs(angle - std::round(angle)) < 0.12f;
                    a = tick && r > 0.78f && r < 0.88f ? 1.0f : 0.0f;
                    break;
                }
                case PadPicture::Core:
                    a = std::clamp((1.0f - r) / 0.08f, 0.0f, 1.0f);
                    break;
            }
            pixels[static_cast<size_t>(y * PadPixels + x)] = {255, 255, 255, static_cast<std::uint8_t>(a * 255.0f)};
        }
    }
    texture->SetPixels32(pixels);
    texture->Apply();
    // One sprite unit across the half size, so a scale of r / 0.9375 puts the ring at r.
    sprite = std::make_shared<engine::Sprite>("HavenPad", texture,
                                              engine::RenderRect{0, 0, float(PadPixels), float(PadPixels)},
                                              engine::Vector2{0.5f, 0.5f}, half);
    return sprite;
}

engine::SpriteRenderer* PadLayer(engine::Object& pad, const char* name, PadPicture picture, float height) {
    engine::Object* layer = engine::Object::Create(name, &pad);
    // Sprites lie in their local x-y plane: turned flat onto the sea.
    layer->SetLocalRotation(engine::Quaternion::AngleAxis(90.0f, engine::Vector3::Right()));
    layer->SetLocalPosition({0.0f, height, 0.0f});
    auto* sprite = layer->AddComponent<engine::SpriteRenderer>();
    sprite->SetSprite(PadSprite(picture));
    return sprite;
}

void AddPad(engine::Object& root) {
    engine::Object* padObject = engine::Object::Create("Pad", &root);
    auto* pad = padObject->AddComponent<Interaction::HavenPadView>();
    pad->pad = engine::Ref<engine::SpriteRenderer>(PadLayer(*padObject, "Ring", PadPicture::Ring, 0.05f));
    pad->dial = engine::Ref<engine::SpriteRenderer>(PadLayer(*padObject, "Dial", PadPicture::Dial, 0.06f));
    pad->core = engine::Ref<engine::SpriteRenderer>(PadLayer(*padObject, "Core", PadPicture::Core, 0.07f));
    engine::Object* hit = engine::Object::Create("Hitbox", padObject);
    pad->hitbox = engine::Ref<engine::MeshCollider>(hit->AddComponent<engine::MeshCollider>());
}

void AddLabel(engine::Object& root, std::string_view textKey) {
    engine::Object* label = engine::Object::Create("Label", &root);
    auto* canvas = label->AddComponent<engine::ui::Canvas>();
    canvas->SetRenderMode(engine::ui::RenderMode::WorldSpace);
    engine::Object* line = engine::Object::Create("Text", label);
    auto* text = line->AddComponent<engine::ui::Text>();
    text->SetText(UI::Loc::L(textKey));
    text->SetFontSize(1.2f);
    text->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
    label->AddComponent<Interaction::HavenStationLabel>();
}

struct StationKind {
    std::string_view path;
    std::string_view labelKey;
    void (*add)(engine::Object&);
};

template <typename T>
void Add(engine::Object& root) {
    root.AddComponent<T>();
}

void AddBank(engine::Object& root) {
    auto* bank = root.AddComponent<Interaction::BankStation>();
    bank->depositViewTemplate = engine::Resources::LoadTemplate(BankCoinFlightPath);
}

constexpr StationKind Kinds[] = {
    {BankStationPropPath, "station.bank", AddBank},
    {UpgradePlatformPropPath, "station.upgrade_platform", Add<Interaction::UpgradePlatform>},
    {WorkshopPropPath, "station.workshop", Add<Interaction::WorkshopStation>},
    {RuneShrinePropPath, "station.rune_shrine", Add<Interaction::RuneShrine>},
    {SkillTreeStationPropPath, "station.skill_tree", Add<Interaction::SkillTreeStation>},
    {TimedEventPortalPropPath, "station.timed_event_portal", Add<Interaction::TimedEventPortalStation>},
};

const StationKind* KindOf(std::string_view path) {
    for (const StationKind& kind : Kinds)
        if (kind.path == path) return &kind;
    return nullptr;
}

}  // namespace

bool IsStationProp(std::string_view propPath) { return KindOf(propPath) != nullptr; }

void AddStationParts(engine::Object& root, std::string_view propPath) {
    const StationKind* kind = KindOf(propPath);
    if (!kind) return;
    root.AddComponent<Interaction::UsableObject>();
    AddPad(root);
    AddLabel(root, kind->labelKey);
    // Last, so that the station's wake finds its pad.
    kind->add(root);
}

void RegisterStationTemplates() {
    if (!engine::Resources::LoadTemplate(BankCoinFlightPath)) {
        engine::Resources::RegisterTemplate(std::string(BankCoinFlightPath), [](engine::Object& flight) {
            auto* coin = flight.AddComponent<engine::SpriteRenderer>();
            coin->SetSprite(PadSprite(PadPicture::Core));
            coin->SetColor({1.0f, 0.82f, 0.3f, 1.0f});
            flight.SetLocalScale({0.6f, 0.6f, 0.6f});
            flight.AddComponent<Effects::BankDepositView>();
        });
    }
}

void BuildInteraction(engine::Object& root) {
    engine::Object::Create("BastionDeposit", &root)->AddComponent<Interaction::BastionDepositManager>();
    if (engine::ui::EventSystem* events = engine::ui::EventSystem::Current();
        events && !events->GetComponent<Input::UIDeselectNonInput>())
        events->GetObject().AddComponent<Input::UIDeselectNonInput>();
}

}  // namespace QELT::Content
