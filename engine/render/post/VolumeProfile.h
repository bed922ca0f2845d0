#pragma once
// A post-processing profile: at most one override of each type, shared by the
// volumes that use it. A profile made at run time is usually marked hidden and
// never saved (HideFlags::HideAndDontSave).
#include <memory>
#include <string>
#include <vector>

#include "engine/HideFlags.h"
#include "engine/render/post/VolumeOverrides.h"

namespace engine {

class VolumeProfile {
public:
    explicit VolumeProfile(std::string name = {}) : _name(std::move(name)) {}
    // A deep copy: the copy's overrides are its own.
    VolumeProfile(const VolumeProfile& other);
    VolumeProfile& operator=(const VolumeProfile& other);

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    engine::HideFlags HideFlags() const { return _hideFlags; }
    void SetHideFlags(engine::HideFlags flags) { _hideFlags = flags; }

    // Adds an override of type T with every parameter's flag set to `overrides`.
    // A profile holds one of each type: asking again returns the one it has
    // (unchanged) and logs a warning.
    template <typename T>
    T* Add(bool overrides = false) {
        if (T* existing = Get<T>()) {
            WarnDuplicate(existing->Name());
            return existing;
        }
        auto component = std::make_unique<T>();
        component->SetAllOverridesTo(overrides);
        T* raw = component.get();
        _components.push_back(std::move(component));
        return raw;
    }
    template <typename T>
    T* Get() const {
        for (const auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <typename T>
    bool TryGet(T*& out) const {
        out = Get<T>();
        return out != nullptr;
    }
    template <typename T>
    bool Has() const {
        return Get<T>() != nullptr;
    }
    template <typename T>
    bool Remove() {
        for (auto it = _components.begin(); it != _components.end(); ++it) {
            if (dynamic_cast<T*>(it->get())) {
                _components.erase(it);
                return true;
            }
        }
        return false;
    }
    const std::vector<std::unique_ptr<VolumeComponent>>& Components() const { return _components; }

private:
    static void WarnDuplicate(std::string_view type);

    std::string _name;
    engine::HideFlags _hideFlags = engine::HideFlags::None;
    std::vector<std::unique_ptr<VolumeComponent>> _components;
};

}  // namespace engine
