#include "content/WorldTemplates.h"

#include <string>

#include "content/TimedEventTemplates.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/render/SpriteRenderer.h"
#include "world/EntityRingView.h"

namespace QELT::Content {

void RegisterWorldTemplates() {
    if (!engine::Resources::LoadTemplate(ZoneDecalTemplatePath)) {
        engine::Resources::RegisterTemplate(std::string(ZoneDecalTemplatePath), BuildAreaFieldDecal);
    }
    if (!engine::Resources::LoadTemplate(RingTemplatePath)) {
        // The ring under a ship: the backing and the pulse move with the content.
        engine::Resources::RegisterTemplate(std::string(RingTemplatePath), [](engine::Object& ring) {
            auto* view = ring.AddComponent<World::EntityRingView>();
            engine::Object* content = engine::Object::Create("Content", &ring);
            view->content = content;
            view->backing = engine::Object::Create("Backing", content)->AddComponent<engine::SpriteRenderer>();
            view->pulse = engine::Object::Create("Pulse", content)->AddComponent<engine::SpriteRenderer>();
        });
    }
}

}  // namespace QELT::Content
