#pragma once
// Small writes through a view's references that touch the object only when
// the value changes, so a view refreshed every frame marks nothing dirty.
#include <string>
#include <string_view>

#include "engine/Ref.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Text.h"

namespace QELT::UI::Refs {

inline void SetShown(engine::Object* o, bool shown) {
    if (o && o->ActiveSelf() != shown) o->SetActive(shown);
}
template <class T>
void SetShown(const engine::Ref<T>& ref, bool shown) {
    if (T* c = ref.Get()) SetShown(&c->GetObject(), shown);
}
inline void SetShown(const engine::Ref<engine::Object>& ref, bool shown) { SetShown(ref.Get(), shown); }
inline void SetText(const engine::Ref<engine::ui::Text>& ref, std::string_view text) {
    if (engine::ui::Text* t = ref.Get(); t && t->GetText() != text) t->SetText(std::string(text));
}

}  // namespace QELT::UI::Refs
