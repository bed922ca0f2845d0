#pragma once
// Flags that keep an object or asset made at run time out of the editor's lists
// and out of saved scenes and assets (runtime volumes, private material copies).
#include <cstdint>

namespace engine {

enum class HideFlags : std::uint32_t {
    None = 0,
    HideInHierarchy = 1u << 0,
    HideInInspector = 1u << 1,
    DontSaveInEditor = 1u << 2,
    NotEditable = 1u << 3,
    DontSaveInBuild = 1u << 4,
    DontUnloadUnusedAsset = 1u << 5,
    DontSave = (1u << 2) | (1u << 4) | (1u << 5),
    HideAndDontSave = (1u << 0) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5),
};

constexpr HideFlags operator|(HideFlags a, HideFlags b) {
    return static_cast<HideFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr HideFlags operator&(HideFlags a, HideFlags b) {
    return static_cast<HideFlags>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
// Every flag of `flags` is set in `value`.
constexpr bool HasHideFlags(HideFlags value, HideFlags flags) {
    return (value & flags) == flags;
}
// Never written to a saved scene or asset.
constexpr bool IsNeverSaved(HideFlags value) {
    return HasHideFlags(value, HideFlags::DontSaveInEditor) && HasHideFlags(value, HideFlags::DontSaveInBuild);
}
constexpr bool IsHidden(HideFlags value) {
    return HasHideFlags(value, HideFlags::HideInHierarchy);
}

}  // namespace engine
