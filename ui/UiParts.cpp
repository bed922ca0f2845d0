#include "ui/UiParts.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui/RectButtonView.h"
#include "ui/UiTheme.h"

namespace QELT::UI::Parts {

namespace {
engine::ui::Text* CaptionIn(engine::Object* parent, const std::string& name) {
    engine::ui::Text* text = Label(parent, name, {0, 0}, {0, 0});
    auto* rt = text->GetObject().GetComponent<engine::ui::RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    return text;
}
}  // namespace

void FillParent(engine::Object& root) {
    auto* rt = root.GetComponent<engine::ui::RectTransform>();
    if (!rt) rt = root.AddComponent<engine::ui::RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
}

engine::Object* Panel(engine::Object* parent, const std::string& name) {
    engine::Object* o = engine::ui::CreateUiObject(name, parent);
    auto* rt = o->GetComponent<engine::ui::RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    return o;
}

engine::Object* Panel(engine::Object* parent, const std::string& name, engine::Color tint) {
    engine::Object* o = Panel(parent, name);
    o->AddComponent<engine::ui::Image>()->SetColor(tint);
    return o;
}

engine::Object* Box(engine::Object* parent, const std::string& name, engine::Vector2 at, engine::Vector2 size) {
    engine::Object* o = engine::ui::CreateUiObject(name, parent);
    auto* rt = o->GetComponent<engine::ui::RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    return o;
}

engine::ui::Text* Label(engine::Object* parent, const std::string& name, engine::Vector2 at, engine::Vector2 size) {
    auto* text = Box(parent, name, at, size)->AddComponent<engine::ui::Text>();
    UiTheme::Text(*text);
    text->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
    text->SetRaycastTarget(false);
    return text;
}

engine::ui::Text* Caption(engine::Object* parent, const std::string& name, engine::Vector2 at, engine::Vector2 size,
                          float fontSize, engine::ui::TextAnchor align) {
    engine::ui::Text* text = Label(parent, name, at, size);
    text->SetFontSize(fontSize);
    text->SetAlignment(align);
    return text;
}

engine::ui::Image* Picture(engine::Object* parent, const std::string& name, engine::Vector2 at, engine::Vector2 size,
                           engine::Color tint, engine::ui::SpriteRef sprite) {
    auto* image = Box(parent, name, at, size)->AddComponent<engine::ui::Image>();
    image->SetColor(tint);
    image->SetRaycastTarget(false);
    if (sprite) image->SetSprite(std::move(sprite));
    return image;
}

engine::ui::Button* Button(engine::Object* parent, const std::string& name, engine::Vector2 at, engine::Vector2 size,
                           const std::string& caption) {
    engine::Object* o = Box(parent, name, at, size);
    auto* image = o->AddComponent<engine::ui::Image>();
    auto* button = o->AddComponent<engine::ui::Button>();
    button->SetTargetGraphic(image);
    engine::ui::Text* label = CaptionIn(o, "Label");
    label->SetText(caption);
    auto* view = o->AddComponent<RectButtonView>();
    view->button = button;
    view->label = label;
    UiTheme::Button(*button, label);
    return button;
}

engine::ui::InputField* Input(engine::Object* parent, const std::string& name, engine::Vector2 at,
                              engine::Vector2 size) {
    engine::Object* o = Box(parent, name, at, size);
    auto* image = o->AddComponent<engine::ui::Image>();
    auto* field = o->AddComponent<engine::ui::InputField>();
    field->SetTargetGraphic(image);
    engine::ui::Text* placeholder = CaptionIn(o, "Placeholder");
    engine::ui::Text* display = CaptionIn(o, "Text");
    field->SetTextComponent(display);
    field->SetPlaceholder(placeholder);
    UiTheme::Field(*field);
    return field;
}

engine::ui::Toggle* Toggle(engine::Object* parent, const std::string& name, engine::Vector2 at, engine::Vector2 size) {
    engine::Object* o = Box(parent, name, at, size);
    auto* image = o->AddComponent<engine::ui::Image>();
    auto* toggle = o->AddComponent<engine::ui::Toggle>();
    toggle->SetTargetGraphic(image);
    engine::Object* check = Box(o, "Checkmark", {0, 0}, {size.y * 0.6f, size.y * 0.6f});
    toggle->SetCheckGraphic(check->AddComponent<engine::ui::Image>());
    UiTheme::Toggle(*toggle);
    return toggle;
}

RectButtonView* ButtonView(engine::Object* parent, const std::string& name, engine::Vector2 at, engine::Vector2 size) {
    return Button(parent, name, at, size)->GetComponent<RectButtonView>();
}

engine::Object* VerticalScrollList(engine::Object& scroll, float spacing) {
    auto* view = scroll.AddComponent<engine::ui::ScrollRect>();
    view->SetHorizontal(false);
    engine::Object* viewport = Panel(&scroll, "Viewport", {0, 0, 0, 0.01f});
    viewport->AddComponent<engine::ui::Mask>()->SetShowMaskGraphic(false);
    engine::Object* content = engine::ui::CreateUiObject("Content", viewport);
    auto* contentRect = content->GetComponent<engine::ui::RectTransform>();
    contentRect->SetAnchors({0, 1}, {1, 1});
    contentRect->SetPivot({0.5f, 1});
    contentRect->SetSizeDelta({0, 0});
    auto* list = content->AddComponent<engine::ui::VerticalLayoutGroup>();
    list->SetChildControlSize(true, true);
    list->SetChildForceExpand(true, false);
    list->SetSpacing(spacing);
    content->AddComponent<engine::ui::ContentSizeFitter>()->SetVerticalFit(
        engine::ui::ContentSizeFitter::FitMode::PreferredSize);
    view->SetViewport(viewport->GetComponent<engine::ui::RectTransform>());
    view->SetContent(contentRect);
    return content;
}

engine::ui::Dropdown* Dropdown(engine::Object* parent, const std::string& name, engine::Vector2 at,
                               engine::Vector2 size) {
    engine::Object* o = Box(parent, name, at, size);
    auto* image = o->AddComponent<engine::ui::Image>();
    auto* dropdown = o->AddComponent<engine::ui::Dropdown>();
    dropdown->SetTargetGraphic(image);
    dropdown->SetCaptionText(CaptionIn(o, "Caption"));
    UiTheme::Dropdown(*dropdown);
    return dropdown;
}

}  // namespace QELT::UI::Parts
