#pragma once
// Sets the marked fields (Inject<T>, listed by the class) of objects from a registry.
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
    // Reads from context, which must outlive the injector.
    explicit Injector(Context& context);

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
            else _fieldsMap.try_emplace(std::type_index(typeid(*value)));
        } else {
            _fieldsMap.try_emplace(std::type_index(typeid(T)));
        }
    }
    // Inject for an object known through its Injectable base.
    void InjectFields(Injectable& value);

    template <typename T>
    T* Get() const {
        return _context->Get<T>();
    }

    // The marked fields found so far, by run-time type (empty lists included).
    const std::unordered_map<std::type_index, FieldList>& CachedFields() const { return _fieldsMap; }

private:
    std::unordered_map<std::type_index, FieldList> _fieldsMap;
    Context* _context;
};

}  // namespace Injection
