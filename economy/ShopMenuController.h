#pragma once
// The shop window: so far only the static entry points the HUD's menu bar calls, with
// the window template it hands over. The window itself is not built yet, so
// nothing opens and IsOpen stays false.
#include <memory>

#include "engine/Resources.h"

namespace QELT::UI::Shop {

class ShopMenuController {
public:
    ShopMenuController() = delete;
    // The template the window is made from on first use.
    static void SetTemplate(std::shared_ptr<const engine::Template> windowTemplate);
    static std::shared_ptr<const engine::Template> Template();
    static bool IsOpen();
    static void Show();
    static void Close();
};

}  // namespace QELT::UI::Shop
