#include "game/core/Injector.h"

namespace Injection {

Injector::Injector(Context& context) : _context(&context) { _fieldsMap.reserve(100); }

void Injector::InjectFields(Injectable& value) {
    const std::type_index type(typeid(value));
    auto found = _fieldsMap.find(type);
    if (found == _fieldsMap.end()) {
        FieldList fields;
        value.DescribeInjection(fields);
        found = _fieldsMap.emplace(type, std::move(fields)).first;
    }
    for (const FieldList::Field& field : found->second.Fields()) field.set(value, _context->Get(field.type));
}

}  // namespace Injection
