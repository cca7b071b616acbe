// Form literals over the host model (vorn::host::loadFormFile / dumpFormJson).
#include "forms.h"

#include <fstream>
#include <system_error>

#include "usage_error.h"
#include "vorn/automation/ustring.h"

#if VORNCTL_HAVE_FORMS
#include "vorn/host/form_json.h"
#endif

namespace vorn::ctl {

namespace {

[[noreturn]] void cannotLoad(const std::filesystem::path& path, const std::string& why) {
  throw UsageError("cannot load form " + path.string() + ": " + why);
}

}  // namespace

bool formsAvailable() noexcept { return VORNCTL_HAVE_FORMS != 0; }

Ref<Dispatch> loadFormObject(const std::filesystem::path& path) {
  // The file is checked first so that a missing or unreadable file gets a
  // plain message whatever the loader would say about it.
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) cannotLoad(path, "no such file");
  if (std::filesystem::is_directory(path, ec)) cannotLoad(path, "it is a folder");
  if (!std::ifstream(path).good()) cannotLoad(path, "the file cannot be read");
#if VORNCTL_HAVE_FORMS
  Ref<Dispatch> form;
  try {
    form = host::loadFormFile(path);
  } catch (const AutomationError& e) {
    cannotLoad(path, std::to_string(e.number()) + ": " + toUtf8(e.description()));
  } catch (const std::exception& e) {
    cannotLoad(path, e.what());
  }
  if (!form) cannotLoad(path, "the description gives no form");
  return form;
#else
  cannotLoad(path, "this vornctl was built without the host model, which form literals need");
#endif
}

std::optional<Json> dumpFormObject([[maybe_unused]] Dispatch& form) {
#if VORNCTL_HAVE_FORMS
  std::string text;
  try {
    text = host::dumpFormJson(form);
  } catch (const AutomationError&) {
    return std::nullopt;  // not a form (13)
  }
  try {
    return Json::parse(text);
  } catch (const std::exception& e) {
    return Json{{"dumpError", e.what()}};
  }
#else
  return std::nullopt;
#endif
}

}  // namespace vorn::ctl
