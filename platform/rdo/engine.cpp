// The engine and its environment, the library's server entry points, and
// the provider that runs the host data controls' statements.
#include "platform/host/values.h"
#include "platform/rdo/errors.h"
#include "platform/rdo/objects.h"
#include "platform/rdo/record_connection.h"
#include "platform/rdo/sqlite/sqlite_connect_string.h"
#include "vorn/rdo/rdo.h"
#include "vorn/component/version.h"

namespace vorn::rdo {

using host::TableBuilder;

namespace {

ServerModule module;

const ServerClass serverClassInfo{
    registry::Guid(VornGuid{0x5B1D7E02, 0x3C4A, 0x4F6E, {0x9A, 0x21, 0x7D, 0x40, 0xC3, 0x8E, 0x51, 0x6F}}),
    u"VornRdo.rdoEngine", u"VornRdo", u"rdoEngine", frame::kCurrentVersionAscii};

thread_local Ref<RdoEngine> threadEngine;

// OpenConnection(dsName, prompt, readOnly, connect): the connect string wins;
// a data source name alone becomes "DSN=<name>". The engine never prompts:
// there is no one to ask, so a missing setting is an error.
std::u16string connectTextOf(const std::u16string& dsName, const std::u16string& connect) {
  // SQLITE=... and a plain database path: the backend's own parser decides,
  // as for every other entry point, and the text goes on as written.
  if (sqlite::isSqliteConnectString(connect)) return connect;
  ConnectString cs(connect);
  if (!dsName.empty() && !cs.has(u"DSN") && !cs.has(u"DRIVER") && !cs.has(u"SQLITE")) {
    ConnectString named(u"DSN=" + dsName);
    for (auto& [k, v] : cs.pairs()) named.set(k, v);
    return named.text();
  }
  return connect.empty() ? std::u16string() : cs.text();
}

Ref<RdoConnection> openWith(const ConnectOptions& o) { return make<RdoConnection>(rdo::connect(o), o.connect); }

}  // namespace

ServerModule& serverModule() { return module; }

const host::MemberTable& RdoEnvironment::table() const {
  static const host::MemberTable t = [] {
    using E = RdoEnvironment;
    TableBuilder<E> b(u"rdoEnvironment");
    b.method(u"OpenConnection", 1, 5, [](E& s, std::span<Variant> a) {
      std::u16string ds = a[0].toStr();
      bool readOnly = host::given(a, 2) && host::toFlag(a[2]);
      std::u16string connect = host::given(a, 3) ? a[3].toStr() : std::u16string();
      ConnectOptions o{connectTextOf(ds, connect), readOnly, s.loginTimeout};
      if (o.connect.empty()) raiseDbError("IM002", u"データ ソース名が指定されていません。");
      return Variant(Ref<Dispatch>(openWith(o)));
    });
    b.rw(u"LoginTimeout", [](E& s) { return Variant(s.loginTimeout); },
         [](E& s, const Variant& v) { s.loginTimeout = host::toLong(v); });
    b.ro(u"Name", [](E&) { return Variant(u"Default_Environment"); });
    return b.build();
  }();
  return t;
}

RdoEngine::RdoEngine() : environment_(make<RdoEnvironment>()) {}

const host::MemberTable& RdoEngine::table() const {
  static const host::MemberTable t = [] {
    using G = RdoEngine;
    TableBuilder<G> b(u"rdoEngine");
    b.indexed(u"rdoEnvironments", 0, 1,
              [](G& s, std::span<Variant> i) {
                if (!i.empty() && host::toIndex(i[0]) != 0)
                  raise(err::kSubscriptOutOfRange, u"rdoEnvironments(" + host::numberText(host::toIndex(i[0])) + u")");
                return Variant(Ref<Dispatch>(s.environment_));
              },
              nullptr);
    b.rw(u"rdoDefaultLoginTimeout", [](G& s) { return Variant(s.environment_->loginTimeout); },
         [](G& s, const Variant& v) { s.environment_->loginTimeout = host::toLong(v); });
    b.ro(u"rdoVersion", [](G&) { return Variant(u"2.00"); });
    return b.build();
  }();
  return t;
}

Ref<Dispatch> engine() {
  if (!threadEngine) threadEngine = make<RdoEngine>();
  return Ref<Dispatch>(threadEngine);
}

Ref<Dispatch> openConnection(std::u16string_view connect, bool readOnly) {
  ConnectOptions o{std::u16string(connect), readOnly, 15};
  if (threadEngine) o.loginTimeout = threadEngine->environment().loginTimeout;
  return Ref<Dispatch>(openWith(o));
}

host::RecordsetProvider dataControlProvider() {
  return [](const host::RecordsetRequest& r) -> Ref<Dispatch> {
    if (r.connect.empty()) return {};
    // The previous result's connection serves the next statement on the
    // same connect string; anything else opens a new one.
    Ref<RdoConnection> conn;
    auto* prev = dynamic_cast<RdoResultset*>(r.current.get());
    if (prev && prev->connection().open() && prev->connection().opensWith(r.connect))
      conn = Ref<RdoConnection>(&prev->connection());
    if (!conn) conn = openWith({std::u16string(r.connect), false, 15});
    if (prev) prev->close();
    return Ref<Dispatch>(conn->openResultset(std::u16string(r.source), {}, 1, 1));
  };
}

void connectDataControls() { host::setDatabaseProvider(dataControlProvider()); }

namespace {
// Loading the library is enough for data controls to reach the database.
// The provider goes again when the library is unloaded (registering it
// loads and unloads it), so the host model never calls into unmapped code.
struct ProviderWhileLoaded {
  ProviderWhileLoaded() { connectDataControls(); }
  ~ProviderWhileLoaded() { host::setDatabaseProvider(nullptr); }
  ProviderWhileLoaded(const ProviderWhileLoaded&) = delete;
  ProviderWhileLoaded& operator=(const ProviderWhileLoaded&) = delete;
};
const ProviderWhileLoaded installed;
Ref<Dispatch> createInstance() { return engine(); }
}  // namespace

const ServerClass& serverClass() { return serverClassInfo; }

// The library serves the engine and the record-set connection.
std::span<const ServedClass> servedClasses() {
  static const ServedClass classes[] = {{&serverClassInfo, &createInstance},
                                        {&recordConnectionClass(), &createRecordConnection}};
  return classes;
}

}  // namespace vorn::rdo

VORN_DEFINE_SERVER_CLASSES(vorn::rdo::servedClasses(), vorn::rdo::serverModule())
