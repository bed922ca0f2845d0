#pragma once
// Makes a window or HUD part once from its template: the live one when the
// slot still holds it, else a fresh copy from the resource path (the component
// is added when the template lacks it). A missing template logs the error text
// and makes nothing.
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"

namespace QELT::UI {

template <class T>
T* EnsureFromTemplate(engine::Ref<T>& slot, std::string_view path, std::string_view missingError) {
    if (T* live = slot.Get()) return live;
    auto source = engine::Resources::LoadTemplate(path);
    if (!source) {
        engine::Log::Error(missingError);
        return nullptr;
    }
    engine::Object* made = engine::Instantiate(*source);
    if (!made) return nullptr;
    T* component = made->GetComponent<T>();
    if (!component) component = made->AddComponent<T>();
    slot = component;
    return component;
}

}  // namespace QELT::UI
