#include <algorithm>

#include "platform/host/values.h"
#include "platform/rdo/errors.h"
#include "platform/rdo/objects.h"
#include "platform/rdo/values.h"
#include "vorn/automation/ustring.h"
#include "vorn/host/errors.h"

namespace vorn::rdo {

using host::TableBuilder;

namespace {

// The members of a walk's calls, found once when the library loads: a
// function-local constant would cost each call a guard and saved registers.
struct WalkMembers {
  DispId columns, fields, eof, moveNext, value;
};
const WalkMembers walkMembers{RdoResultset::memberTable().idOf(u"rdoColumns"),
                              RdoResultset::memberTable().idOf(u"Fields"), RdoResultset::memberTable().idOf(u"EOF"),
                              RdoResultset::memberTable().idOf(u"MoveNext"), RdoColumn::memberTable().idOf(u"Value")};

[[noreturn]] void raiseNoCurrentRow() {
  host::raiseNoCurrentRecord(u"rdoResultset");
}

}  // namespace

// The connection learns of a result set only once it stands: a first row
// that fails to arrive (some drivers find a missing table only then) ends
// the constructor, and the connection must not keep the address.
RdoResultset::RdoResultset(Ref<RdoConnection> conn, std::u16string sql, std::vector<Variant> params, int16_t type,
                           int16_t lockType)
    : conn_(std::move(conn)), sql_(std::move(sql)), params_(std::move(params)), type_(type), lockType_(lockType) {
  stmt_ = conn_->run(sql_, params_);
  attach();
  moveNextFromStart();
  conn_->enlist(this);
}

RdoResultset::RdoResultset(Ref<RdoConnection> conn, std::u16string sql, std::vector<Variant> params,
                           std::unique_ptr<Statement> executed)
    : conn_(std::move(conn)), sql_(std::move(sql)), params_(std::move(params)), stmt_(std::move(executed)) {
  attach();
  moveNextFromStart();
  conn_->enlist(this);
}

RdoResultset::~RdoResultset() {
  close();
  rdoColumns_->detach();
  fields_->detach();
}

void RdoResultset::attach() {
  int n = stmt_->columnCount();
  columns_.clear();
  for (int i = 0; i < n; ++i) columns_.push_back(stmt_->column(i));
  rereadable_ = stmt_->rereadable();
  row_.assign(rereadable_ ? 0 : static_cast<size_t>(n), Variant());
  rdoColumns_ = make<RdoColumns>(this, false);
  fields_ = make<RdoColumns>(this, true);
  rdoColumns_->rebuild(n);
  fields_->rebuild(n);
}

void RdoResultset::moveNextFromStart() {
  pos_ = 0;
  bof_ = true;
  eof_ = false;
  if (!advance()) bof_ = true;  // an empty result is at BOF and EOF at once
}

void RdoResultset::start() {
  requireOpen();
  stmt_->execute();
  pos_ = 0;
  filled_ = 0;
  bof_ = true;
  eof_ = false;
}

[[gnu::hot]] bool RdoResultset::advance() {
  filled_ = 0;
  if (stmt_->step()) {
    ++pos_;
    bof_ = eof_ = false;
    return true;
  }
  count_ = pos_;
  ++pos_;
  bof_ = false;
  eof_ = true;
  if (*count_ == 0) bof_ = true;
  return false;
}

void RdoResultset::seek(int64_t row) {
  requireOpen();
  if (row < pos_) start();
  while (pos_ < row && advance()) {
  }
}

void RdoResultset::raiseClosed() { raiseText(kObjectClosed, u"rdoResultset は閉じられています。"); }

void RdoResultset::raiseNoRow() { raiseNoCurrentRow(); }

void RdoResultset::moveFirst() {
  seek(1);
}

[[gnu::hot]] void RdoResultset::moveNext() {
  requireOpen();
  if (eof_) raiseNoCurrentRow();
  advance();
}

void RdoResultset::movePrevious() {
  requireOpen();
  if (bof_) raiseNoCurrentRow();
  int64_t target = pos_ - 1;
  seek(target);
  if (target == 0) {
    bof_ = true;
    eof_ = count_ && *count_ == 0;
  }
}

void RdoResultset::moveLast() {
  int32_t n = rowCount();
  if (n == 0) {
    seek(1);
    return;
  }
  seek(n);
}

int32_t RdoResultset::absolutePosition() const {
  requireOpen();
  // As the host's own recordsets answer: -2 before the first row, -3 after the last.
  if (bof_) return -2;
  if (eof_) return -3;
  return static_cast<int32_t>(pos_);
}

void RdoResultset::setAbsolutePosition(int32_t p) {
  int32_t n = rowCount();
  if (p < 1 || p > n)
    raise(host::errors::kBadArgument, u"rdoResultset.AbsolutePosition = " + host::numberText(p));
  seek(p);
}

int32_t RdoResultset::rowCount() {
  requireOpen();
  if (!count_) {
    // A count beside the stepped result: the rows are never held. A statement
    // that cannot be wrapped (a trailing ";", a driver's own syntax) is
    // counted by stepping a second run of it instead.
    try {
      auto counter = conn_->run(u"select count(*) from (" + sql_ + u") vorn_rows", params_);
      if (!counter->step()) raiseDbError("HY000", u"count");
      count_ = static_cast<int64_t>(counter->value(0).toR8());
    } catch (const AutomationError&) {
      auto again = conn_->run(sql_, params_);
      int64_t n = 0;
      while (again->step()) ++n;
      count_ = n;
    }
  }
  if (*count_ > INT32_MAX) raise(err::kOverflow, u"rdoResultset.RowCount");
  return static_cast<int32_t>(*count_);
}

void RdoResultset::requery() {
  requireOpen();
  count_.reset();
  start();
  advance();
  if (eof_) bof_ = true;
}

void RdoResultset::close() noexcept {
  if (!stmt_) return;
  stmt_.reset();
  conn_->delist(this);
  bof_ = eof_ = true;
}

const ColumnInfo& RdoResultset::column(int i) const { return columns_.at(static_cast<size_t>(i)); }

int RdoResultset::columnIndex(std::u16string_view name) const {
  for (size_t i = 0; i < columns_.size(); ++i)
    if (namesEqual(columns_[i].name, name)) return static_cast<int>(i);
  return -1;
}

// Backends that read a row's columns once each, in order: the values are
// kept until the row changes.
Variant RdoResultset::keptValue(int i) {
  auto want = static_cast<size_t>(i);
  for (; filled_ <= want; ++filled_) row_[filled_] = stmt_->value(static_cast<int>(filled_));
  return row_[want];
}

bool RdoResultset::appendText(int i, std::u16string& out) {
  requireRow();
  return rereadable_ && stmt_->appendText(i, out);
}

Variant RdoResultset::eofValue() const {
  requireOpen();
  return Variant(eof_);
}

[[gnu::hot]] Variant RdoResultset::columnsView(const Ref<RdoColumns>& view, std::span<Variant> index) {
  if (index.empty()) return Variant(Ref<Dispatch>(view));
  // Counted as an RdoColumn, in line, then handed over without counting again.
  return Variant(Ref<Dispatch>(Ref<RdoColumn>(&view->item(index[0]))));
}

// A walk reads rs.Fields(i).Value for every value and EOF and MoveNext for
// every row: these reads and the call go straight to their code, as the
// table would send them (a read with one index or none, a call without
// arguments, nothing written); every other use goes through the table.
[[gnu::hot]] Variant RdoResultset::invoke(DispId id, uint8_t kind, std::span<Variant> args) {
  const WalkMembers& k = walkMembers;
  if (!(kind & kPut)) {
    if (args.size() == 1) {
      if (id == k.fields) return columnsView(fields_, args);
      if (id == k.columns || id == kDefaultMember) return columnsView(rdoColumns_, args);
    } else if (args.empty()) {
      if (id == k.eof) return eofValue();
      if (id == k.moveNext) {
        moveNext();
        notifyChanged();
        return Variant();
      }
    }
  }
  return ModelObject::invoke(id, kind, args);
}

const host::MemberTable& RdoResultset::memberTable() {
  static const host::MemberTable t = [] {
    using R = RdoResultset;
    TableBuilder<R> b(u"rdoResultset");
    // rs.rdoColumns(i) and rs.Fields(i) go straight to the column: the
    // collection is not handed out and asked again for every value.
    b.indexed(u"rdoColumns", 0, 1, [](R& s, std::span<Variant> i) { return s.columnsView(s.rdoColumns_, i); }, nullptr,
              host::kIsDefault);
    b.indexed(u"Fields", 0, 1, [](R& s, std::span<Variant> i) { return s.columnsView(s.fields_, i); }, nullptr);
    b.ro(u"EOF", [](R& s) { return s.eofValue(); });
    b.ro(u"BOF", [](R& s) {
      s.requireOpen();
      return Variant(s.bof_);
    });
    b.method(u"MoveFirst", 0, 0, [](R& s, std::span<Variant>) { s.moveFirst(); });
    b.method(u"MoveNext", 0, 0, [](R& s, std::span<Variant>) { s.moveNext(); });
    b.method(u"MovePrevious", 0, 0, [](R& s, std::span<Variant>) { s.movePrevious(); });
    b.method(u"MoveLast", 0, 1, [](R& s, std::span<Variant>) { s.moveLast(); });
    b.rw(u"AbsolutePosition", [](R& s) { return Variant(s.absolutePosition()); },
         [](R& s, const Variant& v) { s.setAbsolutePosition(host::toLong(v)); });
    b.ro(u"RowCount", [](R& s) { return Variant(s.rowCount()); });
    b.ro(u"RecordCount", [](R& s) { return Variant(s.rowCount()); });
    b.method(u"Requery", 0, 1, [](R& s, std::span<Variant>) { s.requery(); });
    b.method(u"Close", 0, 0, [](R& s, std::span<Variant>) { s.close(); });
    b.ro(u"Name", [](R& s) { return Variant(s.sql_.substr(0, 255)); });
    b.ro(u"Type", [](R& s) { return Variant(s.type_); });
    b.ro(u"LockType", [](R& s) { return Variant(s.lockType_); });
    b.ro(u"Updatable", [](R&) { return Variant(false); });
    b.ro(u"Restartable", [](R&) { return Variant(true); });
    b.ro(u"StillExecuting", [](R&) { return Variant(false); });
    return b.build();
  }();
  return t;
}

// --- columns ---

RdoResultset& RdoColumns::owner() const {
  if (!owner_) RdoResultset::raiseClosed();
  return *owner_;
}

void RdoColumns::rebuild(int n) {
  for (auto& c : columns_) c->detach();
  columns_.clear();
  for (int i = 0; i < n; ++i) columns_.push_back(make<RdoColumn>(owner_, i, fieldCodes_));
}

void RdoColumns::detach() noexcept {
  owner_ = nullptr;
  for (auto& c : columns_) c->detach();
}

int32_t RdoColumns::count() const { return owner().columnCount(); }

RdoColumn& RdoColumns::itemByKey(const Variant& key) {
  RdoResultset& rs = owner();
  int i = -1;
  if (const auto* small = key.getIf<int16_t>()) {
    i = *small;
    if (i < 0 || i >= rs.columnCount()) host::raiseItemNotFound(u"rdoColumns(" + host::numberText(i) + u")");
  } else if (const std::u16string* name = key.stringIf()) {
    i = rs.columnIndex(*name);
    if (i < 0) host::raiseItemNotFound(u"rdoColumns(\"" + *name + u"\")");
  } else {
    i = host::toIndex(key);
    if (i < 0 || i >= rs.columnCount()) host::raiseItemNotFound(u"rdoColumns(" + host::numberText(i) + u")");
  }
  return *columns_[static_cast<size_t>(i)];
}

const host::MemberTable& RdoColumns::table() const {
  static const host::MemberTable t =
      TableBuilder<RdoColumns>(u"rdoColumns")
          .indexed(u"Item", 1, 1,
                   [](RdoColumns& s, std::span<Variant> i) { return Variant(Ref<Dispatch>(&s.item(i[0]))); },
                   nullptr, host::kIsDefault)
          .ro(u"Count", [](RdoColumns& s) { return Variant(static_cast<int16_t>(s.count())); })
          .build();
  return t;
}

[[gnu::hot]] RdoResultset& RdoColumn::owner() const {
  if (!owner_) RdoResultset::raiseClosed();
  return *owner_;
}

const ColumnInfo& RdoColumn::info() const { return owner().column(index_); }

Variant RdoColumn::value() const { return owner().value(index_); }

[[gnu::hot]] Variant RdoColumn::invoke(DispId id, uint8_t kind, std::span<Variant> args) {
  if ((id == walkMembers.value || id == kDefaultMember) && !(kind & kPut) && args.empty()) return owner().value(index_);
  return ModelObject::invoke(id, kind, args);
}

const host::MemberTable& RdoColumn::memberTable() {
  static const host::MemberTable t =
      TableBuilder<RdoColumn>(u"rdoColumn")
          .ro(u"Value", [](RdoColumn& s) { return s.value(); }, host::kIsDefault)
          .ro(u"Name", [](RdoColumn& s) { return Variant(s.info().name); })
          .ro(u"Type",
              [](RdoColumn& s) { return Variant(s.fieldCodes_ ? fieldTypeCode(s.info()) : rdoTypeCode(s.info())); })
          .ro(u"Size", [](RdoColumn& s) { return Variant(s.info().size); })
          .ro(u"OrdinalPosition", [](RdoColumn& s) { return Variant(static_cast<int16_t>(s.index_ + 1)); })
          .ro(u"Nullable", [](RdoColumn& s) { return Variant(s.info().nullable); })
          .build();
  return t;
}

}  // namespace vorn::rdo
