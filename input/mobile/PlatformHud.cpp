/*
 * Each switch asks the device anew on every call and stores nothing, so no setup has to run before
 * the first one.
 */
#include "input/mobile/PlatformHud.h"

#include "engine/device/Device.h"

namespace QELT::Mobile {

bool PlatformHud::IsMobile() {
    return engine::Device::IsMobile();
}

bool PlatformHud::SoftKeyboard() {
    return engine::Device::IsMobile();
}

bool PlatformHud::ChatClosesOnWorldTap() {
    return engine::Device::IsMobile();
}

int PlatformHud::ChatGhostMaxEntries() {
    return engine::Device::IsMobile() ? 1 : 3;
}

}  // namespace QELT::Mobile
