// AutomationError: the one error type of the automation boundary.
//
// A failing step throws AutomationError{number, description}. Outside a
// tolerant region it ends the method and reaches the caller unchanged; inside
// one it is recorded in the per-thread LastError (tolerant.h). The error can
// carry the driver's SQLSTATE and a chain of context lines added as it climbs
// ("while executing: ..."), which never replace the number or description.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "vorn/export/vornauto.h"

namespace vorn {

// The usual run-time error numbers raised by host objects and the runtime.
namespace err {
inline constexpr int32_t kInvalidProcedureCall = 5;
inline constexpr int32_t kOverflow = 6;
inline constexpr int32_t kOutOfMemory = 7;
inline constexpr int32_t kSubscriptOutOfRange = 9;
inline constexpr int32_t kArrayFixed = 10;
inline constexpr int32_t kDivisionByZero = 11;
inline constexpr int32_t kTypeMismatch = 13;
inline constexpr int32_t kInternalError = 51;
inline constexpr int32_t kBadFileNameOrNumber = 52;
inline constexpr int32_t kFileNotFound = 53;
inline constexpr int32_t kBadFileMode = 54;
inline constexpr int32_t kFileAlreadyOpen = 55;
inline constexpr int32_t kDeviceIo = 57;
inline constexpr int32_t kFileAlreadyExists = 58;
inline constexpr int32_t kDiskFull = 61;
inline constexpr int32_t kInputPastEnd = 62;
inline constexpr int32_t kTooManyFiles = 67;
inline constexpr int32_t kPermissionDenied = 70;
inline constexpr int32_t kPathFileAccess = 75;
inline constexpr int32_t kPathNotFound = 76;
inline constexpr int32_t kDllLoadError = 48;
inline constexpr int32_t kDllEntryNotFound = 453;
inline constexpr int32_t kNoObject = 91;
inline constexpr int32_t kInvalidUseOfNull = 94;
inline constexpr int32_t kObjectRequired = 424;
inline constexpr int32_t kCannotCreateObject = 429;
inline constexpr int32_t kNoAutomation = 430;
inline constexpr int32_t kMemberNotFound = 438;
inline constexpr int32_t kNotSupported = 445;
inline constexpr int32_t kNamedArgsNotSupported = 446;
inline constexpr int32_t kArgumentNotOptional = 449;
inline constexpr int32_t kWrongArgCount = 450;
inline constexpr int32_t kNotCollection = 451;
inline constexpr int32_t kCannotFocus = 5;  // a disabled or hidden control refuses the focus
}  // namespace err

// The standard description of a run-time error number ("" when unknown).
VORNAUTO_EXPORT std::u16string_view standardDescription(int32_t number) noexcept;

class VORNAUTO_EXPORT AutomationError : public std::exception {
 public:
  AutomationError(int32_t number, std::u16string description);

  int32_t number() const noexcept { return number_; }
  const std::u16string& description() const noexcept { return description_; }

  // The driver's five-character SQLSTATE, when a database raised it.
  const std::string& sqlState() const noexcept { return sqlState_; }
  AutomationError& withSqlState(std::string state);

  // Context lines, innermost first.
  const std::vector<std::u16string>& context() const noexcept { return context_; }
  AutomationError& addContext(std::u16string line);

  // UTF-8 "number: description" followed by the context lines.
  const char* what() const noexcept override;

 private:
  void render();

  int32_t number_;
  std::u16string description_;
  std::string sqlState_;
  std::vector<std::u16string> context_;
  std::string what_;
};

// Throws the standard error of `number`; `detail` (a member name, a value)
// follows the standard text in parentheses.
[[noreturn]] VORNAUTO_EXPORT void raise(int32_t number, std::u16string_view detail = {});
// Throws with a description of the caller's own.
[[noreturn]] VORNAUTO_EXPORT void raiseText(int32_t number, std::u16string description);

}  // namespace vorn
