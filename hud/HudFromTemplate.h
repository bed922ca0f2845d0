#pragma once
// Making a HUD window from its template on the HUD layer, with its board (if
// any) moved to the Scoreboard layer, and its board's rows, shared by the event
// HUDs and windows.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/ui/RectTransform.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"
#include "ui/UiRefs.h"

namespace QELT::Hud {

// The template's copy on the HUD layer with a T on it (added when the template
// carries none), named as the template; nullptr, with missingError logged,
// when the template is not registered.
template <class T>
T* InstantiateOnHud(std::string_view path, std::string_view missingError) {
    const std::shared_ptr<const engine::Template> source = engine::Resources::LoadTemplate(path);
    if (!source) {
        engine::Log::Error(missingError);
        return nullptr;
    }
    UI::UIManager* ui = UI::UIManager::Instance();
    engine::Object* root = ui ? ui->GetLayerSafeRoot(UI::UILayer::Hud) : nullptr;
    engine::Object* made = engine::Instantiate(*source, root);
    if (!made) return nullptr;
    made->SetName(source->name);
    T* hud = made->GetComponent<T>();
    return hud ? hud : made->AddComponent<T>();
}

// Puts a HUD's board on the Scoreboard layer, above the HUD (nothing without a UI manager).
inline void MoveToScoreboardLayer(engine::Object* board) {
    UI::UIManager* ui = UI::UIManager::Instance();
    if (!board || !ui) return;
    if (engine::Object* layer = ui->GetLayerRoot(UI::UILayer::Scoreboard)) board->SetParent(layer, false);
}

// Grows rows to count views made from rowTemplate under parent (stopping when a
// copy carries no T) and shows the first count of them, hiding the rest; the
// number of rows shown.
template <class T>
std::size_t EnsureRowViews(std::vector<engine::Ref<T>>& rows, const std::shared_ptr<const engine::Template>& rowTemplate,
                           engine::ui::RectTransform* parent, std::size_t count) {
    while (rows.size() < count && rowTemplate && parent) {
        engine::Object* made = engine::Instantiate(*rowTemplate, &parent->GetObject());
        T* view = made ? made->GetComponent<T>() : nullptr;
        if (!view) {
            if (made) engine::Destroy(made);
            break;
        }
        rows.emplace_back(view);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) UI::Refs::SetShown(rows[i], i < count);
    return std::min(count, rows.size());
}

}  // namespace QELT::Hud
