/*
 * Deep-copies a profile by cloning its overrides one at a time, and logs the warning for a
 * repeated add.
 */
#include "engine/render/post/VolumeProfile.h"

#include "engine/Log.h"

namespace engine {

VolumeProfile::VolumeProfile(const VolumeProfile& other) : _name(other._name), _hideFlags(other._hideFlags) {
    for (const auto& c : other._components) _components.push_back(c->Clone());
}

VolumeProfile& VolumeProfile::operator=(const VolumeProfile& other) {
    if (this == &other) return *this;
    // Cloning finishes before any member changes, so a Clone that throws leaves this profile as it
    // was.
    VolumeProfile copy(other);
    _name = std::move(copy._name);
    _hideFlags = copy._hideFlags;
    _components = std::move(copy._components);
    return *this;
}

void VolumeProfile::WarnDuplicate(std::string_view type) {
    Log::Warning(std::string("[VolumeProfile] the profile already has an override of type ") + std::string(type));
}

}  // namespace engine
