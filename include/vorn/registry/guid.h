// Class and interface identifiers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vorn/export/vornauto.h"

extern "C" {
// The identifier as it crosses the C entry points.
struct VornGuid {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
};
}

namespace vorn::registry {

struct VORNAUTO_EXPORT Guid : VornGuid {
  constexpr Guid() : VornGuid{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}} {}
  constexpr Guid(const VornGuid& g) : VornGuid(g) {}
  // "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", upper case.
  std::string text() const;
  // Accepts the text with or without braces, any case.
  static std::optional<Guid> parse(std::string_view s);
  friend VORNAUTO_EXPORT bool operator==(const Guid& a, const Guid& b);
};

// The interface DllGetClassObject is asked for: the class factory.
inline constexpr VornGuid kIidClassFactory{0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// The identifier of the late-bound interface every class hands out.
inline constexpr VornGuid kIidDispatch{0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

}  // namespace vorn::registry
