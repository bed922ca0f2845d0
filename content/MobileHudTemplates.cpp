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
#include "input/mobile/KeyboardInputBar.h"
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

engine::Object* MakeJoystick(engine::Object& hud) {
    engine::Object* stick = UI::Parts::Box(&hud, "Joystick", {150.0f, 135.0f}, JoystickSize);
    auto* rect = stick->GetComponent<engine::ui::RectTransform>();
    rect->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rect->SetPivot({0.5f, 0.5f});
    auto* image = stick->AddComponent<engine::ui::Image>();
    image->SetColor(StickTint);
    auto material = std::make_shared<engine::Material>(engine::Shader::Find(JoystickShaderName), "Joystick");
    image->SetMaterial(std::move(material));
    auto* joystick = stick->AddComponent<Mobile::VirtualJoystick>();
    joystick->stickImage = image;
    return stick;
}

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
    rect->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    rect->SetPivot({0.5f, 0.0f});
    rect->SetSizeDelta({600.0f, 64.0f});
    auto* back = bar->AddComponent<engine::ui::Image>();
    back->SetColor(BarBack);
    auto* row = bar->AddComponent<engine::ui::HorizontalLayoutGroup>();
    row->SetPadding({16, 16, 8, 8});
    row->SetSpacing(8.0f);
    row->SetChildControlSize(true, true);
    row->SetChildForceExpand(false, true);
    engine::ui::Text* label = BarText(*bar, "Label", 0.0f);
    label->SetColor(LabelInk);
    engine::ui::Text* value = BarText(*bar, "Value", 0.0f);
    value->GetObject().GetComponent<engine::ui::LayoutElement>()->SetFlexibleWidth(1.0f);
    engine::ui::Text* counter = BarText(*bar, "Counter", 0.0f);
    counter->SetColor(LabelInk);
    counter->SetAlignment(engine::ui::TextAnchor::MiddleRight);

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
    if (!engine::Resources::LoadTemplate(Mobile::KeyboardInputBar::ResourcePath)) {
        engine::Resources::RegisterTemplate(std::string(Mobile::KeyboardInputBar::ResourcePath), BuildKeyboardInputBar);
    }
}

void RegisterJoystickShader() {
    using engine::ShaderPropertyType;
    if (engine::Shader::Find(JoystickShaderName)) return;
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
    engine::Object::Create("TouchWorldInput", &root)->AddComponent<Mobile::TouchWorldInput>();

    UI::UIManager* ui = UI::UIManager::Instance();
    engine::Object* parent = ui ? ui->GetLayerSafeRoot(UI::UILayer::Hud) : nullptr;
    if (!parent) return;
    engine::Object* hud = engine::ui::CreateUiObject("MobileHud", parent);
    UI::Parts::FillParent(*hud);
    if (!Mobile::PlatformHud::IsMobile()) hud->SetActive(false);
    engine::Object* stick = MakeJoystick(*hud);
    auto* driver = hud->AddComponent<Mobile::JoystickDriver>();
    driver->joystick = stick->GetComponent<Mobile::VirtualJoystick>();
}

}  // namespace QELT::Content
