/*
 * Makes one call by member name on an automation object and turns the outcome into a JSON record.
 * callLateBound first copies the parameter names and types from the member list, then looks the
 * member up and invokes it; what the lookup or the call throws ends up in the CallOutcome, where
 * explainConversion uses those names and types. callRecord reads the same outcome afterwards, with
 * the argument Variants the callee may have written to, and needs the parameter names to hide
 * secret values.
 */
#include "call.h"

#include "vorn/automation/ustring.h"
#include "vorn/rdo/rdo.h"

namespace vorn::ctl {

namespace {

// The method-table boundary names the argument that did not convert
// ("argument N (name)"); the diagnosis adds its value (unless secret) and
// the parameter's type.
void explainConversion(CallOutcome& out, std::span<const Variant> args) {
  int32_t n = out.error->number();
  if (n != err::kTypeMismatch && n != err::kOverflow && n != err::kInvalidUseOfNull) return;
  for (const std::u16string& c : out.error->context()) {
    if (c.rfind(u"argument ", 0) != 0) continue;
    size_t k = 0;
    // Digits are read from just after the nine characters of "argument ", so "argument 2 (name)"
    // gives k = 2; no digit leaves k at 0, which the next check refuses.
    for (size_t i = 9; i < c.size() && c[i] >= u'0' && c[i] <= u'9'; ++i) k = k * 10 + static_cast<size_t>(c[i] - u'0');
    if (k == 0 || k > args.size() || k > out.paramTypes.size()) return;
    const std::u16string& name = out.paramNames[k - 1];
    std::u16string line = c;
    if (!isSecretParam(name)) line += u" " + rdo::maskPasswords(fromUtf8(args[k - 1].debugString()));
    line += u" does not convert to " + std::u16string(paramTypeName(out.paramTypes[k - 1]));
    out.error->addContext(std::move(line));
    return;
  }
}

}  // namespace

CallOutcome callLateBound(Dispatch& obj, std::u16string_view method, std::span<Variant> args) {
  CallOutcome out;
  Ref<Dispatch> hold(&obj);
  bool property = false;
  // Names and types are gathered before the call, so they are at hand when it fails; an unlisted
  // method leaves both lists empty.
  for (const MemberInfo& m : obj.members())
    if (namesEqual(m.name, method)) {
      for (const ParamInfo& p : m.params) {
        out.paramNames.emplace_back(p.name);
        out.paramTypes.push_back(p.type);
      }
      property = m.property;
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
  if (out.error && out.error->number() == err::kWrongArgCount && property && !args.empty())
    out.error->addContext(std::u16string(method) + u" is a property: a script writes it with set OBJ " +
                          std::u16string(method) + u" VALUE");
  return out;
}

bool sameValue(const Variant& a, const Variant& b) {
  // Objects compare by identity, so an object replaced by another, or by none, counts as changed.
  if (a.objectIf() || b.objectIf()) return a.objectIf() == b.objectIf();
  return a.sameAs(b);
}

Json callRecord(const std::string& object, const std::string& method, const CallOutcome& outcome,
                std::span<const Variant> args, const std::vector<ShownArg>& shown, const Session& session,
                const std::vector<Variant>* before) {
  Json j;
  j["object"] = object;
  j["method"] = method;
  if (outcome.error) j["error"] = errorJson(*outcome.error);
  else j["result"] = session.value(outcome.result);
  Json list = Json::array();
  for (const ShownArg& a : shown) {
    if (before && a.index < before->size() && sameValue((*before)[a.index], args[a.index])) continue;
    Json item;
    item["index"] = a.index + 1;
    const std::u16string* name = a.index < outcome.paramNames.size() ? &outcome.paramNames[a.index] : nullptr;
    if (name) item["name"] = toUtf8(*name);
    if (!a.var.empty()) item["var"] = a.var;
    item["value"] = name && isSecretParam(*name) ? redacted(args[a.index]) : session.value(args[a.index]);
    list.push_back(std::move(item));
  }
  // With `before` and no changed argument the "args" key is left out; without `before` it is
  // present even when empty.
  if (!before || !list.empty()) j["args"] = std::move(list);
  return j;
}

}  // namespace vorn::ctl
