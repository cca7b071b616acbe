#include "call.h"

#include "vorn/automation/safearray.h"
#include "vorn/automation/ustring.h"

namespace vorn::ctl {

namespace {

// Converts as the method-table boundary does; throws its error.
void convertForParam(const Variant& v, ParamType t) {
  switch (t) {
    case ParamType::String: (void)v.toStr(); break;
    case ParamType::Boolean: (void)v.toVBool(); break;
    case ParamType::Int16: (void)v.toI2(); break;
    case ParamType::Int32: (void)v.toI4(); break;
    case ParamType::Float32: (void)v.toR4(); break;
    case ParamType::StringArray:
    case ParamType::Int16Array:
    case ParamType::Int32Array: {
      VarType want = t == ParamType::StringArray ? VarType::String : t == ParamType::Int16Array ? VarType::I2 : VarType::I4;
      if (!v.isArray() || v.array().elemType() != want) raise(err::kTypeMismatch);
      break;
    }
    case ParamType::RdoConnection:
    case ParamType::RdoQuery:
    case ParamType::RdoResultset:
      if (!v.isEmpty() && !v.isObject()) raise(err::kTypeMismatch);
      break;
    case ParamType::Variant:
    case ParamType::None: break;
  }
}

void explainConversion(CallOutcome& out, std::span<const Variant> args) {
  int32_t n = out.error->number();
  if (n != err::kTypeMismatch && n != err::kOverflow && n != err::kInvalidUseOfNull) return;
  if (out.paramTypes.size() != args.size()) return;
  for (size_t k = 0; k < args.size(); ++k) {
    try {
      convertForParam(args[k], out.paramTypes[k]);
    } catch (const AutomationError&) {
      const std::u16string& name = out.paramNames[k];
      std::u16string line = u"argument " + fromUtf8(std::to_string(k + 1)) + u" (" + name + u")";
      if (!isSecretParam(name)) line += u" " + fromUtf8(args[k].debugString());
      line += u" does not convert to " + std::u16string(paramTypeName(out.paramTypes[k]));
      out.error->addContext(std::move(line));
      return;
    }
  }
}

}  // namespace

CallOutcome callLateBound(Dispatch& obj, std::u16string_view method, std::span<Variant> args) {
  CallOutcome out;
  Ref<Dispatch> hold(&obj);
  for (const MemberInfo& m : obj.members())
    if (namesEqual(m.name, method)) {
      for (const ParamInfo& p : m.params) {
        out.paramNames.emplace_back(p.name);
        out.paramTypes.push_back(p.type);
      }
      break;
    }
  try {
    DispId id = obj.idOf(method);
    if (id == kUnknownMember) raiseMemberNotFound(obj, method);
    out.result = obj.invoke(id, kMethod | kGet, args);
  } catch (const AutomationError& e) {
    out.error = e;
  } catch (const std::exception& e) {
    out.error = AutomationError(err::kInternalError, fromUtf8(e.what()));
  } catch (...) {
    out.error = AutomationError(err::kInternalError, u"unknown exception from " + std::u16string(method));
  }
  if (out.error) explainConversion(out, args);
  return out;
}

Json callRecord(const std::string& object, const std::string& method, const CallOutcome& outcome,
                std::span<const Variant> args, const std::vector<ShownArg>& shown, const Session& session) {
  Json j;
  j["object"] = object;
  j["method"] = method;
  if (outcome.error) j["error"] = errorJson(*outcome.error);
  else j["result"] = session.value(outcome.result);
  Json list = Json::array();
  for (const ShownArg& a : shown) {
    Json item;
    item["index"] = a.index + 1;
    const std::u16string* name = a.index < outcome.paramNames.size() ? &outcome.paramNames[a.index] : nullptr;
    if (name) item["name"] = toUtf8(*name);
    if (!a.var.empty()) item["var"] = a.var;
    item["value"] = name && isSecretParam(*name) ? redacted(args[a.index]) : session.value(args[a.index]);
    list.push_back(std::move(item));
  }
  j["args"] = std::move(list);
  return j;
}

}  // namespace vorn::ctl
