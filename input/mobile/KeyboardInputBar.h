#pragma once
// The bar that shows right above the on-screen keyboard while a text field is
// edited on a platform with a soft keyboard and the field's own panel does not
// dock above the keyboard (PlatformLayout::DocksAboveKeyboard). It mirrors the
// focused field: its placeholder as the label, its text with a blinking caret,
// and a length counter for short limits or once the text nears its limit.
// Lengths, the caret, the counter, the password mask and the cuts of the caret
// window count code points, and a cut never splits a UTF-8 sequence. User text
// is shown inside <noparse>, so it can never add markup.
//
// One bar at most: Bootstrap makes it once on its own overlay canvas
// ("KeyboardInputBarCanvas", kept across scene loads) from the template
// "UI/KeyboardInputBar"; it works every frame after all updates and re-lays
// itself out only when one of its inputs changed. Main thread only.
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace QELT::Mobile {

class PlatformLayout;

class KeyboardInputBar : public engine::Component {
public:
    static constexpr std::string_view ResourcePath = "UI/KeyboardInputBar";
    static constexpr std::string_view CanvasName = "KeyboardInputBarCanvas";
    static constexpr std::string_view InstanceName = "KeyboardInputBar";
    static constexpr int ShortLimit = 8;
    static constexpr int MediumLimit = 24;
    static constexpr float ShortFraction = 0.25f;
    static constexpr float MediumFraction = 0.35f;
    static constexpr float LongFraction = 0.6f;
    static constexpr int CounterAlwaysLimit = 32;
    static constexpr float CounterFromRatio = 0.8f;
    static constexpr float LabelMaxFraction = 0.4f;
    static constexpr float KeyboardGap = 12.0f;
    static constexpr float CaretBlinkSeconds = 0.53f;
    static constexpr std::string_view CaretColor = "#E9C46A";

    std::string_view TypeName() const override { return "KeyboardInputBar"; }

    // Set in the template.
    engine::Ref<engine::ui::RectTransform> _bar;
    engine::Ref<engine::ui::Text> _label;
    engine::Ref<engine::ui::LayoutElement> _labelLayout;
    engine::Ref<engine::ui::Text> _value;
    engine::Ref<engine::ui::Text> _counter;

    static KeyboardInputBar* Instance();
    // Makes the bar once (a warning when its template is missing).
    static void Bootstrap();
    // Bootstrap after every scene load (it does nothing while the bar exists).
    static void BootstrapAfterFirstLoad();

    // The pieces of the rule, readable on their own.
    static float WidthFraction(int limit);
    static bool ShowsCounter(int limit, int length, bool numeric);
    static bool IsNumeric(const engine::ui::InputField& field);
    // "<noparse>" + text + "</noparse>", with every "</noparse" inside broken by a zero-width space.
    static std::string Escape(std::string_view text);

    engine::ui::InputField* Field() const { return _field.Get(); }
    bool CaretOn() const { return _caretOn; }

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    void Hide();
    void Show(engine::ui::InputField& field, float keyboard);
    void Layout(const std::string& label, const std::string& counter, float width);
    void Prepare(const std::string& shown, int caret);
    void Render();
    bool Docks(engine::ui::InputField& field);

    engine::Ref<engine::ui::Canvas> _canvas;
    engine::Ref<engine::ui::InputField> _field;
    bool _caretOn = true;
    bool _drawn = false;
    std::string _drawnText;
    std::string _drawnLabel;
    int _drawnCaret = -1;
    int _drawnWidth = 0;
    int _drawnLimit = 0;
    int _drawnInputType = -1;
    std::string _valueCaretOn;
    std::string _valueCaretOff;
    engine::Ref<engine::ui::InputField> _dockField;
    engine::Ref<PlatformLayout> _dockLayout;
};

}  // namespace QELT::Mobile
