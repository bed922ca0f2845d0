/*
 * Resolves what a material's properties read as and maintains its texture transforms and keywords.
 * Numeric and vector reads try the material's own sheet first, accept an entry only when its type
 * fits, then fall back to the shader's default and at last to zero. Texture scale and offset share
 * one vector entry, so each setter reads the entry before writing its half.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

namespace {
std::string StName(std::string_view name) {
    std::string st(name);
    st += "_ST";
    return st;
}
}  // namespace

Material::Material(std::shared_ptr<Shader> shader, std::string name)
    : _name(std::move(name)), _shader(std::move(shader)) {}

int Material::RenderQueue() const {
    // Any negative queue defers to the shader, not just -1.
    if (_renderQueue >= 0) return _renderQueue;
    return _shader ? _shader->RenderQueue() : 2000;
}

float Material::GetFloat(int id) const {
    // Float and Int entries both keep their number in x, so either can be read here. An entry of
    // another type is passed over as if it were not set.
    if (auto* e = _values.Find(id); e && (e->type == PropertyValueType::Float || e->type == PropertyValueType::Int))
        return e->value.x;
    if (_shader) {
        int i = _shader->FindPropertyIndexById(id);
        if (i >= 0) return _shader->GetPropertyDefaultValue(i).x;
    }
    return 0.0f;
}

int Material::GetInt(int id) const {
    // Truncates towards zero, 2.9 to 2. Integers travel as floats, so beyond 16777216 not every
    // value survives exactly.
    return static_cast<int>(GetFloat(id));
}

Vector4 Material::GetVector(int id) const {
    // Colours and vectors have the same four-float layout and can be read as each other;
    // GetColor() relies on this.
    if (auto* e = _values.Find(id); e && (e->type == PropertyValueType::Color || e->type == PropertyValueType::Vector))
        return e->value;
    if (_shader) {
        int i = _shader->FindPropertyIndexById(id);
        if (i >= 0) return _shader->GetPropertyDefaultValue(i);
    }
    return {};
}

Color Material::GetColor(int id) const {
    Vector4 v = GetVector(id);
    return {v.x, v.y, v.z, v.w};
}

std::shared_ptr<Texture> Material::GetTexture(int id) const {
    // The shader is not asked here, so nullptr means the material itself holds no texture under
    // this id.
    auto* e = _values.Find(id, PropertyValueType::Texture);
    return e ? e->texture : nullptr;
}

void Material::SetTextureScale(std::string_view name, Vector2 scale) {
    int id = Shader::PropertyToID(StName(name));
    // Without an entry the identity transform is the start, so the offset half is defined. With
    // (1, 1, 0.5, 0) held, a scale of (2, 2) stores (2, 2, 0.5, 0).
    Vector4 st = _values.Find(id) ? GetVector(id) : Vector4{1.0f, 1.0f, 0.0f, 0.0f};
    _values.SetVector(id, {scale.x, scale.y, st.z, st.w});
}

void Material::SetTextureOffset(std::string_view name, Vector2 offset) {
    int id = Shader::PropertyToID(StName(name));
    Vector4 st = _values.Find(id) ? GetVector(id) : Vector4{1.0f, 1.0f, 0.0f, 0.0f};
    _values.SetVector(id, {st.x, st.y, offset.x, offset.y});
}

Vector2 Material::GetTextureScale(std::string_view name) const {
    int id = Shader::PropertyToID(StName(name));
    // Only the material's own sheet counts as set; a shader default for the _ST vector is not
    // consulted.
    if (!_values.Find(id)) return {1.0f, 1.0f};
    Vector4 st = GetVector(id);
    return {st.x, st.y};
}

Vector2 Material::GetTextureOffset(std::string_view name) const {
    int id = Shader::PropertyToID(StName(name));
    if (!_values.Find(id)) return {0.0f, 0.0f};
    Vector4 st = GetVector(id);
    return {st.z, st.w};
}

void Material::EnableKeyword(std::string_view keyword) {
    // The check keeps each keyword at most once, so enabling twice needs just one disable.
    if (!IsKeywordEnabled(keyword)) _keywords.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    _keywords.erase(std::remove(_keywords.begin(), _keywords.end(), keyword), _keywords.end());
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(_keywords.begin(), _keywords.end(), keyword) != _keywords.end();
}

}  // namespace engine
