#pragma once
// Making a HUD window from its template on the HUD layer, with its board (if
// any) moved to the Scoreboard layer, shared by the event HUDs and windows.
#include <memory>
#include <string_view>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"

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

}  // namespace QELT::Hud
