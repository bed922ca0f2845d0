/*
 * Stores typed values in a flat list searched by id, and gives property blocks their typed reads
 * on top of it. Writes go through Put(), which finds or makes the single entry for an id; reads go
 * through Find() and turn a missing or mismatched entry into a neutral value. Pointers from Find()
 * lead into that list, so adding or removing a property can invalidate them.
 */
#include "engine/render/MaterialPropertyBlock.h"

#include <algorithm>

#include "engine/render/Texture.h"

namespace engine {

// Keeps ids unique, which Find(), Remove() and operator== rely on. The reference is for immediate
// use: a later Put() may grow the list and move the entries.
PropertySheet::Entry& PropertySheet::Put(int id, PropertyValueType type) {
    for (auto& e : _entries) {
        if (e.id == id) {
            if (e.type != type) {
                e.type = type;
                // Lets go of the old type's texture and array, so a replaced texture is not kept
                // alive by an entry that no longer shows it.
                e.texture.reset();
                e.array.clear();
            }
            return e;
        }
    }
    Entry& e = _entries.emplace_back();
    e.id = id;
    e.type = type;
    return e;
}

void PropertySheet::SetVectorArray(int id, std::span<const Vector4> values) {
    Entry& e = Put(id, PropertyValueType::VectorArray);
    // An empty span still leaves an entry, so HasVectorArray() is true while the array read back
    // is empty.
    e.array.assign(values.begin(), values.end());
}

std::span<const Vector4> PropertySheet::GetVectorArray(int id) const {
    const Entry* e = Find(id, PropertyValueType::VectorArray);
    return e ? std::span<const Vector4>(e->array) : std::span<const Vector4>();
}

const PropertySheet::Entry* PropertySheet::Find(int id, PropertyValueType type) const {
    const Entry* e = Find(id);
    return e && e->type == type ? e : nullptr;
}

const PropertySheet::Entry* PropertySheet::Find(int id) const {
    for (const auto& e : _entries) {
        if (e.id == id) return &e;
    }
    return nullptr;
}

bool PropertySheet::Remove(int id) {
    auto it = std::find_if(_entries.begin(), _entries.end(), [id](const Entry& e) { return e.id == id; });
    if (it == _entries.end()) return false;
    _entries.erase(it);
    return true;
}

// Order does not matter, only content. With equal counts and unique ids, finding each entry of one
// side in the other is enough. Textures compare by pointer, not by pixels, and a NaN makes sheets
// unequal, even a sheet and itself.
bool PropertySheet::operator==(const PropertySheet& other) const {
    if (_entries.size() != other._entries.size()) return false;
    for (const auto& e : _entries) {
        const Entry* o = other.Find(e.id, e.type);
        if (!o || o->texture != e.texture) return false;
        if (o->value.x != e.value.x || o->value.y != e.value.y || o->value.z != e.value.z || o->value.w != e.value.w)
            return false;
        if (e.type == PropertyValueType::Matrix && !(o->matrix == e.matrix)) return false;
        if (e.type == PropertyValueType::VectorArray) {
            if (o->array.size() != e.array.size()) return false;
            for (std::size_t i = 0; i < e.array.size(); ++i) {
                const Vector4 &a = e.array[i], &b = o->array[i];
                if (a.x != b.x || a.y != b.y || a.z != b.z || a.w != b.w) return false;
            }
        }
    }
    return true;
}

float MaterialPropertyBlock::GetFloat(int id) const {
    auto* e = _sheet.Find(id);
    // Reads Int entries as well, although HasFloat() is true for Float entries only.
    return e && (e->type == PropertyValueType::Float || e->type == PropertyValueType::Int) ? e->value.x : 0.0f;
}

int MaterialPropertyBlock::GetInt(int id) const {
    return static_cast<int>(GetFloat(id));
}

Color MaterialPropertyBlock::GetColor(int id) const {
    auto* e = _sheet.Find(id);
    // A missing colour reads as Color::Clear(), so callers that must tell it from a stored clear
    // colour need HasColor() or HasProperty().
    if (!e || (e->type != PropertyValueType::Color && e->type != PropertyValueType::Vector)) return Color::Clear();
    return {e->value.x, e->value.y, e->value.z, e->value.w};
}

Vector4 MaterialPropertyBlock::GetVector(int id) const {
    auto* e = _sheet.Find(id);
    return e && (e->type == PropertyValueType::Color || e->type == PropertyValueType::Vector) ? e->value : Vector4{};
}

std::shared_ptr<Texture> MaterialPropertyBlock::GetTexture(int id) const {
    auto* e = _sheet.Find(id, PropertyValueType::Texture);
    return e ? e->texture : nullptr;
}

Matrix4x4 MaterialPropertyBlock::GetMatrix(int id) const {
    auto* e = _sheet.Find(id, PropertyValueType::Matrix);
    // A missing matrix reads as identity rather than zero, so applying it changes nothing.
    return e ? e->matrix : Matrix4x4::Identity();
}

}  // namespace engine
