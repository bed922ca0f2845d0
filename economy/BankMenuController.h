#pragma once
// The bank window's entry points as the bank station calls them. So far they
// only record whether the window is meant to be shown; the window itself
// comes later.
#include <memory>

#include "engine/Resources.h"

namespace QELT::Economy {

class BankMenuController {
public:
    BankMenuController() = delete;

    static bool IsOpen();
    static void Show();
    static void Close();
    // The template the window is made from.
    static void SetPrefab(std::shared_ptr<const engine::Template> prefab);
};

}  // namespace QELT::Economy
