// The area-field disc's picture, apart from the templates: the texture's
// pixel type and the mesh's share a name in the engine's headers.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "content/TimedEventTemplates.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"

namespace QELT::Content {

// A white disc of radius 1 in sprite units with a soft rim, a little denser
// towards the edge so that the field reads as an area, not a blob.
std::shared_ptr<engine::Sprite> AreaFieldDiscSprite() {
    static const std::shared_ptr<engine::Sprite> sprite = [] {
        constexpr int Pixels = 128;
        auto texture = std::make_shared<engine::Texture2D>("AreaFieldDisc", Pixels, Pixels);
        std::vector<engine::Color32> pixels(static_cast<std::size_t>(Pixels * Pixels));
        const float half = Pixels * 0.5f;
        for (int y = 0; y < Pixels; ++y) {
            for (int x = 0; x < Pixels; ++x) {
                const float dx = (x + 0.5f - half) / half, dy = (y + 0.5f - half) / half;
                const float r = std::sqrt(dx * dx + dy * dy);
                const float body = 0.35f + 0.3f * r * r;
                const float a = r >= 1.0f ? 0.0f : body * std::clamp((1.0f - r) / 0.04f, 0.0f, 1.0f);
                pixels[static_cast<std::size_t>(y * Pixels + x)] = {255, 255, 255,
                                                                    static_cast<std::uint8_t>(a * 255.0f)};
            }
        }
        texture->SetPixels32(pixels);
        texture->Apply();
        return std::make_shared<engine::Sprite>("AreaFieldDisc", texture,
                                                engine::RenderRect{0, 0, float(Pixels), float(Pixels)},
                                                engine::Vector2{0.5f, 0.5f}, half);
    }();
    return sprite;
}

}  // namespace QELT::Content
