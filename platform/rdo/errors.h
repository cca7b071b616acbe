// Errors of the data-access layer and the connect strings they must not leak.
//
// Every database failure is an AutomationError numbered 40002 whose text is
// "<SQLSTATE>: <driver's message>" and which carries the SQLSTATE. Messages
// pass through ConnectString::redact first, so a password given in the
// connect string never appears in an error, whatever the driver echoes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vorn/automation/error.h"
#include "vorn/export/vornrdo.h"

namespace vorn::rdo {

inline constexpr int32_t kDatabaseError = 40002;
// A result set or connection used after Close, or a column that does not exist.
inline constexpr int32_t kObjectClosed = 40060;
inline constexpr int32_t kNoCurrentRow = 40022;

// "key=value;key={value with ;}" pairs, keys compared without case, order kept.
class VORNRDO_INTERNAL ConnectString {
 public:
  ConnectString() = default;
  explicit ConnectString(std::u16string_view text);

  bool has(std::u16string_view key) const;
  std::u16string get(std::u16string_view key) const;  // "" when absent
  void set(std::u16string_view key, std::u16string_view value);  // replaces or appends
  void remove(std::u16string_view key);
  std::u16string text() const;  // braces where a value needs them
  const std::vector<std::pair<std::u16string, std::u16string>>& pairs() const { return pairs_; }

  // The message with every password value (PWD, PASSWORD, and password=
  // inside the PostgreSQL driver's pqopt) replaced by "****".
  std::u16string redact(std::u16string message) const;

 private:
  std::vector<std::pair<std::u16string, std::u16string>> pairs_;
};

// 40002 "<state>: <message>" with the SQLSTATE attached.
[[noreturn]] VORNRDO_INTERNAL void raiseDbError(std::string_view sqlState, std::u16string message);

}  // namespace vorn::rdo
