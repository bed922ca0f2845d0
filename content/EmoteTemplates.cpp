/*
 * Builds the emote catalogue, the popup and the wheel in code and registers each under its
 * resource path, unless something already loads from there. The catalogue names the popup by the
 * same path constant that the popup is registered under, which keeps the two linked. The two
 * template builders work on the root object they are given: they add the controlling component
 * first, create the children, and store pointers to them in its fields. Placing the parts around
 * the ring is not done here.
 */
#include "content/EmoteTemplates.h"

#include <string>

#include "content/LootEffectTemplates.h"
#include "effects/EmotePopup.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "guild/EmoteDatabase.h"
#include "guild/EmoteWheelController.h"
#include "input/mobile/PlatformHud.h"
#include "ui/ScreenInsets.h"
#include "ui/UiHoverFx.h"
#include "ui/UiParts.h"

namespace QELT::Content {

namespace {

using Guild::EmoteDatabase;
using Guild::EmoteWheelController;

constexpr const char* PopupPath = "UI/EmotePopup";

// The ids are not contiguous, since 105 is followed by 109, so an emote's id must not be used as
// an index into the list.
EmoteDatabase Catalogue() {
    EmoteDatabase table;
    table.popupTemplate = PopupPath;
    table.packs = {{1, "emote.pack.1"}};
    table.emotes = {{101, "emote.101", "Emotes/101"},
                    {102, "emote.102", "Emotes/102"},
                    {103, "emote.103", "Emotes/103"},
                    {104, "emote.104", "Emotes/104"},
                    {105, "emote.105", "Emotes/105"},
                    {109, "emote.109", "Emotes/109"}};
    return table;
}

using engine::Vector2;

constexpr float HoldButtonSide = 112.0f;
// Offset from the lower right corner of the safe area. With a side of 112 the button covers 28 to
// 140 units from the right edge and 320 to 432 above the bottom.
constexpr Vector2 HoldButtonPosition{-28.0f, 320.0f};

// Makes a centred decoration. Its raycast target is switched off so that it does not take the
// pointer from a button beneath it. The object is returned, so callers can pick out its image or
// its transform.
engine::Object* Square(engine::Object* parent, const std::string& name, float side, engine::Color color) {
    engine::Object* o = UI::Parts::Box(parent, name, {0, 0}, {side, side});
    auto* image = o->AddComponent<engine::ui::Image>();
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return o;
}

// The touch layout's button that opens the half ring while held: at the right
// edge of the usable screen, above the lower corner, large enough for a thumb.
// It exists only on phones and tablets; the desktop opens the wheel with its key.
void BuildHoldButton(engine::Object& root) {
    engine::Object* safe = engine::ui::CreateUiObject("SafeArea", &root);
    engine::ui::RectTransform::Of(*safe)->Stretch();
    safe->AddComponent<UI::SafeAreaFitter>();
    engine::Object* button = UI::Parts::Box(safe, "HoldButton", {0, 0}, {HoldButtonSide, HoldButtonSide});
    auto* rect = engine::ui::RectTransform::Of(*button);
    // Anchors and pivot share the lower right corner, so the position below is the gap between the
    // two corners and does not change with the button's size.
    rect->SetAnchors({1, 0}, {1, 0});
    rect->SetPivot({1, 0});
    rect->SetAnchoredPosition(HoldButtonPosition);
    // Added directly and not through Square, which would switch off the raycast target the button
    // needs to be pressed.
    button->AddComponent<engine::ui::Image>()->SetColor({0.06f, 0.07f, 0.09f, 0.82f});
    Square(button, "Rim", HoldButtonSide - 8, {0.92f, 0.78f, 0.45f, 0.35f});
    engine::ui::Text* glyph = UI::Parts::Label(button, "Glyph", {0, 0}, {HoldButtonSide, HoldButtonSide});
    glyph->SetText(":)");
    glyph->SetFontSize(40.0f);
    button->AddComponent<Guild::EmoteWheelHoldButton>();
    // The platform is asked once, when the builder runs. Switching off the wrapper hides the
    // button with it.
    safe->SetActive(Mobile::PlatformHud::IsMobile());
}

void BuildWheel(engine::Object& root) {
    UI::Parts::FillParent(root);
    auto* wheel = root.AddComponent<EmoteWheelController>();
    BuildHoldButton(root);  // first, so that the open ring draws over it
    engine::Object* ring = UI::Parts::Box(&root, "Ring", {0, 0}, {400, 400});
    wheel->_ring = ring->GetComponent<engine::ui::RectTransform>();
    wheel->_ringGroup = ring->AddComponent<engine::ui::CanvasGroup>();
    wheel->_disc = Square(ring, "Disc", 400, {0.06f, 0.07f, 0.09f, 0.82f})->GetComponent<engine::ui::Image>();
    wheel->_rim = Square(ring, "Rim", 400, {0.92f, 0.78f, 0.45f, 0.35f})->GetComponent<engine::ui::Image>();
    wheel->_deadZoneMark = Square(ring, "DeadZone", 88, {1, 1, 1, 0.08f});
    engine::ui::Text* cancel = UI::Parts::Label(ring, "CancelMark", {0, 0}, {88, 30});
    cancel->SetText("×");
    wheel->_cancelMark = &cancel->GetObject();
    // The count comes from the controller's array, so resizing it there is enough. All bars are
    // left at the ring's centre.
    for (std::size_t i = 0; i < wheel->_separators.size(); ++i) {
        engine::Object* bar = Square(ring, "Separator" + std::to_string(i), 2, {0.92f, 0.78f, 0.45f, 0.5f});
        auto* rt = bar->GetComponent<engine::ui::RectTransform>();
        rt->SetSizeDelta({60, 2});
        wheel->_separators[i] = rt;
    }
    // Children draw in the order they are created: the highlight of 80 lies behind the icon of 64
    // and shows 8 units around it.
    for (std::size_t i = 0; i < wheel->_slots.size(); ++i) {
        engine::Object* slot = UI::Parts::Box(ring, "Slot" + std::to_string(i), {0, 0}, {72, 72});
        EmoteWheelController::SlotView& view = wheel->_slots[i];
        view.root = slot->GetComponent<engine::ui::RectTransform>();
        view.highlight = Square(slot, "Highlight", 80, {0.92f, 0.78f, 0.45f, 0.45f});
        engine::Object* icon = Square(slot, "Icon", 64, {1, 1, 1, 1});
        icon->AddComponent<UI::UiGlyphScaleFx>();
        view.icon = icon->GetComponent<engine::ui::Image>();
        view.empty = Square(slot, "Empty", 24, {1, 1, 1, 0.2f});
    }
    engine::ui::Text* hint = UI::Parts::Label(ring, "Hint", {0, 0}, {360, 32});
    hint->SetFontSize(18.0f);
    wheel->_hint = hint;
}

}  // namespace

void RegisterEmoteTemplates() {
    if (!engine::Resources::Load<EmoteDatabase>(EmoteDatabase::ResourcePath))
        engine::Resources::RegisterAsset<EmoteDatabase>(EmoteDatabase::ResourcePath, Catalogue());
    if (!engine::Resources::LoadTemplate(PopupPath)) {
        engine::Resources::RegisterTemplate(PopupPath, [](engine::Object& popup) {
            auto* view = popup.AddComponent<VFX::Emotes::EmotePopup>();
            // A soft frame behind the picture, drawn first.
            engine::Object* frame = engine::Object::Create("Frame", &popup);
            frame->SetLocalPosition({0.0f, 0.0f, 0.02f});
            frame->SetLocalScale({1.35f, 1.35f, 1.0f});
            auto* back = frame->AddComponent<engine::SpriteRenderer>();
            back->SetSprite(SoftGlintSprite());
            back->SetColor({0.06f, 0.07f, 0.09f, 0.75f});
            // One below the picture's 11, which keeps the frame behind it.
            back->SetSortingOrder(10);
            engine::Object* picture = engine::Object::Create("Image", &popup);
            auto* image = picture->AddComponent<engine::SpriteRenderer>();
            image->SetSortingOrder(11);
            view->image = image;
        });
    }
    if (!engine::Resources::LoadTemplate(EmoteWheelController::ResourcePath))
        engine::Resources::RegisterTemplate(std::string(EmoteWheelController::ResourcePath), BuildWheel);
}

}  // namespace QELT::Content
