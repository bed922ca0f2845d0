/*
 * Draws the cursor images pixel by pixel from one polygon and hands them to a CursorManager.
 * ArrowCursorImage asks Inside about a pixel's centre and then its four neighbours, to tell ink
 * from body; MakeCursor calls it three times with different fill colours.
 */
#include "content/CursorContent.h"

#include <array>
#include <string>

#include "engine/SceneGraph.h"
#include "engine/render/Texture2D.h"
#include "input/CursorManager.h"

namespace QELT::Content {

namespace {

constexpr int Size = 32;

// The arrow's outline in pixels from the top-left corner, its tip at the hotspot.
constexpr std::array<engine::Vector2, 7> Arrow = {
    engine::Vector2{2.0f, 3.0f}, {2.0f, 23.0f}, {7.5f, 18.0f}, {11.5f, 27.0f}, {15.0f, 25.5f}, {11.0f, 17.0f},
    {18.0f, 17.0f}};

// Even-odd test: counts the outline's edges to the right of p, and an odd count means inside. For
// (3, 10) the left edge lies at x = 2 and doesn't count, while the edge from (18, 17) to the tip
// is at 16 * 7 / 14 + 2 = 10 and does, so the point is in. A horizontal edge fails the first
// comparison, which keeps the division from meeting a zero height.
bool Inside(engine::Vector2 p) {
    bool in = false;
    for (size_t i = 0, j = Arrow.size() - 1; i < Arrow.size(); j = i++) {
        const engine::Vector2 a = Arrow[i], b = Arrow[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

}  // namespace

std::shared_ptr<engine::Texture2D> ArrowCursorImage(engine::Color fill) {
    auto image = std::make_shared<engine::Texture2D>("Cursor", Size, Size);
    const engine::Color32 ink{20, 24, 32, 255};
    const engine::Color32 body = engine::Color32::FromColor(fill);
    for (int row = 0; row < Size; ++row) {
        for (int x = 0; x < Size; ++x) {
            const engine::Vector2 centre{static_cast<float>(x) + 0.5f, static_cast<float>(row) + 0.5f};
            // Pixels outside the arrow are not written and keep whatever the new texture holds.
            if (!Inside(centre)) continue;
            // A pixel next to the outside is the edge.
            const bool edge = !Inside({centre.x - 1.0f, centre.y}) || !Inside({centre.x + 1.0f, centre.y}) ||
                              !Inside({centre.x, centre.y - 1.0f}) || !Inside({centre.x, centre.y + 1.0f});
            // The image's rows run from the bottom.
            image->SetPixel32(x, Size - 1 - row, edge ? ink : body);
        }
    }
    image->Apply();
    return image;
}

void MakeCursor(engine::Object& root) {
    auto* cursor = engine::Object::Create("Cursor", &root);
    cursor->SetActive(false);  // wakes with its images in place
    auto* manager = cursor->AddComponent<Input::CursorManager>();
    manager->cursorNormal = ArrowCursorImage({0.96f, 0.96f, 0.94f, 1.0f});
    manager->cursorAttack = ArrowCursorImage({0.92f, 0.26f, 0.22f, 1.0f});
    manager->cursorUsable = ArrowCursorImage({0.98f, 0.78f, 0.25f, 1.0f});
    cursor->SetActive(true);
}

}  // namespace QELT::Content
