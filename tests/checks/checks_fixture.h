// Test helpers for the field checks: the component, typed and late-bound.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/text/codepage.h"
#include "vornfunc_impl.h"

namespace vorn::testing {

class ChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    text::setCodePage(932);
    impl = make<VornFuncImpl>();
  }
  // A late-bound call; `args` receive what the operation wrote back.
  Variant call(std::u16string_view name, std::vector<Variant>& args) {
    Ref<Dispatch> f = impl;
    return f->call(name, args);
  }
  Ref<VornFuncImpl> impl;
};

inline std::string u8(const std::u16string& s) { return toUtf8(s); }

}  // namespace vorn::testing
