// The scripted common-function class: records its calls and answers from
// the test's script. Operations the tests never reach answer 445.
#include "scripted_func.h"

#include "vorn/func/vornfunc.h"
#include "vorn/component/server.h"

namespace vorn {

// Lets a test script the answers of the common functions and see what they were handed. The class
// keeps no answers of its own: its methods read and write the one state returned here, which is
// built on first use and outlives every instance, so entries from an earlier test stay until
// cleared. A test sets the answers before the component calls and reads calls and the received
// objects afterwards. The server definition at the end ties class description, module and factory
// together.
testing::ScriptedFuncState& testing::scriptedFunc() {
  static ScriptedFuncState state;
  return state;
}

namespace {

using testing::scriptedFunc;

ServerModule module;

// Widening byte by byte is enough because the text holds just ASCII digits and perhaps a minus
// sign, as in -1.
std::u16string number(int32_t n) {
  std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

class ScriptedFunc final : public VornFuncCls {
 public:
  std::u16string ReadIni(std::u16string& file, std::u16string& section, std::u16string& key,
                         int16_t& flag) override {
    auto& s = scriptedFunc();
    // Logged before the lookup, so a read of an unscripted key shows up too. The flag is part of
    // the log entry but not of the lookup key: a script cannot answer differently by flag.
    s.calls.push_back(u"ReadIni(" + file + u"|" + section + u"|" + key + u"|" + number(flag) + u")");
    auto it = s.ini.find(file + u"|" + section + u"|" + key);
    return it == s.ini.end() ? std::u16string{} : it->second;
  }
  VBool ReQueryData(Ref<Dispatch>&) override {
    auto& s = scriptedFunc();
    s.calls.push_back(u"ReQueryData");
    // This must leave by an exception, since the next line reads the optional's value.
    if (!s.reQueryAnswer) raise(3021);
    return VBool(*s.reQueryAnswer);
  }
  void ErrRollBack(Ref<Dispatch>& RDBcn, std::u16string& MSGm, std::u16string& LOGm, std::u16string& SEQm,
                   Ref<Dispatch>& SEQq1, Ref<Dispatch>& SEQr1, std::u16string& pgmnm, std::u16string& title,
                   std::u16string& jgcd, std::u16string& tncd, std::u16string& msg, std::u16string& emsg,
                   std::u16string& sql) override {
    auto& s = scriptedFunc();
    s.calls.push_back(u"ErrRollBack(" + MSGm + u"|" + LOGm + u"|" + SEQm + u"|" + pgmnm + u"|" + title + u"|" +
                      jgcd + u"|" + tncd + u"|" + msg + u"|" + emsg + u"|" + sql + u")");
    // The objects cannot be joined into the text entry, so they are kept here, before the scripted
    // error is raised; a test can check them even when the call fails. The references hold them
    // until the next call or until the test clears them.
    s.connection = RDBcn;
    s.query = SEQq1;
    s.resultset = SEQr1;
    if (s.errRollBackError) raise(s.errRollBackError);
  }

// The commas of a parameter list are shielded by its parentheses, so the whole signature passes as
// one argument; a return type with a bare comma would split it. The added override makes a
// signature that differs from the base class fail to compile.
#define VORN_UNUSED(sig, name) sig override { notBuilt(name); }
  VORN_UNUSED(std::u16string SetVer(std::u16string&, std::u16string&, std::u16string&, std::u16string&,
                                    std::u16string&, std::u16string&, std::u16string&, std::u16string&,
                                    std::u16string&), u"SetVer")
  VORN_UNUSED(std::u16string GetIniFile(Variant&, std::u16string&, std::u16string&), u"GetIniFile")
  VORN_UNUSED(VBool WriteIni(std::u16string&, std::u16string&, std::u16string&, std::u16string&), u"WriteIni")
  VORN_UNUSED(std::u16string GetPathDir(std::u16string&), u"GetPathDir")
  VORN_UNUSED(std::u16string GetPathFile(std::u16string&), u"GetPathFile")
  VORN_UNUSED(std::u16string CnvPath(std::u16string&), u"CnvPath")
  VORN_UNUSED(std::u16string CnvDsn(std::u16string&), u"CnvDsn")
  VORN_UNUSED(std::u16string ValToStr(Variant&), u"ValToStr")
  VORN_UNUSED(std::u16string ColToStr(Variant&), u"ColToStr")
  VORN_UNUSED(VBool ChkValStr(std::u16string&, std::u16string&, VBool&, VBool&), u"ChkValStr")
  VORN_UNUSED(VBool ChkStrStr(std::u16string&, Variant&, int16_t&, int16_t&, VBool&), u"ChkStrStr")
  VORN_UNUSED(VBool ChkFormatStr(std::u16string&, std::u16string&, int16_t&, VBool&, VBool&, VBool&, VBool&),
              u"ChkFormatStr")
  VORN_UNUSED(Variant CalcDate(Variant&, Variant&, Variant&, Variant&), u"CalcDate")
  VORN_UNUSED(VBool ChkSysRun(std::u16string&, std::u16string&), u"ChkSysRun")
  VORN_UNUSED(std::u16string NormSQLCond(std::u16string&), u"NormSQLCond")
  VORN_UNUSED(void DltPrvSQL(int16_t&, int16_t&, SafeArray&, SafeArray&, SafeArray&, SafeArray&, int16_t&,
                             std::u16string&, std::u16string&, std::u16string&), u"DltPrvSQL")
  VORN_UNUSED(int32_t CountCSVItems(std::u16string&), u"CountCSVItems")
  VORN_UNUSED(std::u16string CnvSQLWhere(std::u16string&, std::u16string&), u"CnvSQLWhere")
#undef VORN_UNUSED

 private:
  // A member, so the module's count follows the lifetime of each instance without any code in a
  // constructor or destructor.
  ModuleCount count_{module};
};

const ServerClass kClass{registry::Guid(VornGuid{0x5E5E5E5E, 0x3333, 0x4444, {8, 7, 6, 5, 4, 3, 2, 1}}),
                         kVornFuncProgId, u"VornFunc", u"VornFuncCls", "2.00"};

Ref<Dispatch> create() { return make<ScriptedFunc>(); }

}  // namespace
}  // namespace vorn

// Placed at global scope, hence the qualified names; they reach into the unnamed namespace because
// this is the same translation unit.
VORN_DEFINE_SERVER(vorn::kClass, vorn::module, &vorn::create)
