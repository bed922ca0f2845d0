#pragma once
// A process-wide replaceable service: the installed instance, or a Default made
// on first use. Backs Preferences::Instance and SecretStore::Instance.
#include <memory>
#include <mutex>

namespace engine {

template <typename Interface, typename Default>
class ServiceInstance {
public:
    static Interface& Get() {
        std::lock_guard lock(Mutex());
        auto& slot = Slot();
        if (!slot) {
            slot = std::make_shared<Default>();
            MadeDefault() = true;
        }
        return *slot;
    }

    // nullptr goes back to the default on next use.
    static void Set(std::shared_ptr<Interface> instance) {
        std::lock_guard lock(Mutex());
        Slot() = std::move(instance);
        MadeDefault() = false;
    }

    // Installs the replacement where nothing was installed (or only the default
    // made on first use); an installed instance stays.
    static void ReplaceDefault(std::shared_ptr<Interface> replacement) {
        std::lock_guard lock(Mutex());
        if (Slot() && !MadeDefault()) return;
        Slot() = std::move(replacement);
        MadeDefault() = false;
    }

private:
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static bool& MadeDefault() {
        static bool made = false;
        return made;
    }
    static std::shared_ptr<Interface>& Slot() {
        static std::shared_ptr<Interface> slot;
        return slot;
    }
};

}  // namespace engine
