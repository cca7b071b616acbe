// Reading a data control's recordset from the controls bound to it (the
// data-bound grid, the data-bound combo). Every access goes through the
// recordset's late-bound members, so a recordset supplied by a provider works
// the same as the in-memory one.
#pragma once

#include <functional>
#include <string>

#include "vorn/automation/dispatch.h"

namespace vorn::host::bound {

int32_t fieldCount(Dispatch& rs);
std::u16string fieldName(Dispatch& rs, int32_t i);
// rs.Fields(key).Value; key is a position or a name.
Variant value(Dispatch& rs, const Variant& key);
void setValue(Dispatch& rs, const Variant& key, const Variant& v);
// True when the recordset is on a record (neither BOF nor EOF).
bool onRecord(Dispatch& rs);
int32_t recordCount(Dispatch& rs);
int32_t absolutePosition(Dispatch& rs);
void setAbsolutePosition(Dispatch& rs, int32_t p);
// Visits every record from the first, then puts the recordset back where it was.
void forEachRecord(Dispatch& rs, const std::function<void(Dispatch&)>& visit);
// A field value as a grid shows it: Null and Empty as "".
std::u16string displayText(const Variant& v);

}  // namespace vorn::host::bound
