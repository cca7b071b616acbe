// The field, date and time validators, written once for both components.
//
// A validator works on a Field (how the value is read and written: the
// `Text` property of a control, or a Variant passed by reference) and a
// Checks (the common-function operations that judge the text, and the date
// correction). VornSubCls binds a control and the thread's common-function
// instance; VornWebCls binds the Variant itself, the same instance for the
// checks and its own CalcDate for the date correction.
//
// Errors are not trapped: a failing read or write of the field, or a failing
// check, throws AutomationError out of the validator. The only suspended
// step is ChkVal's numeric conversion.
//
// The algorithms are compiled into each component library and kept private
// to it (hidden visibility): vornsub and vornweb each hold their own copy,
// so a process that loads both sees no second definition of these names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vorn/automation/host.h"
#include "vorn/automation/variant.h"
#include "vorn/func/vornfunc.h"

#pragma GCC visibility push(hidden)

namespace vorn::validators {

// Where the checked value lives.
class Field {
 public:
  virtual ~Field() = default;
  // The value as it stands (a control's Text, or the Variant).
  virtual Variant get() = 0;
  // Stores a value (the default, or the checked text).
  virtual void set(const Variant& v) = 0;
};

// A control's `Text` property, resolved afresh at every access.
class ControlField final : public Field {
 public:
  // Fails with 424 when `ctl` holds no object.
  explicit ControlField(const Variant& ctl) : ctl_(ObjectOf(ctl)) {}
  Variant get() override { return ctl_["Text"].value(); }
  void set(const Variant& v) override { ctl_["Text"] = v; }

 private:
  HostObject ctl_;
};

// The caller's Variant itself, overwritten in place.
class ValueField final : public Field {
 public:
  explicit ValueField(Variant& v) : v_(v) {}
  Variant get() override { return v_; }
  void set(const Variant& v) override { v_ = v; }

 private:
  Variant& v_;
};

// The operations that judge and normalise the working text.
class Checks {
 public:
  virtual ~Checks() = default;
  virtual VBool valStr(std::u16string& text, std::u16string& ft, VBool& zr, VBool& ms) = 0;
  virtual VBool strStr(std::u16string& text, Variant& ft, int16_t& han, int16_t& stype, VBool& nu) = 0;
  virtual VBool formatStr(std::u16string& text, std::u16string& ft, int16_t& han, VBool& z1, VBool& z2,
                          VBool& z3, VBool& z4) = 0;
  // Corrects a "yyyy.mm.dd" text in place (a day past the month's end
  // becomes the last day).
  virtual void calcDate(std::u16string& date) = 0;
};

// The checks of the thread's common-function instance, fetched only when a
// check is really made (an empty field that needs no check never creates
// it). The date correction is the instance's CalcDate unless overridden.
class FuncChecks : public Checks {
 public:
  using Source = VornFuncCls& (*)();
  explicit FuncChecks(Source source) : funcs_(source) {}
  VBool valStr(std::u16string& text, std::u16string& ft, VBool& zr, VBool& ms) override;
  VBool strStr(std::u16string& text, Variant& ft, int16_t& han, int16_t& stype, VBool& nu) override;
  VBool formatStr(std::u16string& text, std::u16string& ft, int16_t& han, VBool& z1, VBool& z2, VBool& z3,
                  VBool& z4) override;
  void calcDate(std::u16string& date) override;

 protected:
  VornFuncCls& funcs() const { return funcs_(); }
  // Runs a CalcDate-shaped operation on `date` and takes its text back.
  template <class F>
  static void correctWith(std::u16string& date, F&& calc) {
    Variant dt(date), yb, ybnm, ybjp;
    calc(dt, yb, ybnm, ybjp);
    date = dt.toStr();
  }

 private:
  Source funcs_;
};

// Blanks (U+0020) trimmed from both ends, as the default step and flows B
// and C trim.
std::u16string_view trimBlanks(std::u16string_view s) noexcept;

// A number as plain decimal text: "." as the point, no grouping, no
// exponent, no leading blank (7, -3, 1234.5, 100000000000000000000).
std::u16string plainNumberText(double d);

// Field validators.
VBool chkVal(Field& f, Checks& k, std::u16string& ft, const Variant& def, VBool& zr, VBool& ms);
VBool chkStr(Field& f, Checks& k, Variant& ft, const Variant& def, int16_t& han, int16_t& stype, VBool& nu);
VBool chkFormat(Field& f, Checks& k, std::u16string& ft, const Variant& def, int16_t& han, VBool& z1,
                VBool& z2, VBool& z3, VBool& z4);

// Date and time validators.
VBool chkDate(Field& f, Checks& k, const Variant& def, VBool nu, VBool shortYear);
VBool chkYYMM(Field& f, Checks& k, const Variant& def, VBool nu, VBool shortYear);
VBool chkMMDD(Field& f, Checks& k, const Variant& def, VBool nu);
VBool chkYY(Field& f, Checks& k, const Variant& def, VBool nu, VBool shortYear);
VBool chkMM(Field& f, Checks& k, const Variant& def, VBool nu);
VBool chkDD(Field& f, Checks& k, const Variant& def, VBool nu);
VBool chkTime(Field& f, Checks& k, const Variant& def, VBool nu);
VBool chkHHMN(Field& f, Checks& k, const Variant& def, VBool nu);
VBool chkMNSC(Field& f, Checks& k, const Variant& def, VBool nu);
VBool chkHH(Field& f, Checks& k, const Variant& def, VBool nu);
VBool chkMN(Field& f, Checks& k, const Variant& def, VBool nu);
VBool chkSC(Field& f, Checks& k, const Variant& def, VBool nu);

}  // namespace vorn::validators

#pragma GCC visibility pop
