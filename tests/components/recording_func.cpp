// A common-function class that records: SetVer returns every argument it
// received joined by "|" and writes a marker into the first string.
#include "vorn/func/vornfunc.h"
#include "vorn/component/server.h"

namespace vorn {
namespace {

// The single module object of this library: each instance holds a count on it, and the server
// definition at the end is given the same object.
ServerModule module;

// Takes the place of the real common functions, so that a test can see exactly what a component
// hands over. Only SetVer does work here.
class RecordingFunc final : public VornFuncCls {
 public:
  std::u16string SetVer(std::u16string& ver, std::u16string& verl, std::u16string& dlltitle, std::u16string& dllcopy,
                        std::u16string& dllverl, std::u16string& verlist, std::u16string& title,
                        std::u16string& filename, std::u16string& copyright) override {
    // Must be joined before the marker is written. With ver holding "v" the result begins "v|"; in
    // the other order it would begin "recorded|" and the caller's value would be lost. Empty
    // arguments leave two bars side by side, so positions stay readable.
    std::u16string all = ver + u"|" + verl + u"|" + dlltitle + u"|" + dllcopy + u"|" + dllverl + u"|" + verlist +
                         u"|" + title + u"|" + filename + u"|" + copyright;
    // Written through the reference, so a component that passed on a copy instead of its caller's
    // string would be found out.
    ver = u"recorded";
    return all;
  }
// Makes one override whose whole body is notBuilt(name). No return follows, so for signatures with
// a result this holds only as long as notBuilt leaves by an exception. The commas in a signature
// do not split the macro's arguments because they stand inside parentheses.
#define VORN_UNUSED(sig, name) sig override { notBuilt(name); }
  // Each signature must match the base class exactly: with override, a changed parameter there
  // stops the build here instead of leaving a second, unrelated method.
  VORN_UNUSED(std::u16string GetIniFile(Variant&, std::u16string&, std::u16string&), u"GetIniFile")
  VORN_UNUSED(std::u16string ReadIni(std::u16string&, std::u16string&, std::u16string&, int16_t&), u"ReadIni")
  VORN_UNUSED(VBool WriteIni(std::u16string&, std::u16string&, std::u16string&, std::u16string&), u"WriteIni")
  VORN_UNUSED(std::u16string GetPathDir(std::u16string&), u"GetPathDir")
  VORN_UNUSED(std::u16string GetPathFile(std::u16string&), u"GetPathFile")
  VORN_UNUSED(std::u16string CnvPath(std::u16string&), u"CnvPath")
  VORN_UNUSED(std::u16string CnvDsn(std::u16string&), u"CnvDsn")
  VORN_UNUSED(std::u16string ValToStr(Variant&), u"ValToStr")
  VORN_UNUSED(std::u16string ColToStr(Variant&), u"ColToStr")
  VORN_UNUSED(VBool ChkValStr(std::u16string&, std::u16string&, VBool&, VBool&), u"ChkValStr")
  VORN_UNUSED(VBool ChkStrStr(std::u16string&, Variant&, int16_t&, int16_t&, VBool&), u"ChkStrStr")
  VORN_UNUSED(VBool ChkFormatStr(std::u16string&, std::u16string&, int16_t&, VBool&, VBool&, VBool&, VBool&), u"ChkFormatStr")
  VORN_UNUSED(Variant CalcDate(Variant&, Variant&, Variant&, Variant&), u"CalcDate")
  VORN_UNUSED(VBool ChkSysRun(std::u16string&, std::u16string&), u"ChkSysRun")
  VORN_UNUSED(void ErrRollBack(Ref<Dispatch>&, std::u16string&, std::u16string&, std::u16string&, Ref<Dispatch>&,
                               Ref<Dispatch>&, std::u16string&, std::u16string&, std::u16string&, std::u16string&,
                               std::u16string&, std::u16string&, std::u16string&), u"ErrRollBack")
  VORN_UNUSED(std::u16string NormSQLCond(std::u16string&), u"NormSQLCond")
  VORN_UNUSED(void DltPrvSQL(int16_t&, int16_t&, SafeArray&, SafeArray&, SafeArray&, SafeArray&, int16_t&,
                             std::u16string&, std::u16string&, std::u16string&), u"DltPrvSQL")
  VORN_UNUSED(int32_t CountCSVItems(std::u16string&), u"CountCSVItems")
  VORN_UNUSED(VBool ReQueryData(Ref<Dispatch>&), u"ReQueryData")
  VORN_UNUSED(std::u16string CnvSQLWhere(std::u16string&, std::u16string&), u"CnvSQLWhere")
#undef VORN_UNUSED

 private:
  // Lives exactly as long as the object, which ties the module's count to the objects in
  // existence.
  ModuleCount count_{module};
};

// Registered under the program id of the common functions but with a class id of its own.
// Components that ask for that id get this class when the library is registered.
const ServerClass kClass{registry::Guid(VornGuid{0x5E5E5E5E, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}}),
                         kVornFuncProgId, u"VornFunc", u"VornFuncCls", "2.00"};

Ref<Dispatch> create() { return make<RecordingFunc>(); }

}  // namespace
}  // namespace vorn

// Stands outside the namespaces, hence the qualified names; those in the unnamed namespace can
// still be reached from within the same source file.
VORN_DEFINE_SERVER(vorn::kClass, vorn::module, &vorn::create)
