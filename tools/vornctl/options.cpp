/*
 * Turns the words of the command line into an Invocation, or throws UsageError with the message to
 * show. One index walks the words once: global options up to the command, then the command's own
 * options up to the first operand, and the remainder becomes the operands. A static table of
 * commands decides which options are accepted after the command and how many operands it takes.
 * The help text is a separate literal that repeats this syntax by hand, so a new command or option
 * has to be entered in both places.
 */
#include "options.h"

#include <algorithm>

#include "usage_error.h"

namespace vorn::ctl {

namespace {

// One row of the command table. The string_views point at string literals, which outlive every
// use; a row built from temporary strings would dangle.
struct CommandSpec {
  std::string_view name;
  size_t minOperands;
  // Both bounds are inclusive; SIZE_MAX stands for no upper limit.
  size_t maxOperands;
  std::vector<std::string_view> options;
  std::string_view synopsis;
};

// Built on the first call and returned by reference, so separate calls yield iterators into the
// same vector. The lookup in parseCommandLine relies on that, and its iterator stays valid
// afterwards.
const std::vector<CommandSpec>& commands() {
  static const std::vector<CommandSpec> specs = {
      {"register", 1, SIZE_MAX, {"--system"}, "register [--system] LIB..."},
      {"unregister", 1, SIZE_MAX, {"--system"}, "unregister [--system] LIB..."},
      {"classes", 0, 0, {"--json"}, "classes [--json]"},
      {"methods", 1, 1, {"--json"}, "methods [--json] PROGID"},
      {"call", 2, SIZE_MAX, {"--brief"}, "call [--brief] PROGID METHOD [ARG...]"},
      {"script", 0, 1, {"--keep-going", "--brief"}, "script [--keep-going] [--brief] [FILE|-]"},
  };
  return specs;
}

}  // namespace

Invocation parseCommandLine(const std::vector<std::string>& args) {
  Invocation inv;
  // Shared by both option loops and the operand copy: each stage starts at the word where the
  // previous one stopped.
  size_t k = 0;
  for (; k < args.size(); ++k) {
    const std::string& a = args[k];
    // Returns at once, ahead of the checks below, so "--registry= --help" still prints the help
    // although the file name is empty.
    if (a == "-h" || a == "--help") {
      inv.command = "help";
      return inv;
    }
    if (a == "--version") {
      inv.command = "version";
      return inv;
    }
    // Accepted here whatever command follows; after the command, only those that list --brief in
    // the table take it.
    if (a == "--brief") {
      inv.brief = true;
    } else if (a == "--registry") {
      if (k + 1 == args.size()) throw UsageError("--registry needs a file");
      inv.registry = args[++k];
    } else if (a.rfind("--registry=", 0) == 0) {
      // The prefix "--registry=" is 11 characters long, so "--registry=a.ini" leaves "a.ini".
      inv.registry = a.substr(11);
    } else if (a == "--") {
      // Steps over the "--" itself, so the next word is taken as the command even if it starts
      // with '-'.
      ++k;
      break;
    } else if (!a.empty() && a[0] == '-') {
      throw UsageError("unknown option '" + a + "'");
    } else {
      break;
    }
  }
  // Checked once after the loop, for both spellings. When the option is repeated the last value
  // counts, so only that one must be non-empty.
  if (inv.registry && inv.registry->empty()) throw UsageError("--registry needs a file");
  if (k == args.size()) throw UsageError("no command given");

  // help and version are not in the table: as plain words they are unknown commands, and only the
  // option spellings reach them.
  inv.command = args[k++];
  auto spec = std::find_if(commands().begin(), commands().end(),
                           [&](const CommandSpec& c) { return c.name == inv.command; });
  if (spec == commands().end()) throw UsageError("unknown command '" + inv.command + "'");

  // The command's options, up to the first operand; for `call` every word
  // after the ProgID is an operand, so that a literal that starts with '-'
  // stays one. A global option here is taken as that option, so that
  // `call --registry FILE ...` never reads FILE as a ProgID.
  for (; k < args.size(); ++k) {
    const std::string& a = args[k];
    if (a == "-h" || a == "--help") {
      inv.command = "help";
      return inv;
    }
    if (a == "--") {
      ++k;
      break;
    }
    // The size test also stops at an empty word, which is an operand too, and keeps a[0] from
    // being read on it.
    if (a.size() < 2 || a[0] != '-') break;  // "-" is an operand (stdin)
    if (a == "--registry" || a.rfind("--registry=", 0) == 0) {
      if (a == "--registry" && k + 1 == args.size()) throw UsageError("--registry needs a file");
      // Replaces a file given before the command. ++k consumes the value, so the loop does not see
      // it as an operand.
      inv.registry = a == "--registry" ? args[++k] : a.substr(11);
      if (inv.registry->empty()) throw UsageError("--registry needs a file");
      continue;
    }
    // Options match as whole words against the command's row, so "classes --brief" is refused
    // although "--brief classes" is accepted.
    if (std::find(spec->options.begin(), spec->options.end(), a) == spec->options.end())
      throw UsageError("unknown option '" + a + "' for " + inv.command +
                       (spec->options.empty() ? std::string(" (it takes none)") : std::string()));
    if (a == "--json") inv.json = true;
    if (a == "--keep-going") inv.keepGoing = true;
    if (a == "--brief") inv.brief = true;
    if (a == "--system") inv.system = true;
  }
  // Words are no longer inspected from here on: "call P M -x" gives the operands P, M and -x.
  inv.operands.assign(args.begin() + static_cast<std::ptrdiff_t>(k), args.end());
  // For example, "call P" has one operand where the row asks for two, and the error shows that
  // row's synopsis.
  if (inv.operands.size() < spec->minOperands || inv.operands.size() > spec->maxOperands)
    throw UsageError("usage: vornctl [--registry FILE] " + std::string(spec->synopsis));
  return inv;
}

std::string helpText() {
  return R"(usage: vornctl [--registry FILE] COMMAND ...

Commands:
  register [--system] LIB...    register server libraries (calls DllRegisterServer);
                                --system writes the system registration file
  unregister [--system] LIB...  unregister them (calls DllUnregisterServer)
  classes [--json]              list the registered classes
  methods [--json] PROGID       create an object and list its methods in table order
  call [--brief] PROGID METHOD [ARG...]
                                create an object, call one method late-bound, print
                                the result and every argument after the call as JSON
  script [--keep-going] [--brief] [FILE|-]
                                run a script of calls (stdin when FILE is - or absent)

Options:
  --registry FILE               use FILE as the registration file (default: the file
                                named by VORN_REGISTRY, else ~/.config/vorn/components.ini
                                of the user; the system file VORN_SYSTEM_REGISTRY or
                                /etc/vorn/components.ini is read after it)
  --brief                       calls print their result or error, and only the
                                arguments the call changed (no form dumps)
  -h, --help                    this text
  --version                     the version of vornctl

Arguments (typed literals):
  s:TEXT            String; a bare word without ':' is a String too
  i16:N i32:N u8:N  16-bit, 32-bit integer, byte
  f32:X f64:X       single, double float
  bool:true bool:false
                    automation Boolean -1 / 0 (bool:N gives the raw value N)
  date:2026-12-22  date:2026-12-22T10:20:30  date:10:20
  null empty missing nothing
                    Null, Empty, an omitted argument, an object variable with no object
  arr:KIND:A,B,C    array of KIND s i16 i32 u8 f32 f64 bool date v (v: items are literals)
  arr@L:KIND:...    lower bound L;  arr@L..U:KIND:...  bounds L to U (missing items blank)
                    "\," is a comma inside an item, "\\" a backslash; "arr:s:" has no items
  form:PATH         a form object loaded from a JSON form description
  A word with ':' and any other prefix is an error: write s:WORD for such text.

Script lines (words split as a POSIX shell does, without expansions; # comments):
  new NAME PROGID               create an object into variable NAME
  let NAME = ARG                set a variable (ARG: a literal or $OTHER)
  let NAME = call OBJ METHOD [ARG...]
                                call and keep the result in NAME
  call OBJ METHOD [ARG...]      call a method of the object in variable OBJ; a $NAME
                                argument is passed by reference and receives the
                                write-back, a literal's write-back is lost
  set OBJ PROP [INDEX...] VALUE write a property of the object in variable OBJ
  rows RS                       print each row of the record set in variable RS as
                                one JSON object of column name and value, from the
                                current row to the end (RS is then at EOF)
  print ARG...                  print values as JSON
  unset NAME...                 drop variables (releasing their objects)
  A script stops at the first failing line unless --keep-going is given.

Output: one JSON object per call on stdout; values are typed, e.g.
  {"type":"String","value":"abc"} {"type":"I2","value":5} {"type":"Bool","value":true}
Values of password parameters (pw, pass, password, ...) are never printed.

Exit status: 0 success, 1 an automation error was raised (its JSON is printed),
2 usage errors (bad command line, malformed literal, unknown variable, unreadable file).
)";
}

}  // namespace vorn::ctl
