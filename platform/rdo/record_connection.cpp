/*
 * Wraps one RdoConnection as an automation object whose members are looked up by name in a table.
 * Open builds the connect text from its arguments or the stored string, and open() then connects.
 * Execute and the transaction calls reach the live connection through connection(), which raises
 * an error when closed. The stored string, timeout and mode outlive a close and serve the next
 * Open.
 */
#include "platform/rdo/record_connection.h"

#include "platform/host/values.h"
#include "platform/rdo/errors.h"
#include "vorn/component/version.h"

namespace vorn::rdo {

using host::TableBuilder;

namespace {

const ServerClass classInfo{
    registry::Guid(VornGuid{0x8C3F41A7, 0x52D9, 0x4B1E, {0xA6, 0x0B, 0x19, 0xE4, 0x7D, 0x2C, 0x93, 0x58}}),
    u"VornRdo.Connection", u"VornRdo", u"Connection", frame::kCurrentVersionAscii};

constexpr int32_t kModeRead = 1;      // Mode: read only
constexpr int32_t kAlreadyOpen = 3705;  // Open, ConnectionString or Mode on an open connection

// Open(ConnectionString, UserID, Password): a user or password given apart
// goes into the connect string as UID and PWD.
std::u16string connectOf(RecordConnection& s, std::span<Variant> a) {
  std::u16string text = host::given(a, 0) ? a[0].toStr() : s.given;
  ConnectString cs(text);
  if (host::given(a, 1) && !a[1].toStr().empty()) cs.set(u"UID", a[1].toStr());
  if (host::given(a, 2) && !a[2].toStr().empty()) cs.set(u"PWD", a[2].toStr());
  // Without a user or password argument the text passes on exactly as written; otherwise it is the
  // text ConnectString gives back.
  return (host::given(a, 1) || host::given(a, 2)) ? cs.text() : text;
}

}  // namespace

const ServerClass& recordConnectionClass() { return classInfo; }
Ref<Dispatch> createRecordConnection() { return Ref<Dispatch>(make<RecordConnection>()); }

RecordConnection::~RecordConnection() { close(); }

void RecordConnection::open(std::u16string connect) {
  if (isOpen()) raiseText(kAlreadyOpen, u"Connection は既に開かれています。");
  if (connect.empty()) raiseDbError("IM002", u"接続文字列が指定されていません。");
  ConnectOptions o{std::move(connect), mode == kModeRead, timeout};
  // If connecting throws, conn_ and given keep their former values, because both are assigned only
  // afterwards.
  conn_ = make<RdoConnection>(rdo::connect(o), o.connect);
  given = std::move(o.connect);
  transactionLevel = 0;
}

void RecordConnection::close() noexcept {
  // Result sets hold their own reference to the RdoConnection, so dropping ours need not end it;
  // it is closed explicitly first. A second close finds conn_ empty and does nothing.
  if (conn_) conn_->close();
  conn_.reset();
  transactionLevel = 0;
}

RdoConnection& RecordConnection::connection() const {
  if (!isOpen()) raiseText(kObjectClosed, u"Connection は閉じられています。");
  return *conn_;
}

std::u16string RecordConnection::connectText() const { return ConnectString(given).redact(given); }

const host::MemberTable& RecordConnection::table() const {
  // Built on first use and shared by every instance, so the handlers take the object as a
  // parameter and capture nothing.
  static const host::MemberTable t = [] {
    using C = RecordConnection;
    TableBuilder<C> b(u"Connection");
    b.method(u"Open", 0, 4, [](C& s, std::span<Variant> a) { s.open(connectOf(s, a)); });
    // Execute(CommandText, RecordsAffected, Options): one statement; a
    // statement that yields rows gives its record set, any other Nothing,
    // and RecordsAffected (by reference) the number of rows it changed.
    b.method(u"Execute", 1, 3, [](C& s, std::span<Variant> a) {
      RdoConnection& cn = s.connection();
      Variant result = cn.execute(a[0].toStr(), {});
      // Written only after the statement succeeded: when execute throws, the caller's variable
      // keeps its value.
      if (a.size() > 1 && !a[1].isMissing()) a[1] = Variant(static_cast<int32_t>(cn.rowsAffected));
      return result;
    });
    b.method(u"Close", 0, 0, [](C& s, std::span<Variant>) {
      s.connection();  // closing a closed connection is an error, as every use of one
      s.close();
    });
    b.method(u"BeginTrans", 0, 0, [](C& s, std::span<Variant>) {
      // Begin comes first, so a failure leaves transactionLevel as it was. The level returned is 1
      // at every success, not a nesting depth.
      s.connection().backend().beginTransaction();
      s.transactionLevel = 1;
      return Variant(s.transactionLevel);
    });
    b.method(u"CommitTrans", 0, 0, [](C& s, std::span<Variant>) {
      s.transactionLevel = 0;
      s.connection().backend().commit();
    });
    b.method(u"RollbackTrans", 0, 0, [](C& s, std::span<Variant>) {
      s.transactionLevel = 0;
      s.connection().backend().rollback();
    });
    b.ro(u"State", [](C& s) { return Variant(s.isOpen() ? int32_t{1} : int32_t{0}); });
    b.rw(u"ConnectionString", [](C& s) { return Variant(s.connectText()); },
         [](C& s, const Variant& v) {
           if (s.isOpen()) raiseText(kAlreadyOpen, u"Connection は既に開かれています。");
           s.given = v.toStr();
         },
         host::kIsDefault);
    // May be set while open, but only open() reads it, so a change takes effect at the next Open.
    b.rw(u"ConnectionTimeout", [](C& s) { return Variant(s.timeout); },
         [](C& s, const Variant& v) { s.timeout = host::toLong(v); });
    b.rw(u"Mode", [](C& s) { return Variant(s.mode); },
         [](C& s, const Variant& v) {
           if (s.isOpen()) raiseText(kAlreadyOpen, u"Connection は既に開かれています。");
           // Any number is stored, but open() compares it with 1 alone: 3, for example, connects
           // without the read-only option.
           s.mode = host::toLong(v);
         });
    b.ro(u"Version", [](C& s) { return Variant(s.connection().backend().dbmsName()); });
    return b.build();
  }();
  return t;
}

}  // namespace vorn::rdo
