// vornctl: the command-line automation client.
//
// Every failure ends in an exit status, never in an uncaught exception:
// 0 success, 1 an automation error was raised, 2 a usage error.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "commands.h"
#include "options.h"
#include "script.h"
#include "usage_error.h"
#include "vorn/rdo/rdo.h"
#include "vorn/registry/registry.h"

namespace {

// Turns one command line into one exit status. Help and version return before a registration file
// is chosen or the data controls are connected. Problems leave as exceptions, which main turns
// into a message and a status.
int run(const std::vector<std::string>& args) {
  using namespace vorn::ctl;
  Invocation inv = parseCommandLine(args);
  if (inv.command == "help") {
    std::cout << helpText();
    return kExitOk;
  }
  if (inv.command == "version") {
    std::cout << "vornctl " << VORNCTL_VERSION << '\n';
    return kExitOk;
  }
  if (inv.registry) {
    std::error_code ec;
    // The error_code overload keeps exists from throwing: a path that cannot be examined counts as
    // absent and only earns the warning. register is left out because it is the command that
    // creates the file.
    if (inv.command != "register" && !std::filesystem::exists(*inv.registry, ec))
      std::cerr << "vornctl: warning: registration file " << *inv.registry
                << " does not exist (no class is registered there; vornctl --registry FILE register LIB creates it)\n";
    vorn::registry::setRegistrationFile(*inv.registry);
  }
  if (inv.system) {
    if (inv.registry) throw UsageError("--system and --registry name two different files: give one");
    vorn::registry::setRegistrationFile(vorn::registry::systemRegistrationFile());
  }
  vorn::rdo::connectDataControls();

  if (inv.command == "register" || inv.command == "unregister")
    return registerLibraries(inv.operands, inv.command == "unregister", std::cout, std::cerr);
  if (inv.command == "classes") return listClasses(inv.json, std::cout);
  // operands is indexed unchecked here and for call below: parseCommandLine has already enforced
  // one operand for methods and at least two for call. With exactly two, the method's argument
  // list is empty.
  if (inv.command == "methods") return listMethods(inv.operands[0], inv.json, std::cout, std::cerr);
  if (inv.command == "call")
    return callOnce(inv.operands[0], inv.operands[1], {inv.operands.begin() + 2, inv.operands.end()}, inv.brief,
                    std::cout, std::cerr);
  // script
  if (inv.operands.empty() || inv.operands[0] == "-") return runScript(std::cin, "-", {inv.keepGoing, inv.brief}, std::cout, std::cerr);
  // Opened before the interpreter starts, so an unreadable file is a usage error (status 2) and no
  // script line has run.
  std::ifstream file(inv.operands[0]);
  if (!file) throw UsageError("cannot read script " + inv.operands[0]);
  return runScript(file, inv.operands[0], {inv.keepGoing, inv.brief}, std::cout, std::cerr);
}

}  // namespace

// UsageError derives from std::runtime_error, so its handler must stand before the one for
// std::exception; behind it, a usage error would end with status 1 instead of 2.
int main(int argc, char** argv) {
  // A closed pipe on stdout ends the output, not the process by a signal.
  std::signal(SIGPIPE, SIG_IGN);
  int status;
  try {
    status = run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const vorn::ctl::UsageError& e) {
    std::cerr << "vornctl: " << e.what() << "\n(vornctl --help shows the syntax)\n";
    status = vorn::ctl::kExitUsage;
  } catch (const vorn::AutomationError& e) {
    std::cerr << "vornctl: " << vorn::ctl::errorMessage(e) << '\n';
    status = vorn::ctl::kExitCallFailed;
  } catch (const std::exception& e) {
    std::cerr << "vornctl: " << e.what() << '\n';
    status = vorn::ctl::kExitCallFailed;
  } catch (...) {
    std::cerr << "vornctl: unexpected failure\n";
    status = vorn::ctl::kExitCallFailed;
  }
  std::cout.flush();
  return status;
}
