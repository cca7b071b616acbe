// The text model of the registration file and the GUID text form.
#include <gtest/gtest.h>

#include "platform/registry/registration_file.h"
#include "vorn/registry/guid.h"

namespace vorn::registry::detail {
namespace {

TEST(IniDocument, ReadsEntriesWithTheFileRules) {
  auto doc = IniDocument::parse(
      "\xEF\xBB\xBF; leading comment\r\n"
      "[ Settings ]\r\n"
      "  CodePage = 932 \r\n"
      "codepage=437\n"           // a second key of the same name: the first one counts
      "# another comment\n"
      "url=http://h/x?a=b\n"     // only the first '=' separates
      "no equals sign here\n"
      "[drives]\n"
      "c=/srv/vorn/c\n"
      "[broken\n"
      "k=v\n"
      "[settings]\n"             // a repeated section: the first one counts
      "codepage=65001");         // last line without a line end
  // Blanks around section names, keys and values are dropped, so "[ Settings ]" and "  CodePage =
  // 932 " give settings, codepage and "932".
  EXPECT_EQ(doc.get("settings", "codepage"), "932");
  EXPECT_EQ(doc.get("SETTINGS", "CODEPAGE"), "932");
  EXPECT_EQ(doc.get("settings", "url"), "http://h/x?a=b");
  EXPECT_EQ(doc.get("drives", "C"), "/srv/vorn/c");
  // Since no new section begins there, k=v still falls into [drives], the section open at that
  // point.
  EXPECT_EQ(doc.get("drives", "k"), "v");  // "[broken" is no header
  EXPECT_FALSE(doc.get("drives", "d"));
  EXPECT_FALSE(doc.get("nosuch", "c"));
  // Names come in file order with the spelling of their first header, and the repeated [settings]
  // adds no second name.
  EXPECT_EQ(doc.sectionNames(), (std::vector<std::string>{"Settings", "drives"}));
  using E = std::vector<std::pair<std::string, std::string>>;
  // The listing follows the same rule as get: the second codepage is left out, and so is the line
  // without an equals sign.
  EXPECT_EQ(doc.entries("settings"), (E{{"CodePage", "932"}, {"url", "http://h/x?a=b"}}));
}

TEST(IniDocument, ARepeatedSignatureReadsAsOneAndTheRewriteMeansTheSame) {
  auto doc = IniDocument::parse("\xEF\xBB\xBF\xEF\xBB\xBF[Vorn.X]\nclsid=1\n");
  EXPECT_EQ(doc.sectionNames(), (std::vector<std::string>{"Vorn.X"}));
  // Parsing the rewritten text again must give the same section and value, whatever became of the
  // doubled signature.
  auto again = IniDocument::parse(doc.serialize());
  EXPECT_EQ(again.sectionNames(), doc.sectionNames());
  EXPECT_EQ(again.get("vorn.x", "clsid"), "1");
}

TEST(IniDocument, RewriteKeepsEveryLineItDoesNotChange) {
  const std::string text =
      "; vorn components\n"
      "\n"
      "[VornSub.VornSubCls]\n"
      "clsid = {EE49C25A-EFF3-478A-98C5-2C9A17CB2E14}\n"
      "note=kept by hand ; not a comment\n"
      "   odd line\n"
      "; trailing comment of the section\n"
      "\n"
      "[settings]\n"
      "codepage=932\n";
  auto doc = IniDocument::parse(text);
  // Without a change the text comes back byte for byte, including the blanks around "=" and the
  // line that is no entry.
  EXPECT_EQ(doc.serialize(), text);

  doc.set("VORNSUB.VORNSUBCLS", "version", "2.00");   // new key: after the last entry
  doc.set("settings", "CODEPAGE", "65001");           // existing key: in place, spelling kept
  doc.set("drives", "c", "/srv/c");                   // new section: at the end
  // The version line lands after note= and before "   odd line", because a line without "=" does
  // not count as an entry. The new section gets a blank line in front of it.
  EXPECT_EQ(doc.serialize(),
            "; vorn components\n"
            "\n"
            "[VornSub.VornSubCls]\n"
            "clsid = {EE49C25A-EFF3-478A-98C5-2C9A17CB2E14}\n"
            "note=kept by hand ; not a comment\n"
            "version=2.00\n"
            "   odd line\n"
            "; trailing comment of the section\n"
            "\n"
            "[settings]\n"
            "codepage=65001\n"
            "\n"
            "[drives]\n"
            "c=/srv/c\n");
}

TEST(IniDocument, RemoveSectionTakesEveryCopyAndOnlyItsOwnLines) {
  // A section owns the lines from its header to the next header, so "; of a" goes with [a]. ";
  // head" stands before the first header and stays. [A] is a copy of [a], as case does not count.
  auto doc = IniDocument::parse("; head\n[a]\nx=1\n; of a\n[b]\ny=2\n[A]\nz=3\n");
  EXPECT_TRUE(doc.removeSection("a"));
  EXPECT_EQ(doc.serialize(), "; head\n[b]\ny=2\n");
  // The result tells whether a section was removed, so a second call gives false.
  EXPECT_FALSE(doc.removeSection("a"));
}

TEST(IniDocument, EmptyTextGivesEmptyDocumentAndFirstSectionStartsTheFile) {
  auto doc = IniDocument::parse("");
  EXPECT_TRUE(doc.sectionNames().empty());
  EXPECT_EQ(doc.serialize(), "");
  doc.set("settings", "codepage", "932");
  // No blank line goes in front of the section here, as there is no earlier text to separate it
  // from.
  EXPECT_EQ(doc.serialize(), "[settings]\ncodepage=932\n");
}

TEST(Guid, TextAndParseRoundTrip) {
  Guid g(VornGuid{0x0123ABCD, 0x45EF, 0x0067, {0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x6F}});
  // Each group keeps its leading zeros, so 0x0067 becomes 0067. The eight bytes are written in
  // order, two in the fourth group and six in the last.
  EXPECT_EQ(g.text(), "{0123ABCD-45EF-0067-89AB-CDEF0123456F}");
  EXPECT_EQ(Guid::parse(g.text()), g);
  // Parsing also takes the form without braces and lower-case digits.
  EXPECT_EQ(Guid::parse("0123abcd-45ef-0067-89ab-cdef0123456f"), g);
  // The two ids differ in the last byte alone, 0x6F against 0x60, so a comparison that stopped
  // early would call them equal.
  EXPECT_FALSE(Guid(VornGuid{0x0123ABCD, 0x45EF, 0x0067, {0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x60}}) == g);
}

TEST(Guid, ParseRejectsMalformedText) {
  // Braces count as a pair or not at all, and neither round brackets nor a leading blank are
  // skipped.
  for (const char* bad : {"", "{0123ABCD-45EF-0067-89AB-CDEF0123456F",  // one brace
                          "0123ABCD-45EF-0067-89AB-CDEF0123456",         // short
                          "0123ABCD-45EF-0067-89AB-CDEF0123456FF",       // long
                          "0123ABCD_45EF-0067-89AB-CDEF0123456F",        // separator
                          "0123ABCG-45EF-0067-89AB-CDEF0123456F",        // not hex
                          "(0123ABCD-45EF-0067-89AB-CDEF0123456F)", " 0123ABCD-45EF-0067-89AB-CDEF0123456F"})
    EXPECT_FALSE(Guid::parse(bad)) << bad;
}

}  // namespace
}  // namespace vorn::registry::detail
