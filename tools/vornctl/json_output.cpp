// JSON forms of automation values (see json_output.h).
#include "json_output.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "vorn/automation/datetime.h"
#include "vorn/automation/safearray.h"
#include "vorn/automation/ustring.h"

namespace vorn::ctl {

namespace {

// A float printed with the fewest digits that read back as the same float
// (0.1f shows as 0.1, not as the double 0.10000000149011612).
Json floatJson(float f) {
  // JSON has no notation for infinity or NaN, so these become null.
  if (!std::isfinite(f)) return nullptr;
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, f);
  // to_chars writes no terminating zero, so the digits go through a std::string before strtod
  // reads them.
  return std::strtod(std::string(buf, res.ptr).c_str(), nullptr);
}

Json doubleJson(double d) {
  if (!std::isfinite(d)) return nullptr;
  return d;
}

Json dateJson(Date d) {
  try {
    DateParts p = splitDate(d);
    char buf[40];
    // A time of exactly midnight is dropped, so 2026-12-22 00:00:00 prints as "2026-12-22".
    if (p.hour == 0 && p.minute == 0 && p.second == 0)
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.year, p.month, p.day);
    else
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                    p.second);
    return std::string(buf);
  } catch (const AutomationError&) {
    return nullptr;  // outside the calendar's range
  }
}

// The plain value of a non-array Variant, or nullopt for kinds without one.
std::optional<Json> plain(const Variant& v) {
  if (const auto* s = v.stringIf()) return Json(toUtf8(*s));
  if (const auto* i = v.getIf<int16_t>()) return Json(*i);
  if (const auto* i = v.getIf<int32_t>()) return Json(*i);
  if (const auto* b = v.getIf<uint8_t>()) return Json(*b);
  if (const auto* f = v.getIf<float>()) return floatJson(*f);
  if (const auto* d = v.getIf<double>()) return doubleJson(*d);
  // Any nonzero raw value reads as true here; valueJson adds the raw number when it is neither -1
  // nor 0.
  if (const auto* b = v.getIf<VBool>()) return Json(b->raw != 0);
  if (const auto* d = v.getIf<Date>()) return dateJson(*d);
  return std::nullopt;
}

// Walks the array recursively, one call per dimension, with the first dimension outermost. idx is
// shared by all levels: each sets its own slot, and only the last dimension reads an element.
// Bounds 1..2 and 0..1 give [[(1,0),(1,1)],[(2,0),(2,1)]].
Json itemsOf(const SafeArray& a, std::vector<int32_t>& idx, int dim, const ObjectDescriber& describe) {
  Json items = Json::array();
  for (int32_t i = a.lbound(dim); i <= a.ubound(dim); ++i) {
    idx[static_cast<size_t>(dim - 1)] = i;
    if (dim < a.dims()) {
      items.push_back(itemsOf(a, idx, dim + 1, describe));
    } else {
      Variant item = a.get(std::span<const int32_t>(idx));
      // Items of a Variant array may differ in kind, so they keep their typed form. Elements
      // without a plain value, such as objects, fall back to the typed form too.
      std::optional<Json> p = a.elemType() == VarType::Variant ? std::nullopt : plain(item);
      items.push_back(p ? *p : valueJson(item, describe));
    }
  }
  return items;
}

}  // namespace

std::string typeName(VarType t) {
  switch (t) {
    case VarType::Empty: return "Empty";
    case VarType::Null: return "Null";
    case VarType::I2: return "I2";
    case VarType::I4: return "I4";
    case VarType::R4: return "R4";
    case VarType::R8: return "R8";
    case VarType::Date: return "Date";
    case VarType::String: return "String";
    case VarType::Object: return "Object";
    case VarType::Error: return "Missing";
    case VarType::Bool: return "Bool";
    case VarType::Variant: return "Variant";
    case VarType::UI1: return "UI1";
    default: break;
  }
  // Array kinds carry the Array bit beside the element kind, so they match no case above and are
  // recognised by the bit.
  if (static_cast<uint16_t>(t) & static_cast<uint16_t>(VarType::Array)) return "Array";
  return "Kind" + std::to_string(static_cast<unsigned>(t));
}

Json valueJson(const Variant& v, const ObjectDescriber& describe) {
  Json j;
  if (v.isArray()) {
    const SafeArray& a = v.array();
    j["type"] = "Array";
    j["elem"] = typeName(a.elemType());
    Json bounds = Json::array();
    for (int d = 1; d <= a.dims(); ++d) bounds.push_back(Json{{"lower", a.lbound(d)}, {"upper", a.ubound(d)}});
    j["bounds"] = std::move(bounds);
    std::vector<int32_t> idx(static_cast<size_t>(a.dims()), 0);
    // An array with no dimensions has no index to walk and shows an empty list.
    j["items"] = a.dims() == 0 ? Json::array() : itemsOf(a, idx, 1, describe);
    return j;
  }
  j["type"] = typeName(v.type());
  if (v.isObject()) {
    Dispatch* d = v.objectIf();
    if (!d) {
      j["value"] = nullptr;
      return j;
    }
    j["class"] = toUtf8(d->className());
    // An empty describer tests false, so the default argument leaves objects with their class name
    // alone.
    if (describe) {
      if (std::optional<Json> extra = describe(*d)) j["form"] = std::move(*extra);
    }
    return j;
  }
  if (std::optional<Json> p = plain(v)) j["value"] = std::move(*p);
  // bool:1, for example, shows "value": true with "raw": 1, which tells it apart from the usual
  // true of -1.
  if (const auto* b = v.getIf<VBool>(); b && b->raw != -1 && b->raw != 0) j["raw"] = b->raw;
  return j;
}

Json errorJson(const AutomationError& e) {
  Json j{{"number", e.number()}, {"description", toUtf8(e.description())}};
  // sqlstate and context appear only when the error has them, so readers must treat both keys as
  // optional.
  if (!e.sqlState().empty()) j["sqlstate"] = e.sqlState();
  if (!e.context().empty()) {
    Json ctx = Json::array();
    for (const auto& c : e.context()) ctx.push_back(toUtf8(c));
    j["context"] = std::move(ctx);
  }
  return j;
}

bool isSecretParam(std::u16string_view name) {
  // The whole folded name has to equal one of the folded words; a name that merely contains one
  // does not match.
  std::u16string n = foldName(name);
  for (std::u16string_view s : {u"pw", u"pwd", u"pass", u"passwd", u"password", u"secret"})
    if (n == foldName(s)) return true;
  return false;
}

// The type stays visible, but the value is never read.
Json redacted(const Variant& v) { return Json{{"type", typeName(v.type())}, {"redacted", true}}; }

std::string jsonLine(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace vorn::ctl
