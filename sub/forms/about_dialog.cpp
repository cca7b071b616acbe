// The about dialog: loaded, filled with the program's and the components'
// titles, copyright lines and version lists, and shown modally. Not
// tolerant: the first missing member fails the call, leaving the form
// loaded with what was filled so far.
#include "vorn/automation/host.h"
#include "vorn/sub/vornsub.h"

namespace vorn {

void VornSubCls::ShowAboutDlg(Variant& fm, std::u16string& verlist, std::u16string& dlltitle,
                              std::u16string& dllcopyright, std::u16string& dllverlist, std::u16string& cklv,
                              std::u16string& title, std::u16string& pgm, std::u16string& copyr) {
  auto hold = keepAlive();
  Variant form = fm;
  globals().call(u"Load", std::span<Variant>(&form, 1));
  HostObject f = ObjectOf(fm);
  // Levels below "6" (binary comparison, so "10" is below too) may not open
  // the system information.
  if (cklv < std::u16string_view(u"6")) f["CmdSysInfo"]["Enabled"] = Variant(false);
  f["Caption"] = Variant(title + u"について");
  f["LabelPgmTitle"] = Variant(title + u"(" + pgm + u")");
  f["LabelPgmCopyright"] = Variant(copyr);
  f["LabelPgmVerList"] = Variant(verlist);
  f["LabelDllTitle"] = Variant(dlltitle);
  f["LabelDllCopyright"] = Variant(dllcopyright);
  f["LabelDllVerList"] = Variant(dllverlist);
  f["Show"].call({Variant(int16_t{1})});
}

}  // namespace vorn
