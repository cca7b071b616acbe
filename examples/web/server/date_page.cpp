// Date calculation: CalcDate gives a date's day number and weekday names,
// CalcDays the date of a day number.
#include "html.h"
#include "request_page.h"

namespace webapp {

using vorn::Variant;

void addDatePage(httplib::Server& s) {
  s.Get("/date", [](const httplib::Request& req, httplib::Response& res) {
    RequestPage page(req, res);
    std::string date = req.has_param("d") ? req.get_param_value("d") : "2026.12.25";
    std::string add = req.has_param("n") ? req.get_param_value("n") : "100";
    std::string b = "<form method=\"get\" action=\"/date\"><label>日付 <input name=\"d\" id=\"d\" value=\"" + esc(date) +
                    "\"></label> <label>日数 <input name=\"n\" id=\"n\" value=\"" + esc(add) +
                    "\"></label> <button id=\"calc\">計算</button></form>";
    // The three empty slots are written by the call; the weekday names are read from a[2] and a[3]
    // afterwards.
    std::vector<Variant> a{Variant(u16(date)), Variant(), Variant(), Variant()};
    Variant day = call(page.web, u"CalcDate", a);
    // A non-numeric result counts as 0 and so ends in the error message together with zero and
    // negative day numbers.
    int32_t number = day.isNumeric() ? day.toI4() : 0;
    if (number <= 0) {
      b += "<p class=\"err\" id=\"date-error\">日付が正しくありません (例: 2026.12.25)。</p>";
    } else {
      b += "<table id=\"result\"><tr><th>通算日</th><td id=\"days\">" + esc(utf8(day)) + "</td></tr>"
           "<tr><th>曜日</th><td id=\"weekday\">" + esc(utf8(a[3])) + " (" + esc(utf8(a[2])) + ")</td></tr>";
      // Added as doubles, so a huge count can't overflow int32_t. strtod reads the leading number:
      // "100" adds 100, "12x" adds 12, and a text with no number adds 0.
      Variant later = Variant(static_cast<double>(number) + (add.empty() ? 0.0 : std::strtod(add.c_str(), nullptr)));
      std::vector<Variant> c{later, Variant(), Variant(), Variant()};
      // An empty text means CalcDays found no date for that day number, and the row then says it
      // is out of range.
      std::string when = utf8(call(page.web, u"CalcDays", c));
      b += "<tr><th>" + esc(add) + " 日後</th><td id=\"later\">" +
           (when.empty() ? std::string("範囲外です") : esc(when) + " " + esc(utf8(c[3])) + " (" + esc(utf8(c[2])) + ")") +
           "</td></tr></table>";
    }
    page.html(u"date.asp", "日付計算", b);
  });
}

}  // namespace webapp
