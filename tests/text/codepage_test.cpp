// The system code page: CP932 tables both ways, what does not convert, the
// other code pages and the configuration's setting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "support/error_of.h"
#include "vorn/automation/error.h"
#include "vorn/registry/registry.h"
#include "vorn/text/codepage.h"

namespace vorn::text {
namespace {

using vorn::testing::errorOf;

class CodePage932 : public ::testing::Test {
 protected:
  void SetUp() override { setCodePage(932); }
  void TearDown() override { setCodePage(932); }
};

struct Mapping {
  std::u16string text;
  std::string bytes;
};

// Characters whose CP932 form is fixed by the code page's well-known
// choices: 0x5C is the backslash, 0x7E the tilde, 0x8160 the full-width
// tilde, 0x815F the full-width reverse solidus, 0x817C the full-width
// hyphen-minus, single-byte half-width katakana, the user-defined area at
// 0xF040, and the IBM extension preferred to the NEC-selected copy.
TEST_F(CodePage932, ConvertsBothWays) {
  const Mapping table[] = {
      {u"Az09 ~", "Az09 ~"},
      {u"\\", "\x5C"},
      {u"~", "\x7E"},
      {u"\uFF5E", "\x81\x60"},
      {u"\uFF3C", "\x81\x5F"},
      {u"\uFF0D", "\x81\x7C"},
      {u"\u2015", "\x81\x5C"},
      {u"\uFF61\uFF71\uFF9F", "\xA1\xB1\xDF"},
      {u"あい漢字", "\x82\xA0\x82\xA2\x8A\xBF\x8E\x9A"},
      {u"表示", "\x95\x5C\x8E\xA6"},  // trail byte 0x5C
      {u"\u2252", "\x81\xE0"},
      {u"\u7E8A", "\xFA\x5C"},
      {u"\uE000\uE757", "\xF0\x40\xF9\xFC"},
      {u"\uFFE0\uFFE1\uFFE2", "\x81\x91\x81\x92\x81\xCA"},
      {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
      {u"", ""},
  };
  for (const auto& m : table) {
    SCOPED_TRACE(std::string("bytes ") + m.bytes);
    Conversion out, in;
    EXPECT_EQ(toCodePage(m.text, &out), m.bytes);
    EXPECT_EQ(fromCodePage(m.bytes, &in), m.text);
    EXPECT_TRUE(out);
    EXPECT_TRUE(in);
    EXPECT_TRUE(representable(m.text));
  }
}

// Byte forms that read as a character whose own form is another one (the
// NEC row 13 and NEC-selected IBM copies) read correctly and write back in
// the canonical form.
TEST_F(CodePage932, DuplicateFormsReadAndWriteCanonically) {
  EXPECT_EQ(fromCodePage("\x87\x90"), u"\u2252");
  EXPECT_EQ(fromCodePage("\xED\x40"), u"\u7E8A");
  EXPECT_EQ(fromCodePage("\xEE\xF9"), u"\uFFE2");
  EXPECT_EQ(toCodePage(u"\uFFE2"), "\x81\xCA");
}

// The other Unicode forms of seven JIS characters write as the CP932 form
// of the same character (and read back as CP932's code point); they are not
// counted as lost.
TEST_F(CodePage932, JisVariantsWriteAsTheSameCharacter) {
  const Mapping table[] = {
      {u"\u301C", "\x81\x60"}, {u"\u2016", "\x81\x61"}, {u"\u2212", "\x81\x7C"}, {u"\u00A2", "\x81\x91"},
      {u"\u00A3", "\x81\x92"}, {u"\u00AC", "\x81\xCA"}, {u"\u2014", "\x81\x5C"},
  };
  for (const auto& m : table) {
    Conversion c;
    EXPECT_EQ(toCodePage(m.text, &c), m.bytes);
    EXPECT_EQ(c.lost, 0u);
    EXPECT_TRUE(representable(m.text));
  }
}

TEST_F(CodePage932, CharactersWithoutAFormBecomeCountedQuestionMarks) {
  struct Case {
    std::u16string text;
    std::string bytes;
    size_t lost;
  } table[] = {
      {u"\u00A5100", "?100", 1},  // yen sign: not the backslash 0x5C
      {u"\u203E", "?", 1},        // overline: not the tilde
      {u"caf\u00E9", "caf?", 1},
      {u"a\U0001F600b", "a?b", 1},  // a surrogate pair is one character
      {u"\U0001F600\U0001F600", "??", 2},
      {std::u16string(1, u'\xD800') + u"x", "?x", 1},                           // lone high surrogate
      {u"x" + std::u16string(1, u'\xDC00'), "x?", 1},                           // lone low surrogate
      {std::u16string(1, u'\xDC00') + std::u16string(1, u'\xD800'), "??", 2},  // reversed pair
      {u"\uF8F4\uFFFF", "??", 2},
  };
  for (const auto& c : table) {
    Conversion report;
    EXPECT_EQ(toCodePage(c.text, &report), c.bytes);
    EXPECT_EQ(report.lost, c.lost);
    EXPECT_FALSE(report);
    EXPECT_FALSE(representable(c.text));
  }
}

TEST_F(CodePage932, InvalidBytesBecomeOneReplacementEach) {
  struct Case {
    std::string bytes;
    std::u16string text;
    size_t lost;
  } table[] = {
      {"\x81", u"\uFFFD", 1},  // lone lead byte at the end
      {"a\x82", u"a\uFFFD", 1},
      {"\x81 x", u"\uFFFD x", 1},          // lead before a byte that is no trail byte
      {"\x81\r\n", u"\uFFFD\r\n", 1},      // never swallows a line end
      {"\x81\x7F", u"\uFFFD\x7F", 1},      // 0x7F is no trail byte
      {std::string("\x81\0", 2), std::u16string(u"\uFFFD\0", 2), 1},
      {"\x85\x40z", u"\uFFFDz", 1},  // undefined pair: one fault
      {"\xEB\x9F", u"\uFFFD", 1},
  };
  for (size_t k = 0; k < std::size(table); ++k) {
    const auto& c = table[k];
    SCOPED_TRACE(k);
    Conversion report;
    EXPECT_EQ(fromCodePage(c.bytes, &report), c.text);
    EXPECT_EQ(report.lost, c.lost);
  }
}

// The five single bytes without a JIS character keep their bytes both ways;
// a strict reading refuses all but 0x80.
TEST_F(CodePage932, SingleBytesWithoutAJisCharacter) {
  struct Case {
    std::string byte;
    char16_t unit;
    bool strictRefuses;
  } table[] = {
      {"\x80", u'\u0080', false}, {"\xA0", u'\uF8F0', true}, {"\xFD", u'\uF8F1', true},
      {"\xFE", u'\uF8F2', true},  {"\xFF", u'\uF8F3', true},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.byte);
    Conversion in, out, strict;
    EXPECT_EQ(fromCodePage("a" + c.byte + "b", &in), std::u16string(u"a") + c.unit + u"b");
    EXPECT_TRUE(in);
    EXPECT_EQ(toCodePage(std::u16string(1, c.unit), &out), c.byte);
    EXPECT_TRUE(out);
    EXPECT_TRUE(representable(std::u16string(1, c.unit)));
    std::u16string s = fromCodePage(c.byte, &strict, Reading::Strict);
    EXPECT_EQ(s, c.strictRefuses ? std::u16string(u"\uFFFD") : std::u16string(1, c.unit));
    EXPECT_EQ(strict.lost, c.strictRefuses ? 1u : 0u);
  }
  // A strict reading of everything else is the default reading.
  EXPECT_EQ(fromCodePage("\x82\xA0\x81\x60\x81", nullptr, Reading::Strict), u"あ\uFF5E\uFFFD");
}

// Every byte sequence that reads as a character reads as one that writes
// back to bytes reading as the same character, and every UTF-16 unit with a
// form round-trips (the JIS variants to their CP932 character).
TEST_F(CodePage932, EveryRepresentableCharacterRoundTrips) {
  size_t forms = 0;
  for (unsigned b = 0; b < 256; ++b) {
    for (int t = -1; t < 256; ++t) {
      std::string bytes(1, static_cast<char>(b));
      if (t >= 0) bytes.push_back(static_cast<char>(t));
      Conversion in;
      std::u16string u = fromCodePage(bytes, &in);
      if (!in || u.size() != 1) continue;
      ++forms;
      Conversion out;
      EXPECT_EQ(fromCodePage(toCodePage(u, &out)), u) << "from bytes " << b << " " << t;
      EXPECT_TRUE(out);
    }
  }
  EXPECT_GT(forms, 9000u);  // JIS X 0208, the extensions and the user-defined area

  size_t units = 0;
  for (unsigned v = 0; v < 0x10000; ++v) {
    std::u16string u(1, static_cast<char16_t>(v));
    if (!representable(u)) continue;
    ++units;
    std::u16string back = fromCodePage(toCodePage(u));
    if (back != u) {
      // Only the seven JIS variants read back as another character.
      EXPECT_TRUE(v == 0x301C || v == 0x2016 || v == 0x2212 || v == 0x00A2 || v == 0x00A3 || v == 0x00AC ||
                  v == 0x2014)
          << "U+" << std::hex << v;
    }
  }
  EXPECT_GT(units, 9000u);
}

TEST_F(CodePage932, ArbitraryInputNeverBreaksTheConverters) {
  std::mt19937 rng(932);
  for (int round = 0; round < 200; ++round) {
    std::string bytes(static_cast<size_t>(rng() % 64), '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    std::u16string u = fromCodePage(bytes);
    EXPECT_LE(u.size(), bytes.size());
    std::u16string units(static_cast<size_t>(rng() % 64), u'\0');
    for (char16_t& c : units) c = static_cast<char16_t>(rng());
    std::string b = toCodePage(units);
    EXPECT_LE(b.size(), units.size() * 2);
  }
}

TEST_F(CodePage932, MegabyteStringsRoundTrip) {
  std::u16string piece = u"日本語テキスト ABC 123 ｶﾀｶﾅ\uFF5E";
  std::u16string big;
  while (big.size() < (1u << 20)) big += piece;
  Conversion out, in;
  std::string bytes = toCodePage(big, &out);
  EXPECT_TRUE(out);
  EXPECT_EQ(fromCodePage(bytes, &in), big);
  EXPECT_TRUE(in);
}

TEST_F(CodePage932, ReportsAddUp) {
  Conversion c;
  toCodePage(u"\u00E9", &c);
  toCodePage(u"\u00E9\u00E9", &c);
  fromCodePage("\x85\x40", &c);
  EXPECT_EQ(c.lost, 4u);
}

// ---- other code pages --------------------------------------------------------

TEST_F(CodePage932, Utf8CarriesEveryCharacter) {
  setCodePage(65001);
  EXPECT_EQ(codePage(), 65001);
  const Mapping table[] = {
      {u"abc", "abc"},
      {u"\u00E9\u00A5", "\xC3\xA9\xC2\xA5"},
      {u"日本", "\xE6\x97\xA5\xE6\x9C\xAC"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {std::u16string(u"\0", 1), std::string("\0", 1)},
  };
  for (const auto& m : table) {
    Conversion out, in;
    EXPECT_EQ(toCodePage(m.text, &out), m.bytes);
    EXPECT_EQ(fromCodePage(m.bytes, &in), m.text);
    EXPECT_TRUE(out && in);
    EXPECT_TRUE(representable(m.text));
  }
  Conversion lone;
  EXPECT_EQ(toCodePage(std::u16string(1, u'\xD83D') + u"a", &lone), "?a");
  EXPECT_EQ(lone.lost, 1u);
  EXPECT_FALSE(representable(std::u16string(1, u'\xDE00')));
}

TEST_F(CodePage932, Utf8InvalidSequences) {
  setCodePage(65001);
  struct Case {
    std::string bytes;
    std::u16string text;
    size_t lost;
  } table[] = {
      {"\xC0\x80", u"\uFFFD\uFFFD", 2},  // overlong
      {"\xE3\x81", u"\uFFFD", 1},        // cut short at the end
      {"\xE3\x81x", u"\uFFFDx", 1},
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", 3},            // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", 4},  // past U+10FFFF
      {"\x80\xBF", u"\uFFFD\uFFFD", 2},
      {"\xFF", u"\uFFFD", 1},
  };
  for (const auto& c : table) {
    Conversion report;
    EXPECT_EQ(fromCodePage(c.bytes, &report), c.text);
    EXPECT_EQ(report.lost, c.lost);
  }
}

TEST_F(CodePage932, OtherSingleByteCodePagesBuildFromTheLibrary) {
  setCodePage(1252);
  EXPECT_EQ(toCodePage(u"caf\u00E9"), "caf\xE9");
  EXPECT_EQ(fromCodePage("\xE9"), u"\u00E9");
  Conversion c;
  EXPECT_EQ(toCodePage(u"あ", &c), "?");
  EXPECT_EQ(c.lost, 1u);
}

TEST_F(CodePage932, UnusableCodePagesAreRefused) {
  for (int cp : {12345, -1, 1200, 37}) {  // unknown, negative, UTF-16, EBCDIC
    EXPECT_EQ(errorOf([&] { setCodePage(cp); }), err::kInvalidProcedureCall) << cp;
    EXPECT_EQ(codePage(), 932);
  }
}

// ---- the configuration ------------------------------------------------------

class CodePageSetting : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("vorn-codepage-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    registry::setRegistrationFile(dir_ / "components.ini");
  }
  void TearDown() override {
    registry::setRegistrationFile({});
    std::filesystem::remove_all(dir_);
    setCodePage(932);
  }
  int codePageFromSetting(const std::string& value) {
    registry::writeSetting("settings", "codepage", value);
    setCodePage(0);
    return codePage();
  }
  std::filesystem::path dir_;
};

TEST_F(CodePageSetting, ReadOnFirstUse) {
  EXPECT_EQ(codePageFromSetting("65001"), 65001);
  EXPECT_EQ(toCodePage(u"\u00E9"), "\xC3\xA9");
  EXPECT_EQ(codePageFromSetting("CP932"), 932);
  EXPECT_EQ(codePageFromSetting("utf-8"), 65001);
}

TEST_F(CodePageSetting, KeptUntilReset) {
  EXPECT_EQ(codePageFromSetting("65001"), 65001);
  registry::writeSetting("settings", "codepage", "932");
  EXPECT_EQ(codePage(), 65001);
  setCodePage(0);
  EXPECT_EQ(codePage(), 932);
}

TEST_F(CodePageSetting, MissingOrUnusableSettingMeans932) {
  setCodePage(0);
  EXPECT_EQ(codePage(), 932);
  for (const char* v : {"shift-jis", "12345", "1200", ""}) EXPECT_EQ(codePageFromSetting(v), 932) << v;
}

}  // namespace
}  // namespace vorn::text
