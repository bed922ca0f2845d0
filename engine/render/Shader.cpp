/*
 * Keeps the process-wide tables behind shaders: registered shaders by name, global values by
 * property id, enabled keywords, and the two-way map between property names and ids. A Shader
 * resolves its property names to ids once, on construction, so later lookups by id compare
 * integers. Global values use the same ids, which is why the by-name setters and getters go
 * through PropertyToID first. The id table is held apart from the rest so that ResetForTests can
 * clear the others while ids already handed out stay valid.
 */
#include "engine/render/Shader.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace engine {

namespace {

struct ShaderState {
    // std::less<> lets Find search with a string_view without building a std::string.
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders;
    std::unordered_map<int, Vector4> globals;
    std::vector<std::string> keywords;
};

ShaderState& States() {
    static ShaderState* s = new ShaderState();
    return *s;
}

struct PropertyNames {
    std::map<std::string, int, std::less<>> ids;
    std::vector<std::string> names;
};

PropertyNames& Names() {
    static PropertyNames* n = new PropertyNames();
    return *n;
}

}  // namespace

Shader::Shader(std::string name, std::vector<ShaderProperty> properties, int renderQueue)
    : _name(std::move(name)), _properties(std::move(properties)), _renderQueue(renderQueue) {
    _ids.reserve(_properties.size());
    // Filled in property order, so _ids[i] belongs to _properties[i]; the lookups by index and by
    // id rely on that.
    for (const auto& p : _properties) _ids.push_back(PropertyToID(p.name));
}

std::shared_ptr<Shader> Shader::Register(std::string name, std::vector<ShaderProperty> properties, int renderQueue) {
    // The name is copied here because the next statement moves it into the map key. Registering a
    // name again replaces the map entry, while holders of the earlier pointer keep the earlier
    // shader.
    auto shader = std::make_shared<Shader>(name, std::move(properties), renderQueue);
    States().shaders[std::move(name)] = shader;
    return shader;
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    auto& shaders = States().shaders;
    auto it = shaders.find(name);
    return it == shaders.end() ? nullptr : it->second;
}

int Shader::PropertyToID(std::string_view name) {
    auto& n = Names();
    auto it = n.ids.find(name);
    if (it != n.ids.end()) return it->second;
    // An id is the name's position in the names vector, so it is taken before the append: the
    // first name gets 0, the second 1. Asking for an unknown name adds it, even when the caller
    // only wants to read a value.
    int id = static_cast<int>(n.names.size());
    n.names.emplace_back(name);
    n.ids.emplace(std::string(name), id);
    return id;
}

const std::string& Shader::IdToName(int id) {
    static const std::string empty;
    auto& n = Names();
    return id >= 0 && id < static_cast<int>(n.names.size()) ? n.names[static_cast<size_t>(id)] : empty;
}

int Shader::FindPropertyIndex(std::string_view name) const {
    // If two properties share a name, the first one is found.
    for (size_t i = 0; i < _properties.size(); ++i) {
        if (_properties[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int Shader::FindPropertyIndexById(int id) const {
    for (size_t i = 0; i < _ids.size(); ++i) {
        if (_ids[i] == id) return static_cast<int>(i);
    }
    return -1;
}

const std::string& Shader::GetPropertyName(int index) const {
    static const std::string empty;
    return index >= 0 && index < GetPropertyCount() ? _properties[static_cast<size_t>(index)].name : empty;
}

int Shader::GetPropertyNameId(int index) const {
    // Real ids start at 0, so -1 cannot be mistaken for one.
    return index >= 0 && index < GetPropertyCount() ? _ids[static_cast<size_t>(index)] : -1;
}

ShaderPropertyType Shader::GetPropertyType(int index) const {
    // Float is also a genuine answer, so a caller that must tell a bad index apart has to check
    // the range itself.
    return index >= 0 && index < GetPropertyCount() ? _properties[static_cast<size_t>(index)].type
                                                    : ShaderPropertyType::Float;
}

std::uint32_t Shader::GetPropertyFlags(int index) const {
    return index >= 0 && index < GetPropertyCount() ? _properties[static_cast<size_t>(index)].flags : 0u;
}

Vector4 Shader::GetPropertyDefaultValue(int index) const {
    return index >= 0 && index < GetPropertyCount() ? _properties[static_cast<size_t>(index)].defaultValue : Vector4{};
}

void Shader::SetGlobalFloat(int id, float value) {
    // Floats and vectors share one slot per id, the float in x. Setting 0.4 replaces a vector
    // stored there, and GetGlobalVector then gives (0.4, 0, 0, 0).
    States().globals[id] = {value, 0.0f, 0.0f, 0.0f};
}

float Shader::GetGlobalFloat(int id) {
    auto& g = States().globals;
    auto it = g.find(id);
    return it == g.end() ? 0.0f : it->second.x;
}

void Shader::SetGlobalVector(int id, Vector4 value) {
    States().globals[id] = value;
}

Vector4 Shader::GetGlobalVector(int id) {
    auto& g = States().globals;
    auto it = g.find(id);
    return it == g.end() ? Vector4{} : it->second;
}

Color Shader::GetGlobalColor(int id) {
    Vector4 v = GetGlobalVector(id);
    return {v.x, v.y, v.z, v.w};
}

bool Shader::HasGlobal(int id) {
    // Tells a value that was set to zero from one never set, which the getters report alike.
    return States().globals.count(id) != 0;
}

void Shader::EnableKeyword(std::string_view keyword) {
    auto& k = States().keywords;
    // Kept without duplicates and not counted: enabling a keyword twice still takes a single
    // DisableKeyword to turn it off.
    if (std::find(k.begin(), k.end(), keyword) == k.end()) k.emplace_back(keyword);
}

void Shader::DisableKeyword(std::string_view keyword) {
    auto& k = States().keywords;
    k.erase(std::remove(k.begin(), k.end(), keyword), k.end());
}

bool Shader::IsKeywordEnabled(std::string_view keyword) {
    auto& k = States().keywords;
    return std::find(k.begin(), k.end(), keyword) != k.end();
}

std::vector<std::string> Shader::EnabledGlobalKeywords() {
    return States().keywords;
}

void Shader::ResetForTests() {
    auto& s = States();
    // Drops only the table's references; a shader still held elsewhere lives on but is no longer
    // found by name.
    s.shaders.clear();
    s.globals.clear();
    s.keywords.clear();
}

}  // namespace engine
