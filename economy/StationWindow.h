#pragma once
// StationWindow<W>: the statics every haven-station window shares. The
// station hands over the window template (SetPrefab); the first
// EnsureInstance makes the one live window from it on the Modal layer, names
// it like the template and runs W::InitOnce; IsOpen reads the live window's
// W::_root. A missing template logs W::MissingPrefabWarning and makes
// nothing; so does a scene without an interface manager (silently).
#include <memory>

#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "ui/UIManager.h"

namespace QELT::UI {

template <class W>
class StationWindow {
public:
    static void SetPrefab(std::shared_ptr<const engine::Template> prefab) { Slot().prefab = std::move(prefab); }
    static bool HasPrefab() { return Slot().prefab != nullptr; }
    // The live window, or nullptr.
    static W* Instance() { return Slot().instance.Get(); }
    static bool IsOpen() {
        const W* w = Instance();
        return w && w->_root.Get() && w->_root->ActiveSelf();
    }
    static W* EnsureInstance() {
        if (W* live = Instance()) return live;
        const std::shared_ptr<const engine::Template> prefab = Slot().prefab;
        if (!prefab) {
            engine::Log::Warning(W::MissingPrefabWarning);
            return nullptr;
        }
        UIManager* ui = UIManager::Instance();
        if (!ui) return nullptr;
        W* w = ui->ShowPrefab<W>(prefab.get(), UILayer::Modal);
        if (!w) return nullptr;
        w->GetObject().SetName(prefab->name);
        Slot().instance = w;
        w->InitOnce();
        return w;
    }

protected:
    // From the window's OnDestroy: the slot forgets it (it reads as gone by then).
    static void ForgetInstance(const W* self) {
        if (Slot().instance.Get() == self || !Slot().instance.Get()) Slot().instance.Reset();
    }

private:
    struct Statics {
        std::shared_ptr<const engine::Template> prefab;
        engine::Ref<W> instance;
    };
    static Statics& Slot() {
        static Statics s;
        return s;
    }
};

}  // namespace QELT::UI
