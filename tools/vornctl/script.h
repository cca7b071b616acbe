// Script mode: a sequence of lines sharing objects and named variables.
//
//   # comment                   (a word starting with '#' starts a comment)
//   new NAME PROGID             create an object into variable NAME
//   let NAME = ARG              ARG: a typed literal or $OTHER (a copy)
//   let NAME = new PROGID
//   let NAME = call OBJ METHOD [ARG...]
//   call OBJ METHOD [ARG...]    OBJ: NAME or $NAME of a variable holding an object
//   set OBJ PROP [INDEX...] VALUE   write a property
//   rows RS                     print each row of a record set, to its end
//   print ARG...
//   unset NAME...
//
// Lines are split into words as a POSIX shell splits them, without any
// expansion: blanks separate words, '...' quotes literally, "..." quotes
// with \" and \\ escaped, a backslash outside quotes escapes the next
// character. After that, a word "$NAME" names a variable.
//
// In a call, a $NAME argument is passed by reference: the variable receives
// the callee's write-back (also when the call fails). A literal argument is
// a temporary copy whose write-back is lost. Each call prints one JSON line
// with its result or error and its $NAME arguments after the call; print
// prints one JSON line per value.
//
// A failing line ends the script (status 1 for an automation error, 2 for a
// script error such as a malformed literal or an unknown variable) unless
// keepGoing is set; the status is then the worst of all lines. With brief,
// a call shows only the $NAME arguments it changed, and objects without
// their form dumps.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::ctl {

// Splits one line into words; throws UsageError for an unterminated quote.
std::vector<std::string> splitWords(std::string_view line);

struct ScriptOptions {
  bool keepGoing = false;
  bool brief = false;
};

int runScript(std::istream& in, const std::string& name, ScriptOptions options, std::ostream& out, std::ostream& err);

}  // namespace vorn::ctl
