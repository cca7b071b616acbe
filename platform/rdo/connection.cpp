/*
 * Runs SQL on a backend connection and exposes connections, queries and their parameters as
 * host-model objects through member tables. A query keeps its text and one parameter object per
 * placeholder, and runs by handing both to its connection, which prepares, binds and executes.
 * Result sets hold a counted reference to the connection, while the connection keeps only plain
 * pointers to them so that close() can close them first. Once closed, a connection raises 40060
 * from whatever needs the backend.
 */
#include <algorithm>

#include "platform/host/values.h"
#include "platform/rdo/errors.h"
#include "platform/rdo/objects.h"
#include "vorn/rdo/rdo.h"
#include "vorn/automation/ustring.h"

namespace vorn::rdo {

using host::TableBuilder;

namespace {

// A source without blanks is a table (or view) name: all of its rows.
std::u16string statementOf(const std::u16string& source) {
  // "orders" becomes "select * from orders", while "f(1)" has no blank but goes on as written
  // because of its parenthesis. Empty text is also passed through unchanged.
  bool bare = !source.empty() && std::none_of(source.begin(), source.end(), [](char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'(';
  });
  return bare ? u"select * from " + source : source;
}

int16_t optionalShort(std::span<Variant> a, size_t i, int16_t fallback) {
  return host::given(a, i) ? host::toShort(a[i]) : fallback;
}

}  // namespace

// The text is copied, not moved, because both members are built from it. given_ keeps the password
// so that opensWith can compare exactly; connect_ is what Connect shows, with "PWD=x" turned into
// "PWD=****".
RdoConnection::RdoConnection(std::unique_ptr<Connection> backend, std::u16string connect)
    : backend_(std::move(backend)), given_(connect), connect_(maskPasswords(connect)) {}

RdoConnection::~RdoConnection() { close(); }

// The one gate to the backend: members that go through it raise after close() instead of using a
// null pointer. Connect, RowsAffected and StillConnected bypass it and still answer.
Connection& RdoConnection::backend() const {
  if (!backend_) raiseText(kObjectClosed, u"rdoConnection は閉じられています。");
  return *backend_;
}

std::unique_ptr<Statement> RdoConnection::run(const std::u16string& sql, const std::vector<Variant>& params) {
  auto stmt = backend().prepare(sql);
  // Bind positions count from 1, so params[0] fills the first placeholder.
  for (size_t i = 0; i < params.size(); ++i) stmt->bind(static_cast<int>(i + 1), params[i]);
  stmt->execute();
  return stmt;
}

Ref<RdoResultset> RdoConnection::openResultset(const std::u16string& source, std::vector<Variant> params,
                                               int16_t type, int16_t lockType) {
  return make<RdoResultset>(Ref<RdoConnection>(this), statementOf(source), std::move(params), type, lockType);
}

Variant RdoConnection::execute(const std::u16string& sql, const std::vector<Variant>& params) {
  auto stmt = run(sql, params);
  // Read before the statement is moved into the result set below.
  rowsAffected = stmt->rowsAffected();
  // A statement without columns yields no rows, so the caller gets an empty object reference.
  if (stmt->columnCount() == 0) return Variant(Ref<Dispatch>());
  return Variant(Ref<Dispatch>(make<RdoResultset>(Ref<RdoConnection>(this), sql, params, std::move(stmt))));
}

// The pointer is not counted: a counted one would form a cycle with the result set's own reference
// and keep both alive. A result set must therefore delist itself before it goes away.
void RdoConnection::enlist(RdoResultset* rs) { resultsets_.push_back(rs); }

void RdoConnection::delist(RdoResultset* rs) noexcept {
  std::erase(resultsets_, rs);
}

void RdoConnection::close() noexcept {
  if (!backend_) return;
  // Closing a connection closes what was opened on it; an open transaction is rolled back.
  auto open = resultsets_;
  // Walks a copy, since closing a result set may call delist and change resultsets_ during the
  // loop. The statements have to go while the backend that prepared them still exists.
  for (RdoResultset* rs : open) rs->close();
  resultsets_.clear();
  // A rollback that fails must not escape a noexcept function, and the backend is released either
  // way.
  try {
    if (backend_->inTransaction()) backend_->rollback();
  } catch (const AutomationError&) {
  }
  // From here open() is false, so a second close(), such as the destructor's after an explicit
  // Close, returns at once.
  backend_.reset();
}

const host::MemberTable& RdoConnection::table() const {
  static const host::MemberTable t = [] {
    using C = RdoConnection;
    TableBuilder<C> b(u"rdoConnection");
    b.method(u"OpenResultset", 1, 4, [](C& s, std::span<Variant> a) {
      // OpenResultset(source, type, lockType, options): type 0 forward-only,
      // 1 keyset, 2 dynamic, 3 static; lock 1 read-only. Every result here is
      // read-only and steps forward, going back by running it again.
      std::vector<Variant> none;
      return Variant(Ref<Dispatch>(
          s.openResultset(a[0].toStr(), std::move(none), optionalShort(a, 1, 0), optionalShort(a, 2, 1))));
    });
    b.method(u"Execute", 1, 2, [](C& s, std::span<Variant> a) { return s.execute(a[0].toStr(), {}); });
    b.method(u"CreateQuery", 2, 2, [](C& s, std::span<Variant> a) {
      return Variant(Ref<Dispatch>(make<RdoQuery>(Ref<RdoConnection>(&s), a[0].toStr(), a[1].toStr())));
    });
    b.method(u"BeginTrans", 0, 0, [](C& s, std::span<Variant>) { s.backend().beginTransaction(); });
    b.method(u"CommitTrans", 0, 0, [](C& s, std::span<Variant>) { s.backend().commit(); });
    b.method(u"RollbackTrans", 0, 0, [](C& s, std::span<Variant>) { s.backend().rollback(); });
    b.method(u"Close", 0, 0, [](C& s, std::span<Variant>) { s.close(); });
    b.ro(u"RowsAffected", [](C& s) { return Variant(static_cast<int32_t>(s.rowsAffected)); });
    b.ro(u"Connect", [](C& s) { return Variant(s.connect_); });
    b.ro(u"StillConnected", [](C& s) { return Variant(s.open()); });
    b.ro(u"Transactions", [](C&) { return Variant(true); });
    b.ro(u"Updatable", [](C& s) { return Variant(!s.backend().readOnly()); });
    b.ro(u"Version", [](C& s) { return Variant(s.backend().dbmsName()); });
    b.rw(u"QueryTimeout", [](C& s) { return Variant(s.queryTimeout); },
         [](C& s, const Variant& v) {
           int32_t seconds = std::max(host::toLong(v), int32_t{0});
           // The backend comes first: if it raises, queryTimeout keeps its old value. Negative
           // input has already become 0.
           s.backend().setQueryTimeout(seconds);
           s.queryTimeout = seconds;
         });
    return b.build();
  }();
  return t;
}

// --- queries ---

int countPlaceholders(std::u16string_view sql) {
  // In "a = ? and b = '?' -- ?" only the first mark counts: the second is inside quotes and the
  // third inside a comment, giving 1.
  int n = 0;
  char16_t quote = 0;
  for (size_t i = 0; i < sql.size(); ++i) {
    char16_t c = sql[i];
    if (quote) {
      if (c == quote) quote = 0;  // a doubled quote re-opens at once
    } else if (c == u'\'' || c == u'"') {
      quote = c;
    } else if (c == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
      while (i < sql.size() && sql[i] != u'\n') ++i;
    } else if (c == u'?') {
      ++n;
    }
  }
  return n;
}

RdoQuery::RdoQuery(Ref<RdoConnection> c, std::u16string n, std::u16string text)
    : conn(std::move(c)), name(std::move(n)), parameters(make<RdoParameters>()) {
  // Needs parameters to exist already, as setSql resizes its list.
  setSql(std::move(text));
}

void RdoQuery::setSql(std::u16string text) {
  sql = std::move(text);
  size_t n = static_cast<size_t>(countPlaceholders(sql));
  // Parameters keep their values by position when the text changes. Going from 2 placeholders to 3
  // keeps items 0 and 1 and leaves a null third, which the loop fills; going to 1 drops the last.
  parameters->items.resize(n);
  for (auto& p : parameters->items)
    if (!p) p = make<RdoParameter>();
}

// Values come out in placeholder order, as run() binds them.
std::vector<Variant> RdoQuery::values() const {
  std::vector<Variant> v;
  for (auto& p : parameters->items) v.push_back(p->value);
  return v;
}

const host::MemberTable& RdoQuery::table() const {
  static const host::MemberTable t = [] {
    using Q = RdoQuery;
    TableBuilder<Q> b(u"rdoQuery");
    b.rw(u"SQL", [](Q& s) { return Variant(s.sql); }, [](Q& s, const Variant& v) { s.setSql(v.toStr()); });
    b.ro(u"Name", [](Q& s) { return Variant(s.name); });
    b.ro(u"rdoParameters", [](Q& s) { return Variant(Ref<Dispatch>(s.parameters)); }, host::kIsDefault);
    b.method(u"OpenResultset", 0, 3, [](Q& s, std::span<Variant> a) {
      return Variant(Ref<Dispatch>(
          s.conn->openResultset(s.sql, s.values(), optionalShort(a, 0, 0), optionalShort(a, 1, 1))));
    });
    // Unlike OpenResultset, this does not expand a bare table name. The count is copied because
    // the connection's own is overwritten by its next execute.
    b.method(u"Execute", 0, 1, [](Q& s, std::span<Variant>) {
      Variant r = s.conn->execute(s.sql, s.values());
      s.rowsAffected = s.conn->rowsAffected;
      return r;
    });
    b.ro(u"RowsAffected", [](Q& s) { return Variant(static_cast<int32_t>(s.rowsAffected)); });
    b.method(u"Close", 0, 0, [](Q&, std::span<Variant>) {});
    return b.build();
  }();
  return t;
}

const host::MemberTable& RdoParameters::table() const {
  static const host::MemberTable t =
      TableBuilder<RdoParameters>(u"rdoParameters")
          .indexed(u"Item", 1, 1,
                   [](RdoParameters& s, std::span<Variant> i) {
                     int32_t k = host::toIndex(i[0]);
                     // Positions count from 0, so two placeholders accept 0 and 1. The sign is
                     // tested before the cast, which would turn -1 into a huge number.
                     if (k < 0 || static_cast<size_t>(k) >= s.items.size())
                       raise(err::kSubscriptOutOfRange, u"rdoParameters(" + host::numberText(k) + u")");
                     // Hands out the query's own parameter object, so setting its Value changes
                     // what the next run sends.
                     return Variant(Ref<Dispatch>(s.items[static_cast<size_t>(k)]));
                   },
                   nullptr, host::kIsDefault)
          .ro(u"Count", [](RdoParameters& s) { return Variant(static_cast<int16_t>(s.items.size())); })
          .build();
  return t;
}

const host::MemberTable& RdoParameter::table() const {
  static const host::MemberTable t =
      TableBuilder<RdoParameter>(u"rdoParameter")
          .rw(u"Value", [](RdoParameter& s) { return s.value; },
              [](RdoParameter& s, const Variant& v) { s.value = v.valueOf(); }, host::kIsDefault)
          .rw(u"Name", [](RdoParameter& s) { return Variant(s.name); },
              [](RdoParameter& s, const Variant& v) { s.name = v.toStr(); })
          .build();
  return t;
}

}  // namespace vorn::rdo
