// The object's two database connections: RdoOpen opens them from the
// "odbc" section of the page's INI file through this thread's data-access
// engine, GetRDBcn and GetRDBcn2 hand them out, RdoClose closes them.
#include "vorn/automation/tolerant.h"
#include "vorn/component/slots.h"
#include "vorn/registry/registry.h"
#include "vorn/text/dos_path.h"
#include "vorn/web/vornweb.h"
#include "web_text.h"

namespace vorn {

using web::lowered;
using web::trimmed;

namespace {

constexpr std::u16string_view kEngineProgId = u"VornRdo.rdoEngine";
constexpr int16_t kNoPrompt = 1;  // rdDriverNoPrompt

Ref<Dispatch> createEngine() { return registry::CreateObject(kEngineProgId); }

// The data-access engine of this thread, created on first use.
thread_local frame::GlobalSlot engineSlot{&createEngine};

// The INI file named by `ini`: trimmed and lower-cased, then found on the
// file system whatever the case of its names (a file "Web.INI" answers for
// "web.ini"), and handed on as the host path found.
std::u16string iniFileOf(const Variant& ini) {
  std::u16string name = lowered(trimmed(ini.toStr()));
  if (name.empty()) return name;
  return fromUtf8(text::hostPathAnyCase(name).string());
}

// The connect string of an "odbc" key: ReadIni (flag 0), then CnvDsn.
std::u16string connectOf(std::u16string file, std::u16string key) {
  VornFuncCls& f = VornWebCls::funcs();
  std::u16string section = u"odbc";
  int16_t flag = 0;
  std::u16string stored = f.ReadIni(file, section, key, flag);
  return f.CnvDsn(stored);
}

// Opens one connection through the environment, errors suppressed: the
// reference changes only when the opening succeeds. True when it did.
bool openThrough(Ref<Dispatch>& env, Ref<Dispatch>& target, const std::u16string& connect, bool readOnly,
                 bool takeEnvironment) {
  Tolerant region;
  if (takeEnvironment)
    region.step([&] {
      Variant zero(int16_t{0});
      env = engineSlot.get().get(u"rdoEnvironments", std::span<Variant>(&zero, 1)).toObject();
    });
  region.step([&] {
    if (!env) raise(err::kNoObject, u"rdoEnvironment");
    Variant args[] = {Variant(u""), Variant(kNoPrompt), Variant(readOnly), Variant(connect)};
    target = env->call(u"OpenConnection", args).toObject();
  });
  return !LastError();
}

}  // namespace

VBool VornWebCls::RdoOpen(Variant& ini) {
  auto hold = keepAlive();
  if (rdoOpened_) return VBool(true);
  rdoOpened_ = true;
  std::u16string file = iniFileOf(ini);
  std::u16string connect = connectOf(file, u"dsnrdwt");
  if (trimmed(connect).empty()) return VBool(false);
  if (!openThrough(rdbenv_, rdbcn_, connect, false, true)) return VBool(false);
  connect = connectOf(file, u"dsnadoc");
  if (trimmed(connect).empty()) return VBool(false);
  if (!openThrough(rdbenv_, rdbcn2_, connect, true, false)) return VBool(false);
  return VBool(true);
}

// Closes both connections, errors suppressed; the references stay, so the
// getters hand out the closed objects until the next opening replaces them.
void VornWebCls::RdoClose() {
  auto hold = keepAlive();
  if (!rdoOpened_) return;
  Tolerant region;
  region.step([&] {
    if (!rdbcn_) raise(err::kNoObject, u"RDBcn");
    rdbcn_->call(u"Close");
  });
  region.step([&] {
    if (!rdbcn2_) raise(err::kNoObject, u"RDBcn2");
    rdbcn2_->call(u"Close");
  });
  rdoOpened_ = false;
}

Ref<Dispatch> VornWebCls::GetRDBcn() {
  auto hold = keepAlive();
  return rdbcn_;
}

Ref<Dispatch> VornWebCls::GetRDBcn2() {
  auto hold = keepAlive();
  return rdbcn2_;
}

// Each held connection is closed and released; a connection that fails to
// close is released all the same, since the object is going away.
void VornWebCls::closeConnections() noexcept {
  for (Ref<Dispatch>* cn : {&rdbcn_, &rdbcn2_}) {
    if (!*cn) continue;
    try {
      (*cn)->call(u"Close");
    } catch (...) {
    }
    cn->reset();
  }
  rdbenv_.reset();
  rdoOpened_ = false;
}

}  // namespace vorn
