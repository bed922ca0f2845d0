#pragma once
// Resources by path: object templates and data assets.
//
//   Resources::RegisterTemplate("UI/ConfirmDialog", [](Object& root) {
//       root.AddComponent<ConfirmDialog>();
//       Object::Create("Title", &root);
//   });
//   std::shared_ptr<const Template> t = Resources::LoadTemplate("UI/ConfirmDialog");
//   if (!t) { /* log, keep the feature off */ }
//   Object* dialog = Instantiate(*t, parentObject);
//
//   Resources::RegisterAsset<EmoteCatalog>("Emotes/Catalog", catalog);
//   auto catalog = Resources::Load<EmoteCatalog>("Emotes/Catalog");   // nullptr when missing
//
// A template builder fills a fresh root object (named after the last part of the
// path); Awake/OnEnable of everything it makes run after the builder returns and
// the pose is set.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

#include "engine/Math.h"

namespace engine {

class Object;

using TemplateBuilder = std::function<void(Object& root)>;

struct Template {
    std::string path;
    std::string name;  // the root's name: the last part of the path
    TemplateBuilder builder;
    // How many components the root had when the last copy was built and woken
    // (its builder and their Awakes): the next copy makes room for them at once.
    // Instantiated on the engine's thread only.
    mutable std::uint32_t rootComponents = 0;
};

class Resources {
public:
    static void RegisterTemplate(std::string path, TemplateBuilder builder);
    // nullptr when no template has that path.
    static std::shared_ptr<const Template> LoadTemplate(std::string_view path);
    // Counts the changes to the templates (registrations, replacements,
    // removals, resets): templates looked up at one count are still the ones
    // the same lookups give while the count stays.
    static std::uint64_t TemplateChanges();

    template <typename T>
    static void RegisterAsset(std::string path, std::shared_ptr<const T> asset) {
        RegisterErased(std::move(path), std::type_index(typeid(T)), std::move(asset));
    }
    template <typename T>
    static void RegisterAsset(std::string path, T asset) {
        RegisterAsset<T>(std::move(path), std::shared_ptr<const T>(std::make_shared<T>(std::move(asset))));
    }
    // nullptr when nothing of type T has that path.
    template <typename T>
    static std::shared_ptr<const T> Load(std::string_view path) {
        return std::static_pointer_cast<const T>(LoadErased(path, std::type_index(typeid(T))));
    }

    // Text assets (tables, configuration).
    static void RegisterText(std::string path, std::string text);
    static std::optional<std::string> LoadText(std::string_view path);

    static bool Exists(std::string_view path);
    static void Unregister(std::string_view path);
    static void ResetForTests();

private:
    static void RegisterErased(std::string path, std::type_index type, std::shared_ptr<const void> asset);
    static std::shared_ptr<const void> LoadErased(std::string_view path, std::type_index type);
};

// Makes a copy of the template: with a parent, under it at the template's local pose.
Object* Instantiate(const Template& source, Object* parent = nullptr);
// With a world position and rotation (under parent when given).
Object* Instantiate(const Template& source, Vector3 position, Quaternion rotation, Object* parent = nullptr);

}  // namespace engine
