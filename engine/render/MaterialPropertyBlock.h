#pragma once
// Property values by id: the storage of materials and of property blocks.
//
// A MaterialPropertyBlock carries values that override a material's for one
// renderer (or one material index of it) without copying the material:
//
//   MaterialPropertyBlock block;
//   renderer->GetPropertyBlock(block, 1);        // what index 1 has now (empty when none)
//   block.SetFloat("_Dissolve", 0.5f);
//   renderer->SetPropertyBlock(block, 1);        // stored as a copy
//   renderer->SetPropertyBlock(nullptr, 1);      // removed
//
// Setting an existing value reuses its slot: a block written every frame
// allocates nothing once its properties exist. A vector array keeps its
// storage too: writing an array no longer than the last one allocates nothing.
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Shader.h"

namespace engine {

class Texture;

// The kind of value stored under an id (a colour is four floats kept apart from vectors).
enum class PropertyValueType { Float = 0, Int = 1, Color = 2, Vector = 3, Texture = 4, Matrix = 5, VectorArray = 6 };

class PropertySheet {
public:
    struct Entry {
        int id = -1;
        PropertyValueType type = PropertyValueType::Float;
        Vector4 value{};  // x for Float / Int, all four for Color / Vector
        std::shared_ptr<Texture> texture;
        Matrix4x4 matrix{};
        std::vector<Vector4> array;  // VectorArray only
    };

    void SetFloat(int id, float v) { Put(id, PropertyValueType::Float).value = {v, 0, 0, 0}; }
    void SetInt(int id, int v) { Put(id, PropertyValueType::Int).value = {static_cast<float>(v), 0, 0, 0}; }
    void SetColor(int id, Color c) { Put(id, PropertyValueType::Color).value = {c.r, c.g, c.b, c.a}; }
    void SetVector(int id, Vector4 v) { Put(id, PropertyValueType::Vector).value = v; }
    void SetTexture(int id, std::shared_ptr<Texture> t) { Put(id, PropertyValueType::Texture).texture = std::move(t); }
    void SetMatrix(int id, const Matrix4x4& m) { Put(id, PropertyValueType::Matrix).matrix = m; }
    // Copies the values: later writes to the caller's array change nothing here.
    void SetVectorArray(int id, std::span<const Vector4> values);
    // The array under id, empty when the sheet holds none.
    std::span<const Vector4> GetVectorArray(int id) const;

    // The entry under id with that type, or nullptr.
    const Entry* Find(int id, PropertyValueType type) const;
    // The entry under id whatever its type, or nullptr.
    const Entry* Find(int id) const;
    bool Remove(int id);
    void Clear() { _entries.clear(); }
    bool IsEmpty() const { return _entries.empty(); }
    const std::vector<Entry>& Entries() const { return _entries; }
    bool operator==(const PropertySheet& other) const;

private:
    Entry& Put(int id, PropertyValueType type);
    std::vector<Entry> _entries;
};

class MaterialPropertyBlock {
public:
    void SetFloat(int id, float v) { _sheet.SetFloat(id, v); }
    void SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
    void SetInt(int id, int v) { _sheet.SetInt(id, v); }
    void SetInt(std::string_view name, int v) { SetInt(Shader::PropertyToID(name), v); }
    void SetColor(int id, Color c) { _sheet.SetColor(id, c); }
    void SetColor(std::string_view name, Color c) { SetColor(Shader::PropertyToID(name), c); }
    void SetVector(int id, Vector4 v) { _sheet.SetVector(id, v); }
    void SetVector(std::string_view name, Vector4 v) { SetVector(Shader::PropertyToID(name), v); }
    void SetTexture(int id, std::shared_ptr<Texture> t) { _sheet.SetTexture(id, std::move(t)); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
        SetTexture(Shader::PropertyToID(name), std::move(t));
    }
    void SetMatrix(int id, const Matrix4x4& m) { _sheet.SetMatrix(id, m); }
    void SetVectorArray(int id, std::span<const Vector4> values) { _sheet.SetVectorArray(id, values); }
    void SetVectorArray(std::string_view name, std::span<const Vector4> values) {
        SetVectorArray(Shader::PropertyToID(name), values);
    }

    // Reads give 0 / zero / clear / nullptr for a value the block does not hold.
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    int GetInt(int id) const;
    Color GetColor(int id) const;
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    Vector4 GetVector(int id) const;
    Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    std::shared_ptr<Texture> GetTexture(int id) const;
    Matrix4x4 GetMatrix(int id) const;
    std::span<const Vector4> GetVectorArray(int id) const { return _sheet.GetVectorArray(id); }
    std::span<const Vector4> GetVectorArray(std::string_view name) const {
        return GetVectorArray(Shader::PropertyToID(name));
    }

    bool HasFloat(int id) const { return _sheet.Find(id, PropertyValueType::Float) != nullptr; }
    bool HasInt(int id) const { return _sheet.Find(id, PropertyValueType::Int) != nullptr; }
    bool HasColor(int id) const { return _sheet.Find(id, PropertyValueType::Color) != nullptr; }
    bool HasVector(int id) const { return _sheet.Find(id, PropertyValueType::Vector) != nullptr; }
    bool HasTexture(int id) const { return _sheet.Find(id, PropertyValueType::Texture) != nullptr; }
    bool HasVectorArray(int id) const { return _sheet.Find(id, PropertyValueType::VectorArray) != nullptr; }
    bool HasProperty(int id) const { return _sheet.Find(id) != nullptr; }
    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }

    void Clear() { _sheet.Clear(); }
    bool IsEmpty() const { return _sheet.IsEmpty(); }
    const PropertySheet& Sheet() const { return _sheet; }
    PropertySheet& Sheet() { return _sheet; }
    bool operator==(const MaterialPropertyBlock& other) const { return _sheet == other._sheet; }

private:
    PropertySheet _sheet;
};

}  // namespace engine
