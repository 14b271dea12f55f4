#pragma once
// Sets the marked fields (Inject<T>, listed by the class) of objects from a registry.
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "game/core/Context.h"
#include "game/core/Inject.h"

namespace Injection {

class Injector {
public:
    using FieldsMap = std::unordered_map<std::type_index, FieldList>;

    // Reads from context, which must outlive the injector. With a parent, the two (and every
    // other child of the parent) share one cache of marked-field lists, so that a child made in
    // the middle of a round finds the lists its parent already read and allocates nothing.
    explicit Injector(Context& context, const Injector* parent = nullptr);

    // Sets each marked field of the value's run-time type to the registry's object of exactly
    // the field's type. Null is ignored; an object without marked fields is left as it is. A
    // missing type throws std::out_of_range, and the fields after it stay as they were.
    template <typename T>
    void Inject(T* value) {
        if (!value) return;
        if constexpr (std::is_base_of_v<Injectable, T>) {
            InjectFields(*value);
        } else if constexpr (std::is_polymorphic_v<T>) {
            if (auto* injectable = dynamic_cast<Injectable*>(value)) InjectFields(*injectable);
            else _fieldsMap->try_emplace(std::type_index(typeid(*value)));
        } else {
            _fieldsMap->try_emplace(std::type_index(typeid(T)));
        }
    }
    // Inject for an object known through its Injectable base.
    void InjectFields(Injectable& value);
    // Reads and caches the marked-field list of the value's run-time type without setting any
    // field (what Inject does first), so that injecting that type later allocates nothing.
    void Describe(Injectable& value);

    template <typename T>
    T* Get() const {
        return _context->Get<T>();
    }

    // The marked fields found so far (by this injector and those sharing its cache), by run-time
    // type (empty lists included).
    const FieldsMap& CachedFields() const { return *_fieldsMap; }

private:
    const FieldList& FieldsOf(Injectable& value);

    std::shared_ptr<FieldsMap> _fieldsMap;  // never null
    Context* _context;
};

}  // namespace Injection
