// Test helpers: checks that answer as scripted and record what they were
// given, and the two field forms over one test body.
#pragma once

#include <functional>
#include <optional>
#include <variant>
#include <string>
#include <vector>

#include "support/fake_object.h"
#include "vorn/automation/error.h"
#include "vorn/validators/validators.h"

// Built on the validators' private types, so private to the test too.
#pragma GCC visibility push(hidden)

namespace vorn::testing {

struct CheckCall {
  std::u16string op;    // "val", "str", "format"
  std::u16string text;  // the working text as handed in
  std::u16string ft;    // the pattern or rule (text)
  int han = 0;
  int stype = 0;
  std::vector<bool> flags;  // zr, ms / nu / z1..z4
};

class ScriptedChecks final : public validators::Checks {
 public:
  bool answer = true;                        // what every check returns
  std::optional<std::u16string> rewrite;     // the text a check leaves (none: unchanged)
  int failWith = 0;                          // a check raises this error instead
  std::function<std::u16string(const std::u16string&)> correct;  // the date correction
  std::vector<CheckCall> calls;
  std::vector<std::u16string> dates;  // texts handed to the date correction

  VBool valStr(std::u16string& text, std::u16string& ft, VBool& zr, VBool& ms) override {
    return run(text, {u"val", text, ft, 0, 0, {bool(zr), bool(ms)}});
  }
  VBool strStr(std::u16string& text, Variant& ft, int16_t& han, int16_t& stype, VBool& nu) override {
    return run(text, {u"str", text, ft.toStr(), han, stype, {bool(nu)}});
  }
  VBool formatStr(std::u16string& text, std::u16string& ft, int16_t& han, VBool& z1, VBool& z2, VBool& z3,
                  VBool& z4) override {
    return run(text, {u"format", text, ft, han, 0, {bool(z1), bool(z2), bool(z3), bool(z4)}});
  }
  void calcDate(std::u16string& date) override {
    dates.push_back(date);
    if (correct) date = correct(date);
  }

 private:
  VBool run(std::u16string& text, CheckCall c) {
    calls.push_back(std::move(c));
    if (failWith) raise(failWith);
    if (rewrite) text = *rewrite;
    return answer;
  }
};

// One field in either form: a control whose Text holds the value, or the
// Variant itself.
class Subject {
 public:
  Subject(bool control, Variant initial) : control_(control) {
    if (control) {
      box_ = make<Bag>(u"TextBox", u"Text");
      box_->prop(u"Text", std::move(initial));
      ctl_ = Variant(Ref<Dispatch>(box_));
      field_.emplace<validators::ControlField>(ctl_);
    } else {
      ctl_ = std::move(initial);
      field_.emplace<validators::ValueField>(ctl_);
    }
  }
  Subject(const Subject&) = delete;
  Subject& operator=(const Subject&) = delete;
  validators::Field& field() {
    if (control_) return std::get<validators::ControlField>(field_);
    return std::get<validators::ValueField>(field_);
  }
  // The field's value now.
  Variant value() const { return control_ ? box_->at(u"Text") : ctl_; }
  int writes() const { return control_ ? box_->writes(u"Text") : -1; }
  bool control() const { return control_; }

 private:
  bool control_;
  Ref<Bag> box_;
  Variant ctl_;
  std::variant<std::monostate, validators::ControlField, validators::ValueField> field_;
};

}  // namespace vorn::testing

#pragma GCC visibility pop
