// rdo_walk: one walk through a whole database result by our data-access
// layer, read as component code reads it, late-bound.
//
//   rdo_walk [--resultset] <connect string> [statement]
//
// By default a form with a data control is loaded through the host model;
// the control's ConnectionString and RecordSource are set and Refresh runs
// the statement, and the control's Recordset is walked with MoveNext until
// EOF, every Fields(i).Value read on every row. With --resultset the walk
// goes over an rdoResultset from rdoEnvironments(0).OpenConnection and
// rdoConnection.OpenResultset (forward-only, read-only) instead, reading
// rdoColumns(i).Value.
//
// Member ids are looked up once with idOf and every call goes by id, as a
// late-bound caller that caches its ids does; each value is fetched anew
// through rs.Fields(i) (the index goes to the collection's Item) and the
// column's Value. The statement defaults to "select * from t".
//
// Prints "rows=<n>" and, when the result has the columns of the benchmark
// table t (id, name, qty, price, day), "check=<sum>" (walk_checksum.h), the
// same figure odbc_walk prints for the same rows. The time to open the
// result and to walk it go to stderr. Exit status 1 on a database error.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bench/walk_checksum.h"
#include "vorn/automation/host.h"
#include "vorn/automation/ustring.h"
#include "vorn/host/form_json.h"
#include "vorn/rdo/rdo.h"

namespace {

using namespace vorn;
using Clock = std::chrono::steady_clock;

constexpr const char* kForm =
    R"({"name": "FrmWalk", "controls": [{"type": "DataControl", "name": "DataCtl", "Visible": false}]})";

DispId idOrFail(Dispatch& obj, std::u16string_view name) {
  DispId id = obj.idOf(name);
  if (id == kUnknownMember) raiseMemberNotFound(obj, name);
  return id;
}

Ref<Dispatch> objectOf(const Variant& v, const char* what) {
  Ref<Dispatch> o = v.toObject();
  if (!o) throw AutomationError(err::kNoObject, fromUtf8(what) + u" is Nothing");
  return o;
}

// The data control's Recordset after Refresh, set up late-bound.
Ref<Dispatch> openThroughDataControl(Ref<Dispatch>& form, const std::u16string& connect,
                                     const std::u16string& statement) {
  vorn::rdo::connectDataControls();  // installed when the library loads; made sure of here
  form = host::loadForm(kForm);
  HostObject f(form);
  f["DataCtl"]["ConnectionString"] = Variant(connect);
  f["DataCtl"]["RecordSource"] = Variant(statement);
  f["DataCtl"]["Refresh"].call();
  return objectOf(f["DataCtl"]["Recordset"].get(), "DataCtl.Recordset");
}

// An rdoResultset from the engine's environment, set up late-bound.
Ref<Dispatch> openResultset(Ref<Dispatch>& connection, const std::u16string& connect,
                            const std::u16string& statement) {
  HostObject engine(vorn::rdo::engine());
  Variant env = engine["rdoEnvironments"](int16_t{0}).get();
  // OpenConnection(dsName, prompt, readOnly, connect)
  connection = objectOf(ObjectOf(env)["OpenConnection"].call({Variant(u""), Variant(int16_t{0}), Variant(false),
                                                              Variant(connect)}),
                        "OpenConnection");
  // OpenResultset(source, type 0 forward-only, lockType 1 read-only)
  return objectOf(HostObject(connection)["OpenResultset"].call({Variant(statement), Variant(int16_t{0}),
                                                                Variant(int16_t{1})}),
                  "OpenResultset");
}

bool namesAre(Dispatch& rs, DispId idColumns, int n, std::initializer_list<std::u16string_view> names) {
  if (n != static_cast<int>(names.size())) return false;
  int i = 0;
  for (std::u16string_view want : names) {
    Variant idx(static_cast<int16_t>(i++));
    Variant col = rs.invoke(idColumns, kGet, std::span<Variant>(&idx, 1));
    std::u16string got = HostObject(objectOf(col, "column"))["Name"].get().toStr();
    if (got.size() != want.size() || !std::equal(got.begin(), got.end(), want.begin(), [](char16_t a, char16_t b) {
          return (a | 0x20) == (b | 0x20);
        }))
      return false;
  }
  return true;
}

int64_t integerOf(const Variant& v) {
  if (v.isNull() || v.isEmpty()) return 0;
  return v.toI4();
}

int64_t centsOf(const Variant& v) {
  if (v.isNull() || v.isEmpty()) return 0;
  if (const std::u16string* s = v.stringIf()) return bench::centsOf(std::u16string_view(*s));
  return std::llround(v.toR8() * 100);
}

int64_t dayOf(const Variant& v) {
  if (v.isNull() || v.isEmpty()) return 0;
  return static_cast<int64_t>(std::floor(v.toDate().serial));
}

int64_t unitsOf(const Variant& v) {
  const std::u16string* s = v.stringIf();
  return s ? static_cast<int64_t>(s->size()) : 0;
}

struct Walk {
  int64_t rows = 0;
  bool checked = false;
  bench::RowChecksum check;
};

// MoveNext until EOF, reading every column's Value by cached ids.
Walk walk(Dispatch& rs, std::u16string_view columnsMember) {
  const DispId idEof = idOrFail(rs, u"EOF");
  const DispId idMoveNext = idOrFail(rs, u"MoveNext");
  const DispId idColumns = idOrFail(rs, columnsMember);
  Ref<Dispatch> columns = objectOf(rs.invoke(idColumns, kGet, {}), "columns");
  const int n = HostObject(columns)["Count"].get().toI4();
  Walk w;
  w.checked = namesAre(rs, idColumns, n, {u"id", u"name", u"qty", u"price", u"day"});
  DispId idValue = kUnknownMember;
  std::vector<Variant> row(static_cast<size_t>(n));
  while (!rs.invoke(idEof, kGet, {}).toBool()) {
    for (int i = 0; i < n; ++i) {
      Variant idx(static_cast<int16_t>(i));
      Variant col = rs.invoke(idColumns, kGet, std::span<Variant>(&idx, 1));
      Dispatch* c = col.objectIf();
      if (!c) throw AutomationError(err::kNoObject, u"column is Nothing");
      if (idValue == kUnknownMember) idValue = idOrFail(*c, u"Value");
      row[static_cast<size_t>(i)] = c->invoke(idValue, kGet, {});
    }
    if (w.checked)
      w.check.add(integerOf(row[0]), unitsOf(row[1]), integerOf(row[2]), centsOf(row[3]), dayOf(row[4]));
    ++w.rows;
    rs.invoke(idMoveNext, kMethod, {});
  }
  return w;
}

int usage() {
  std::fprintf(stderr, "usage: rdo_walk [--resultset] <connect string> [statement]\n");
  return 2;
}

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

}  // namespace

int main(int argc, char** argv) {
  bool resultset = false;
  int i = 1;
  if (i < argc && std::strcmp(argv[i], "--resultset") == 0) {
    resultset = true;
    ++i;
  }
  if (argc - i < 1 || argc - i > 2) return usage();
  std::u16string connect = fromUtf8(argv[i]);
  std::u16string statement = argc - i == 2 ? fromUtf8(argv[i + 1]) : u"select * from t";
  try {
    auto t0 = Clock::now();
    Ref<Dispatch> holder;  // the form or the connection, kept for the walk
    Ref<Dispatch> rs = resultset ? openResultset(holder, connect, statement)
                                 : openThroughDataControl(holder, connect, statement);
    double opened = secondsSince(t0);
    auto t1 = Clock::now();
    Walk w = walk(*rs, resultset ? u"rdoColumns" : u"Fields");
    double walked = secondsSince(t1);
    if (resultset) {
      HostObject(rs)["Close"].call();
      HostObject(holder)["Close"].call();
    }
    std::printf("rows=%lld", static_cast<long long>(w.rows));
    if (w.checked) std::printf(" check=%llu", static_cast<unsigned long long>(w.check.sum));
    std::printf("\n");
    std::fprintf(stderr, "rdo_walk: open %.3f s, walk %.3f s\n", opened, walked);
    return 0;
  } catch (const AutomationError& e) {
    // The layer's messages never show a password.
    std::fprintf(stderr, "rdo_walk: %s\n", e.what());
    return 1;
  }
}
