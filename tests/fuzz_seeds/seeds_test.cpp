// Every committed seed input of a fuzz target runs through that target: the
// cases the fuzzers start from stay cases the code passes (a target aborts
// on a broken property, which fails the test binary).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define FUZZ_TARGET(name) extern "C" int name##_one(const uint8_t* data, size_t size);
#include "fuzz_targets.inc"
#undef FUZZ_TARGET

namespace {

struct Target {
  const char* name;
  int (*one)(const uint8_t*, size_t);
};

const std::vector<Target>& targets() {
  static const std::vector<Target> list = {
#define FUZZ_TARGET(name) {#name, name##_one},
#include "fuzz_targets.inc"
#undef FUZZ_TARGET
  };
  return list;
}

class FuzzSeeds : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzSeeds, EverySeedPassesItsTarget) {
  const std::filesystem::path dir = std::filesystem::path(VORN_FUZZ_CORPUS) / GetParam().name;
  size_t seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(entry.path().string());
    EXPECT_EQ(GetParam().one(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
    ++seeds;
  }
  EXPECT_GT(seeds, 0u) << "no seeds in " << dir;
}

std::string targetName(const ::testing::TestParamInfo<Target>& target) { return target.param.name; }

INSTANTIATE_TEST_SUITE_P(Targets, FuzzSeeds, ::testing::ValuesIn(targets()), targetName);

}  // namespace
