// SetVer: collects version texts for the about dialog.
//
// A client program calls it once per component (through the component's
// version method) with the same five strings, so each call adds what is
// missing and leaves the rest:
//   verl      the program's own version list, turned into display lines;
//   ver       the program's current version (from the last entry of verl),
//             left as it is when verl names none;
//   dlltitle  gains the line "<title> (<file name>)";
//   dllcopy   gains the component's copyright line;
//   dllverl   gains a line "[<file name>]" followed by the component's
//             version entries as display lines.
// The result is the component's current version (from the last entry of
// its version list), e.g. "2.00".
#include "version_text.h"
#include "vornfunc_impl.h"

namespace vorn {

std::u16string VornFuncImpl::SetVer(std::u16string& ver, std::u16string& verl, std::u16string& dlltitle,
                                    std::u16string& dllcopy, std::u16string& dllverl, std::u16string& verlist,
                                    std::u16string& title, std::u16string& filename,
                                    std::u16string& copyright) {
  auto hold = keepAlive();
  verl = func::versionLines(verl);
  auto programEntries = func::versionEntries(verl);
  if (!programEntries.empty()) {
    std::u16string v = func::entryVersion(programEntries.back());
    if (!v.empty()) ver = v;
  }

  func::appendLineOnce(dlltitle, title + u" (" + filename + u")");
  func::appendLineOnce(dllcopy, copyright);
  std::u16string header = u"[" + filename + u"]";
  if (dllverl.find(header) == std::u16string::npos) {
    func::appendLineOnce(dllverl, header);
    for (const auto& e : func::versionEntries(verlist)) dllverl += u"\r\n" + e;
  }

  auto entries = func::versionEntries(verlist);
  return entries.empty() ? std::u16string() : func::entryVersion(entries.back());
}

}  // namespace vorn
