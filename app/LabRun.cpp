/*
 * Gates lab loading on a name check, so an unknown name logs an error and returns before any scene
 * is registered or requested.
 */
#include "app/LabRun.h"

#include <algorithm>
#include <string>

#include "content/LabStage.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "session/SessionScenes.h"

namespace QELT::App {

bool IsLabScene(std::string_view name) {
    // The match is exact and case-sensitive; a partial name counts as unknown.
    return std::find(Content::LabSceneNames.begin(), Content::LabSceneNames.end(), name) !=
           Content::LabSceneNames.end();
}

bool OpenLab(std::string_view name) {
    if (!IsLabScene(name)) {
        engine::Log::Error("[Lab] No lab scene is called " + std::string(name));
        return false;
    }
    // Comes before the load, which finds its scene by name.
    RegisterScenes();
    engine::SceneManager::LoadScene(name);
    engine::Log::Info("[Lab] Opening " + std::string(name));
    return true;
}

}  // namespace QELT::App
