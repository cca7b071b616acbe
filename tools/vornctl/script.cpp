// The script interpreter (syntax in script.h).
#include "script.h"

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>

#include "call.h"
#include "commands.h"
#include "session.h"
#include "usage_error.h"
#include "vorn/automation/ustring.h"
#include "vorn/registry/registry.h"

namespace vorn::ctl {

// Walks the line once with a single index that the quote branches move forward themselves. Quoting
// is not recorded in the result: '$x' and $x come out as the same word, and the interpreter treats
// both as a variable.
std::vector<std::string> splitWords(std::string_view line) {
  std::vector<std::string> words;
  std::string cur;
  // Tells an empty quoted word from no word at all: a '' b gives three words, the second one
  // empty. Testing cur for emptiness would lose it.
  bool inWord = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(std::exchange(cur, {}));
      inWord = false;
      continue;
    }
    // Only a '#' at the start of a word opens a comment; a#b stays one word.
    if (c == '#' && !inWord) break;
    inWord = true;
    if (c == '\'') {
      size_t end = line.find('\'', i + 1);
      if (end == std::string_view::npos) throw UsageError("unterminated '...' quote");
      cur.append(line.substr(i + 1, end - i - 1));
      // Leaves i on the closing quote, and the loop's ++i steps past it. Text directly after the
      // quote continues the same word, so 'a b'c gives "a bc".
      i = end;
    } else if (c == '"') {
      for (++i;; ++i) {
        if (i >= line.size()) throw UsageError("unterminated \"...\" quote");
        char d = line[i];
        if (d == '"') break;
        // Before any other character the backslash is kept: "a\n" in a script yields the three
        // characters a, backslash, n.
        if (d == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) d = line[++i];
        cur += d;
      }
    } else if (c == '\\') {
      if (i + 1 == line.size()) throw UsageError("a backslash at the end of the line escapes nothing");
      cur += line[++i];
    } else {
      cur += c;
    }
  }
  if (inWord) words.push_back(std::move(cur));
  return words;
}

namespace {

// Compares plain ASCII ranges, so the answer does not depend on the locale. x1 and _x pass; 1x and
// the empty name fail.
bool validName(std::string_view n) {
  if (n.empty() || (n[0] >= '0' && n[0] <= '9')) return false;
  for (char c : n)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

std::string checkedName(std::string_view n) {
  if (!validName(n)) throw UsageError("'" + std::string(n) + "' is no variable name (letters, digits, '_')");
  return std::string(n);
}

// Holds what the lines of one script share: the variables, the session and the current line
// number. run dispatches on the first word. Script errors leave as UsageError; automation errors
// during a call, a property write or a row walk are printed in that statement's own record and
// returned as a status.
class Interpreter {
 public:
  Interpreter(std::ostream& out, bool brief) : out_(out), session_(brief) {}

  // Runs one line; throws UsageError for script errors and AutomationError
  // for failures outside a call. Returns the status of the line.
  int run(const std::vector<std::string>& w, int line, std::ostream& err) {
    // Set before anything can throw, because printError labels its record with it after run has
    // been left by an exception.
    line_ = line;
    // The caller must pass at least one word; runScript skips lines that have none.
    const std::string& cmd = w[0];
    if (cmd == "new") {
      if (w.size() != 3) throw UsageError("usage: new NAME PROGID");
      // The right side of an assignment is evaluated first, so when create throws, NAME keeps its
      // old value or stays undefined.
      vars_[checkedName(w[1])] = create(w[2]);
      return kExitOk;
    }
    if (cmd == "let") {
      if (w.size() < 4 || w[2] != "=") throw UsageError("usage: let NAME = ARG | new PROGID | call OBJ METHOD [ARG...]");
      std::string target = checkedName(w[1]);
      // With nothing after "call" the list is empty, and call reports its own usage. Since call
      // and new are tested before literals, those texts have to be written s:call and s:new.
      if (w[3] == "call") return call(std::vector<std::string>(w.begin() + 4, w.end()), &target, err);
      if (w[3] == "new") {
        if (w.size() != 5) throw UsageError("usage: let NAME = new PROGID");
        vars_[target] = create(w[4]);
        return kExitOk;
      }
      if (w.size() != 4) throw UsageError("let takes one value (quote a text with blanks)");
      vars_[target] = value(w[3]);
      return kExitOk;
    }
    if (cmd == "call") return call(std::vector<std::string>(w.begin() + 1, w.end()), nullptr, err);
    if (cmd == "set") return set(w, err);
    if (cmd == "rows") {
      if (w.size() != 2) throw UsageError("usage: rows RS");
      return rows(w[1], err);
    }
    if (cmd == "print") {
      if (w.size() < 2) throw UsageError("usage: print ARG...");
      for (size_t k = 1; k < w.size(); ++k) {
        Json j;
        j["line"] = line_;
        j["print"] = w[k];
        j["value"] = session_.value(value(w[k]));
        out_ << jsonLine(j) << '\n';
      }
      return kExitOk;
    }
    if (cmd == "unset") {
      if (w.size() < 2) throw UsageError("usage: unset NAME...");
      for (size_t k = 1; k < w.size(); ++k) variable(w[k]);  // all must exist before any goes
      // A name given twice passes, since erasing an absent key does nothing.
      for (size_t k = 1; k < w.size(); ++k) vars_.erase(bare(w[k]));
      return kExitOk;
    }
    throw UsageError("unknown statement '" + cmd + "' (new, let, call, set, rows, print, unset)");
  }

  void printError(const AutomationError& e) {
    Json j;
    j["line"] = line_;
    j["error"] = errorJson(e);
    out_ << jsonLine(j) << '\n';
  }

 private:
  // Strips one leading '$' at most, so OBJ and $OBJ name the same variable, while $$OBJ becomes
  // $OBJ and fails the name check.
  static std::string bare(std::string_view n) { return std::string(!n.empty() && n[0] == '$' ? n.substr(1) : n); }

  // Looks up with find because vars_[n] would silently create a misspelt variable. The reference
  // stays valid while other variables are added, as map nodes do not move.
  Variant& variable(std::string_view word) {
    std::string n = bare(word);
    auto it = vars_.find(checkedName(n));
    if (it == vars_.end()) throw UsageError("unknown variable $" + n + " (set it with let or new first)");
    return it->second;
  }

  // Here the '$' matters: without it the word is a literal, even if a variable has that name.
  Variant value(const std::string& word) {
    if (!word.empty() && word[0] == '$') return variable(word);
    return session_.literal(word);
  }

  Variant create(const std::string& progId) { return Variant(registry::CreateObject(fromUtf8(progId))); }

  // An unknown variable is a script error (status 2), whereas a variable that holds no object
  // raises an automation error (status 1).
  Ref<Dispatch> object(const std::string& word) {
    Variant& v = variable(word);
    if (!v.objectIf()) raise(err::kObjectRequired, fromUtf8("$" + bare(word)));
    return Ref<Dispatch>(v.objectIf());
  }

  // Prints one JSON line that starts with the script line; fails the line
  // with status 1 when it carries an error.
  int emit(Json j, const std::optional<AutomationError>& error, std::ostream& err) {
    Json line;
    line["line"] = line_;
    for (auto& [k, v] : j.items()) line[k] = std::move(v);
    if (error) line["error"] = errorJson(*error);
    out_ << jsonLine(line) << '\n';
    if (!error) return kExitOk;
    // No newline or position is added: runScript puts the script name and line in front and ends
    // the line.
    err << errorMessage(*error);
    return kExitCallFailed;
  }

  // set OBJ PROP [INDEX...] VALUE: a property write with the index arguments
  // first and the value last, as a put takes them.
  int set(const std::vector<std::string>& w, std::ostream& err) {
    if (w.size() < 4) throw UsageError("usage: set OBJ PROP [INDEX...] VALUE");
    Ref<Dispatch> obj = object(w[1]);
    std::vector<Variant> args;
    // The value is simply the last word: "set o Item i32:2 s:x" passes two arguments, the index
    // and then the text. The size check above guarantees at least one, which args.back() below
    // needs.
    for (size_t k = 3; k < w.size(); ++k) args.push_back(value(w[k]));
    std::optional<AutomationError> error;
    try {
      obj->invokeByName(fromUtf8(w[2]), kPut, args);
    } catch (const AutomationError& e) {
      error = e;
    }
    Json j;
    j["object"] = bare(w[1]);
    j["set"] = w[2];
    if (!error) j["value"] = session_.value(args.back());
    return emit(std::move(j), error, err);
  }

  // rows RS: from the current row to the end, one line per row with the
  // columns by name ("#N" for a column whose name repeats or is empty).
  int rows(const std::string& word, std::ostream& err) {
    Ref<Dispatch> rs = object(word);
    std::optional<AutomationError> error;
    // Lives outside the try so that the closing record can report it after a failure. It grows
    // only once all columns of a row have been read: an error in the third row's fields gives
    // count 2 plus the error.
    int32_t row = 0;
    try {
      while (!rs->get(u"EOF").toBool()) {
        Ref<Dispatch> fields(rs->get(u"Fields").objectIf());
        if (!fields) raise(err::kObjectRequired, u"Fields");
        int32_t count = fields->get(u"Count").toI4();
        Json values = Json::object();
        for (int32_t i = 0; i < count; ++i) {
          Variant index(i);
          Variant field = fields->invoke(kDefaultMember, kGet, std::span<Variant>(&index, 1));
          if (!field.objectIf()) raise(err::kObjectRequired, u"Fields(" + fromUtf8(std::to_string(i)) + u")");
          std::string name = toUtf8(field.objectIf()->get(u"Name").toStr());
          // Columns named id, id and an empty name become "id", "#1" and "#2", so no value
          // overwrites another.
          if (name.empty() || values.contains(name)) name = "#" + std::to_string(i);
          values[name] = session_.value(field.objectIf()->get(u"Value"));
        }
        Json j;
        j["rows"] = bare(word);
        j["row"] = ++row;
        j["values"] = std::move(values);
        emit(std::move(j), std::nullopt, err);
        // Must come after the fields are read, and it is what brings the loop to EOF.
        rs->call(u"MoveNext");
      }
    } catch (const AutomationError& e) {
      error = e;
    }
    Json j;
    j["rows"] = bare(word);
    j["count"] = row;
    return emit(std::move(j), error, err);
  }

  int call(const std::vector<std::string>& w, const std::string* target, std::ostream& err) {
    if (w.size() < 2) throw UsageError("usage: call OBJ METHOD [ARG...]");
    const std::string objName = bare(w[0]);
    Ref<Dispatch> obj = object(objName);  // the call keeps it even if a write-back replaces the variable

    // Literals are parsed (and variables checked) before anything is called.
    std::vector<Variant> args;
    std::vector<ShownArg> shown;
    for (size_t k = 2; k < w.size(); ++k) {
      if (!w[k].empty() && w[k][0] == '$') {
        args.push_back(variable(w[k]));
        // w[0] is the object and w[1] the method, so w[k] is argument k - 2: in "call o M i16:5
        // $x" the variable is w[3] and its index 1.
        shown.push_back({k - 2, bare(w[k])});
      } else {
        args.push_back(session_.literal(w[k]));
      }
    }

    // Copied before the call because args is changed in place; callRecord gets this copy in brief
    // mode.
    std::vector<Variant> before;
    if (session_.brief()) before = args;
    CallOutcome outcome = callLateBound(*obj, fromUtf8(w[1]), args);
    // Copy-out of the by-reference arguments, in argument order.
    for (const ShownArg& s : shown) vars_[s.var] = args[s.index];
    // Comes after the copy-out, so in "let x = call o M $x" the result wins over the write-back. A
    // failed call assigns no result.
    if (target && !outcome.error) vars_[*target] = outcome.result;

    Json record = callRecord(objName, w[1], outcome, args, shown, session_, session_.brief() ? &before : nullptr);
    Json j;
    j["line"] = line_;
    for (auto& [k, v] : record.items()) j[k] = v;
    out_ << jsonLine(j) << '\n';
    if (outcome.error) {
      err << errorMessage(*outcome.error);
      return kExitCallFailed;
    }
    return kExitOk;
  }

  std::ostream& out_;
  int line_ = 0;
  Session session_;                    // declared first: the variables go before their forms
  std::map<std::string, Variant> vars_;
};

}  // namespace

// One interpreter serves all lines, so variables last until the script ends. Exceptions other than
// the two caught below leave the function and end the script even with keepGoing.
int runScript(std::istream& in, const std::string& name, ScriptOptions options, std::ostream& out, std::ostream& err) {
  const bool keepGoing = options.keepGoing;
  Interpreter interp(out, options.brief);
  // max works because the statuses rise with severity: lines ending in 0, 2 and 1 give 2.
  int worst = kExitOk;
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const std::string where = "vornctl: " + name + ":" + std::to_string(line) + ": ";
    int status = kExitOk;
    try {
      std::vector<std::string> words = splitWords(text);
      // The line number still advances, as ++line belongs to the loop header, so blank and comment
      // lines are counted.
      if (words.empty()) continue;
      // Collects the message first, so that the position can be written in front of it.
      std::ostringstream callErr;
      status = interp.run(words, line, callErr);
      if (status != kExitOk) err << where << callErr.str() << '\n';
    } catch (const UsageError& e) {
      err << where << e.what() << '\n';
      status = kExitUsage;
    } catch (const AutomationError& e) {
      interp.printError(e);
      err << where << errorMessage(e) << '\n';
      status = kExitCallFailed;
    }
    worst = std::max(worst, status);
    if (status != kExitOk && !keepGoing) break;
  }
  // Reaching the end of the input does not set bad(), so only a real read failure is reported
  // here.
  if (in.bad()) {
    err << "vornctl: " << name << ": read error\n";
    worst = std::max(worst, kExitUsage);
  }
  return worst;
}

}  // namespace vorn::ctl
