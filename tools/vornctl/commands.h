// The one-shot commands of vornctl. Each returns the exit status; messages
// go to `err`, results to `out`.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "vorn/automation/error.h"

namespace vorn::ctl {

int registerLibraries(const std::vector<std::string>& libs, bool unregister, std::ostream& out, std::ostream& err);
int listClasses(bool json, std::ostream& out);
int listMethods(const std::string& progId, bool json, std::ostream& out, std::ostream& err);
// Parses every literal first (a malformed one is a UsageError and no object
// is created), then creates the object and makes the call.
// With `brief` the record shows only the arguments the call changed, and
// objects without their dumps.
int callOnce(const std::string& progId, const std::string& method, const std::vector<std::string>& args,
             bool brief, std::ostream& out, std::ostream& err);

// "error N: description" for stderr.
std::string errorMessage(const AutomationError& e);

}  // namespace vorn::ctl
