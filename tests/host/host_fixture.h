// Shared helpers of the host model tests: building forms from inline JSON or
// the sample descriptions, and catching automation errors by number.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "vorn/automation/host.h"
#include "vorn/automation/ustring.h"
#include "vorn/host/form_json.h"
#include "vorn/host/model.h"
#include "vorn/host/runtime.h"

namespace vorn::host::test {

inline std::string u8(std::u16string_view s) { return toUtf8(s); }

// The error a statement raises; a failure when it raises none.
template <class F>
AutomationError errorOf(F&& statement) {
  try {
    statement();
  } catch (const AutomationError& e) {
    return e;
  }
  ADD_FAILURE() << "expected an automation error";
  return AutomationError(0, u"");
}

inline HostObject formFrom(std::string_view json) { return HostObject(loadForm(json)); }

inline std::string samplePath(const char* file) {
  return std::string(VORN_SOURCE_DIR) + "/examples/forms/" + file;
}

inline HostObject sampleForm(const char* file) { return HostObject(loadFormFile(samplePath(file))); }

// Every test starts and ends with a clean runtime on its thread.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override { runtime().reset(); }
  void TearDown() override { runtime().reset(); }
};

}  // namespace vorn::host::test
