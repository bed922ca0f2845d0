#pragma once
// A window header (title and an optional meta line) and the placeholder shown in
// place of an empty list. Both skip a missing part and switch sub-objects only
// when their state changes.
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"

namespace QELT::UI {

class UiHeaderView : public engine::Component {
public:
    std::string_view TypeName() const override { return "UiHeaderView"; }

    engine::Ref<engine::ui::Text> _title;
    engine::Ref<engine::ui::Text> _meta;

    void SetTitle(std::string_view text);
    // An empty text hides the meta line.
    void SetMeta(std::string_view text);
    void Set(std::string_view title, std::string_view meta) {
        SetTitle(title);
        SetMeta(meta);
    }
};

// On the placeholder object itself.
class UiEmptyStateView : public engine::Component {
public:
    std::string_view TypeName() const override { return "UiEmptyStateView"; }

    engine::Ref<engine::ui::Text> _text;

    void Show(std::string_view text);
    void Hide();
    void ShowIf(bool empty, std::string_view text) {
        if (empty) {
            Show(text);
        } else {
            Hide();
        }
    }
};

// Shows or hides an object only when that changes its own flag.
inline void SetActiveIfChanged(engine::Object* o, bool active) {
    if (o && o->ActiveSelf() != active) o->SetActive(active);
}

}  // namespace QELT::UI
