// An entry form whose fields go through the value-form validators; each
// failed field gets its message, and the normalised texts are shown back.
#include "html.h"
#include "request_page.h"

namespace webapp {

using vorn::Variant;
using vorn::VBool;

namespace {

// `name` is the request parameter, the input's id and the tail of the error item's id, so renaming
// it changes all three.
struct Field {
  const char* name;
  const char* label;
  const char* message;
};

// The position of an entry is its link to check(), whose switch and kMethods go by the same index.
// Reordering or inserting a field means changing all of them together.
constexpr Field kFields[] = {
    {"name", "氏名 (全角10文字まで、必須)", "氏名を入力してください (全角10文字まで)。"},
    {"kana", "フリガナ (全角カタカナ)", "フリガナは全角カタカナで入力してください。"},
    {"amount", "金額 (#,##0)", "金額は 9,999 までの数字で入力してください。"},
    {"day", "日付 (yyyy.mm.dd)", "日付が正しくありません (例: 2026.12.25)。"},
    {"time", "時刻 (hh:mm:ss)", "時刻が正しくありません (例: 09:30:00)。"},
};

// Runs field `i`'s validator on `value` (rewritten in place).
bool check(RequestPage& page, size_t i, Variant& value) {
  VBool nu = i == 0, no = false;
  int16_t han = 20, kana = 5, any = 0;
  Variant none(u"");
  std::vector<Variant> a;
  // The argument lists differ in length and meaning by method: six for ChkStr, five for ChkVal,
  // four for ChkDate, three for ChkTime. The value comes first in each, and only the name field
  // passes `nu` as true.
  switch (i) {
    case 0: a = {value, Variant(), none, Variant(han), Variant(any), Variant(nu)}; break;
    case 1: a = {value, Variant(), none, Variant(int16_t(0)), Variant(kana), Variant(no)}; break;
    case 2: a = {value, Variant(u"#,##0"), none, Variant(no), Variant(no)}; break;
    case 3: a = {value, none, Variant(no), Variant(no)}; break;
    default: a = {value, none, Variant(no)}; break;
  }
  static constexpr std::u16string_view kMethods[] = {u"ChkStr", u"ChkStr", u"ChkVal", u"ChkDate", u"ChkTime"};
  bool ok = call(page.web, kMethods[i], a).toBool();
  // `a` holds its own copy of the value, so the text the validator wrote has to be copied back, on
  // failure as well.
  value = a[0];
  return ok;
}

}  // namespace

void addFormPage(httplib::Server& s) {
  // One handler serves both methods. A GET validates nothing and just fills the inputs from any
  // query parameters; a POST must pass the token check before a field is looked at.
  auto handler = [](const httplib::Request& req, httplib::Response& res) {
    RequestPage page(req, res);
    bool posted = req.method == "POST";
    if (posted && !page.csrfChecked(req.get_param_value("csrf"))) return;
    std::string rows, errors;
    for (size_t i = 0; i < std::size(kFields); ++i) {
      std::string text = req.get_param_value(kFields[i].name);
      bool ok = true;
      if (posted) {
        Variant v(u16(text));
        ok = check(page, i, v);
        // The input shows what the validator left in the value, not what was sent, even for a
        // field that failed.
        text = utf8(v);
        if (!ok) errors += "<li id=\"err-" + std::string(kFields[i].name) + "\">" + esc(kFields[i].message) + "</li>";
      }
      rows += "<p><label>" + esc(kFields[i].label) + " <input name=\"" + kFields[i].name + "\" id=\"" + kFields[i].name +
              "\" value=\"" + esc(text) + "\"></label>" + (ok ? "" : " <span class=\"err\">×</span>") + "</p>";
    }
    std::string b;
    if (posted) b = errors.empty() ? "<p id=\"form-ok\">すべての項目が正しく入力されました。</p>"
                                   : "<ul class=\"err\" id=\"form-errors\">" + errors + "</ul>";
    b += "<form method=\"post\" action=\"/form\">" + csrfField(page) + rows + "<p><button id=\"check\">確認</button></p></form>";
    page.html(u"form.asp", "入力チェック", b);
  };
  s.Get("/form", handler);
  s.Post("/form", handler);
}

}  // namespace webapp
