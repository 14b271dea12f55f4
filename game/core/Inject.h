#pragma once
// Field injection without run-time reflection. A class that wants objects from a registry
// derives from Injection::Injectable, marks fields with Inject<T> and lists them:
//   class EnemyState : public Game::Core::State {
//       Inject<Game::Core::Timer> timer;
//       Inject<UnitView> view;
//   protected:
//       void DescribeInjection(Injection::FieldList& fields) override {
//           State::DescribeInjection(fields);
//           fields.Add(&EnemyState::timer);
//           fields.Add(&EnemyState::view);
//       }
//   };
// Injector::Inject then sets each listed field to the registry's object of exactly the field's
// type. Keep marked fields non-public: only the injector writes them.
#include <functional>
#include <typeindex>
#include <vector>

namespace Injection {

class Injector;
class FieldList;

// Base of classes with marked fields.
class Injectable {
public:
    virtual ~Injectable() = default;

protected:
    // Lists this class's marked fields (call the base class's first). Called once per run-time
    // type; the injector caches the result.
    virtual void DescribeInjection(FieldList& /*fields*/) {}

private:
    friend class Injector;
};

// A marked field: a non-owning pointer that the injector sets (null until injected).
template <typename T>
class Inject {
public:
    T* Get() const { return value; }
    T* operator->() const { return value; }
    T& operator*() const { return *value; }
    explicit operator bool() const { return value != nullptr; }
    // Back to null, as before any injection (the object it pointed at may be gone).
    void Reset() { value = nullptr; }

private:
    friend class FieldList;
    T* value = nullptr;
};

// The marked fields of one run-time type, in the order they were listed.
class FieldList {
public:
    struct Field {
        std::type_index type;  // the type the registry must hold
        std::function<void(Injectable& owner, void* object)> set;
    };

    template <typename Owner, typename T>
    void Add(Inject<T> Owner::*field) {
        fields.push_back({std::type_index(typeid(T)), [field](Injectable& owner, void* object) {
                              if (auto* typed = dynamic_cast<Owner*>(&owner)) (typed->*field).value = static_cast<T*>(object);
                          }});
    }

    const std::vector<Field>& Fields() const { return fields; }

private:
    std::vector<Field> fields;
};

}  // namespace Injection

using Injection::Inject;
