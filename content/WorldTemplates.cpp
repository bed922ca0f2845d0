/*
 * Registers the templates for the move marker, the zone decal and the entity ring, each only when
 * its path is still free. The marker and the ring are put together here from sprite renderers and
 * a view component that receives pointers to them. The decal comes from the timed event's builder.
 * The marker's cross is drawn in code, so it needs no image file.
 */
#include "content/WorldTemplates.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "content/TimedEventTemplates.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "world/EntityRingView.h"
#include "world/MoveTargetMarkerView.h"

namespace QELT::Content {

namespace {

// A white cross on a clear 32 x 32 picture, tinted by the marker's colour.
std::shared_ptr<engine::Sprite> CrossSprite() {
    // Drawn once on first use and then shared by every marker, so changing this sprite changes
    // them all.
    static const std::shared_ptr<engine::Sprite> sprite = [] {
        constexpr int N = 32;
        auto picture = std::make_shared<engine::Texture2D>("MoveTargetCross", N, N);
        for (int y = 0; y < N; ++y) {
            for (int x = 0; x < N; ++x) {
                // A tolerance of 2 makes each arm five pixels wide along a row. Pixel (10, 12) is
                // on the first diagonal, and (10, 21) on the second, as 10 + 21 equals N - 1.
                const bool onDiagonal = std::abs(x - y) <= 2 || std::abs(x + y - (N - 1)) <= 2;
                // Keeps x and y within 3 to 28, leaving a clear border of three pixels.
                const bool inside = x >= 3 && x < N - 3 && y >= 3 && y < N - 3;
                if (onDiagonal && inside) picture->SetPixel32(x, y, {255, 255, 255, 255});
            }
        }
        picture->Apply();
        return std::make_shared<engine::Sprite>("MoveTargetCross", picture,
                                                engine::RenderRect{0.0f, 0.0f, float(N), float(N)},
                                                engine::Vector2{0.5f, 0.5f}, float(N));
    }();
    return sprite;
}

}  // namespace

void RegisterWorldTemplates() {
    if (!engine::Resources::LoadTemplate(MoveMarkerTemplatePath)) {
        // Laid flat on the sea; one unit across before the marker's own size.
        engine::Resources::RegisterTemplate(std::string(MoveMarkerTemplatePath), [](engine::Object& marker) {
            engine::Object* cross = engine::Object::Create("Cross", &marker);
            cross->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
            auto* sprite = cross->AddComponent<engine::SpriteRenderer>();
            sprite->SetSprite(CrossSprite());
            // The view is handed the renderer on the turned child, while the marker's root stays
            // unturned and free to be placed in the world.
            marker.AddComponent<World::MoveTargetMarkerView>()->sprite = sprite;
        });
    }
    if (!engine::Resources::LoadTemplate(ZoneDecalTemplatePath)) {
        engine::Resources::RegisterTemplate(std::string(ZoneDecalTemplatePath), BuildAreaFieldDecal);
    }
    if (!engine::Resources::LoadTemplate(RingTemplatePath)) {
        // The ring under a ship: the backing and the pulse move with the content.
        engine::Resources::RegisterTemplate(std::string(RingTemplatePath), [](engine::Object& ring) {
            auto* view = ring.AddComponent<World::EntityRingView>();
            engine::Object* content = engine::Object::Create("Content", &ring);
            // Both renderers hang under this one object, so moving or hiding it affects them
            // together. They get no sprite in this builder.
            view->content = content;
            view->backing = engine::Object::Create("Backing", content)->AddComponent<engine::SpriteRenderer>();
            view->pulse = engine::Object::Create("Pulse", content)->AddComponent<engine::SpriteRenderer>();
        });
    }
}

}  // namespace QELT::Content
