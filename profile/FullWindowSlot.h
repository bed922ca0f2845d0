#pragma once
// The two statics of a full window the menu bar opens (the rankings and the
// journal): the template it hands over and the single live window, made from
// that template on the Modal layer on first need. Main thread only.
#include <memory>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "ui/UIManager.h"

namespace QELT::UI {

template <class Window>
class FullWindowSlot {
public:
    static std::shared_ptr<const engine::Template>& Template() {
        static std::shared_ptr<const engine::Template> slot;
        return slot;
    }
    static engine::Ref<Window>& Live() {
        static engine::Ref<Window> live;
        return live;
    }
    // The live window, else one made now and named after its template; none
    // (warned) without a template, none without a UIManager.
    static Window* Ensure(std::string_view missingTemplateWarning) {
        if (Window* existing = Live().Get()) return existing;
        const std::shared_ptr<const engine::Template> source = Template();
        if (!source) {
            engine::Log::Warning(std::string(missingTemplateWarning));
            return nullptr;
        }
        UIManager* manager = UIManager::Instance();
        Window* window = manager ? manager->ShowPrefab<Window>(source.get(), UILayer::Modal) : nullptr;
        if (!window) return nullptr;
        window->GetObject().SetName(source->name);
        Live() = window;
        return window;
    }
};

}  // namespace QELT::UI
