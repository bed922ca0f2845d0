#pragma once
// The system cursor: the image shown (none: the platform's own arrow) with its
// hotspot in pixels from the image's top-left corner, the cursor mode, whether
// it is visible and how it is locked. Headless it only keeps what was set; the
// window backend shows it.
#include <cstdint>
#include <memory>

#include "engine/Math.h"
#include "engine/render/Texture2D.h"

namespace engine {

enum class CursorMode { Auto = 0, ForceSoftware = 1 };
enum class CursorLockMode { None = 0, Locked = 1, Confined = 2 };

class Cursor {
public:
    // Shows the image (nullptr: the platform's default) with the hotspot.
    static void SetCursor(std::shared_ptr<Texture2D> image, Vector2 hotspot, CursorMode mode = CursorMode::Auto);
    // Back to the platform's default: no image, hotspot (0, 0), automatic mode.
    static void Reset() { SetCursor(nullptr, {0.0f, 0.0f}, CursorMode::Auto); }
    static const std::shared_ptr<Texture2D>& Image();
    static Vector2 Hotspot();
    static CursorMode Mode();
    // How many times an image was sent to the platform (SetCursor and Reset calls).
    static std::uint64_t SetCount();

    static bool Visible();
    static void SetVisible(bool visible);
    static CursorLockMode LockState();
    static void SetLockState(CursorLockMode mode);

    // Default cursor, visible, not locked, count 0.
    static void ResetForTests();
};

}  // namespace engine
