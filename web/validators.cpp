// The validators in the value form: the field is the caller's Variant
// itself, the checks are the thread's common-function instance, and the
// date correction is this object's own CalcDate, called through the class
// interface.
#include "vorn/validators/validators.h"
#include "vorn/web/vornweb.h"

namespace vorn {

namespace v = validators;

namespace {

// Gives the shared validator algorithms their way back into this object: the checks come from
// FuncChecks, and only the date correction is overridden here.
class WebChecks final : public v::FuncChecks {
 public:
  // Passes the function funcs itself, not the instance it returns, so no instance is looked up on
  // this line.
  explicit WebChecks(VornWebCls& self) : FuncChecks(&VornWebCls::funcs), self_(self) {}
  void calcDate(std::u16string& date) override {
    // The lambda drops CalcDate's return value, so correctWith can see a result only through the
    // four Variants, which are passed by reference.
    correctWith(date, [this](Variant& dt, Variant& yb, Variant& ybnm, Variant& ybjp) {
      self_.CalcDate(dt, yb, ybnm, ybjp);
    });
  }

 private:
  // Not owned. A WebChecks must not outlive the object it was made for, which holds because the
  // validators create it as a local.
  VornWebCls& self_;
};

}  // namespace

VBool VornWebCls::ChkVal(Variant& ctl, std::u16string& ft, Variant& def, VBool& zr, VBool& ms) {
  auto hold = keepAlive();
  // `f` and `k` are declared after `hold` and so are destroyed before it; keep that order, since
  // `k` refers to *this.
  v::ValueField f(ctl);
  WebChecks k(*this);
  return v::chkVal(f, k, ft, def, zr, ms);
}

VBool VornWebCls::ChkStr(Variant& ctl, Variant& ft, Variant& def, int16_t& han, int16_t& stype, VBool& nu) {
  auto hold = keepAlive();
  v::ValueField f(ctl);
  WebChecks k(*this);
  return v::chkStr(f, k, ft, def, han, stype, nu);
}

VBool VornWebCls::ChkFormat(Variant& ctl, std::u16string& ft, Variant& def, int16_t& han, VBool& z1, VBool& z2,
                            VBool& z3, VBool& z4) {
  auto hold = keepAlive();
  v::ValueField f(ctl);
  WebChecks k(*this);
  return v::chkFormat(f, k, ft, def, han, z1, z2, z3, z4);
}

// Method becomes the member's name and algorithm the function called in vorn::validators: (ChkMM,
// chkMM) defines VornWebCls::ChkMM, which returns v::chkMM(f, k, def, nu).
#define VORN_WEB_DATE_VALIDATOR(Method, algorithm)                 \
  VBool VornWebCls::Method(Variant& ctl, Variant& def, VBool& nu) { \
    auto hold = keepAlive();                                        \
    v::ValueField f(ctl);                                           \
    WebChecks k(*this);                                             \
    return v::algorithm(f, k, def, nu);                             \
  }
// Adds a fourth argument, handed on last. Its underscore is needed because `short` is a C++
// keyword.
#define VORN_WEB_YEAR_VALIDATOR(Method, algorithm)                                 \
  VBool VornWebCls::Method(Variant& ctl, Variant& def, VBool& nu, VBool& short_) { \
    auto hold = keepAlive();                                                       \
    v::ValueField f(ctl);                                                          \
    WebChecks k(*this);                                                            \
    return v::algorithm(f, k, def, nu, short_);                                    \
  }

// The macro chosen must fit the declaration in the class: with the wrong one the parameter lists
// differ and the definition does not compile.
VORN_WEB_YEAR_VALIDATOR(ChkDate, chkDate)
VORN_WEB_YEAR_VALIDATOR(ChkYYMM, chkYYMM)
VORN_WEB_YEAR_VALIDATOR(ChkYY, chkYY)
VORN_WEB_DATE_VALIDATOR(ChkMMDD, chkMMDD)
VORN_WEB_DATE_VALIDATOR(ChkMM, chkMM)
VORN_WEB_DATE_VALIDATOR(ChkDD, chkDD)
VORN_WEB_DATE_VALIDATOR(ChkTime, chkTime)
VORN_WEB_DATE_VALIDATOR(ChkHHMN, chkHHMN)
VORN_WEB_DATE_VALIDATOR(ChkMNSC, chkMNSC)
VORN_WEB_DATE_VALIDATOR(ChkHH, chkHH)
VORN_WEB_DATE_VALIDATOR(ChkMN, chkMN)
VORN_WEB_DATE_VALIDATOR(ChkSC, chkSC)

#undef VORN_WEB_DATE_VALIDATOR
#undef VORN_WEB_YEAR_VALIDATOR

}  // namespace vorn
