#pragma once
// A pool of row views that a list reuses between refreshes. A refresh is
// Begin, then Next once per row to show (binding the row it returns), then End,
// which hides the rows not handed out. Rows are made from the template only
// when the list grows past every earlier size, and never destroyed by the pool;
// a row destroyed from outside is dropped at the next Begin. Several pools of
// different row types can be driven together through IUiRowPool.
#include <memory>
#include <vector>

#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"

namespace QELT::UI {

class IUiRowPool {
public:
    virtual ~IUiRowPool() = default;
    virtual void Begin() = 0;
    virtual void End() = 0;
};

template <typename T>
class UiRowPool : public IUiRowPool {
public:
    // The template's root must carry a T.
    UiRowPool(std::shared_ptr<const engine::Template> rowTemplate, engine::Object* root)
        : _template(std::move(rowTemplate)), _root(root) {}

    void Begin() override {
        _used = 0;
        std::erase_if(_items, [](const engine::Ref<T>& row) { return !row; });
    }

    // The next row of this refresh, active; nullptr when the template has no T
    // (or there is no template or parent any more).
    T* Next() {
        if (_used == _items.size()) {
            T* made = Make();
            if (!made) return nullptr;
            _items.push_back(made);
        }
        T* row = _items[_used++].Get();
        engine::Object& o = row->GetObject();
        if (!o.ActiveSelf()) o.SetActive(true);
        return row;
    }

    void End() override {
        for (size_t i = _used; i < _items.size(); ++i) {
            if (T* row = _items[i].Get(); row && row->GetObject().ActiveSelf()) row->GetObject().SetActive(false);
        }
    }

    // Rows handed out in this refresh.
    int Count() const { return static_cast<int>(_used); }
    // Every pooled row, also those beyond Count.
    int PooledCount() const { return static_cast<int>(_items.size()); }
    // The pooled row at that position; nullptr out of range or destroyed.
    T* operator[](int index) const {
        if (index < 0 || static_cast<size_t>(index) >= _items.size()) return nullptr;
        return _items[static_cast<size_t>(index)].Get();
    }

private:
    T* Make() {
        engine::Object* parent = _root.Get();
        if (!_template || !parent) return nullptr;
        engine::Object* o = engine::Instantiate(*_template, parent);
        if (!o) return nullptr;
        T* row = o->GetComponent<T>();
        if (!row) engine::Destroy(o);
        return row;
    }

    std::shared_ptr<const engine::Template> _template;
    engine::Ref<engine::Object> _root;
    std::vector<engine::Ref<T>> _items;
    size_t _used = 0;
};

}  // namespace QELT::UI
