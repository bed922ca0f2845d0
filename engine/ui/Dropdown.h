#pragma once
// A drop-down: a caption that shows the chosen option and, when expanded, a
// list of every option above the rest of the interface. Expanding builds the
// list under the root canvas as its own layer (a canvas sorted above
// everything, 30000) with a full-screen blocker under it; choosing an option,
// clicking the blocker or cancelling closes it again.
#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine::ui {

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
public:
    static constexpr int ListSortingOrder = 30000;
    static constexpr float ItemHeight = 36.0f;

    struct Option {
        std::string text;
        SpriteRef image;
    };

    const std::vector<Option>& Options() const { return _options; }
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(std::vector<Option> options);
    void ClearOptions();
    // Index of the chosen option (clamped to the options; 0 with none).
    int Value() const { return _value; }
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    // Writes the chosen option's text into the caption.
    void RefreshShownValue();
    Text* CaptionText() const { return _caption.Get(); }
    void SetCaptionText(Text* t);

    bool IsExpanded() const { return static_cast<bool>(_list); }
    void Show();
    void Hide();
    // The open list's option objects, in order (empty while closed).
    std::vector<Object*> ListItems() const;

    Event<int> ValueChanged;

    std::string_view KindName() const override { return "Dropdown"; }
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnCancel(BaseEventData& e) override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Set(int v, bool notify);
    std::vector<Option> _options;
    int _value = 0;
    Ref<Text> _caption;
    Ref<Object> _list;
    Ref<Object> _blocker;
};

}  // namespace engine::ui
