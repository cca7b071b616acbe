// The validators in the control form: the field is the control's Text
// property, the checks and the date correction are the thread's
// common-function instance.
#include "vorn/sub/vornsub.h"
#include "vorn/validators/validators.h"

namespace vorn {

namespace v = validators;

// hold is declared first and so destroyed last, after f and k. The field and the checks are built
// anew for this call and keep nothing for the next one.
VBool VornSubCls::ChkVal(Variant& ctl, std::u16string& ft, Variant& def, VBool& zr, VBool& ms) {
  auto hold = keepAlive();
  v::ControlField f(ctl);
  v::FuncChecks k(&VornSubCls::funcs);
  return v::chkVal(f, k, ft, def, zr, ms);
}

// han and stype are both int16_t, so swapping them in the call would still compile; keep the order
// of the method table.
VBool VornSubCls::ChkStr(Variant& ctl, Variant& ft, Variant& def, int16_t& han, int16_t& stype, VBool& nu) {
  auto hold = keepAlive();
  v::ControlField f(ctl);
  v::FuncChecks k(&VornSubCls::funcs);
  return v::chkStr(f, k, ft, def, han, stype, nu);
}

// z1 to z4 share one type, so only their position tells the algorithm which is which.
VBool VornSubCls::ChkFormat(Variant& ctl, std::u16string& ft, Variant& def, int16_t& han, VBool& z1, VBool& z2,
                            VBool& z3, VBool& z4) {
  auto hold = keepAlive();
  v::ControlField f(ctl);
  v::FuncChecks k(&VornSubCls::funcs);
  return v::chkFormat(f, k, ft, def, han, z1, z2, z3, z4);
}

// The date and time members share one shape: a control field, the
// component's checks, the algorithm.
#define VORN_SUB_DATE_VALIDATOR(Method, algorithm)                 \
  VBool VornSubCls::Method(Variant& ctl, Variant& def, VBool& nu) { \
    auto hold = keepAlive();                                        \
    v::ControlField f(ctl);                                         \
    v::FuncChecks k(&VornSubCls::funcs);                            \
    return v::algorithm(f, k, def, nu);                             \
  }
// The form for members with a fourth argument. It is short_ here because short is a C++ keyword,
// while the method table publishes it as short.
#define VORN_SUB_YEAR_VALIDATOR(Method, algorithm)                                 \
  VBool VornSubCls::Method(Variant& ctl, Variant& def, VBool& nu, VBool& short_) { \
    auto hold = keepAlive();                                                       \
    v::ControlField f(ctl);                                                        \
    v::FuncChecks k(&VornSubCls::funcs);                                           \
    return v::algorithm(f, k, def, nu, short_);                                    \
  }

// Three members take short_, the nine after them do not. The line for ChkYY becomes
// VornSubCls::ChkYY, ending in v::chkYY(f, k, def, nu, short_). Moving a member to the other macro
// changes its signature, so the class declaration and the method table must change with it.
VORN_SUB_YEAR_VALIDATOR(ChkDate, chkDate)
VORN_SUB_YEAR_VALIDATOR(ChkYYMM, chkYYMM)
VORN_SUB_YEAR_VALIDATOR(ChkYY, chkYY)
VORN_SUB_DATE_VALIDATOR(ChkMMDD, chkMMDD)
VORN_SUB_DATE_VALIDATOR(ChkMM, chkMM)
VORN_SUB_DATE_VALIDATOR(ChkDD, chkDD)
VORN_SUB_DATE_VALIDATOR(ChkTime, chkTime)
VORN_SUB_DATE_VALIDATOR(ChkHHMN, chkHHMN)
VORN_SUB_DATE_VALIDATOR(ChkMNSC, chkMNSC)
VORN_SUB_DATE_VALIDATOR(ChkHH, chkHH)
VORN_SUB_DATE_VALIDATOR(ChkMN, chkMN)
VORN_SUB_DATE_VALIDATOR(ChkSC, chkSC)

#undef VORN_SUB_DATE_VALIDATOR
#undef VORN_SUB_YEAR_VALIDATOR

}  // namespace vorn
