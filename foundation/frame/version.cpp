#include "vorn/component/version.h"

namespace vorn::frame {

std::u16string componentVersionList(std::u16string_view copyright) {
  const std::u16string sep(kVersionSeparator);
  const std::u16string placeholder(44, u' ');
  std::u16string list;
  list += sep + u"1999.04.17 ver 1.00 " + std::u16string(copyright);
  list += sep + u"2000.11.05 ver 2.00 " + std::u16string(copyright);
  // With the separators below, seven separators enclose six entries: two versions, three blank
  // ones of 44 characters, and an empty one.
  for (int k = 0; k < 3; ++k) list += sep + placeholder;
  list += sep;  // the empty last entry
  list += sep;  // closes the list
  return list;
}

}  // namespace vorn::frame

#include "vorn/func/vornfunc.h"

namespace vorn::frame {

std::u16string setVersion(VornFuncCls& funcs, std::u16string& ver, std::u16string& verl,
                          std::u16string& dlltitle, std::u16string& dllcopy, std::u16string& dllverl,
                          std::u16string_view title, std::u16string_view fileName,
                          std::u16string_view copyright) {
  std::u16string list = componentVersionList(copyright);
  // SetVer receives these local strings, so whatever it does to them does not reach the caller's
  // views.
  std::u16string t(title), f(fileName), c(copyright);
  return funcs.SetVer(ver, verl, dlltitle, dllcopy, dllverl, list, t, f, c);
}

}  // namespace vorn::frame
