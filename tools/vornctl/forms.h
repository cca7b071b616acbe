// Form objects for form: literals, through the host model's JSON form
// descriptions. Builds without the host model compile a stand-in that
// refuses form literals with a clear message.
#pragma once

#include <filesystem>
#include <optional>

#include "json_output.h"
#include "vorn/automation/dispatch.h"

namespace vorn::ctl {

bool formsAvailable() noexcept;
// Loads a form description; throws UsageError naming the file and the reason.
Ref<Dispatch> loadFormObject(const std::filesystem::path& path);
// The form's state as the host model dumps it; nullopt for an object that
// is no form of the model.
std::optional<Json> dumpFormObject(Dispatch& form);

}  // namespace vorn::ctl
