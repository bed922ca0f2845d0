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
        if (!slot) slot = std::make_shared<Default>();
        return *slot;
    }

    // nullptr goes back to the default on next use.
    static void Set(std::shared_ptr<Interface> instance) {
        std::lock_guard lock(Mutex());
        Slot() = std::move(instance);
    }

private:
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::shared_ptr<Interface>& Slot() {
        static std::shared_ptr<Interface> slot;
        return slot;
    }
};

}  // namespace engine
