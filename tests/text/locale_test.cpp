// Number text does not follow the process locale: a host program that
// switches to a decimal-comma locale (as GUI toolkits do at start) still
// gets "1.5" from a number and reads "2.5" as two and a half.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vorn/automation/ustring.h"
#include "vorn/automation/variant.h"
#include "vorn/text/format.h"

namespace vorn::text {
namespace {

class DecimalCommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
      // CI installs the locale (scripts/bootstrap.sh); elsewhere it may be missing.
      if (std::getenv("CI")) FAIL() << "the locale de_DE.UTF-8 is not installed";
      GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed";
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    ASSERT_EQ(std::string(buf), "1,5") << "the C library does not use the locale's decimal comma";
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(DecimalCommaLocale, NumberTextKeepsThePoint) {
  EXPECT_EQ(toUtf8(Variant(1.5).toStr()), "1.5");
  EXPECT_EQ(toUtf8(Variant(1.5f).toStr()), "1.5");
  EXPECT_EQ(toUtf8(Variant(1e-5).toStr()), "1E-05");
  EXPECT_EQ(parseNumberText(u"2.5"), 2.5);
  EXPECT_EQ(parseNumberText(u"1,234.5"), 1234.5);
  EXPECT_EQ(Variant(u"2.5").toR8(), 2.5);
  EXPECT_EQ(toUtf8(Format(0.1)), "0.1");
  EXPECT_EQ(toUtf8(Format(0.1, u"General Number")), "0.1");
  EXPECT_EQ(toUtf8(Format(u"2.5", u"0.00")), "2.50");
  EXPECT_EQ(toUtf8(Format(1234.5, u"#,##0.00")), "1,234.50");
  EXPECT_EQ(toUtf8(signedNumberText(-0.25)), "-0.25");
}

}  // namespace
}  // namespace vorn::text
