/*
 * Turns a plain map prop into something the player can use, and registers the templates that
 * stations, gates and map edges need. A prop's path selects its kind from a table; the prop then
 * gets a usable marker, a flat pad on the sea, a floating label and, last, the component with its
 * behaviour, which looks for the pad as it wakes. The pad's pictures are computed pixel by pixel
 * once and shared by all pads and the gate's flash. Templates must be registered before props are
 * fitted out, since the bank and the gate look theirs up at that point.
 */
#include "content/StationTemplates.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/BankTemplates.h"
#include "content/MapTemplates.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "input/WorldActionInput.h"
#include "input/interaction/BastionDepositManager.h"
#include "input/interaction/HavenPadView.h"
#include "input/interaction/HavenStation.h"
#include "input/interaction/UsableObject.h"
#include "maps/GateInteractionManager.h"
#include "maps/MapTransition.h"
#include "ui/UiParts.h"
#include "ui/Loc.h"

namespace QELT::Content {

namespace {

constexpr int PadPixels = 128;

// The values index the sprite cache in PadSprite, so a new picture needs a larger array there as
// well as a case in the switch.
enum class PadPicture { Ring, Dial, Core };

// White shapes with alpha on a square, tinted by the pad: the outer ring at
// 0.9375 of the half size, the dial's sixteen ticks inside it, the centre disc.
std::shared_ptr<engine::Sprite> PadSprite(PadPicture picture) {
    // Each picture is drawn on first request and kept for the rest of the program, so callers
    // share the sprite and must not alter it for one pad alone.
    static std::shared_ptr<engine::Sprite> sprites[3];
    std::shared_ptr<engine::Sprite>& sprite = sprites[static_cast<int>(picture)];
    if (sprite) return sprite;
    auto texture = std::make_shared<engine::Texture2D>("HavenPad", PadPixels, PadPixels);
    std::vector<engine::Color32> pixels(static_cast<size_t>(PadPixels * PadPixels));
    const float half = PadPixels * 0.5f;
    for (int y = 0; y < PadPixels; ++y) {
        for (int x = 0; x < PadPixels; ++x) {
            // Measured at pixel centres and scaled so that the square's edges lie at -1 and 1: x =
            // 0 gives (0.5 - 64) / 64 = -0.992. The corners reach r of about 1.4, which is why the
            // formulas below clamp.
            const float dx = (x + 0.5f - half) / half, dy = (y + 0.5f - half) / half;
            const float r = std::sqrt(dx * dx + dy * dy);
            float a = 0.0f;
            switch (picture) {
                case PadPicture::Ring:
                    // Full alpha at r = 0.9375, falling to none 0.04 to either side: r = 0.9575
                    // gives 0.5. The ring ends at 0.9775, so the edge of the texture does not cut
                    // it.
                    a = std::clamp(1.0f - std::fabs(r - 0.9375f) / 0.04f, 0.0f, 1.0f);
                    break;
                case PadPicture::Dial: {
                    // Scales a full turn to 16, so each whole number is the middle of a tick. The
                    // result runs from -8 to 8, and both ends round to the same tick, which leaves
                    // no seam.
                    const float angle = std::atan2(dy, dx) * 16.0f / (2.0f * 3.14159265f);
                    // Within 0.12 of a whole number on both sides, a tick covers 0.24 of its 22.5
                    // degrees, or 5.4 degrees.
                    const bool tick = std::fabs(angle - std::round(angle)) < 0.12f;
                    // The ticks end at 0.88, just inside the ring's inner edge at 0.8975.
                    a = tick && r > 0.78f && r < 0.88f ? 1.0f : 0.0f;
                    break;
                }
                case PadPicture::Core:
                    // Solid up to r = 0.92, then fading to nothing at the rim, which softens the
                    // edge of the disc.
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
    // The position is in the pad's space and not affected by the layer's own turn, so height is
    // still measured straight up.
    layer->SetLocalPosition({0.0f, height, 0.0f});
    auto* sprite = layer->AddComponent<engine::SpriteRenderer>();
    sprite->SetSprite(PadSprite(picture));
    return sprite;
}

void AddPad(engine::Object& root) {
    engine::Object* padObject = engine::Object::Create("Pad", &root);
    auto* pad = padObject->AddComponent<Interaction::HavenPadView>();
    // The three layers lie 0.01 apart in height, so that the flat sprites do not share one plane
    // and flicker against each other.
    pad->pad = engine::Ref<engine::SpriteRenderer>(PadLayer(*padObject, "Ring", PadPicture::Ring, 0.05f));
    pad->dial = engine::Ref<engine::SpriteRenderer>(PadLayer(*padObject, "Dial", PadPicture::Dial, 0.06f));
    pad->core = engine::Ref<engine::SpriteRenderer>(PadLayer(*padObject, "Core", PadPicture::Core, 0.07f));
    // A child of its own, so the collider does not take on the quarter turn of the sprite layers.
    engine::Object* hit = engine::Object::Create("Hitbox", padObject);
    pad->hitbox = engine::Ref<engine::MeshCollider>(hit->AddComponent<engine::MeshCollider>());
}

void AddLabel(engine::Object& root, std::string_view textKey) {
    engine::Object* label = engine::Object::Create("Label", &root);
    auto* canvas = label->AddComponent<engine::ui::Canvas>();
    canvas->SetRenderMode(engine::ui::RenderMode::WorldSpace);
    engine::Object* line = engine::Object::Create("Text", label);
    auto* text = line->AddComponent<engine::ui::Text>();
    // Translated once, when the label is built; nothing here updates it if the language changes
    // later.
    text->SetText(UI::Loc::L(textKey));
    // The canvas stands in the world, so this size is in world units and not in screen pixels.
    text->SetFontSize(1.2f);
    text->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
    label->AddComponent<Interaction::HavenStationLabel>();
}

// One row of the station table: which prop it applies to, the text key of its label and the
// function that adds its behaviour.
struct StationKind {
    std::string_view path;
    std::string_view labelKey;
    void (*add)(engine::Object&);
};

// Gives every station type without further setup the plain function signature the table stores;
// the new component's pointer is dropped.
template <typename T>
void Add(engine::Object& root) {
    root.AddComponent<T>();
}

void AddBank(engine::Object& root) {
    AddBankVaultDial(root);
    auto* bank = root.AddComponent<Interaction::BankStation>();
    // Found only if RegisterStationTemplates has run before.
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

// Compares the paths' text and returns a pointer into the constant table, which stays valid for
// the whole program. An unknown path gives null, and so does the gate, which has no row there.
const StationKind* KindOf(std::string_view path) {
    for (const StationKind& kind : Kinds)
        if (kind.path == path) return &kind;
    return nullptr;
}

// The gate: usable, with its pad, label and portal view; not a station.
void AddGateParts(engine::Object& root) {
    root.AddComponent<Interaction::UsableObject>();
    AddPad(root);
    AddLabel(root, "station.gate");
    Maps::GateTeleportSettings teleport;
    teleport.blinkFx = engine::Resources::LoadTemplate(GateBlinkPath);
    // Last, so that the portal's wake finds its pad.
    root.AddComponent<Maps::GatePortalView>()->teleport = teleport;
}

}  // namespace

// True for exactly the paths that AddStationParts acts on; a new special case there has to be
// added here too.
bool IsStationProp(std::string_view propPath) { return KindOf(propPath) != nullptr || propPath == GatePropPath; }

// Does nothing for a path it does not know. It does not notice parts that are already there, so
// call it once for each prop.
void AddStationParts(engine::Object& root, std::string_view propPath) {
    if (propPath == GatePropPath) {
        AddGateParts(root);
        return;
    }
    const StationKind* kind = KindOf(propPath);
    if (!kind) return;
    root.AddComponent<Interaction::UsableObject>();
    AddPad(root);
    AddLabel(root, kind->labelKey);
    // Last, so that the station's wake finds its pad.
    kind->add(root);
}

namespace {

// The map-edge banner: a panel at the top of the Overlay layer with the
// destination's accent, icon, code and name, an arrow towards the edge, the
// jump button and the combat tag's bar.
void BuildTransitionBanner(engine::Object& root) {
    namespace Parts = UI::Parts;
    auto* rect = root.GetComponent<engine::ui::RectTransform>();
    // The root may come with a rect already, which is then reused.
    if (!rect) rect = root.AddComponent<engine::ui::RectTransform>();
    rect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    // Anchor and pivot both sit at the top centre, so the offset of -24 below leaves a gap of 24
    // between the screen's top and the banner at any resolution.
    rect->SetPivot({0.5f, 1.0f});
    rect->SetSizeDelta({420.0f, 96.0f});
    rect->SetAnchoredPosition({0.0f, -24.0f});
    root.AddComponent<engine::ui::Image>()->SetColor({0.06f, 0.14f, 0.22f, 0.92f});
    auto* view = root.AddComponent<Maps::MapTransitionBannerView>();
    engine::Object* accent = Parts::Box(&root, "Accent", {-204.0f, 0.0f}, {8.0f, 96.0f});
    view->_accent = engine::Ref<engine::ui::Image>(accent->AddComponent<engine::ui::Image>());
    engine::Object* icon = Parts::Box(&root, "Icon", {-170.0f, 10.0f}, {40.0f, 40.0f});
    view->_icon = engine::Ref<engine::ui::Image>(icon->AddComponent<engine::ui::Image>());
    view->_code = engine::Ref<engine::ui::Text>(Parts::Label(&root, "Code", {-10.0f, 24.0f}, {260.0f, 24.0f}));
    view->_name = engine::Ref<engine::ui::Text>(Parts::Label(&root, "Name", {-10.0f, -2.0f}, {260.0f, 30.0f}));
    engine::ui::Text* arrow = Parts::Label(&root, "Arrow", {-170.0f, -28.0f}, {28.0f, 28.0f});
    // Points up while unrotated. The view gets the arrow's object rather than its text, so it can
    // turn the whole thing.
    arrow->SetText("^");
    view->_arrow = engine::Ref<engine::Object>(&arrow->GetObject());
    engine::ui::Button* jump = Parts::Button(&root, "Jump", {150.0f, 4.0f}, {100.0f, 44.0f});
    view->_button = engine::Ref<engine::ui::Button>(jump);
    // The button brings its own label; passing true finds it even while it is inactive.
    view->_jumpLabel = engine::Ref<engine::ui::Text>(jump->GetObject().GetComponentInChildren<engine::ui::Text>(true));
    // Runs along the bottom: it spans y -42 to -34 in a panel that ends at -48.
    engine::Object* bar = Parts::Box(&root, "CooldownBar", {0.0f, -38.0f}, {380.0f, 8.0f});
    bar->AddComponent<engine::ui::Image>()->SetColor({0.0f, 0.0f, 0.0f, 0.5f});
    engine::Object* fill = Parts::Panel(bar, "Fill", Maps::MapTransitionBannerView::Crimson);
    view->_cooldownBar = engine::Ref<engine::Object>(bar);
    view->_cooldownFill = engine::Ref<engine::ui::RectTransform>(fill->GetComponent<engine::ui::RectTransform>());
}

}  // namespace

// Run this before AddStationParts: the bank looks up the coin flight and the gate its blink as
// they are built. Paths that already have a template are skipped.
void RegisterStationTemplates() {
    if (!engine::Resources::LoadTemplate(Maps::MapTransition::BannerPath))
        engine::Resources::RegisterTemplate(std::string(Maps::MapTransition::BannerPath), BuildTransitionBanner);
    if (!engine::Resources::LoadTemplate(GateBlinkPath)) {
        engine::Resources::RegisterTemplate(std::string(GateBlinkPath), [](engine::Object& blink) {
            blink.SetLocalRotation(engine::Quaternion::AngleAxis(90.0f, engine::Vector3::Right()));
            auto* flash = blink.AddComponent<engine::SpriteRenderer>();
            // The same shared disc as the pad's centre. It is 2 units wide, so the scale of 4
            // below makes a flash 8 units across.
            flash->SetSprite(PadSprite(PadPicture::Core));
            flash->SetColor({0.55f, 0.9f, 1.0f, 0.9f});
            blink.SetLocalScale({4.0f, 4.0f, 4.0f});
        });
    }
    if (!engine::Resources::LoadTemplate(BankCoinFlightPath)) {
        engine::Resources::RegisterTemplate(std::string(BankCoinFlightPath), BuildBankCoinFlight);
    }
}

// Makes both managers on every call, so it belongs once in a scene's setup.
void BuildInteraction(engine::Object& root) {
    engine::Object::Create("BastionDeposit", &root)->AddComponent<Interaction::BastionDepositManager>();
    engine::Object::Create("Gates", &root)->AddComponent<Maps::GateInteractionManager>();
    // Skipped when there is no current event system, so that one should exist before this runs.
    // The component check keeps an event system that outlives the scene from getting a second
    // copy.
    if (engine::ui::EventSystem* events = engine::ui::EventSystem::Current();
        events && !events->GetComponent<Input::UIDeselectNonInput>())
        events->GetObject().AddComponent<Input::UIDeselectNonInput>();
}

}  // namespace QELT::Content
