/*
 * Mirrors the focused text field in a bar above the soft keyboard, deciding anew in each
 * LateUpdate whether to show or hide it. Bootstrap builds the canvas and the bar, and Awake claims
 * the single instance slot. Show places the bar and compares the field with what was last drawn;
 * on a difference it runs Layout, Prepare and Render in that order, because Prepare measures
 * against the width that Layout sets. Prepare leaves two finished strings, caret on and caret off,
 * and blinking only swaps them.
 */
#include "input/mobile/KeyboardInputBar.h"

#include <algorithm>
#include <cmath>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/ui/Utf8.h"
#include "input/mobile/PlatformHud.h"
#include "input/mobile/PlatformLayout.h"
#include "input/mobile/SoftKeyboardArea.h"
#include "ui/ScreenInsets.h"
#include "ui/UILayer.h"
#include "ui/UiScale.h"

namespace QELT::Mobile {

namespace {

namespace utf8 = engine::ui::utf8;
using engine::ui::InputField;

constexpr float MinScale = 0.0001f;
// Both forms hold the same caret glyph, the second fully transparent, so the text does not shift
// as the caret blinks.
constexpr std::string_view CaretShown = "<color=#E9C46A>|</color>";
constexpr std::string_view CaretHidden = "<alpha=#00>|<alpha=#FF>";

engine::Ref<KeyboardInputBar>& InstanceRef() {
    // Holds a Ref, so once the bar is gone Instance returns null and Bootstrap can make another.
    static engine::Ref<KeyboardInputBar> instance;
    return instance;
}

// Lowers only the first argument; the second must already be lower case. "NoParse" against
// "noparse" is equal.
bool IEqualsAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

// The search begins at the object itself, and the closest layout up the parent chain wins.
PlatformLayout* NearestLayout(const engine::Object& object) {
    for (const engine::Object* o = &object; o; o = o->Parent()) {
        if (auto* layout = o->GetComponent<PlatformLayout>()) return layout;
    }
    return nullptr;
}

}  // namespace

KeyboardInputBar* KeyboardInputBar::Instance() {
    return InstanceRef().Get();
}

void KeyboardInputBar::Bootstrap() {
    if (Instance()) return;
    auto source = engine::Resources::LoadTemplate(ResourcePath);
    // The slot stays empty after this return, so each later scene load tries again and logs again.
    if (!source) {
        engine::Log::Warning(engine::Format("[KeyboardInputBar] Missing template '{0}'; text fields get no input bar",
                                            ResourcePath));
        return;
    }
    engine::Object* canvasObject = engine::ui::CreateUiObject(std::string(CanvasName), nullptr);
    auto* canvas = canvasObject->AddComponent<engine::ui::Canvas>();
    canvas->SetRenderMode(engine::ui::RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(static_cast<int>(UI::UILayer::KeyboardBar));
    canvasObject->AddComponent<engine::ui::CanvasScaler>();
    canvasObject->AddComponent<UI::UiScaledCanvas>();
    canvasObject->AddComponent<engine::ui::GraphicRaycaster>();
    engine::DontDestroyOnLoad(canvasObject);
    engine::Object* made = engine::Instantiate(*source, canvasObject);
    if (!made) return;
    made->SetName(std::string(InstanceName));
    KeyboardInputBar* bar = made->GetComponent<KeyboardInputBar>();
    if (!bar) bar = made->AddComponent<KeyboardInputBar>();
    InstanceRef() = bar;
}

void KeyboardInputBar::BootstrapAfterFirstLoad() {
    static engine::EventToken token = 0;
    static bool subscribed = false;
    // A repeated call replaces the earlier subscription, so one scene load never runs Bootstrap
    // twice.
    if (subscribed) engine::SceneManager::SceneLoaded().Unsubscribe(token);
    token = engine::SceneManager::SceneLoaded().Subscribe([](engine::Scene&) { Bootstrap(); });
    subscribed = true;
}

void KeyboardInputBar::Awake() {
    // A second bar removes itself and leaves the slot with the live one.
    if (KeyboardInputBar* live = Instance(); live && live != this) {
        engine::Destroy(GetObject());
        return;
    }
    InstanceRef() = this;
    for (engine::Object* o = GetObject().Parent(); o; o = o->Parent()) {
        if (auto* canvas = o->GetComponent<engine::ui::Canvas>()) {
            _canvas = canvas;
            break;
        }
    }
    if (engine::ui::RectTransform* bar = _bar.Get()) bar->GetObject().SetActive(false);
}

void KeyboardInputBar::OnDestroy() {
    // Only the bar that holds the slot clears it; a duplicate destroyed by Awake must not
    // unregister the live bar.
    if (Instance() == this) InstanceRef().Reset();
}

// A limit of 8 gives 0.25 of the width, 9 to 24 give 0.35, and 25 or more give 0.6. Zero or less
// counts as no limit and gets the widest bar.
float KeyboardInputBar::WidthFraction(int limit) {
    if (limit <= 0) return LongFraction;
    if (limit <= ShortLimit) return ShortFraction;
    if (limit <= MediumLimit) return MediumFraction;
    return LongFraction;
}

bool KeyboardInputBar::ShowsCounter(int limit, int length, bool numeric) {
    if (limit <= 0 || numeric) return false;
    // A limit of 32 or less shows the counter from the first character on. A limit of 100 shows it
    // from a length of 80.
    return limit <= CounterAlwaysLimit || static_cast<float>(length) >= CounterFromRatio * static_cast<float>(limit);
}

bool KeyboardInputBar::IsNumeric(const InputField& field) {
    using Content = InputField::ContentType;
    const Content content = field.GetContentType();
    if (content == Content::IntegerNumber || content == Content::DecimalNumber || content == Content::Pin) return true;
    // The decimal pad is the number pad on this platform layer.
    return field.GetKeyboardType() == engine::ui::KeyboardType::NumberPad;
}

std::string KeyboardInputBar::Escape(std::string_view text) {
    if (text.empty()) return {};
    std::string out = "<noparse>";
    size_t i = 0;
    while (i < text.size()) {
        // The length check comes first and keeps the reads inside the text; nine is the length of
        // "</noparse". The seven letters are copied from the input, so their case survives. Any
        // other '<' passes unchanged, since it has no effect inside the wrapping tag.
        if (text[i] == '<' && i + 9 <= text.size() && text[i + 1] == '/' && IEqualsAscii(text.substr(i + 2, 7), "noparse")) {
            out += "</\u200B";
            out.append(text.substr(i + 2, 7));
            i += 9;
            continue;
        }
        out += text[i];
        ++i;
    }
    out += "</noparse>";
    return out;
}

bool KeyboardInputBar::Docks(InputField& field) {
    // The walk up the parents runs only when the field changes, while the layout is asked every
    // frame whether it docks.
    if (_dockField.Get() != &field) {
        _dockField = &field;
        _dockLayout = NearestLayout(field.GetObject());
    }
    PlatformLayout* layout = _dockLayout.Get();
    return layout && layout->DocksAboveKeyboard();
}

void KeyboardInputBar::LateUpdate() {
    InputField* field = PlatformHud::SoftKeyboard() ? SoftKeyboardArea::FocusedField() : nullptr;
    const float keyboard = field ? SoftKeyboardArea::HeightPx() : 0.0f;
    // The order matters: Docks dereferences the field and is reached only when there is one and
    // the keyboard has a height.
    if (!field || !(keyboard > 0.0f) || Docks(*field)) {
        Hide();
        return;
    }
    Show(*field, keyboard);
}

void KeyboardInputBar::Hide() {
    // Hide runs on every frame without a bar to show, so the object is switched off only when it
    // is still on.
    if (engine::ui::RectTransform* bar = _bar.Get(); bar && bar->GetObject().ActiveSelf()) {
        bar->GetObject().SetActive(false);
    }
    _field.Reset();
    // Forces a full draw the next time the bar shows, even if the field's text is the same by
    // then.
    _drawn = false;
}

void KeyboardInputBar::Show(InputField& field, float keyboard) {
    engine::ui::RectTransform* bar = _bar.Get();
    if (!bar) return;
    if (!bar->GetObject().ActiveSelf()) bar->GetObject().SetActive(true);
    if (_field.Get() != &field) {
        _field = &field;
        _drawn = false;
    }

    engine::ui::Canvas* canvas = _canvas.Get();
    engine::ui::Canvas* root = canvas ? canvas->RootCanvas() : nullptr;
    const float scale = root ? root->ScaleFactor() : 1.0f;
    const float barScale = bar->GetObject().LocalScale().x;
    const UI::CanvasInsets insets = UI::ScreenInsets::InsetsInCanvasUnits(root);
    const engine::ui::RectTransform* rootRect = root ? engine::ui::RectTransform::Of(root->GetObject()) : nullptr;
    const float canvasWidth = rootRect ? rootRect->GetRect().width : 0.0f;
    const std::string& text = field.GetText();
    const int limit = field.CharacterLimit();
    const engine::ui::Text* placeholder = field.PlaceholderText();
    const std::string label = placeholder ? placeholder->GetText() : std::string();

    // The keyboard height is in pixels and the position in canvas units. With 900 px and a scale
    // of 2 the bar sits at 450 + 12 = 462.
    bar->SetAnchoredPosition({0.0f, keyboard / std::max(scale, MinScale) + KeyboardGap});
    // The larger inset is taken off both sides, so a centred bar clears the wider one. A canvas of
    // 1000 with insets 40 and 0 and a limit of 20 gives (1000 - 80) * 0.35 = 322. Dividing by the
    // bar's own scale makes the width on screen come out right.
    const float width = (canvasWidth - 2.0f * std::max(insets.left, insets.right)) * WidthFraction(limit) /
                        std::max(barScale, MinScale);
    const int length = static_cast<int>(utf8::CodePointCount(text));
    const std::string counter =
        ShowsCounter(limit, length, IsNumeric(field)) ? engine::Format("{0}/{1}", length, limit) : std::string();

    const int caret = field.CaretPosition();
    const int inputType = static_cast<int>(field.GetContentType());
    const int roundedWidth = engine::Mathf::RoundToInt(width);
    // The content type is compared because a switch between password and plain display leaves the
    // text itself unchanged. The width is compared rounded, so tiny changes cause no new layout.
    if (!_drawn || text != _drawnText || caret != _drawnCaret || inputType != _drawnInputType || label != _drawnLabel ||
        roundedWidth != _drawnWidth || limit != _drawnLimit) {
        _drawn = true;
        _drawnText = text;
        _drawnCaret = caret;
        _drawnInputType = inputType;
        _drawnLabel = label;
        _drawnWidth = roundedWidth;
        _drawnLimit = limit;
        Layout(label, counter, width);
        std::string shown;
        if (field.IsPassword()) {
            const char32_t mask = field.AsteriskChar() ? field.AsteriskChar() : U'*';
            for (int i = 0; i < length; ++i) utf8::Append(shown, mask);
        } else {
            shown = text;
        }
        // Prepare cuts the text at the caret, so the caret must lie between 0 and the length.
        Prepare(shown, std::clamp(caret, 0, length));
        _caretOn = true;
        Render();
    }

    // The phase comes from the clock alone: shown for 0.53 s, hidden for 0.53 s. A redraw that
    // falls in the hidden half is switched to the hidden caret right here. Unscaled time keeps the
    // blink going while game time stands still.
    const bool on = std::fmod(engine::Time::UnscaledTime(), 2.0f * CaretBlinkSeconds) < CaretBlinkSeconds;
    if (on != _caretOn) {
        _caretOn = on;
        Render();
    }
}

void KeyboardInputBar::Layout(const std::string& label, const std::string& counter, float width) {
    engine::ui::RectTransform* bar = _bar.Get();
    float labelWidth = 0.0f;
    if (engine::ui::Text* text = _label.Get()) {
        text->GetObject().SetActive(!label.empty());
        text->SetText(label);
        if (!label.empty()) {
            // A long label gets at most 40 percent of the bar: 120 of a width of 300.
            labelWidth = std::min(text->PreferredWidth(), LabelMaxFraction * width);
            if (engine::ui::LayoutElement* element = _labelLayout.Get()) element->SetPreferredWidth(labelWidth);
        }
    }
    float counterWidth = 0.0f;
    if (engine::ui::Text* text = _counter.Get()) {
        text->GetObject().SetActive(!counter.empty());
        text->SetText(counter);
        if (!counter.empty()) counterWidth = text->PreferredWidth();
    }
    float digits = 0.0f;
    if (engine::ui::Text* value = _value.Get()) {
        // Five digits serve only to measure the least room for the value; Prepare and Render
        // replace the text in the same frame.
        value->SetText("00000");
        digits = value->PreferredWidth();
    }
    // The bar may grow past the requested width. A label of 120, a counter of 50 and digits of 60
    // need 270, which wins over a request of 200.
    width = std::max(width, labelWidth + counterWidth + digits + 40.0f);
    bar->SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, width);
    // Rebuilt at once because Prepare reads the value's new width next.
    engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*bar);
}

void KeyboardInputBar::Prepare(const std::string& shown, int caret) {
    engine::ui::Text* value = _value.Get();
    const std::u32string all = utf8::Decode(shown);
    const int length = static_cast<int>(all.size());
    auto piece = [&](int from, int to) { return Escape(utf8::Encode(std::u32string_view(all).substr(from, to - from))); };
    auto withCaret = [&](int from, int to) { return piece(from, caret) + std::string(CaretShown) + piece(caret, to); };
    // Measuring overwrites the visible text, so Render has to follow Prepare.
    auto widthOf = [&](const std::string& rich) {
        value->SetText(rich);
        return value->PreferredWidth();
    };
    int start = 0;
    int end = length;
    if (value) {
        const float a = value->Rect() ? value->Rect()->GetRect().width : 0.0f;
        const float whole = widthOf(withCaret(0, length));
        if (length > 0 && whole > a) {
            // Estimates from the average width how many characters fit. With room for 100, a whole
            // width of 400 and 40 characters, fit is 10: a caret at 40 shows 30 to 40, a caret at
            // 5 shows 0 to 10. The caret lies inside the window either way, and at least one
            // character is tried.
            const int fit = std::max(1, static_cast<int>(std::floor(a * static_cast<float>(length) / whole)));
            end = std::min(length, std::max(caret, fit));
            start = std::max(0, end - fit);
        }
        // The estimate can be too wide for broad letters, so characters are dropped one by one on
        // the side where more remain, at the front on a tie. The caret never leaves the window,
        // and at worst only the caret is left.
        while (start < end && widthOf(withCaret(start, end)) > a) {
            if (caret - start < end - caret) {
                --end;
            } else {
                ++start;
            }
        }
    }
    const std::string before = piece(start, caret);
    const std::string after = piece(caret, end);
    _valueCaretOn = before + std::string(CaretShown) + after;
    _valueCaretOff = before + std::string(CaretHidden) + after;
}

void KeyboardInputBar::Render() {
    if (engine::ui::Text* value = _value.Get()) value->SetText(_caretOn ? _valueCaretOn : _valueCaretOff);
}

}  // namespace QELT::Mobile
