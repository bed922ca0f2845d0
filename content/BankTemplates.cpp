/*
 * Builds the bank's window, the coin flight and the vault dial in code. BuildBankMenu is
 * registered as a template builder under the controller's resource path, while the other two
 * functions furnish an object that the caller passes in. Each builder creates child objects and
 * stores them in the fields of a component, so the layout lives here and the behaviour in those
 * components. The dial's pictures are drawn once and shared by all dials.
 */
#include "content/BankTemplates.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/HudIcons.h"
#include "content/WindowParts.h"
#include "economy/BankMenuController.h"
#include "effects/BankDepositView.h"
#include "engine/Resources.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "ui/AmountSliderView.h"
#include "ui/RectButtonView.h"
#include "ui/UiHeroCardView.h"
#include "ui/UiParts.h"
#include "ui/WindowFrameView.h"

namespace QELT::Content {
namespace {

namespace Parts = UI::Parts;
using engine::Color;
using engine::Vector2;

// Positions count from the centre of the parent. Three cards of 350 at x = -375, 0 and 375 leave
// gaps of 25 and end at 550, which is 30 inside the window's edge at 580. A change to either size
// needs those positions checked.
constexpr Vector2 WindowSize{1160, 700};
constexpr Vector2 CardSize{350, 150};

UI::UiHeroCardView* Card(engine::Object* window, const std::string& name, float x, Color iconTint) {
    engine::Object* o = Parts::Box(window, name, {x, 190}, CardSize);
    auto* card = o->AddComponent<UI::UiHeroCardView>();
    card->_background = Parts::Picture(o, "Background", {0, 0}, CardSize, {1, 1, 1, 0.06f});
    // Centred at -171 and 8 wide, the bar covers -175 to -167, flush with the card's left edge.
    card->_accentBar = Parts::Picture(o, "Accent", {-CardSize.x / 2 + 4, 0}, {8, CardSize.y}, {1, 1, 1, 1});
    card->_icon = Parts::Picture(o, "Icon", {-110, 0}, {84, 84}, iconTint);
    card->_title = Parts::Caption(o, "Title", {50, 24}, {220, 44}, 34);
    card->_subtitle = Parts::Caption(o, "Subtitle", {50, -26}, {220, 30}, 17);
    return card;
}

// The amount picker: slider, digits field, min and max labels, minus and plus.
UI::AmountSliderView* Picker(engine::Object* parent) {
    engine::Object* o = Parts::Box(parent, "Picker", {0, 50}, {760, 90});
    auto* picker = o->AddComponent<UI::AmountSliderView>();
    // The track reaches from -260 to 260 and the labels at -330 and 330 are 100 wide, so 20 stays
    // free on either side. A longer track would run into them.
    engine::Object* track = Parts::Box(o, "Slider", {0, 22}, {520, 26});
    track->AddComponent<engine::ui::Image>()->SetColor({0.2f, 0.18f, 0.14f, 1.0f});
    // The slider sits on the same object as the track's image, and it is this component that the
    // picker holds.
    picker->slider = track->AddComponent<engine::ui::Slider>();
    picker->inputField = Parts::Input(o, "Field", {0, -24}, {180, 40});
    picker->minLabel = Parts::Caption(o, "Min", {-330, 22}, {100, 30}, 16, engine::ui::TextAnchor::MiddleCenter);
    picker->maxLabel = Parts::Caption(o, "Max", {330, 22}, {100, 30}, 16, engine::ui::TextAnchor::MiddleCenter);
    picker->minusButton = Parts::Button(o, "Minus", {-140, -24}, {48, 40}, "−");
    picker->plusButton = Parts::Button(o, "Plus", {140, -24}, {48, 40}, "+");
    return picker;
}

// Furnishes the window and connects it to its controller. The frame comes first, because the
// cards, texts and buttons are placed inside framed.window, while the controller itself sits on
// the outer object.
void BuildBankMenu(engine::Object& top) {
    Parts::FillParent(top);
    const WindowParts::FramedWindow framed = WindowParts::MakeFramedWindow(top, WindowSize);
    auto* w = top.AddComponent<Economy::BankMenuController>();
    w->_root = framed.shown;
    w->_frame = framed.frame;
    engine::Object* window = framed.window;
    w->_carriedCard = Card(window, "CarriedCard", -375, {0.85f, 0.86f, 0.9f, 1});
    w->_vaultCard = Card(window, "VaultCard", 0, {0.98f, 0.8f, 0.35f, 1});
    w->_shardsCard = Card(window, "ShardsCard", 375, {0.55f, 0.82f, 1.0f, 1});
    // Silver and gold share one picture, so replacing "Shop" changes both.
    w->_silverIcon = HudIcon("Shop");
    w->_goldIcon = HudIcon("Shop");
    w->_shardsIcon = HudIcon("Rose");
    w->_riskText = Parts::Caption(window, "Risk", {-190, 80}, {720, 30}, 17);
    w->_safeText = Parts::Caption(window, "Safe", {-190, 46}, {720, 30}, 17);
    w->_rateText = Parts::Caption(window, "Rate", {-190, 12}, {720, 30}, 20);
    w->_shopButton = Parts::ButtonView(window, "Shop", {375, 60}, {300, 48});

    // Groups the parts of the exchange under one object, so that the controller can treat them as
    // a whole through _exchangeRoot. It spans y = -330 to -30, within the window's lower edge at
    // -350.
    engine::Object* exchange = Parts::Box(window, "Exchange", {0, -180}, {1000, 300});
    w->_exchangeRoot = exchange;
    w->_amountLabel = Parts::Caption(exchange, "Amount", {0, 120}, {600, 30}, 18, engine::ui::TextAnchor::MiddleCenter);
    w->_slider = Picker(exchange);
    // The buttons stand at x = -255, -85, 85 and 255, each 150 wide with gaps of 20. The row is
    // centred for four of them; another array size would need a new start value.
    for (std::size_t i = 0; i < w->_quickButtons.size(); ++i)
        w->_quickButtons[i] =
            Parts::ButtonView(exchange, "Quick" + std::to_string(i + 1), {-255.0f + 170.0f * i, -30}, {150, 44});
    w->_previewText =
        Parts::Caption(exchange, "Preview", {0, -80}, {800, 30}, 19, engine::ui::TextAnchor::MiddleCenter);
    w->_depositButton = Parts::ButtonView(exchange, "Deposit", {0, -128}, {280, 56});

    // Shares its centre with the exchange box and starts hidden, so that the two do not cover each
    // other when the window is built.
    engine::Object* empty = Parts::Box(window, "Empty", {0, -180}, {900, 120});
    w->_emptyNote = empty;
    w->_emptyText = Parts::Caption(empty, "Text", {0, 0}, {900, 60}, 20, engine::ui::TextAnchor::MiddleCenter);
    empty->SetActive(false);
}

constexpr int DialPixels = 64;

// White with alpha, tinted by the renderer: a ring with a notch (the dial's
// rings; the notch shows the turn) or a soft disc (the core), one unit across.
std::shared_ptr<engine::Sprite> DialSprite(bool ring) {
    static std::shared_ptr<engine::Sprite> sprites[2];
    // A reference to the cache slot, so the assignment further down fills the cache. Dials built
    // later reuse the sprite instead of drawing it again.
    std::shared_ptr<engine::Sprite>& sprite = sprites[ring ? 1 : 0];
    if (sprite) return sprite;
    auto texture = std::make_shared<engine::Texture2D>("BankDial", DialPixels, DialPixels);
    std::vector<engine::Color32> pixels(static_cast<std::size_t>(DialPixels * DialPixels));
    const float half = DialPixels * 0.5f;
    for (int y = 0; y < DialPixels; ++y) {
        for (int x = 0; x < DialPixels; ++x) {
            // Measured from the pixel's middle and scaled so that the picture's edge is at 1.
            // Column 0 gives (0.5 - 32) / 32, about -0.98, and column 63 the same with a plus
            // sign, which keeps the shape symmetric.
            const float dx = (x + 0.5f - half) / half, dy = (y + 0.5f - half) / half;
            const float r = std::sqrt(dx * dx + dy * dy);
            float a = 0.0f;
            if (ring) {
                // Cuts the ring on its right side only, over six pixel rows (29 to 34). Without it
                // the ring would look the same at every angle and its turning could not be seen.
                const bool notch = dx > 0.0f && std::fabs(dy) < 0.08f;
                a = r > 0.8f && r < 0.95f && !notch ? 1.0f : 0.0f;
            } else {
                // Opaque up to r = 0.7, then fading to nothing at the edge: r = 0.85 gives 0.5.
                // The clamp matters in the corners, where r passes 1 and the value would be
                // negative.
                a = std::clamp((1.0f - r) / 0.3f, 0.0f, 1.0f);
            }
            pixels[static_cast<std::size_t>(y * DialPixels + x)] = {255, 255, 255, static_cast<std::uint8_t>(a * 255)};
        }
    }
    texture->SetPixels32(pixels);
    texture->Apply();
    sprite = std::make_shared<engine::Sprite>("BankDial", texture,
                                              engine::RenderRect{0, 0, float(DialPixels), float(DialPixels)},
                                              engine::Vector2{0.5f, 0.5f}, float(DialPixels));
    return sprite;
}

// A flat picture lying on the station (sprites lie in their x-y plane).
engine::SpriteRenderer* Flat(engine::Object& parent, const std::string& name, float height, Color tint, float size) {
    engine::Object* o = engine::Object::Create(name, &parent);
    // A quarter turn about the x axis lays the upright sprite flat.
    o->SetLocalRotation(engine::Quaternion::AngleAxis(90.0f, engine::Vector3::Right()));
    o->SetLocalPosition({0.0f, height, 0.0f});
    // The sprite is one unit across, so size is its width in the parent's units.
    o->SetLocalScale({size, size, size});
    auto* sprite = o->AddComponent<engine::SpriteRenderer>();
    // The name selects the picture: "Core" gets the disc and any other name a ring. Renaming the
    // core would change how it looks.
    sprite->SetSprite(DialSprite(name != "Core"));
    sprite->SetColor(tint);
    return sprite;
}

}  // namespace

// Sets up a particle system that shows nothing by itself: it does not play on waking, emits
// nothing, and its particles start without size or speed. The coins are left to the
// BankDepositView that receives the system. In world space, coins on their way do not move along
// with the flight object.
void BuildBankCoinFlight(engine::Object& flight) {
    engine::ParticleSystem* coins = engine::AddParticleSystem(flight);
    engine::MainModule& main = coins->Main();
    main.loop = false;
    main.playOnAwake = false;
    main.startSpeed = 0.0f;
    main.startSize = 0.0f;
    main.startColor = engine::MinMaxGradient{Color{1.0f, 0.82f, 0.3f, 1.0f}};
    main.simulationSpace = engine::ParticleSimulationSpace::World;
    coins->Emission().enabled = false;
    coins->Shape().enabled = false;
    flight.AddComponent<Effects::BankDepositView>()->coins = coins;
}

void AddBankVaultDial(engine::Object& bank) {
    engine::Object* o = engine::Object::Create("VaultDial", &bank);
    // Inactive while it is put together, so that the dial wakes with its rings.
    o->SetActive(false);
    o->SetLocalPosition({0.0f, 0.4f, 0.0f});
    auto* dial = o->AddComponent<Effects::BankDialSpin>();
    // Each ring's steps add up to whole turns, so a new sequence starts where the last one ended.
    const float sizes[3] = {2.6f, 2.0f, 1.4f};
    const std::vector<float> steps[3] = {{90, 90, 90, 90}, {-120, -120, -120}, {180, 90, 90}};
    // Each ring lies 0.01 above the one before it and the core higher still, so that no two flat
    // pictures share a plane and flicker.
    for (int i = 0; i < 3; ++i)
        dial->rings.push_back({engine::Ref<engine::SpriteRenderer>(Flat(*o, "Ring" + std::to_string(i + 1),
                                                                        0.01f * i, {1.0f, 0.85f, 0.45f, 0.55f},
                                                                        sizes[i])),
                               steps[i]});
    dial->core = &Flat(*o, "Core", 0.05f, {1.0f, 0.9f, 0.6f, 1.0f}, 0.8f)->GetObject();
    // The glow is a child of the dial. At 6 sparks a second living 1.2 s each, about 7 are in the
    // air at a time.
    engine::Object* glow = engine::Object::Create("Glow", o);
    engine::ParticleSystem* sparks = engine::AddParticleSystem(*glow);
    sparks->Main().startLifetime = 1.2f;
    sparks->Main().startSpeed = 0.6f;
    sparks->Main().startSize = 0.25f;
    sparks->Main().startColor = engine::MinMaxGradient{Color{1.0f, 0.86f, 0.4f, 0.8f}};
    sparks->Emission().rateOverTime = 6.0f;
    sparks->Shape().radius = 0.6f;
    dial->glowRenderers.push_back(engine::Ref<engine::Renderer>(sparks->Renderer()));
    // Must stay last: by now the rings, the core and the glow are all in the component's lists.
    o->SetActive(true);
}

// May be called again: a template already found at the path is kept.
void RegisterBankTemplates() {
    const std::string_view path = Economy::BankMenuController::ResourcePath;
    if (!engine::Resources::LoadTemplate(path)) engine::Resources::RegisterTemplate(std::string(path), BuildBankMenu);
}

}  // namespace QELT::Content
