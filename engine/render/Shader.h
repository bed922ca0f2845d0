#pragma once
// Shaders: a name and the properties a material of it carries, registered by
// name; property ids; the global shader values and keywords.
//
//   Shader::Register("QELT/FX/ShipDissolve", {
//       {"_Dissolve", ShaderPropertyType::Range, 0.0f},
//       {"_DissolveEdgeColor", ShaderPropertyType::Color, Vector4{1, 0.5f, 0, 1}},
//       {"_MainTex", ShaderPropertyType::Texture},
//   });
//   auto shader = Shader::Find("QELT/FX/ShipDissolve");     // nullptr when not registered
//   int id = Shader::PropertyToID("_Dissolve");             // the same id for the same name, for the whole run
//   Shader::SetGlobalFloat("_QELT_NightFactor", 0.4f);
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class ShaderPropertyType { Color = 0, Vector = 1, Float = 2, Range = 3, Texture = 4, Int = 5 };

// Property flags as bits.
enum ShaderPropertyFlags : std::uint32_t {
    ShaderPropertyFlagNone = 0,
    ShaderPropertyFlagHideInInspector = 1u << 0,
    ShaderPropertyFlagPerRendererData = 1u << 1,
    ShaderPropertyFlagNoScaleOffset = 1u << 2,
    ShaderPropertyFlagNormal = 1u << 3,
    ShaderPropertyFlagHDR = 1u << 4,
};

struct ShaderProperty {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
    // Default value: x for floats and integers, all four for colours and vectors.
    Vector4 defaultValue{};
    std::uint32_t flags = ShaderPropertyFlagNone;
    // The texture a texture property starts with ("white", "black", "bump", "" for none).
    std::string defaultTexture;

    ShaderProperty(std::string name_, ShaderPropertyType type_, Vector4 value = {}, std::uint32_t flags_ = 0)
        : name(std::move(name_)), type(type_), defaultValue(value), flags(flags_) {}
    ShaderProperty(std::string name_, ShaderPropertyType type_, float value, std::uint32_t flags_ = 0)
        : ShaderProperty(std::move(name_), type_, Vector4{value, 0.0f, 0.0f, 0.0f}, flags_) {}
};

class Shader {
public:
    Shader(std::string name, std::vector<ShaderProperty> properties, int renderQueue = 2000);

    // Registers (or replaces) the shader under its name and returns it.
    static std::shared_ptr<Shader> Register(std::string name, std::vector<ShaderProperty> properties,
                                            int renderQueue = 2000);
    static std::shared_ptr<Shader> Find(std::string_view name);

    // The id of a property name (names are case sensitive); stable for the run.
    static int PropertyToID(std::string_view name);
    // The name behind an id ("" for an unknown id).
    static const std::string& IdToName(int id);

    const std::string& Name() const { return _name; }
    int RenderQueue() const { return _renderQueue; }

    int GetPropertyCount() const { return static_cast<int>(_properties.size()); }
    // Index of the property with that name or id, -1 when the shader has none.
    int FindPropertyIndex(std::string_view name) const;
    int FindPropertyIndexById(int id) const;
    bool HasProperty(int id) const { return FindPropertyIndexById(id) >= 0; }
    // Out of range: an empty name, type Float and no flags.
    const std::string& GetPropertyName(int index) const;
    int GetPropertyNameId(int index) const;
    ShaderPropertyType GetPropertyType(int index) const;
    std::uint32_t GetPropertyFlags(int index) const;
    Vector4 GetPropertyDefaultValue(int index) const;
    const std::vector<ShaderProperty>& Properties() const { return _properties; }

    // --- global values read by every shader (set by id or name) ---
    static void SetGlobalFloat(int id, float value);
    static void SetGlobalFloat(std::string_view name, float value) { SetGlobalFloat(PropertyToID(name), value); }
    static float GetGlobalFloat(int id);  // 0 when never set
    static float GetGlobalFloat(std::string_view name) { return GetGlobalFloat(PropertyToID(name)); }
    static void SetGlobalVector(int id, Vector4 value);
    static void SetGlobalVector(std::string_view name, Vector4 value) { SetGlobalVector(PropertyToID(name), value); }
    static Vector4 GetGlobalVector(int id);  // zero when never set
    static Vector4 GetGlobalVector(std::string_view name) { return GetGlobalVector(PropertyToID(name)); }
    static void SetGlobalColor(int id, Color value) { SetGlobalVector(id, {value.r, value.g, value.b, value.a}); }
    static void SetGlobalColor(std::string_view name, Color value) { SetGlobalColor(PropertyToID(name), value); }
    static Color GetGlobalColor(int id);
    static bool HasGlobal(int id);
    static void EnableKeyword(std::string_view keyword);
    static void DisableKeyword(std::string_view keyword);
    static bool IsKeywordEnabled(std::string_view keyword);
    static std::vector<std::string> EnabledGlobalKeywords();

    // Forgets registered shaders, global values and keywords (property ids stay).
    static void ResetForTests();

private:
    std::string _name;
    std::vector<ShaderProperty> _properties;
    std::vector<int> _ids;  // id of each property, same order
    int _renderQueue = 2000;
};

}  // namespace engine
