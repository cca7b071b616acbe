// Short late-bound reads and writes of model objects for the desktop view,
// and the conversions between the model's units and Qt's.
#pragma once

#include <QString>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "vorn/automation/dispatch.h"
#include "vorn/host/runtime.h"

namespace vorn::qt {

inline Variant prop(Dispatch& d, std::u16string_view name, std::initializer_list<Variant> idx = {}) {
  std::vector<Variant> args(idx);
  return d.invoke(d.idOf(name), kGet, args);
}
inline Variant call(Dispatch& d, std::u16string_view name, std::initializer_list<Variant> args = {}) {
  std::vector<Variant> a(args);
  return d.invoke(d.idOf(name), kGetOrCall, a);
}
inline void put(Dispatch& d, std::u16string_view name, Variant value, std::initializer_list<Variant> idx = {}) {
  std::vector<Variant> args(idx);
  args.push_back(std::move(value));
  d.invoke(d.idOf(name), kPut, args);
}
inline bool has(Dispatch& d, std::u16string_view name) { return d.idOf(name) != kUnknownMember; }

inline QString qs(const std::u16string& s) { return QString::fromStdU16String(s); }
inline QString qtext(Dispatch& d, std::u16string_view name) { return qs(prop(d, name).toStr()); }
inline std::u16string us(const QString& s) { return s.toStdU16String(); }

// Twips to pixels and back.
inline int px(double twips) { return static_cast<int>(twips / host::Runtime::kTwipsPerPixel + 0.5); }
inline int pxOf(Dispatch& d, std::u16string_view name, std::initializer_list<Variant> idx = {}) {
  return px(prop(d, name, idx).toR8());
}
inline double twips(int pixels) { return static_cast<double>(pixels) * host::Runtime::kTwipsPerPixel; }

}  // namespace vorn::qt

namespace vorn::qt {

// Calls read() on every record of the recordset `rs` in turn, then puts the
// recordset back on the record it was on (or before the first / after the
// last), so that the view's reading leaves the program's position alone.
template <class F>
void eachRecord(Dispatch& rs, F read) {
  const int32_t count = prop(rs, u"RecordCount").toI4();
  if (count <= 0) return;
  const int32_t at = prop(rs, u"AbsolutePosition").toI4();
  const bool eof = prop(rs, u"EOF").toBool();
  for (int32_t k = 1; k <= count; ++k) {
    put(rs, u"AbsolutePosition", Variant(k));
    read();
  }
  if (at >= 1) {
    put(rs, u"AbsolutePosition", Variant(at));
  } else if (eof) {
    call(rs, u"MoveLast");
    call(rs, u"MoveNext");
  } else {
    call(rs, u"MoveFirst");
    call(rs, u"MovePrevious");
  }
}

}  // namespace vorn::qt
