// The keystroke notation of SendKeys, decoded into the strokes the runtime
// records: "+" Shift, "^" Ctrl, "%" Alt apply to the next key or to every
// key of a parenthesised group; "~" is Enter; braces name a key ({ENTER},
// {HOME}, {F5} ...), hold a character that is otherwise special ({%}, {+},
// {(}, {{}, {}} ...), and may carry a repeat count ({LEFT 3}). A brace or
// parenthesis left open or closed without an opening, an unknown key name
// or a modifier with nothing after it fails with 5, as the host does.
#include <utility>

#include "values.h"
#include "vorn/automation/ustring.h"
#include "vorn/host/runtime.h"

namespace vorn::host {

namespace {

struct KeyName {
  std::u16string_view code;
  std::u16string_view name;
};

constexpr KeyName kKeys[] = {
    {u"ENTER", u"Enter"},       {u"HOME", u"Home"},         {u"END", u"End"},
    {u"TAB", u"Tab"},           {u"ESC", u"Esc"},           {u"ESCAPE", u"Esc"},
    {u"BS", u"Backspace"},      {u"BKSP", u"Backspace"},    {u"BACKSPACE", u"Backspace"},
    {u"DEL", u"Delete"},        {u"DELETE", u"Delete"},     {u"INS", u"Insert"},
    {u"INSERT", u"Insert"},     {u"UP", u"Up"},             {u"DOWN", u"Down"},
    {u"LEFT", u"Left"},         {u"RIGHT", u"Right"},       {u"PGUP", u"PageUp"},
    {u"PGDN", u"PageDown"},     {u"BREAK", u"Break"},       {u"CAPSLOCK", u"CapsLock"},
    {u"NUMLOCK", u"NumLock"},   {u"SCROLLLOCK", u"ScrollLock"}, {u"PRTSC", u"PrintScreen"},
    {u"HELP", u"Help"},         {u"ADD", u"Add"},           {u"SUBTRACT", u"Subtract"},
    {u"MULTIPLY", u"Multiply"}, {u"DIVIDE", u"Divide"},
};

class Decoder {
 public:
  explicit Decoder(std::u16string_view s) : s_(s) {}

  std::vector<std::u16string> run() {
    sequence(u"", false);
    return std::move(out_);
  }

 private:
  [[noreturn]] void fail() const { raise(err::kInvalidProcedureCall, u"SendKeys " + std::u16string(s_)); }

  // Items up to the end, or up to the ')' that closes a group.
  void sequence(const std::u16string& mods, bool group) {
    while (i_ < s_.size()) {
      if (s_[i_] == u')') {
        if (!group) fail();
        ++i_;
        return;
      }
      item(mods);
    }
    if (group) fail();
  }

  void item(std::u16string mods) {
    bool shift = false, ctrl = false, alt = false;
    while (i_ < s_.size() && (s_[i_] == u'+' || s_[i_] == u'^' || s_[i_] == u'%')) {
      (s_[i_] == u'+' ? shift : s_[i_] == u'^' ? ctrl : alt) = true;
      ++i_;
    }
    bool modified = shift || ctrl || alt;
    if (shift) mods += u"Shift+";
    if (ctrl) mods += u"Ctrl+";
    if (alt) mods += u"Alt+";
    if (i_ == s_.size()) {
      if (modified) fail();
      return;
    }
    char16_t c = s_[i_];
    if (c == u'(') {
      ++i_;
      sequence(mods, true);
      return;
    }
    if (c == u'{') {
      braced(mods);
      return;
    }
    if (c == u'}' || c == u')') fail();
    ++i_;
    out_.push_back(mods + (c == u'~' ? std::u16string(u"Enter") : std::u16string(1, c)));
  }

  void braced(const std::u16string& mods) {
    ++i_;  // past '{'
    size_t start = i_;
    // "{}}" names the closing brace itself.
    size_t close = s_.find(u'}', s_.size() > start && s_[start] == u'}' ? start + 1 : start);
    if (close == std::u16string_view::npos) fail();
    std::u16string_view body = s_.substr(start, close - start);
    i_ = close + 1;
    int count = 1;
    size_t blank = body.rfind(u' ');
    if (blank != std::u16string_view::npos && blank > 0) {
      std::u16string_view digits = body.substr(blank + 1);
      if (digits.empty()) fail();
      count = 0;
      for (char16_t d : digits) {
        if (d < u'0' || d > u'9' || count > 9999) fail();
        count = count * 10 + (d - u'0');
      }
      body = body.substr(0, blank);
    }
    if (body.empty()) fail();
    std::u16string key;
    if (body.size() == 1) {
      key = body;
    } else if (body.size() >= 2 && (body[0] == u'F' || body[0] == u'f') && body.size() <= 3) {
      int n = 0;
      for (char16_t d : body.substr(1)) {
        if (d < u'0' || d > u'9') fail();
        n = n * 10 + (d - u'0');
      }
      if (n < 1 || n > 16) fail();
      key = u"F" + numberText(n);
    } else {
      for (const KeyName& k : kKeys)
        if (namesEqual(k.code, body)) key = k.name;
      if (key.empty()) fail();
    }
    for (int k = 0; k < count; ++k) out_.push_back(mods + key);
  }

  std::u16string_view s_;
  size_t i_ = 0;
  std::vector<std::u16string> out_;
};

}  // namespace

std::vector<std::u16string> decodeKeys(std::u16string_view keys) { return Decoder(keys).run(); }

}  // namespace vorn::host
