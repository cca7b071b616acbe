// ShowCommonDialog: asks the user for a file to open or a name to save to
// through the form's common-dialog control, hands back the chosen path
// (trimmed, lower case) and puts the process's current folder back as it
// was, since the dialog may move it.
#include <filesystem>
#include <system_error>

#include "sub/forms/condition_text.h"
#include "sub/net/net_text.h"
#include "vorn/automation/host.h"
#include "vorn/automation/tolerant.h"
#include "vorn/sub/vornsub.h"

namespace vorn {

namespace {

// The current folder while it lives; put back when it ends.
class KeepCurrentFolder {
 public:
  KeepCurrentFolder() { saved_ = std::filesystem::current_path(ec_); }
  KeepCurrentFolder(const KeepCurrentFolder&) = delete;
  KeepCurrentFolder& operator=(const KeepCurrentFolder&) = delete;
  ~KeepCurrentFolder() {
    std::error_code ec;
    if (!ec_) std::filesystem::current_path(saved_, ec);
  }

 private:
  std::error_code ec_;
  std::filesystem::path saved_;
};

}  // namespace

VBool VornSubCls::ShowCommonDialog(Variant& comd, std::u16string& title, int16_t& mode, std::u16string& filt,
                                   std::u16string& fnm) {
  auto hold = keepAlive();
  KeepCurrentFolder folder;
  HostObject dlg = ObjectOf(comd);
  dlg["DialogTitle"] = Variant(title);
  dlg["InitDir"] = Variant(funcs().GetPathDir(fnm));
  dlg["FileName"] = Variant(funcs().GetPathFile(fnm));
  dlg["Filter"] = Variant(filt);
  dlg["CancelError"] = Variant(true);

  Tolerant region;
  bool shown = region.step([&] { dlg[mode != 0 ? "ShowSave" : "ShowOpen"].call(); });
  if (!shown) return vFalse;
  std::u16string chosen;
  if (!region.step([&] { chosen = dlg["FileName"].str(); })) return vFalse;
  fnm = net::lowerCase(forms::trimSpaces(chosen));
  return vTrue;
}

}  // namespace vorn
