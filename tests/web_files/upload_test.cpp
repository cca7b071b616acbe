// WriteUploadBin on bodies recorded from headless Chromium and curl -F
// (fixtures/record.sh), on hand-made bodies with hostile file names, and on
// bodies that are cut off or hold no file.
#include <algorithm>

#include "support/error_of.h"
#include "vorn/text/codepage.h"
#include "web_files_fixture.h"

namespace vorn::testing {
namespace {

// Tests WriteUploadBin, which takes a target name, a multipart body as a byte array, its length,
// and an argument that receives the leading lines. upload() builds these four arguments, makes the
// call, and returns the flag with the two arguments the method rewrites. Bodies are either
// recordings read from this folder or small forms put together by body() and named(). The tests
// compare the flag, the rewritten arguments and the files found on the disk, since a refused
// upload must leave none behind.
const fs::path kFixtures = VORN_UPLOAD_FIXTURES;

// Holds the returned flag and, as the call left them, the first argument (the stored path) and the
// fourth (the text lines).
struct Upload {
  bool ok;
  std::u16string fnm, para;
};

class UploadTest : public WebFiles {
 protected:
  // A negative length stands for the body's real size; a test passes a smaller one to state a
  // length that cuts the body short. The fourth argument starts as "before", so a call that failed
  // to set it would show.
  Upload upload(const std::u16string& fnm, std::string_view body, int32_t bln = -1) {
    std::vector<Variant> args{Variant(fnm), byteArray(body), Variant(bln < 0 ? int32_t(body.size()) : bln),
                              Variant(u"before")};
    bool ok = call(u"WriteUploadBin", args).toBool();
    return {ok, args[0].toStr(), args[3].toStr()};
  }
};

TEST_F(UploadTest, RecordedBodiesStoreTheExactBytes) {
  struct Case {
    const char* fixture;
    const char16_t* name;
    int codePage;
    const char* expected;  // the file the client uploaded
  } cases[] = {
      {"chromium_fields_and_file", u"見積 No.1 (2026).txt", 932, "chromium_fields_and_file"},
      {"chromium_empty_file", u"空.dat", 932, "chromium_empty_file"},
      {"curl_binary", u"報告書.bin", 932, "curl_binary"},
      {"curl_empty", u"empty.txt", 932, "curl_empty"},
      // A client that sends its UTF-8 name to a system whose code page is UTF-8.
      {"curl_utf8_name", u"報告書.bin", 65001, "curl_binary"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    // The code page is shared by the whole process, so each case sets its own before the body is
    // converted, and the reset after the loop keeps 65001 from reaching later tests.
    text::setCodePage(c.codePage);
    fs::remove_all(host("up"));
    fs::create_directories(host("up"));
    std::string body = bytesOf(kFixtures / (std::string(c.fixture) + ".body"));
    // bytesOf() gives an empty string for a file it cannot open, and an empty body uploads with
    // success, so a missing recording has to stop the test here.
    ASSERT_FALSE(body.empty());
    Upload r = upload(u"c:\\up\\", body);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.fnm, u"c:\\up\\" + std::u16string(c.name));
    EXPECT_EQ(names(host("up")), std::vector<std::string>{toUtf8(c.name)});
    EXPECT_EQ(bytesOf(host("up") / toUtf8(c.name)), bytesOf(kFixtures / (std::string(c.expected) + ".expected")));
    // The page gets the lines up to and including the file's Content-Type.
    size_t type = body.find("Content-Type: ");
    // The first Content-Type line is the file part's. The cut ends just before its line break,
    // which is therefore added back.
    EXPECT_EQ(r.para, text::fromCodePage(body.substr(0, body.find("\r\n", type))) + u"\r\n");
  }
  text::setCodePage(0);
}

TEST_F(UploadTest, TheLeadingFieldsReachThePage) {
  std::string body = bytesOf(kFixtures / "chromium_fields_and_file.body");
  Upload r = upload(u"c:\\up\\", body);
  // The boundary is read from the first line of the recording because a browser makes up a new one
  // for each request.
  std::u16string boundary = text::fromCodePage(body.substr(0, body.find("\r\n")));
  EXPECT_EQ(r.para.substr(0, boundary.size() + 2), boundary + u"\r\n");
  EXPECT_NE(r.para.find(u"name=\"title\"\r\n\r\n見積書 第1版\r\n" + boundary + u"\r\n"), std::u16string::npos);
  // A line break and "--" inside a field's value must not be mistaken for the end of the part.
  EXPECT_NE(r.para.find(u"一行目\r\n二行目 -- 終わり\r\n"), std::u16string::npos);
  EXPECT_TRUE(r.para.ends_with(u"filename=\"見積 No.1 (2026).txt\"\r\nContent-Type: application/octet-stream\r\n"));
}

// Builds a form with one text field and then the file part. The "after" text goes between the
// boundary and its closing "--", so a further part can be added if it starts with a line break and
// ends with "--XyZ".
std::string body(std::string_view disposition, std::string_view content, std::string_view after = "") {
  std::string b = "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nvalue\r\n--XyZ\r\n";
  b += disposition;
  b += "\r\nContent-Type: application/octet-stream\r\n\r\n";
  b += content;
  b += "\r\n--XyZ";
  b += after;
  b += "--\r\n";
  return b;
}

// The name is converted because the source literals are UTF-8 while the method reads the body in
// the current code page.
std::string named(std::string_view filename) {
  return "Content-Disposition: form-data; name=\"f\"; filename=\"" + text::toCodePage(fromUtf8(filename)) + "\"";
}

// A client path is cut after its last backslash, so "..\..\evil.txt" becomes "evil.txt" and
// "dir\.." becomes "..". What remains is refused if it is empty, "." or "..", or still holds a
// slash or a colon. Dots inside a name, as in "a..b.txt", are allowed.
TEST_F(UploadTest, HostileNamesStayInsideTheFolder) {
  struct Case {
    const char* filename;
    const char* stored;  // nullptr: nothing stored, false
  } cases[] = {
      {"..\\..\\evil.txt", "evil.txt"},
      {"C:\\Users\\me\\写真.jpg", "写真.jpg"},
      {"../../evil.txt", nullptr},
      {"sub/evil.txt", nullptr},
      {"c:evil.txt", nullptr},
      {"..", nullptr},
      {".", nullptr},
      {"dir\\..", nullptr},
      {"", nullptr},
      {"a..b.txt", "a..b.txt"},
  };
  fs::create_directories(host("up"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filename);
    Upload r = upload(u"c:\\up\\", body(named(c.filename), "data"));
    EXPECT_EQ(r.ok, c.stored != nullptr);
    if (c.stored) {
      EXPECT_EQ(r.fnm, u"c:\\up\\" + fromUtf8(c.stored));
      EXPECT_EQ(bytesOf(host("up") / c.stored), "data");
      // Removed so that the check below can expect an empty folder for stored and refused names
      // alike.
      fs::remove(host("up") / c.stored);
    } else {
      EXPECT_EQ(r.fnm, u"c:\\up\\");
    }
    EXPECT_TRUE(names(host("up")).empty());
    // The drive and the folder above it are listed too, which would reveal a file that had climbed
    // one or two levels.
    EXPECT_EQ(names(host("")), (std::vector<std::string>{"up", "work"}));
    EXPECT_EQ(names(root_), std::vector<std::string>{"c"});
  }
}

// A target without a closing backslash is a full file name, and the client's name supplies only
// the extension after its last dot. It replaces a dot with three letters at the end of the target.
// In "a.b\c" the dot is also fourth from the end, but a backslash follows it, so the name stays as
// it is.
TEST_F(UploadTest, AWorkFileTakesTheUploadedExtension) {
  struct Case {
    const char16_t* fnm;
    const char* filename;
    const char16_t* stored;
  } cases[] = {
      {u"c:\\work\\20261225_101010_01.tmp", "photo.jpeg", u"c:\\work\\20261225_101010_01.jpeg"},
      {u"c:\\work\\name.htm", "a.b.pdf", u"c:\\work\\name.pdf"},
      {u"c:\\work\\name.text", "x.pdf", u"c:\\work\\name.text"},    // not a three-letter extension
      {u"c:\\work\\name", "x.pdf", u"c:\\work\\name"},
      {u"c:\\work\\name.tmp", "x.p/df", u"c:\\work\\name.tmp"},      // the extension would leave the folder
      {u"c:\\work\\name.tmp", "x.p\\df", u"c:\\work\\name.tmp"},
      {u"c:\\work\\a.b\\c", "x.pdf", u"c:\\work\\a.b\\c"},           // a dot in a folder name is no extension
  };
  fs::create_directories(host("work/a.b"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filename);
    Upload r = upload(c.fnm, body(named(c.filename), "%PDF"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.fnm, c.stored);
    EXPECT_EQ(bytesOf(text::hostPath(c.stored)), "%PDF");
    fs::remove(text::hostPath(c.stored));
  }
}

TEST_F(UploadTest, OnlyTheFilesBytesAreStored) {
  fs::create_directories(host("up"));
  // A field after the file part does not leak into the file.
  Upload r = upload(u"c:\\up\\", body(named("a.txt"), "one\r\n--XyZ-not\r\ntwo",
                                     "\r\nContent-Disposition: form-data; name=\"z\"\r\n\r\nlate\r\n--XyZ"));
  // The content has a line that starts with the boundary but goes on with "-not". Neither a line
  // break nor "--" follows the boundary there, so the line is data.
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(bytesOf(host("up/a.txt")), "one\r\n--XyZ-not\r\ntwo");
  // Header names in other cases, as some clients send them.
  std::string lower = "--b1\r\ncontent-disposition: form-data; name=\"f\"; filename=\"l.txt\"\r\n"
                      "content-type: text/plain\r\n\r\nlow\r\n--b1--\r\n";
  EXPECT_TRUE(upload(u"c:\\up\\", lower).ok);
  EXPECT_EQ(bytesOf(host("up/l.txt")), "low");
  // An existing file of that name is replaced.
  EXPECT_TRUE(upload(u"c:\\up\\", body(named("a.txt"), "new")).ok);
  EXPECT_EQ(bytesOf(host("up/a.txt")), "new");
}

TEST_F(UploadTest, ACutOffBodyStoresNothing) {
  fs::create_directories(host("up"));
  std::string whole = body(named("a.txt"), std::string(1000, 'x'));
  // Taking off four bytes removes only the final "--" and line break, so all the file's data is
  // present but the closing boundary is incomplete. Half the size ends among the 1000 x's.
  for (size_t cut : {whole.size() - 4, whole.size() / 2}) {
    Upload r = upload(u"c:\\up\\", whole.substr(0, cut));
    EXPECT_FALSE(r.ok);
    // The target path is already filled in although nothing was stored, so a caller must go by the
    // returned flag and not by this name.
    EXPECT_EQ(r.fnm, u"c:\\up\\a.txt");
    // A stated length shorter than the bytes cuts the body the same way.
    EXPECT_FALSE(upload(u"c:\\up\\", whole, int32_t(cut)).ok);
  }
  EXPECT_TRUE(names(host("up")).empty());
}

TEST_F(UploadTest, ABodyWithoutAFileGivesItsLines) {
  std::string fields = "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n値\r\n--XyZ--\r\n";
  std::string bytes = text::toCodePage(fromUtf8(fields));
  Upload r = upload(u"c:\\up\\", bytes);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.para, fromUtf8(fields));
  EXPECT_EQ(r.fnm, u"c:\\up\\");
  EXPECT_TRUE(upload(u"c:\\up\\", "").ok);
  // Even when the second argument is no byte array and the call is refused, the fourth argument is
  // still set.
  std::vector<Variant> notBytes{Variant(u"c:\\up\\"), Variant(u"text"), Variant(int32_t(4)), Variant()};
  EXPECT_FALSE(call(u"WriteUploadBin", notBytes).toBool());
  EXPECT_TRUE(notBytes[3].sameAs(Variant(u"")));
}

}  // namespace
}  // namespace vorn::testing
