// The condition-box helpers of query and entry execution.
#include "condition_text.h"

#include "vorn/sub/vornsub.h"
#include "vorn/text/sql_text.h"

namespace vorn::forms {

std::u16string trimSpaces(std::u16string_view s) {
  size_t b = s.find_first_not_of(u' ');
  // Empty or all-blank text ends here; passing npos on to substr would throw.
  if (b == std::u16string_view::npos) return {};
  // Blanks inside stay: for "  a b " b is 2 and the last non-blank is 4, so 3 characters are kept.
  return std::u16string(s.substr(b, s.find_last_not_of(u' ') - b + 1));
}

bool namesTable(std::u16string_view condition) {
  constexpr std::u16string_view kFrom = u"from";
  if (condition.size() < kFrom.size()) return false;
  // Adding to i rather than subtracting sizes keeps the unsigned arithmetic from wrapping.
  for (size_t i = 0; i + kFrom.size() <= condition.size(); ++i) {
    size_t k = 0;
    while (k < kFrom.size()) {
      char16_t c = condition[i + k];
      // Only ASCII capitals are folded, so full-width letters never match.
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
      if (c != kFrom[k]) break;
      ++k;
    }
    if (k == kFrom.size()) return true;
  }
  return false;
}

bool holdsPlaceholder(std::u16string_view statement) { return statement.find(u"'?") != std::u16string_view::npos; }

bool holdsSeparator(std::u16string_view statement) { return sql::holdsSeparatorInAnyDialect(statement); }

int32_t boxNamingTable(const HostObject& f, int16_t smax) {
  // The counter is wider than smax, so the loop still ends at 32767; a negative smax reads no box
  // and gives -1.
  for (int32_t i = 0; i <= smax; ++i)
    if (namesTable(f["TextSQL"](static_cast<int16_t>(i))["Text"].str())) return i;
  return -1;
}

void trimBox(const HostObject& f, int16_t i) {
  f["TextSQL"](i)["Text"] = Variant(trimSpaces(f["TextSQL"](i)["Text"].str()));
}

void showNormal(VornSubCls& self, const HostObject& f, std::u16string_view msg) {
  Variant label = f["LabelMsg"].get();
  std::u16string text(msg);
  self.NolMsg(label, text);
}

void showError(VornSubCls& self, const HostObject& f, std::u16string_view msg) {
  Variant label = f["LabelMsg"].get();
  // The message method gets a local copy, so the caller's text stays untouched.
  std::u16string text(msg);
  self.ErrMsg(label, text);
}

}  // namespace vorn::forms
