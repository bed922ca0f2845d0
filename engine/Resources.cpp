#include "engine/Resources.h"

#include <map>
#include <utility>

#include "engine/EngineInternal.h"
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
}

std::shared_ptr<const Template> Resources::LoadTemplate(std::string_view path) {
    auto& templates = Reg().templates;
    auto it = templates.find(path);
    return it == templates.end() ? nullptr : it->second;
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
    if (auto it = r.templates.find(path); it != r.templates.end()) r.templates.erase(it);
    if (auto it = r.assets.find(path); it != r.assets.end()) r.assets.erase(it);
    if (auto it = r.texts.find(path); it != r.texts.end()) r.texts.erase(it);
}

void Resources::ResetForTests() {
    Registry& r = Reg();
    r.templates.clear();
    r.assets.clear();
    r.texts.clear();
}

namespace {

template <typename Place>
Object* Build(const Template& source, Object* parent, Place&& place) {
    EngineState& st = State();
    ++st.wakeDeferral;
    Object* root = Object::Create(source.name, parent);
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
