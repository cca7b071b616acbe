/*
 * Carries out the one-shot commands: registering libraries, listing classes, listing an object's
 * members and making a single call. They work through the registry, either to change or read its
 * class list or to create an object from its ProgID. registerLibraries and callOnce turn an
 * AutomationError into a message and a failing status, while listClasses and listMethods let it
 * pass to their caller. callOnce leaves the call to callLateBound and the record to callRecord,
 * which both work on the same argument vector.
 */
#include "commands.h"

#include "call.h"
#include "session.h"
#include "usage_error.h"
#include "vorn/automation/ustring.h"
#include "vorn/registry/registry.h"

namespace vorn::ctl {

std::string errorMessage(const AutomationError& e) {
  std::string text = "error " + std::to_string(e.number()) + ": " + toUtf8(e.description());
  for (const std::u16string& c : e.context()) text += "; " + toUtf8(c);
  // The hint needs both the number and the words "not registered" in the description, since the
  // same number with another text is not cured by registering a library.
  if (e.number() == err::kCannotCreateObject && e.description().find(u"not registered") != std::u16string::npos)
    text += "; register its library first: vornctl [--registry FILE] register /path/to/lib<name>.so";
  return text;
}

int registerLibraries(const std::vector<std::string>& libs, bool unregister, std::ostream& out, std::ostream& err) {
  // One failure sets the status but does not stop the loop, so the remaining libraries are still
  // handled.
  int status = kExitOk;
  for (const std::string& lib : libs) {
    std::filesystem::path abs = std::filesystem::absolute(lib).lexically_normal();
    try {
      if (unregister) {
        registry::unregisterLibrary(abs);
        out << "unregistered " << abs.string() << '\n';
        continue;
      }
      registry::registerLibrary(abs);
      // What the file now holds for this library (by its SONAME file).
      std::error_code ec;
      // Both sides are resolved before comparing, so a path through a symbolic link still matches
      // the library the registry holds. The error_code overloads keep an unresolvable path from
      // throwing.
      const auto same = std::filesystem::weakly_canonical(abs, ec);
      bool shown = false;
      for (const auto& c : registry::classes()) {
        std::error_code ec2;
        if (std::filesystem::weakly_canonical(c.library, ec2) != same) continue;
        out << "registered " << toUtf8(c.progId) << ' ' << c.library.string() << '\n';
        shown = true;
      }
      // When no class in the registry matches the library, its own path is reported, so a
      // successful registration still prints a line.
      if (!shown) out << "registered " << abs.string() << '\n';
    } catch (const AutomationError& e) {
      // A refused registration carries its entry point's result code, which
      // means nothing to a person: its text says what failed and why.
      if (e.number() < 0) err << "vornctl: " << lib << ": " << toUtf8(e.description()) << '\n';
      else err << "vornctl: " << lib << ": " << errorMessage(e) << '\n';
      status = kExitCallFailed;
    }
  }
  return status;
}

int listClasses(bool json, std::ostream& out) {
  auto all = registry::classes();
  if (json) {
    Json list = Json::array();
    for (const auto& c : all)
      list.push_back(Json{{"progId", toUtf8(c.progId)}, {"clsid", c.clsid.text()}, {"library", c.library.string()},
                          {"typelib", toUtf8(c.typeLib)}, {"version", c.version}});
    out << jsonLine(list) << '\n';
    return kExitOk;
  }
  for (const auto& c : all)
    out << toUtf8(c.progId) << '\t' << c.clsid.text() << '\t' << c.version << '\t' << c.library.string() << '\n';
  return kExitOk;
}

int listMethods(const std::string& progId, bool json, std::ostream& out, std::ostream& err) {
  // The members come from a live object, so listing them creates one; a failure to create it is
  // not caught here.
  Ref<Dispatch> obj = registry::CreateObject(fromUtf8(progId));
  auto members = obj->members();
  if (members.empty()) err << "vornctl: " << progId << " (" << toUtf8(obj->className()) << ") lists no members\n";
  Json list = Json::array();
  for (size_t k = 0; k < members.size(); ++k) {
    const MemberInfo& m = members[k];
    if (json) {
      Json params = Json::array();
      for (const ParamInfo& p : m.params)
        params.push_back(Json{{"name", toUtf8(p.name)}, {"type", toUtf8(paramTypeName(p.type))}});
      // The id is the 1-based position in the member list, the same number the text form prints
      // first.
      Json item{{"id", k + 1}, {"name", toUtf8(m.name)}, {"params", std::move(params)},
                {"result", toUtf8(paramTypeName(m.result))}, {"kind", m.property ? "property" : "method"},
                {"built", m.built}};
      if (m.property) item["writable"] = m.writable;
      list.push_back(std::move(item));
      continue;
    }
    std::string line = std::to_string(k + 1) + (m.property ? " property " : " ") + toUtf8(m.name);
    // A property without parameters is printed without parentheses; a method has them even when
    // empty, as in "1 Name(): I2".
    if (!m.property || !m.params.empty()) {
      line += "(";
      for (size_t p = 0; p < m.params.size(); ++p) {
        if (p) line += ", ";
        line += toUtf8(m.params[p].name) + ": " + toUtf8(paramTypeName(m.params[p].type));
      }
      line += ")";
    }
    line += ": " + toUtf8(paramTypeName(m.result));
    if (m.property) line += m.writable ? " (read/write)" : " (read-only)";
    if (!m.built) line += "  [not built yet]";
    out << line << '\n';
  }
  if (json) out << jsonLine(list) << '\n';
  return kExitOk;
}

int callOnce(const std::string& progId, const std::string& method, const std::vector<std::string>& words,
             bool brief, std::ostream& out, std::ostream& err) {
  Session session(brief);
  std::vector<Variant> args;
  args.reserve(words.size());
  for (const std::string& w : words) args.push_back(session.literal(w));
  std::vector<Variant> before;
  // The copy has to be taken before the call, because the callee writes its results into args
  // itself.
  if (brief) before = args;

  CallOutcome outcome;
  Ref<Dispatch> obj;
  try {
    obj = registry::CreateObject(fromUtf8(progId));
  } catch (const AutomationError& e) {
    // A failed creation is stored like a failed call, so the JSON record is still printed with the
    // error in it. The call is then skipped, as obj holds nothing.
    outcome.error = e;
  }
  if (obj) outcome = callLateBound(*obj, fromUtf8(method), args);

  // The command's arguments are its own Variants, so all of them show the
  // callee's write-back.
  std::vector<ShownArg> shown;
  for (size_t k = 0; k < args.size(); ++k) shown.push_back({k, {}});
  out << jsonLine(callRecord(progId, method, outcome, args, shown, session, brief ? &before : nullptr)) << '\n';
  if (outcome.error) {
    err << "vornctl: " << progId << "." << method << ": " << errorMessage(*outcome.error) << '\n';
    return kExitCallFailed;
  }
  return kExitOk;
}

}  // namespace vorn::ctl
