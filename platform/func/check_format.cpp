// ChkFormatStr: shapes a typed date, time or code into a digit pattern such as
// "0000.00.00" or "00:00", every digit group zero-filled to its width.
#include <vector>

#include "check_chars.h"
#include "vornfunc_impl.h"

namespace vorn {
namespace {

struct Group {
  size_t width = 0;
  bool required = true;
  std::u16string separator;  // the pattern's text before this group
};

// The pattern's digit groups (runs of "0"), the text between them, and
// whether each group must be typed: z1..z4 for the first four, the rest
// always. Empty when the pattern is unusable (no group, text before the
// first group or after the last).
std::vector<Group> parsePattern(std::u16string_view ft, const VBool* z) {
  std::vector<Group> groups;
  if (ft.empty() || ft.front() != u'0' || ft.back() != u'0') return groups;
  std::u16string sep;
  for (size_t i = 0; i < ft.size();) {
    if (ft[i] != u'0') {
      sep += ft[i++];
      continue;
    }
    Group g;
    g.separator = std::move(sep);
    sep.clear();
    while (i < ft.size() && ft[i] == u'0') ++g.width, ++i;
    g.required = groups.size() < 4 ? static_cast<bool>(z[groups.size()]) : true;
    groups.push_back(std::move(g));
  }
  return groups;
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
// What a user may type between the parts of a date or time.
bool isTypedSeparator(char16_t c) { return c == u'.' || c == u'/' || c == u'-' || c == u':' || c == u' '; }

// The typed text as digit runs; false when it holds anything else, or a
// separator at either end or next to another.
bool splitRuns(std::u16string_view s, std::vector<std::u16string>& runs) {
  std::u16string run;
  for (char16_t c : s) {
    if (isDigit(c)) {
      run += c;
    } else if (isTypedSeparator(c) && !run.empty()) {
      runs.push_back(std::move(run));
      run.clear();
    } else {
      return false;
    }
  }
  if (run.empty()) return false;
  runs.push_back(std::move(run));
  return true;
}

}  // namespace

VBool VornFuncImpl::ChkFormatStr(std::u16string& text, std::u16string& ft, int16_t& han, VBool& z1, VBool& z2,
                                 VBool& z3, VBool& z4) {
  std::u16string_view typed = func::trimBlanks(text);
  if (han > 0 && func::displayWidth(typed) > static_cast<size_t>(han)) {
    text = func::asciiForms(typed);
    return vFalse;
  }
  std::u16string s = func::asciiForms(typed);
  text = s;  // a text that cannot be shaped keeps this trimmed half-width form
  const VBool z[4] = {z1, z2, z3, z4};
  std::vector<Group> groups = parsePattern(ft, z);
  std::vector<std::u16string> runs;
  if (groups.empty() || !splitRuns(s, runs) || runs.size() > groups.size()) return vFalse;

  // Digits typed without separators fill the groups from the left and must
  // end where a group ends ("0905" for "00:00", "20010203" for "0000.00.00").
  if (runs.size() == 1 && groups.size() > 1 && runs[0].size() > groups[0].width) {
    std::u16string all = std::move(runs[0]);
    runs.clear();
    size_t pos = 0;
    for (const Group& g : groups) {
      if (pos == all.size()) break;
      if (all.size() - pos < g.width) return vFalse;
      runs.push_back(all.substr(pos, g.width));
      pos += g.width;
    }
    if (pos != all.size()) return vFalse;
  }

  std::u16string out;
  for (size_t k = 0; k < groups.size(); ++k) {
    const Group& g = groups[k];
    out += g.separator;
    if (k >= runs.size()) {
      if (g.required) return vFalse;  // a group that must be typed is missing
      out.append(g.width, u'0');
      continue;
    }
    if (runs[k].size() > g.width) return vFalse;
    out.append(g.width - runs[k].size(), u'0');
    out += runs[k];
  }
  text = std::move(out);
  return vTrue;
}

}  // namespace vorn
