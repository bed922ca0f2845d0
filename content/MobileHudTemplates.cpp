/*
 * Builds the touch controls in code and wires them to the components that run them.
 * MakeMobileControls is the entry point: it registers the shader and the templates first, because
 * the joystick's material finds the shader by name and the side menu loads its row template by
 * path. It then grows the HUD tree under the Hud layer's safe root while the tree is inactive,
 * hands the finished parts to the controllers through their fields, and activates the tree last.
 * The keyboard input bar and the drawer row are only registered here as builder functions.
 */
#include "content/MobileHudTemplates.h"

#include <memory>
#include <vector>

#include "engine/SceneGraph.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/Resources.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "input/mobile/JoystickDriver.h"
#include "content/HudIcons.h"
#include "engine/ui/Selectable.h"
#include "hud/HudRestriction.h"
#include "input/mobile/KeyboardInputBar.h"
#include "input/mobile/MobileHud.h"
#include "input/mobile/PlatformLayout.h"
#include "ui/UiHoverFx.h"
#include "input/mobile/PlatformHud.h"
#include "input/mobile/TouchWorldInput.h"
#include "input/mobile/VirtualJoystick.h"
#include "ui/UIManager.h"
#include "ui/UiParts.h"
#include "ui/UiTheme.h"

namespace QELT::Content {

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector4;

constexpr Vector2 JoystickSize{220.0f, 220.0f};
constexpr Color StickTint{1.0f, 1.0f, 1.0f, 0.85f};
constexpr Color BarBack{0.05f, 0.08f, 0.12f, 0.94f};
constexpr Color LabelInk{0.72f, 0.76f, 0.82f, 1.0f};
constexpr Color RowBack{0.09f, 0.13f, 0.19f, 0.95f};
constexpr Color DrawerBack{0.04f, 0.07f, 0.11f, 0.97f};
constexpr Color ScrimTint{0.0f, 0.0f, 0.0f, 0.45f};
constexpr Color ShellTint{0.12f, 0.16f, 0.22f, 0.9f};
// The least hit area given to each touch button. It exceeds the drawn sizes used here, which run
// from 48 to 72 units, so a button can look small and still suit a finger.
constexpr Vector2 TouchMinimum{88.0f, 88.0f};
// The slot's lower-left corner, as it is placed with a zero pivot. The slot covers x 420 to 940
// and y 16 to 236, to the right of the joystick (ending at x 260) and the approach slot (ending at
// x 374).
constexpr Vector2 ChatSlotAt{420.0f, 16.0f};
constexpr Vector2 ChatSlotSize{520.0f, 220.0f};

using engine::ui::RectTransform;

// Both anchors take the same point, so the size delta is the full size and the position is the
// offset from that point to the pivot. The object must already carry a RectTransform.
RectTransform* Place(engine::Object* o, Vector2 anchor, Vector2 pivot, Vector2 at, Vector2 size) {
    auto* rect = o->GetComponent<RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot(pivot);
    rect->SetAnchoredPosition(at);
    rect->SetSizeDelta(size);
    return rect;
}

// Fills the parent: the anchors go to opposite corners with zero offsets, so any size the object
// was created with no longer counts and later changes of the parent's size are followed.
void Stretch(engine::Object* o) {
    auto* rect = o->GetComponent<RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetOffsetMin({});
    rect->SetOffsetMax({});
}

// A touch button with an icon, a glyph button's look and a finger-sized hit area.
engine::ui::Button* TouchButton(engine::Object* parent, const std::string& name, std::string_view icon, Vector2 size) {
    engine::ui::Button* button = UI::Parts::Button(parent, name, {0, 0}, size);
    auto* glyph = button->GetObject().AddComponent<UI::UiGlyphButton>();
    glyph->button = button;
    // The icon takes 65% of the size passed in, about 36 units for a 56-unit button. It is fixed
    // here and does not follow a later stretch of the button.
    glyph->icon = UI::Parts::Picture(&button->GetObject(), "Icon", {0, 0}, size * 0.65f, UI::UiGlyphButton::Grey,
                                     HudIcon(icon));
    // The icon covers the middle of the button; as a raycast target it would catch the touch in
    // the button's place.
    glyph->icon->SetRaycastTarget(false);
    button->GetObject().AddComponent<Mobile::TouchSize>()->mobileMinHitArea = TouchMinimum;
    return button;
}

engine::Object* MakeJoystick(engine::Object& hud) {
    engine::Object* stick = UI::Parts::Box(&hud, "Joystick", {0, 0}, JoystickSize);
    // The position is the stick's centre, measured from the lower-left corner: the 220-unit square
    // covers x 40 to 260 and y 25 to 245.
    Place(stick, {0, 0}, {0.5f, 0.5f}, {150.0f, 135.0f}, JoystickSize);
    auto* image = stick->AddComponent<engine::ui::Image>();
    image->SetColor(StickTint);
    image->SetSprite(UI::UiTheme::Rounded());
    // The shader is looked up by name, so RegisterJoystickShader has to run before this. The
    // material is made for this image alone, so its properties can change without touching other
    // graphics.
    image->SetMaterial(std::make_shared<engine::Material>(engine::Shader::Find(JoystickShaderName), "Joystick"));
    auto* joystick = stick->AddComponent<Mobile::VirtualJoystick>();
    joystick->stickImage = image;
    stick->AddComponent<Hud::HudGuide>()->id = Hud::HudGuideId::Joystick;
    return stick;
}

// The drawer's row: a button with its icon and label.
void BuildMenuRow(engine::Object& root) {
    // The root may arrive with or without a RectTransform; an existing one is reused rather than
    // added twice.
    auto* rect = root.GetComponent<RectTransform>();
    if (!rect) rect = root.AddComponent<RectTransform>();
    rect->SetSizeDelta({320, 64});
    auto* back = root.AddComponent<engine::ui::Image>();
    back->SetColor(RowBack);
    back->SetSprite(UI::UiTheme::Rounded());
    root.AddComponent<engine::ui::Button>();
    // The drawer's column controls the height of its children, so the row's height there comes
    // from this element and not from the size delta above.
    root.AddComponent<engine::ui::LayoutElement>()->SetPreferredHeight(64.0f);
    engine::ui::Image* icon = UI::Parts::Picture(&root, "Icon", {0, 0}, {36, 36}, UI::UiGlyphButton::Gold);
    Place(&icon->GetObject(), {0, 0.5f}, {0, 0.5f}, {16, 0}, {36, 36});
    icon->SetRaycastTarget(false);
    engine::Object* label = engine::ui::CreateUiObject("Label", &root);
    auto* text = label->AddComponent<engine::ui::Text>();
    UI::UiTheme::Text(*text);
    text->SetAlignment(engine::ui::TextAnchor::MiddleLeft);
    text->SetRaycastTarget(false);
    auto* labelRect = label->GetComponent<RectTransform>();
    labelRect->SetAnchors({0, 0}, {1, 1});
    // The icon ends at 16 + 36 = 52, which leaves a gap of 16 before the label. In a 320-unit row
    // the label is 320 - 68 - 12 = 240 wide.
    labelRect->SetOffsetMin({68, 0});
    labelRect->SetOffsetMax({-12, 0});
}

// The menu button and its drawer, mirroring the desktop menu bar's buttons.
void MakeSideMenu(engine::Object& hud) {
    engine::ui::Button* menu = TouchButton(&hud, "MenuButton", "Settings", {56, 56});
    Place(&menu->GetObject(), {1, 1}, {1, 1}, {-16, -12}, {56, 56});

    engine::Object* drawer = engine::ui::CreateUiObject("Drawer", &hud);
    Stretch(drawer);
    // Created before the panel, so as the earlier sibling it lies beneath it: it covers the whole
    // drawer area, and the panel stays on top.
    engine::ui::Button* scrim = UI::Parts::Button(drawer, "Scrim", {0, 0}, {0, 0});
    Stretch(&scrim->GetObject());
    scrim->GetObject().AddComponent<engine::ui::Image>()->SetColor(ScrimTint);
    engine::Object* panel = engine::ui::CreateUiObject("Panel", drawer);
    auto* panelRect = panel->GetComponent<RectTransform>();
    // Pinned to the right edge over the full height. The x anchors coincide, so 360 is the real
    // width, while the 0 in y means exactly the parent's height.
    panelRect->SetAnchors({1, 0}, {1, 1});
    panelRect->SetPivot({1, 0.5f});
    panelRect->SetSizeDelta({360, 0});
    panel->AddComponent<engine::ui::Image>()->SetColor(DrawerBack);
    engine::Object* titleObject = engine::ui::CreateUiObject("Title", panel);
    Place(titleObject, {0, 1}, {0, 1}, {20, -16}, {260, 48});
    auto* title = titleObject->AddComponent<engine::ui::Text>();
    UI::UiTheme::Text(*title, UI::UiTextRole::Title);
    engine::ui::Button* close = TouchButton(panel, "CloseButton", "Logout", {48, 48});
    Place(&close->GetObject(), {1, 1}, {1, 1}, {-12, -16}, {48, 48});
    engine::Object* list = engine::ui::CreateUiObject("List", panel);
    auto* listRect = list->GetComponent<RectTransform>();
    listRect->SetAnchors({0, 0}, {1, 1});
    listRect->SetOffsetMin({20, 20});
    // The title starts 16 below the top and is 48 high, ending at 64; the inset of 80 leaves 16
    // units before the first row. The side insets bring the width to 360 - 40 = 320, the row's own
    // width.
    listRect->SetOffsetMax({-20, -80});
    auto* column = list->AddComponent<engine::ui::VerticalLayoutGroup>();
    column->SetSpacing(10.0f);
    column->SetChildControlSize(true, true);
    // Rows widen to the column but are not stretched in height, so they stack from the top at 64
    // units each. All seven entries need 7 * 64 + 6 * 10 = 508 units.
    column->SetChildForceExpand(true, false);
    column->SetChildAlignment(engine::ui::TextAnchor::UpperLeft);

    auto* side = hud.AddComponent<Mobile::MobileSideMenuController>();
    side->menuButton = menu;
    side->drawer = drawer;
    side->scrim = scrim;
    side->closeButton = close;
    side->title = title;
    side->list = listRect;
    // Needs RegisterMobileTemplates to have run, which MakeMobileControls sees to before it builds
    // the HUD.
    side->rowTemplate = engine::Resources::LoadTemplate(MenuRowPath);
    // The desktop menu bar of the gameplay HUD, made before the mobile HUD.
    if (engine::Object* bar = hud.Parent() ? hud.Parent()->FindChild("GameplayHud/MenuBar") : nullptr) {
        // Reached only when the desktop bar exists beside the mobile HUD under the same parent.
        // Otherwise pcButtons stays unset and the drawer gets no entries.
        side->pcButtons = bar;
        struct Row {
            const char* button;
            const char* icon;
            const char* key;
        };
        // Each row ties a desktop button's object name to an icon and a text key. The order here
        // is the order of the entries, and the names must match the objects in the desktop bar.
        for (const Row& row : {Row{"Btn_Profile", "Profile", "hud.menu.profile"}, Row{"Btn_Guild", "Guild", "hud.menu.guild"},
                               Row{"Btn_Shop", "Shop", "hud.menu.shop"}, Row{"Btn_Trophy", "Trophy", "hud.menu.rankings"},
                               Row{"Btn_Journal", "Journal", "hud.menu.journal"},
                               Row{"Btn_Settings", "Settings", "hud.menu.settings"},
                               Row{"Btn_Logout", "Logout", "hud.menu.logout"}}) {
            engine::Object* source = bar->FindChild(row.button);
            auto* button = source ? source->GetComponent<engine::ui::Button>() : nullptr;
            // A name that is not found, or an object without a Button, is left out, so the drawer
            // offers just what the desktop bar has. The entry refers to the desktop button itself.
            if (button) side->entries.push_back({button, HudIcon(row.icon), row.key});
        }
    }
}

// The charge in the top-left corner, inside the safe area.
void MakeBattery(engine::Object& hud) {
    engine::Object* battery = engine::ui::CreateUiObject("Battery", &hud);
    Place(battery, {0, 1}, {0, 1}, {10, -10}, {96, 28});
    auto* layout = battery->AddComponent<Mobile::PlatformLayout>();
    // These repeat the anchor, pivot and position given to Place above; change both together.
    layout->mobileAnchor = layout->mobilePivot = {0, 1};
    layout->mobilePosition = {10, -10};
    engine::ui::Image* shell = UI::Parts::Picture(battery, "Shell", {0, 0}, {44, 22}, ShellTint, UI::UiTheme::Rounded());
    Place(&shell->GetObject(), {0, 0.5f}, {0, 0.5f}, {0, 0}, {44, 22});
    // 40 by 18 inside a shell of 44 by 22 leaves a rim of 2 units on each side.
    engine::ui::Image* fill = UI::Parts::Picture(&shell->GetObject(), "Fill", {0, 0}, {40, 18}, Mobile::BatteryIndicator::DefaultNormal);
    // As a horizontally filled image the bar can show a share of its width without its rect being
    // resized.
    fill->SetType(engine::ui::Image::Type::Filled);
    fill->SetFillMethod(engine::ui::Image::FillMethod::Horizontal);
    engine::ui::Image* bolt = UI::Parts::Picture(battery, "Charging", {0, 0}, {16, 22}, Mobile::BatteryIndicator::DefaultCharging, HudIcon("Speed"));
    // Takes x 46 to 62, between the shell's end at 44 and the percentage's start at 62.
    Place(&bolt->GetObject(), {0, 0.5f}, {0, 0.5f}, {46, 0}, {16, 22});
    engine::Object* percentObject = engine::ui::CreateUiObject("Percent", battery);
    Place(percentObject, {0, 0.5f}, {0, 0.5f}, {62, 0}, {60, 24});
    auto* percent = percentObject->AddComponent<engine::ui::Text>();
    UI::UiTheme::Text(*percent, UI::UiTextRole::Caption);
    auto* indicator = battery->AddComponent<Mobile::BatteryIndicator>();
    indicator->fill = fill;
    indicator->chargingIcon = bolt;
    indicator->percentText = percent;
    // The fill is a child of the shell and is shown or hidden with it. The bolt is not in this
    // list, as the indicator already holds it separately as chargingIcon.
    indicator->visuals = {engine::Ref<engine::Object>(&shell->GetObject()), engine::Ref<engine::Object>(percentObject)};
}

// Makes one text of the input bar. The layout element is added even when no width is asked for,
// because the caller fetches it afterwards; a width of 0 leaves its preferred width untouched.
engine::ui::Text* BarText(engine::Object& bar, const char* name, float preferredWidth) {
    engine::Object* o = engine::ui::CreateUiObject(name, &bar);
    auto* text = o->AddComponent<engine::ui::Text>();
    UI::UiTheme::Text(*text);
    text->SetRichText(true);
    text->SetAlignment(engine::ui::TextAnchor::MiddleLeft);
    auto* element = o->AddComponent<engine::ui::LayoutElement>();
    if (preferredWidth > 0.0f) element->SetPreferredWidth(preferredWidth);
    return text;
}

// The bar under the bottom centre of its canvas: the label, the value (taking
// the rest of the width) and the counter in a row.
void BuildKeyboardInputBar(engine::Object& root) {
    UI::Parts::FillParent(root);
    root.GetComponent<engine::ui::RectTransform>()->SetAnchors({0, 0}, {1, 1});
    engine::Object* bar = engine::ui::CreateUiObject("Bar", &root);
    auto* rect = bar->GetComponent<engine::ui::RectTransform>();
    // Anchor and pivot both sit at the bottom centre, so the bar stands on the lower edge and
    // reaches 300 units to either side.
    rect->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    rect->SetPivot({0.5f, 0.0f});
    rect->SetSizeDelta({600.0f, 64.0f});
    auto* back = bar->AddComponent<engine::ui::Image>();
    back->SetColor(BarBack);
    auto* row = bar->AddComponent<engine::ui::HorizontalLayoutGroup>();
    row->SetPadding({16, 16, 8, 8});
    row->SetSpacing(8.0f);
    row->SetChildControlSize(true, true);
    // Spare width is not shared out among all three texts; only the value, with its flexible width
    // of 1, takes it. Padding and the two gaps leave 600 - 32 - 16 = 552 units for the texts
    // together.
    row->SetChildForceExpand(false, true);
    engine::ui::Text* label = BarText(*bar, "Label", 0.0f);
    label->SetColor(LabelInk);
    engine::ui::Text* value = BarText(*bar, "Value", 0.0f);
    value->GetObject().GetComponent<engine::ui::LayoutElement>()->SetFlexibleWidth(1.0f);
    engine::ui::Text* counter = BarText(*bar, "Counter", 0.0f);
    counter->SetColor(LabelInk);
    counter->SetAlignment(engine::ui::TextAnchor::MiddleRight);

    // The input component is added while the root is inactive, so that it wakes with its fields
    // already set. On an active root it would wake inside AddComponent, before the assignments
    // below.
    root.SetActive(false);
    auto* input = root.AddComponent<Mobile::KeyboardInputBar>();
    input->_bar = rect;
    input->_label = label;
    input->_labelLayout = label->GetObject().GetComponent<engine::ui::LayoutElement>();
    input->_value = value;
    input->_counter = counter;
    root.SetActive(true);
}

}  // namespace

void RegisterMobileTemplates() {
    // A template already registered under the path is kept, so this can be called repeatedly.
    if (!engine::Resources::LoadTemplate(Mobile::KeyboardInputBar::ResourcePath)) {
        engine::Resources::RegisterTemplate(std::string(Mobile::KeyboardInputBar::ResourcePath), BuildKeyboardInputBar);
    }
    if (!engine::Resources::LoadTemplate(MenuRowPath)) {
        engine::Resources::RegisterTemplate(std::string(MenuRowPath), BuildMenuRow);
    }
}

void RegisterJoystickShader() {
    using engine::ShaderPropertyType;
    if (engine::Shader::Find(JoystickShaderName)) return;
    // The two radii start from VirtualJoystick's own defaults, so the shader and the component
    // begin with the same measures.
    engine::Shader::Register(JoystickShaderName,
                             {
                                 {"_Knob", ShaderPropertyType::Vector, Vector4{0.0f, 0.0f, 0.0f, 0.0f}},
                                 {"_Dir", ShaderPropertyType::Vector, Vector4{0.0f, 1.0f, 0.0f, 0.0f}},
                                 {"_PressTime", ShaderPropertyType::Float, -100.0f},
                                 {"_ReleaseTime", ShaderPropertyType::Float, -100.0f},
                                 {"_BaseRadius", ShaderPropertyType::Float, Mobile::VirtualJoystick::DefaultBaseRadius},
                                 {"_KnobRadius", ShaderPropertyType::Float, Mobile::VirtualJoystick::DefaultKnobRadius},
                             },
                             3000);
}

void MakeMobileControls(engine::Object& root) {
    RegisterJoystickShader();
    RegisterMobileTemplates();
    // Made before the Hud layer is looked up, so the touch world input exists even when no HUD can
    // be built.
    engine::Object::Create("TouchWorldInput", &root)->AddComponent<Mobile::TouchWorldInput>();

    UI::UIManager* ui = UI::UIManager::Instance();
    // Without a UI manager or a safe root the function ends here, leaving only the touch input.
    engine::Object* parent = ui ? ui->GetLayerSafeRoot(UI::UILayer::Hud) : nullptr;
    if (!parent) return;
    // Built inactive: the controller wakes first and, on a desktop platform,
    // keeps the whole mobile HUD asleep.
    engine::Object* hud = engine::ui::CreateUiObject("MobileHud", parent);
    hud->SetActive(false);
    UI::Parts::FillParent(*hud);
    auto* controller = hud->AddComponent<Mobile::MobileHudController>();

    engine::Object* stick = MakeJoystick(*hud);
    engine::Object* chatSlot = engine::ui::CreateUiObject("ChatSlot", hud);
    controller->chatSlot = Place(chatSlot, {0, 0}, {0, 0}, ChatSlotAt, ChatSlotSize);
    engine::Object* approachSlot = engine::ui::CreateUiObject("ApproachSlot", hud);
    // Centred on (330, 80), the slot covers x 286 to 374 and y 36 to 124: 26 units right of the
    // joystick and below the cancel button, which starts at y 158.
    controller->approachSlot = Place(approachSlot, {0, 0}, {0.5f, 0.5f}, {330, 80}, {88, 88});
    controller->joystick = stick->GetComponent<RectTransform>();

    auto* actions = hud->AddComponent<Mobile::MobileActionButtons>();
    engine::ui::Button* approach = TouchButton(approachSlot, "ApproachButton", "Anchor", {72, 72});
    // The button takes the slot's 88 units in place of the 72 it was made with, while its icon
    // keeps the size worked out from 72.
    Stretch(&approach->GetObject());
    actions->approachButton = approach;
    engine::ui::Button* cancel = TouchButton(hud, "CancelTargetButton", "Attack", {64, 64});
    Place(&cancel->GetObject(), {0, 0}, {0.5f, 0.5f}, {330, 190}, {64, 64});
    actions->cancelTargetButton = cancel;

    MakeSideMenu(*hud);
    MakeBattery(*hud);

    auto* driver = hud->AddComponent<Mobile::JoystickDriver>();
    driver->joystick = stick->GetComponent<Mobile::VirtualJoystick>();
    // Comes after the last assignment: the components wake here and find their fields filled.
    hud->SetActive(true);
}

}  // namespace QELT::Content
