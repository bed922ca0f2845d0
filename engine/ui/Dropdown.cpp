/*
 * Holds the options and chosen index, mirrors the choice into the caption, and builds the expanded
 * list as temporary objects under the root canvas. Value changes go through Set, except that
 * ClearOptions resets the index directly and raises no event. Show creates the blocker and the
 * list; a click on either, a cancel, or disabling or destroying the dropdown ends in Hide, which
 * destroys both.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/Toggle.h"

namespace engine::ui {

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) _options.push_back({t, nullptr});
    // The index does not move, but it may only now point at an option: adding to an empty dropdown
    // makes index 0 valid.
    RefreshShownValue();
}
void Dropdown::AddOptions(std::vector<Option> options) {
    for (auto& o : options) _options.push_back(std::move(o));
    RefreshShownValue();
}
void Dropdown::ClearOptions() {
    _options.clear();
    _value = 0;
    RefreshShownValue();
}

void Dropdown::SetValue(int v) {
    Set(v, true);
}
void Dropdown::SetValueWithoutNotify(int v) {
    Set(v, false);
}

void Dropdown::Set(int v, bool notify) {
    int count = static_cast<int>(_options.size());
    // With no options the upper bound would be -1, which std::clamp does not allow, hence the
    // separate case. With three options, 7 becomes 2 and -4 becomes 0.
    v = count == 0 ? 0 : std::clamp(v, 0, count - 1);
    if (v == _value) return;
    _value = v;
    RefreshShownValue();
    // Raised last, so handlers already see the new value and caption.
    if (notify) ValueChanged.Raise(_value);
}

void Dropdown::SetCaptionText(Text* t) {
    _caption = t;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    Text* caption = _caption.Get();
    if (!caption) return;
    bool valid = _value >= 0 && _value < static_cast<int>(_options.size());
    caption->SetText(valid ? _options[static_cast<size_t>(_value)].text : std::string());
}

void Dropdown::Show() {
    // An open list is left as it is, so a second click or submit does not build another.
    if (IsExpanded() || !IsActiveAndEnabled() || !IsInteractable()) return;
    Canvas* canvas = GetComponentInParent<Canvas>();
    if (!canvas) return;
    Canvas* root = canvas->RootCanvas();
    Object* rootObject = &root->GetObject();
    float scale = root->ScaleFactor();
    if (scale <= 0.0f) scale = 1.0f;
    auto* own = GetComponent<RectTransform>();
    Rect mine = own ? own->ScreenRect() : Rect{};
    Vector2 screenSize = rootObject->GetComponent<RectTransform>()->Size();

    // The blocker: a transparent full-screen layer that closes the list.
    Object* blocker = CreateUiObject("Blocker", rootObject);
    blocker->GetComponent<RectTransform>()->Stretch();
    auto* bc = blocker->AddComponent<Canvas>();
    bc->SetOverrideSorting(true);
    bc->SetSortingOrder(ListSortingOrder - 1);
    blocker->AddComponent<GraphicRaycaster>();
    blocker->AddComponent<Image>()->SetColor(Color::Clear());
    // The handler keeps a raw this. OnDisable and OnDestroy call Hide, which destroys the blocker
    // and the list items holding such handlers.
    blocker->AddComponent<Button>()->Clicked.Subscribe([this] { Hide(); });

    // The list under the caption, in canvas units from the root's lower-left corner.
    float width = mine.width / scale;
    float height = ItemHeight * static_cast<float>(_options.size());
    Object* list = CreateUiObject("Dropdown List", rootObject);
    auto* lrt = list->GetComponent<RectTransform>();
    lrt->SetAnchors(Vector2::Zero(), Vector2::Zero());
    lrt->SetPivot({0.0f, 1.0f});
    float top = mine.y / scale;
    // Five options are 180 units high. With the caption's bottom at 50 they do not fit below, so
    // the list's top goes to the caption's top plus 180, capped at the screen's top edge.
    if (top - height < 0.0f) top = std::min(screenSize.y, mine.YMax() / scale + height);  // opens upwards
    lrt->SetAnchoredPosition({mine.x / scale, top});
    lrt->SetSizeDelta({width, height});
    auto* lc = list->AddComponent<Canvas>();
    lc->SetOverrideSorting(true);
    lc->SetSortingOrder(ListSortingOrder);
    list->AddComponent<GraphicRaycaster>();
    list->AddComponent<Image>();
    for (size_t i = 0; i < _options.size(); ++i) {
        Object* item = CreateUiObject("Item " + std::to_string(i) + ": " + _options[i].text, list);
        auto* irt = item->GetComponent<RectTransform>();
        irt->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        irt->SetPivot({0.5f, 1.0f});
        // Items hang from the list's top edge, each one ItemHeight lower: item 2 sits at -72.
        irt->SetAnchoredPosition({0.0f, -ItemHeight * static_cast<float>(i)});
        irt->SetSizeDelta({0.0f, ItemHeight});
        item->AddComponent<Image>();
        auto* toggle = item->AddComponent<Toggle>();
        toggle->SetIsOnWithoutNotify(static_cast<int>(i) == _value);
        int index = static_cast<int>(i);
        // The toggle's new state is ignored: clicking the option already chosen switches its
        // toggle off, yet should keep the value and close the list. SetValue then changes nothing
        // and Hide still runs.
        toggle->ValueChanged.Subscribe([this, index](bool) {
            SetValue(index);
            Hide();
        });
        Object* label = CreateUiObject("Item Label", item);
        label->GetComponent<RectTransform>()->Stretch();
        auto* text = label->AddComponent<Text>();
        // The label lies over its item, so it must not take the pointer hit meant for the toggle.
        text->SetRaycastTarget(false);
        text->SetWrapping(false);
        text->SetOverflow(TextOverflow::Ellipsis);
        text->SetAlignment(TextAnchor::MiddleLeft);
        text->SetRichText(false);
        if (Text* caption = _caption.Get()) text->SetFontSize(caption->FontSize());
        text->SetText(_options[i].text);
    }
    _blocker = blocker;
    _list = list;
    detail::MarkGraphicsChanged();
}

void Dropdown::Hide() {
    if (Object* l = _list.Get()) Destroy(l);
    if (Object* b = _blocker.Get()) Destroy(b);
    // Cleared here so that IsExpanded is false right away, whenever the destruction takes effect.
    // Calling Hide on a closed dropdown does nothing.
    _list.Reset();
    _blocker.Reset();
}

std::vector<Object*> Dropdown::ListItems() const {
    std::vector<Object*> out;
    if (Object* l = _list.Get()) {
        for (size_t i = 0; i < l->ChildCount(); ++i) out.push_back(l->GetChild(i));
    }
    return out;
}

void Dropdown::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerButton::Left) Show();
}
void Dropdown::OnSubmit(BaseEventData&) {
    Show();
}
void Dropdown::OnCancel(BaseEventData&) {
    Hide();
}
void Dropdown::OnDisable() {
    Hide();
    Selectable::OnDisable();
}
void Dropdown::OnDestroy() {
    Hide();
}

}  // namespace engine::ui
