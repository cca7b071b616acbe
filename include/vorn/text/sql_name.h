// Names that the components put into statements as identifiers (a table a
// caller names): only plain names pass, so a name can never change what a
// statement does.
#pragma once

#include <string_view>

#include "vorn/export/vorntext.h"

namespace vorn::text {

// A table name: letters of any script, digits, "_" and "$", not starting
// with a digit or "$", optionally qualified by one schema name
// ("schema.table"). No blanks (ideographic ones neither), quotes, operators
// or other punctuation.
VORNTEXT_EXPORT bool isSqlTableName(std::u16string_view name) noexcept;

}  // namespace vorn::text
