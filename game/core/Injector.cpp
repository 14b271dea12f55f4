/*
 * Fills marked fields from a context, using field lists kept by run-time type in a map that a
 * child injector shares with its parent.
 */
#include "game/core/Injector.h"

namespace Injection {

Injector::Injector(Context& context, const Injector* parent) : _context(&context) {
    if (parent) {
        _fieldsMap = parent->_fieldsMap;
    } else {
        _fieldsMap = std::make_shared<FieldsMap>();
        _fieldsMap->reserve(100);
    }
}

const FieldList& Injector::FieldsOf(Injectable& value) {
    const std::type_index type(typeid(value));
    auto found = _fieldsMap->find(type);
    if (found == _fieldsMap->end()) {
        // Filled before it is stored, so a DescribeInjection that throws leaves no partial entry
        // in the shared map.
        FieldList fields;
        value.DescribeInjection(fields);
        found = _fieldsMap->emplace(type, std::move(fields)).first;
    }
    return found->second;
}

void Injector::InjectFields(Injectable& value) {
    for (const FieldList::Field& field : FieldsOf(value).Fields()) field.set(value, _context->Get(field.type));
}

void Injector::Describe(Injectable& value) { FieldsOf(value); }

}  // namespace Injection
