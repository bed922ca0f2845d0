#pragma once
// Materials: a shader, values for its properties, keywords and a render queue.
//
// Materials are shared by pointer (std::shared_ptr<Material>); a renderer's
// shared materials are the same objects every renderer using them sees. A copy
// (Material(const Material&)) is a new material with the same shader, values and
// keywords, for changes that only one renderer should see.
//
// HasProperty answers whether the shader declares the property; reads of a
// property give the value set on the material, else the shader's default.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/HideFlags.h"
#include "engine/Math.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Shader.h"

namespace engine {

class Texture;

class Material {
public:
    explicit Material(std::shared_ptr<Shader> shader, std::string name = {});
    Material(const Material& other) = default;
    Material& operator=(const Material& other) = default;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    // Copies made at run time are marked never saved by the code that makes them
    // (a copy keeps the source's flags).
    engine::HideFlags HideFlags() const { return _hideFlags; }
    void SetHideFlags(engine::HideFlags flags) { _hideFlags = flags; }
    // May be nullptr (a material without a shader draws nothing).
    const std::shared_ptr<Shader>& GetShader() const { return _shader; }
    void SetShader(std::shared_ptr<Shader> shader) { _shader = std::move(shader); }
    // The material's queue, else the shader's (2000 without a shader).
    int RenderQueue() const;
    void SetRenderQueue(int queue) { _renderQueue = queue; }  // -1: the shader's

    bool HasProperty(int id) const { return _shader && _shader->HasProperty(id); }
    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }

    void SetFloat(int id, float v) { _values.SetFloat(id, v); }
    void SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
    void SetInt(int id, int v) { _values.SetInt(id, v); }
    void SetInt(std::string_view name, int v) { SetInt(Shader::PropertyToID(name), v); }
    void SetColor(int id, Color c) { _values.SetColor(id, c); }
    void SetColor(std::string_view name, Color c) { SetColor(Shader::PropertyToID(name), c); }
    void SetVector(int id, Vector4 v) { _values.SetVector(id, v); }
    void SetVector(std::string_view name, Vector4 v) { SetVector(Shader::PropertyToID(name), v); }
    // A vector array is the material's own copy; reads of an array the
    // material does not hold give an empty span (shaders declare no array defaults).
    void SetVectorArray(int id, std::span<const Vector4> values) { _values.SetVectorArray(id, values); }
    void SetVectorArray(std::string_view name, std::span<const Vector4> values) {
        SetVectorArray(Shader::PropertyToID(name), values);
    }
    std::span<const Vector4> GetVectorArray(int id) const { return _values.GetVectorArray(id); }
    std::span<const Vector4> GetVectorArray(std::string_view name) const {
        return GetVectorArray(Shader::PropertyToID(name));
    }
    void SetTexture(int id, std::shared_ptr<Texture> t) { _values.SetTexture(id, std::move(t)); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
        SetTexture(Shader::PropertyToID(name), std::move(t));
    }
    // Scale and offset of a texture property: the vector "<name>_ST" = (scale x, y, offset x, y).
    void SetTextureScale(std::string_view name, Vector2 scale);
    void SetTextureOffset(std::string_view name, Vector2 offset);
    Vector2 GetTextureScale(std::string_view name) const;
    Vector2 GetTextureOffset(std::string_view name) const;

    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    int GetInt(int id) const;
    int GetInt(std::string_view name) const { return GetInt(Shader::PropertyToID(name)); }
    Color GetColor(int id) const;
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    Vector4 GetVector(int id) const;
    Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    std::shared_ptr<Texture> GetTexture(int id) const;
    std::shared_ptr<Texture> GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }

    // "_Color" and "_MainTex", the usual main colour and texture.
    Color MainColor() const { return GetColor("_Color"); }
    void SetMainColor(Color c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> MainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& ShaderKeywords() const { return _keywords; }

    // The values set on this material (not the shader defaults).
    const PropertySheet& Values() const { return _values; }

private:
    std::string _name;
    engine::HideFlags _hideFlags = engine::HideFlags::None;
    std::shared_ptr<Shader> _shader;
    int _renderQueue = -1;
    PropertySheet _values;
    std::vector<std::string> _keywords;
};

}  // namespace engine
