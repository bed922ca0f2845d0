#include "engine/Resources.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>

#include "engine/EngineInternal.h"
#include "engine/KeptPlan.h"
#include "engine/Log.h"

namespace engine {

namespace {

struct Asset {
    std::type_index type = std::type_index(typeid(void));
    std::shared_ptr<const void> data;
};

struct Registry {
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> templates;
    std::map<std::string, Asset, std::less<>> assets;
    std::map<std::string, std::string, std::less<>> texts;
};

Registry& Reg() {
    static Registry* registry = new Registry();
    return *registry;
}

// Counts the changes to the templates (a registration, a replacement, a
// removal, a reset): a lookup remembered at one count is still right while
// the count stays.
std::atomic<std::uint64_t> g_templateChanges{0};

thread_local bool lookupCacheGone = false;  // the thread is ending: every lookup goes to the registry

// The template lookups this thread made since the templates last changed. A
// path is found by where its text is (builders pass the same constant every
// time) and taken only when its bytes are still the same. Sets of four, the
// oldest of a set replaced first.
class TemplateLookups {
public:
    static constexpr std::size_t Sets = 32;
    static constexpr std::size_t Ways = 4;

    TemplateLookups() = default;
    ~TemplateLookups() { lookupCacheGone = true; }
    TemplateLookups(const TemplateLookups&) = delete;
    TemplateLookups& operator=(const TemplateLookups&) = delete;

    template <typename Lookup>
    std::shared_ptr<const Template> Find(std::string_view path, Lookup&& lookup) {
        const std::uint64_t changes = g_templateChanges.load(std::memory_order_acquire);
        if (changes != _changes) {
            Clear();
            _changes = changes;
        }
        const auto address = reinterpret_cast<std::uintptr_t>(path.data());
        const std::size_t set = static_cast<std::size_t>(((address >> 3) ^ (address >> 12) ^ path.size()) % Sets);
        Slot* slots = _slots + set * Ways;
        for (std::size_t w = 0; w < Ways; ++w) {
            Slot& slot = slots[w];
            if (slot.key == path.data() && slot.path.size() == path.size() &&
                std::memcmp(slot.path.data(), path.data(), path.size()) == 0) {
                return slot.found;
            }
        }
        Slot& slot = slots[_next[set]];
        _next[set] = static_cast<std::uint8_t>((_next[set] + 1) % Ways);
        slot.key = path.data();
        slot.path.assign(path.data(), path.size());
        slot.found = lookup(path);
        return slot.found;
    }

    // Lets go of every template held (they may have been replaced or removed).
    void Clear() {
        for (Slot& slot : _slots) {
            slot.key = nullptr;
            slot.path.clear();
            slot.found.reset();
        }
    }

private:
    struct Slot {
        const char* key = nullptr;
        std::string path;
        std::shared_ptr<const Template> found;  // nullptr: no template has the path
    };
    Slot _slots[Sets * Ways];
    std::uint8_t _next[Sets] = {};
    std::uint64_t _changes = 0;
};

TemplateLookups& Lookups() {
    thread_local TemplateLookups lookups;
    return lookups;
}

// After a change: this thread's lookups let go of the old templates at once,
// the other threads' at their next lookup.
void TemplatesChanged() {
    g_templateChanges.fetch_add(1, std::memory_order_acq_rel);
    if (!lookupCacheGone) Lookups().Clear();
}

std::string LastPart(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void Resources::RegisterTemplate(std::string path, TemplateBuilder builder) {
    auto t = std::make_shared<Template>();
    t->path = path;
    t->name = LastPart(path);
    t->builder = std::move(builder);
    Reg().templates[std::move(path)] = std::move(t);
    TemplatesChanged();
}

std::shared_ptr<const Template> Resources::LoadTemplate(std::string_view path) {
    auto lookup = [](std::string_view p) -> std::shared_ptr<const Template> {
        auto& templates = Reg().templates;
        auto it = templates.find(p);
        return it == templates.end() ? nullptr : it->second;
    };
    if (lookupCacheGone) return lookup(path);
    return Lookups().Find(path, lookup);
}

std::uint64_t Resources::TemplateChanges() {
    return g_templateChanges.load(std::memory_order_acquire);
}

void Resources::RegisterErased(std::string path, std::type_index type, std::shared_ptr<const void> asset) {
    Reg().assets[std::move(path)] = Asset{type, std::move(asset)};
}

std::shared_ptr<const void> Resources::LoadErased(std::string_view path, std::type_index type) {
    auto& assets = Reg().assets;
    auto it = assets.find(path);
    if (it == assets.end() || it->second.type != type) return nullptr;
    return it->second.data;
}

void Resources::RegisterText(std::string path, std::string text) {
    Reg().texts[std::move(path)] = std::move(text);
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto& texts = Reg().texts;
    auto it = texts.find(path);
    if (it == texts.end()) return std::nullopt;
    return it->second;
}

bool Resources::Exists(std::string_view path) {
    Registry& r = Reg();
    return r.templates.find(path) != r.templates.end() || r.assets.find(path) != r.assets.end() ||
           r.texts.find(path) != r.texts.end();
}

void Resources::Unregister(std::string_view path) {
    Registry& r = Reg();
    if (auto it = r.templates.find(path); it != r.templates.end()) {
        r.templates.erase(it);
        TemplatesChanged();
    }
    if (auto it = r.assets.find(path); it != r.assets.end()) r.assets.erase(it);
    if (auto it = r.texts.find(path); it != r.texts.end()) r.texts.erase(it);
}

void Resources::ResetForTests() {
    Registry& r = Reg();
    r.templates.clear();
    TemplatesChanged();
    r.assets.clear();
    r.texts.clear();
}

namespace {

// The kept plans of the templates this thread instantiates, by the
// template's address: a template that takes the place of another starts
// a plan of its own (a plan only ever decides what is asked for ahead).
class KeptPlans {
public:
    detail::KeptPlan& Of(const Template& source) {
        const auto address = reinterpret_cast<std::uintptr_t>(&source);
        Slot& slot = _slots[((address >> 4) ^ (address >> 12)) % Slots];
        if (slot.owner != &source) {
            slot.owner = &source;
            slot.plan = {};
        }
        return slot.plan;
    }

private:
    static constexpr std::size_t Slots = 64;
    struct Slot {
        const Template* owner = nullptr;
        detail::KeptPlan plan;
    };
    Slot _slots[Slots];
};

template <typename Place>
Object* Build(const Template& source, Object* parent, Place&& place) {
    EngineState& st = State();
    thread_local KeptPlans plans;
    detail::KeptBuild kept(plans.Of(source));
    ++st.wakeDeferral;
    Object* root = Object::Create(source.name, parent);
    // A few slots beyond the last copy's count, for what is added right after
    // (a root of four or fewer fits the first block anyway).
    if (source.rootComponents > 4) detail::ReserveComponents(*root, (source.rootComponents + 8) & ~7u);
    try {
        if (source.builder) source.builder(*root);
    } catch (const std::exception& e) {
        Log::Error("[Resources] Building template '" + source.path + "' failed: " + e.what());
    } catch (...) {
        Log::Error("[Resources] Building template '" + source.path + "' failed");
    }
    place(*root);
    --st.wakeDeferral;
    detail::EngineAccess::WakeDeferred();
    source.rootComponents = static_cast<std::uint32_t>(root->ComponentCount());
    return root;
}

}  // namespace

Object* Instantiate(const Template& source, Object* parent) {
    return Build(source, parent, [](Object&) {});
}

Object* Instantiate(const Template& source, Vector3 position, Quaternion rotation, Object* parent) {
    return Build(source, parent, [&](Object& root) { root.SetPositionAndRotation(position, rotation); });
}

}  // namespace engine
