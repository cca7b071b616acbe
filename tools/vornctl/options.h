// The vornctl command line:
//
//   vornctl [--registry FILE] COMMAND [COMMAND-OPTIONS] OPERANDS...
//
// Global options come before the command, the command's own options right
// after it; "--" ends the options. --help anywhere before the operands
// prints the syntax.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vorn::ctl {

struct Invocation {
  std::optional<std::string> registry;
  std::string command;  // register unregister classes methods call script help version
  std::vector<std::string> operands;
  bool json = false;       // classes, methods
  bool keepGoing = false;  // script
  bool brief = false;
  bool system = false;     // register, unregister: the system registration file      // call, script: result or error, and only the arguments a call changed
};

// Throws UsageError for unknown options, commands or operand counts.
Invocation parseCommandLine(const std::vector<std::string>& args);

std::string helpText();

}  // namespace vorn::ctl
