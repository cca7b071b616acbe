// The INI document in memory: hand-made and stored values, matching,
// encodings, comments and other lines kept byte for byte on rewrite.
#include <gtest/gtest.h>

#include <optional>

#include "ini_document.h"
#include "vorn/automation/ustring.h"
#include "vorn/text/codepage.h"

namespace vorn::func {
namespace {

// Exercises IniDocument purely in memory: parse takes a file's bytes, get, set and remove work by
// section and key, and serialize returns the bytes to store. Many tests compare the whole output,
// so a line that moved or changed shows up as well as a wrong value. encodeIniValue and
// decodeIniValue are also called directly, for the stored form of values that plain text would not
// bring back. The code page is set before each test because non-ASCII text is converted through
// it.
class IniDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override { text::setCodePage(932); }
};

TEST_F(IniDocumentTest, ValuesReadBackExactlyAsWritten) {
  const std::u16string values[] = {
      u"",
      u"plain",
      u"区分 = '削除' and 名前 like '%田%'",
      u"a=b=c",
      u"DSN=x;UID=y;PWD=z",
      u"; not a comment",
      u"line one\r\nline two\nthree\rfour",
      u"\"quoted\" at the start",
      u"ends with a quote\"",
      u"\"",
      u"\"\"",
      u"back\\slash \\n not an escape",
      u"ends in a backslash\\",
      u" c:\\vorn\\prog\\",
      u"\"quoted\"",
      u"'single'",
      u"\"quoted\" \r\n and \\",
      u"%\"looks stored\"%",
      u"%\"%0D\"%",
      u"100%",
      u"%",
      u"%\"",
      u"a \"% b",
      u"  leading and trailing blanks  ",
      u"\tTab\t",
      u"\u3000全角の空白\u3000",
      u"c:\\vorn\\prog\\",
      u"ソ表能",  // second bytes 0x5C in the code page
      std::u16string(u"nul\0inside\x01", 12),
  };
  for (const auto& v : values) {
    IniDocument doc = IniDocument::parse("[s]\r\nother=1\r\n");
    ASSERT_TRUE(doc.set(u"s", u"k", v));
    // Starts at a value serialize should not give, so the 0 below proves that it was written.
    size_t lost = 99;
    std::string bytes = doc.serialize(&lost);
    EXPECT_EQ(lost, 0u);
    // Parsing into a second document makes the value come from the bytes alone, not from what set
    // left in memory.
    IniDocument back = IniDocument::parse(bytes);
    // With either flag the value must be exact, including the one with ideographic blanks at its
    // ends, which a plain value would lose when the flag is true.
    for (bool wide : {false, true}) {
      auto got = back.get(u"s", u"k", wide);
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, v) << bytes;
    }
    // A value with line breaks must not spill over into the neighbouring key.
    EXPECT_EQ(back.get(u"s", u"other", true), u"1");
  }
}

TEST_F(IniDocumentTest, PlainValuesAreStoredAsTheyAre) {
  IniDocument doc = IniDocument::parse("");
  ASSERT_TRUE(doc.set(u"odbc", u"dsnrdwt", u"DSN=x;UID=y;PWD=z"));
  ASSERT_TRUE(doc.set(u"vorn", u"vornprog", u"c:\\vorn\\prog\\"));
  ASSERT_TRUE(doc.set(u"vorn", u"cond", u"a\nb"));
  // Semicolons, further equals signs and a final backslash need no encoding; only the line feed
  // does, so a, LF, b becomes %"a%0Ab"%. A new section is set off from the one before by an empty
  // line.
  EXPECT_EQ(doc.serialize(),
            "[odbc]\r\ndsnrdwt=DSN=x;UID=y;PWD=z\r\n\r\n[vorn]\r\nvornprog=c:\\vorn\\prog\\\r\ncond=%\"a%0Ab\"%\r\n");
}

TEST_F(IniDocumentTest, SectionsAndKeysMatchWithoutRegardToCase) {
  IniDocument doc = IniDocument::parse(text::toCodePage(u"[Vorn]\r\n VornProg = c:\\prog \r\n[ＡＢＣ]\r\nｋｅｙ=wide\r\n"));
  EXPECT_EQ(doc.get(u"VORN", u"vornprog", true), u"c:\\prog");
  EXPECT_EQ(doc.get(u" vorn ", u"VORNPROG", false), u"c:\\prog");
  EXPECT_EQ(doc.get(u"ａｂｃ", u"ＫＥＹ", true), u"wide");
  // Full-width and ASCII letters are different names.
  EXPECT_FALSE(doc.get(u"abc", u"key", true).has_value());
  // Writing through another spelling replaces the key in place.
  ASSERT_TRUE(doc.set(u"vORN", u"VORNPROG", u"d:\\x"));
  // The rewritten line keeps the file's own spelling, VornProg, but loses the blanks around the
  // name and the value. The section header is not touched.
  EXPECT_EQ(doc.serialize(), text::toCodePage(u"[Vorn]\r\nVornProg=d:\\x\r\n[ＡＢＣ]\r\nｋｅｙ=wide\r\n"));
}

// ASCII lines are matched on their bytes, other lines on their decoded
// text: the same file in the code page and in UTF-16 answers alike.
TEST_F(IniDocumentTest, NamesReadAsTheLineSaysInEveryEncoding) {
  const std::u16string text =
      u"top=before any section\r\n[a]b]\r\nk=in a]b\r\n[ s ]  ; note\r\n k e y = v \r\nkey=v=w\r\n"
      u"KEY2 =x\r\n[t] ]\r\nk=in t]\r\n[ｗｉｄｅ]\r\nｋ=wide\r\n";
  // The byte order mark FF FE announces little-endian UTF-16, so the loop below puts the low byte
  // of each unit first.
  std::string utf16 = "\xFF\xFE";
  for (char16_t c : text) {
    utf16 += static_cast<char>(c & 0xFF);
    utf16 += static_cast<char>(c >> 8);
  }
  struct Case {
    std::u16string_view section, key;
    // nullopt stands for a missing key, which is not the same as a key with an empty value.
    std::optional<std::u16string> value;
  };
  // A section name runs to the last bracket, so [a]b] is "a]b" and not "a". A key ends at the
  // first equals sign, so key=v=w gives "v=w". Blanks are dropped around a name but count inside
  // it: "k e y" is not "key".
  const Case cases[] = {
      {u"", u"top", u"before any section"},
      {u"a]b", u"k", u"in a]b"},         {u"a", u"k", std::nullopt},
      {u"S", u"K E Y", u"v"},            {u"s", u"k", std::nullopt},
      {u"s", u"key", u"v=w"},            {u"s", u"key=v", std::nullopt},
      {u"s", u"key2", u"x"},             {u"t]", u"k", u"in t]"},
      {u"t", u"k", std::nullopt},        {u"ＷＩＤＥ", u"Ｋ", u"wide"},
      {u"wide", u"k", std::nullopt},
  };
  for (const std::string& bytes : {text::toCodePage(text), utf16}) {
    IniDocument doc = IniDocument::parse(bytes);
    for (const Case& c : cases)
      EXPECT_EQ(doc.get(c.section, c.key, true), c.value) << toUtf8(c.section) << " / " << toUtf8(c.key);
  }
}

TEST_F(IniDocumentTest, MissingSectionOrKeyAndDuplicates) {
  IniDocument doc = IniDocument::parse("[a]\r\nk=first\r\nk=second\r\n[b]\r\nx=1\r\n[a]\r\nk=third\r\nonly=later\r\n");
  // Of two lines with the same key in one section, the first wins.
  EXPECT_EQ(doc.get(u"a", u"k", true), u"first");
  EXPECT_FALSE(doc.get(u"a", u"only", true).has_value());  // the first [a] is the section
  EXPECT_FALSE(doc.get(u"a", u"x", true).has_value());
  EXPECT_FALSE(doc.get(u"c", u"k", true).has_value());
  EXPECT_FALSE(IniDocument::parse("").get(u"a", u"k", true).has_value());
}

TEST_F(IniDocumentTest, RemoveTakesEveryLineOfTheKeyInTheSectionThatCounts) {
  IniDocument doc = IniDocument::parse(
      "; kept\r\n[a]\r\nk=first\r\nother=1\r\nK=again\r\n[b]\r\nk=b\r\n[a]\r\nk=later\r\n");
  // Takes out both k=first and K=again, since keys match without regard to case. If only the first
  // line went, the second would take its place at the next get.
  EXPECT_TRUE(doc.remove(u"A", u"k"));
  EXPECT_FALSE(doc.get(u"a", u"k", true).has_value());  // no duplicate comes to light
  // False means that there was nothing to remove, whether the key or the whole section is missing.
  EXPECT_FALSE(doc.remove(u"a", u"k"));
  EXPECT_FALSE(doc.remove(u"c", u"k"));
  EXPECT_EQ(doc.get(u"b", u"k", true), u"b");
  EXPECT_EQ(doc.serialize(), "; kept\r\n[a]\r\nother=1\r\n[b]\r\nk=b\r\n[a]\r\nk=later\r\n");
  ASSERT_TRUE(doc.set(u"a", u"k", u"new"));  // the index follows the removal
  // The new key follows other=1, the last key left in the first [a], and the k in the second [a]
  // stays as it was.
  EXPECT_EQ(doc.serialize(), "; kept\r\n[a]\r\nother=1\r\nk=new\r\n[b]\r\nk=b\r\n[a]\r\nk=later\r\n");
}

TEST_F(IniDocumentTest, RemovingAnAddedKeyLeavesTheFileAsItWas) {
  const std::string original = "; c\r\n[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n";
  IniDocument doc = IniDocument::parse(original);
  ASSERT_TRUE(doc.set(u"a", u"new", u"v"));
  ASSERT_TRUE(doc.set(u"c", u"k", u"v"));
  EXPECT_TRUE(doc.remove(u"a", u"new"));
  EXPECT_TRUE(doc.remove(u"a", u"x"));
  // The empty line before [b] survives although [a] has lost all its keys: added keys go above it,
  // so removing them leaves it in place. The new [c] brings an empty line of its own.
  EXPECT_EQ(doc.serialize(), "; c\r\n[a]\r\n\r\n[b]\r\ny=2\r\n\r\n[c]\r\nk=v\r\n");
  EXPECT_TRUE(doc.remove(u"c", u"k"));
  ASSERT_TRUE(doc.set(u"a", u"x", u"3"));
  EXPECT_EQ(doc.get(u"a", u"x", true), u"3");
  // In a section without keys, the new one goes directly below the header. Removing the last key
  // of [c] leaves its header standing.
  EXPECT_EQ(doc.serialize(), "; c\r\n[a]\r\nx=3\r\n\r\n[b]\r\ny=2\r\n\r\n[c]\r\n");
}

TEST_F(IniDocumentTest, FlagDecidesIdeographicBlanksOfPlainValues) {
  IniDocument doc = IniDocument::parse(text::toCodePage(u"[s]\r\nk=\t\u3000値\u3000 \r\nq=\"\u3000値\u3000\"\r\n"));
  // True also drops the ideographic blanks U+3000 around the value; false, in the next line, drops
  // only the tab and the ASCII space.
  EXPECT_EQ(doc.get(u"s", u"k", true), u"値");
  EXPECT_EQ(doc.get(u"s", u"k", false), u"\u3000値\u3000");
  EXPECT_EQ(doc.get(u"s", u"q", true), u"\u3000値\u3000");  // quoted: exact with either flag
}

TEST_F(IniDocumentTest, RewriteKeepsEveryOtherLineByteForByte) {
  const std::string original =
      "; settings written by hand\r\n"
      "orphan=before any section\r\n"
      "[vorn]\r\n"
      "vornprog=c:\\vorn\\prog\\\r\n"
      "not a key line\n"
      "  # hash comment\r"
      "bad=\x80\xff\xfe bytes\r\n"
      "\r\n"
      "; about the next section\r\n"
      "[field]\r\n"
      "col=#,##0;-#,##0\r\n";
  IniDocument doc = IniDocument::parse(original);
  EXPECT_EQ(doc.get(u"", u"orphan", true), u"before any section");
  // The key lands after bad=, the last key line of [vorn], and so above the empty line and the
  // comment that belongs to [field].
  ASSERT_TRUE(doc.set(u"VORN", u"added", u"new"));
  ASSERT_TRUE(doc.set(u"field", u"col", u"0.00"));
  // Line ends are the exception to keeping lines as they are: the single LF and the single CR of
  // the input both come out as CR LF. The bytes 80 FF FE pass through unconverted.
  EXPECT_EQ(doc.serialize(),
            "; settings written by hand\r\n"
            "orphan=before any section\r\n"
            "[vorn]\r\n"
            "vornprog=c:\\vorn\\prog\\\r\n"
            "not a key line\r\n"
            "  # hash comment\r\n"
            "bad=\x80\xff\xfe bytes\r\n"
            "added=new\r\n"
            "\r\n"
            "; about the next section\r\n"
            "[field]\r\n"
            "col=0.00\r\n");
}

TEST_F(IniDocumentTest, NamesThatCannotBeStoredAreRefused) {
  IniDocument doc = IniDocument::parse("[s]\r\n");
  // Each of these would read back as something else: a=b would split at its equals sign, a leading
  // semicolon, # or [ would turn the line into a comment or a header, and a line break would cut
  // it in two. A name of blanks counts as empty. parse does accept a section like a]b from a file,
  // but set does not create one.
  for (auto [section, key] : std::initializer_list<std::pair<std::u16string_view, std::u16string_view>>{
           {u"", u"k"}, {u"s", u""}, {u"  ", u"k"}, {u"a]b", u"k"}, {u"s", u"a=b"}, {u"s", u";k"},
           {u"s", u"[k"}, {u"s", u"#k"}, {u"s\nt", u"k"}, {u"s", u"k\r"}}) {
    EXPECT_FALSE(doc.set(section, key, u"v")) << std::string(section.begin(), section.end());
  }
  // A refused set adds nothing, not even the header of a section that did not exist yet.
  EXPECT_EQ(doc.serialize(), "[s]\r\n");
}

// Hand-made lines read as other programs read them: one pair of matching
// quotes around the whole value is dropped, the rest kept as it stands.
TEST_F(IniDocumentTest, HandMadeValuesReadAsOtherProgramsReadThem) {
  struct Case {
    const char* line;
    std::u16string value;
  } table[] = {
      {R"(path="c:\new\temp")", u"c:\\new\\temp"},
      {R"(dir="c:\vorn\prog\")", u"c:\\vorn\\prog\\"},
      {R"(exe='c:\Program Files\vorn\a.exe')", u"c:\\Program Files\\vorn\\a.exe"},
      {R"(pad=  "  blanks kept  "  )", u"  blanks kept  "},
      {R"(inner="say "hi"")", u"say \"hi\""},
      {R"(escapes="tab\there \x41 \"")", u"tab\\there \\x41 \\\""},
      {R"(empty="")", u""},
      {R"(one=")", u"\""},
      {R"(unbalanced="open)", u"\"open"},
      {R"(mixed="x')", u"\"x'"},
      {R"(after="x" trailing)", u"\"x\" trailing"},
      {R"(twice=""x"")", u"\"x\""},
      {R"(percent=%"not%stored"%)", u"%\"not%stored\"%"},  // a "%" without two hex digits: plain
      {R"(plain=a\b\)", u"a\\b\\"},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.line);
    IniDocument doc = IniDocument::parse(std::string("[s]\r\n") + c.line + "\r\n");
    // The key is whatever stands before the first equals sign of the line.
    std::string key(c.line, std::string_view(c.line).find('='));
    EXPECT_EQ(doc.get(u"s", fromUtf8(key), true), c.value);
  }
}

// A reader that takes the file's text as other programs do: blanks around
// the value dropped, then one pair of matching quotes.
std::u16string otherProgramReads(std::u16string_view stored) {
  // False keeps ideographic blanks, which this simple reader does not count as blanks.
  std::u16string_view v = trimBlanks(stored, false);
  // The length check matters for a value that is one quote character: it is both front and back,
  // and would otherwise be stripped to nothing.
  if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return std::u16string(v);
}

// Values that would not read back are stored in the form %"..."%, which
// another program's reader hands on as it stands.
TEST_F(IniDocumentTest, StoredFormOfValuesThatWouldNotReadBack) {
  // Inside the stored form a percent sign becomes %25 and control characters become % and two hex
  // digits, while quotes stay as they are. So 50%, blank, CR, LF is stored as %"50%25 %0D%0A"%. A
  // value that already looks stored is encoded once more, so that decoding gives back its own
  // percent signs.
  struct Case {
    std::u16string value, stored;
  } table[] = {
      {u"plain", u"plain"},
      {u"c:\\vorn\\prog\\", u"c:\\vorn\\prog\\"},
      {u"say \"hi\" there", u"say \"hi\" there"},
      {u"select *\r\nfrom t", u"%\"select *%0D%0Afrom t\"%"},
      {u" padded ", u"%\" padded \"%"},
      {u"\u3000全角", u"%\"\u3000全角\"%"},
      {u"\"quoted\"", u"%\"\"quoted\"\"%"},
      {u"'single'", u"%\"'single'\"%"},
      {u"tab\tinside", u"%\"tab%09inside\"%"},
      {u"50% \r\n", u"%\"50%25 %0D%0A\"%"},
      {u"%\"x\"%", u"%\"%25\"x\"%25\"%"},
      {u"c:\\dir\\ \r\n", u"%\"c:\\dir\\ %0D%0A\"%"},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(toUtf8(c.value));
    EXPECT_EQ(encodeIniValue(c.value), c.stored);
    EXPECT_EQ(decodeIniValue(c.stored, true), c.value);
    // The stored form begins and ends with a percent sign, so a reader that strips blanks and
    // outer quotes finds neither to remove.
    EXPECT_EQ(otherProgramReads(c.stored), c.stored);  // nothing shortened by another reader
  }
}

TEST_F(IniDocumentTest, UnrepresentableTextIsReportedNotDropped) {
  IniDocument doc = IniDocument::parse("[s]\r\n");
  // set accepts the text although the code page lacks some of its characters. The loss is counted
  // only when serialize converts it, so a caller has to look at lost before storing the bytes.
  ASSERT_TRUE(doc.set(u"s", u"k", u"caf\u00e9 \U0001F600"));
  size_t lost = 0;
  doc.serialize(&lost);
  EXPECT_GT(lost, 0u);
}

}  // namespace
}  // namespace vorn::func
