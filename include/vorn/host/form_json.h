// Declarative forms: a form and its controls described as JSON text.
//
// The format is documented in docs/host_model.md. Loading builds a Form of
// the in-memory model (not yet loaded into the runtime, not shown); dumping
// writes the form's state back in the same format with a fixed key order, so
// that loading a dump and dumping again gives the same text.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "vorn/automation/dispatch.h"
#include "vorn/export/vornhost.h"

namespace vorn::host {

// Fails with 13 when the text is not JSON or a value has the wrong JSON
// kind, and with 5 on an unknown control type, a missing or clashing name,
// or a property the control does not accept; the description says where.
VORNHOST_EXPORT Ref<Dispatch> loadForm(std::string_view jsonText);
// As loadForm; fails with 53 when the file cannot be read.
VORNHOST_EXPORT Ref<Dispatch> loadFormFile(const std::filesystem::path& file);
// The state of the form and all its controls as UTF-8 JSON text. Fails with
// 13 when `form` is not a form of the model.
VORNHOST_EXPORT std::string dumpFormJson(Dispatch& form);

}  // namespace vorn::host
