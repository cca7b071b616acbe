// vornctl run as a program against the test server: listing, calls with
// typed literals and their write-back, script mode, and bad input that must
// end with a clear message and a non-zero status, never a signal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "run_tool.h"

#if VORNCTL_HAVE_FORMS
#include "vorn/host/form_json.h"
#include "vorn/automation/host.h"
#include "vorn/host/model.h"
#endif

namespace vorn::testing {
namespace {

using nlohmann::json;

// Both paths are macros fixed at compile time. runTool starts kTool with posix_spawn, which does
// not search PATH, so the macro has to hold a usable path and not a bare program name.
const std::string kTool = VORNCTL_PATH;
const std::string kServer = VORN_TEST_SERVER;

// Gives each test a scratch directory and a registration file of its own, and registers the test
// server there through the tool itself. Tests then call run(), which adds that registration file
// to the command line, and read the outcome with parse() or only(). A test that must place
// --registry itself calls runTool directly.
class Vornctl : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart, and the test name does
    // so for tests within one process.
    dir_ = std::filesystem::temp_directory_path() /
           ("vornctl-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed may have left a directory under the same name, and an old
    // components.ini in it would change what the tests see.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    registry_ = (dir_ / "components.ini").string();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a server
    // that was not registered.
    ToolRun r = run({"register", kServer});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Every run must end cleanly: a sanitizer report exits with a status too,
  // which must not pass for the status a test expects.
  ToolRun run(std::vector<std::string> args, const std::string& input = "") {
    // The option goes in front of the command, so the command and its own arguments keep their
    // order.
    args.insert(args.begin(), {"--registry", registry_});
    ToolRun r = runTool(kTool, args, dir_, input);
    // These are EXPECT and not ASSERT because a fatal gtest assertion returns without a value,
    // which a function returning ToolRun cannot do.
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("runtime error:"), std::string::npos) << r.err;
    return r;
  }
  static json parse(const std::string& line) { return json::parse(line); }
  // For runs that must print exactly one line. With no output it records the failure and hands
  // back a null json, so l[0] is not read from an empty vector.
  static json only(const ToolRun& r) {
    auto l = r.lines();
    EXPECT_EQ(l.size(), 1u) << r.out;
    return l.empty() ? json() : json::parse(l[0]);
  }

  std::filesystem::path dir_;
  std::string registry_;
};

TEST_F(Vornctl, RegisterClassesAndUnregister) {
  ToolRun c = run({"classes"});
  EXPECT_EQ(c.status, 0);
  // Comparing the whole output also proves that nothing else is listed: one class, four fields
  // parted by tabs, and a closing newline.
  EXPECT_EQ(c.out, "VornTest.Echo\t{5A3C9E10-27B4-4F6D-8E11-903A6BC21D47}\t1.00\t" + kServer + "\n");
  json j = parse(run({"classes", "--json"}).out);
  ASSERT_EQ(j.size(), 1u);
  EXPECT_EQ(j[0]["progId"], "VornTest.Echo");
  EXPECT_EQ(j[0]["library"], kServer);

  EXPECT_EQ(run({"unregister", kServer}).status, 0);
  EXPECT_EQ(run({"classes"}).out, "");
  // Registering a library that does not exist has to fail with status 1 and name the file on
  // stderr.
  ToolRun gone = run({"register", (dir_ / "nosuch.so").string()});
  EXPECT_EQ(gone.status, 1);
  EXPECT_NE(gone.err.find("nosuch.so"), std::string::npos) << gone.err;
}

// The number before each name is the position in the table starting at 1, so l[3] is method 4 and
// j[2] has id 3.
TEST_F(Vornctl, MethodsAreListedInTableOrderWithParameterTypes) {
  ToolRun r = run({"methods", "VornTest.Echo"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto l = r.lines();
  ASSERT_EQ(l.size(), 9u);
  EXPECT_EQ(l[0], "1 Echo(s: string): string");
  EXPECT_EQ(l[3], "4 Fill(items: string array, n: int16): int16");
  EXPECT_EQ(l[5], "6 Raise(n: int32, msg: string): none");
  EXPECT_EQ(l[7], "8 Swap(a: Variant, b: Variant): int16");

  // The ProgID is written in lower case here, so this also checks that the lookup ignores case.
  json j = parse(run({"methods", "--json", "vorntest.echo"}).out);
  ASSERT_EQ(j.size(), 9u);
  EXPECT_EQ(j[2], json::parse(R"({"id":3,"name":"Add","params":[{"name":"a","type":"int16"},{"name":"b","type":"int32"}],"result":"int32","kind":"method","built":true})"));
}

TEST_F(Vornctl, CallPrintsTheResultAndEveryArgumentAfterTheCall) {
  // args holds the method name and then its literals. result and after are JSON texts that get
  // parsed before comparing, so the order of keys does not matter.
  struct Case { std::vector<std::string> args; const char* result; std::vector<const char*> after; };
  // Upper on "hello" returns the length 5 and leaves HELLO in its argument. Fill gets an empty
  // array with lower bound 1 and grows it to bounds 1 to 2 for n = 2. In the Swap row the tool
  // sees a\,b, where the backslash keeps the comma inside one item. The last row shows that a null
  // object and Null stay different values after the exchange.
  const Case cases[] = {
      {{"Upper", "s:hello"}, R"({"type":"I4","value":5})", {R"({"type":"String","value":"HELLO"})"}},
      {{"Upper", "bare"}, R"({"type":"I4","value":4})", {R"({"type":"String","value":"BARE"})"}},
      {{"Add", "i16:2", "i32:40"}, R"({"type":"I4","value":42})", {R"({"type":"I2","value":2})", R"({"type":"I4","value":40})"}},
      {{"Half", "f32:1.5"}, R"({"type":"R4","value":0.75})", {R"({"type":"R4","value":1.5})"}},
      {{"Flip", "bool:false"}, R"({"type":"Bool","value":false})", {R"({"type":"Bool","value":true})"}},
      {{"Fill", "arr@1:s:", "i16:2"}, R"({"type":"I2","value":2})",
       {R"({"type":"Array","elem":"String","bounds":[{"lower":1,"upper":2}],"items":["item1","item2"]})", R"({"type":"I2","value":2})"}},
      {{"Swap", "arr@1:v:i16:1,s:a\\,b", "date:2026-12-22T10:20:30"}, R"({"type":"I2","value":8204})",
       {R"({"type":"Date","value":"2026-12-22T10:20:30"})",
        R"({"type":"Array","elem":"Variant","bounds":[{"lower":1,"upper":2}],"items":[{"type":"I2","value":1},{"type":"String","value":"a,b"}]})"}},
      {{"Swap", "nothing", "null"}, R"({"type":"I2","value":9})", {R"({"type":"Null"})", R"({"type":"Object","value":null})"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"call", "VornTest.Echo"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ToolRun r = run(args);
    EXPECT_EQ(r.status, 0) << c.args[0] << ": " << r.err;
    json j = only(r);
    EXPECT_EQ(j["object"], "VornTest.Echo");
    EXPECT_EQ(j["method"], c.args[0]);
    EXPECT_EQ(j["result"], json::parse(c.result)) << r.out;
    // The loop below indexes both lists by k, so their sizes must agree first. A mismatch ends the
    // whole test, not just this row.
    ASSERT_EQ(j["args"].size(), c.after.size()) << r.out;
    for (size_t k = 0; k < c.after.size(); ++k) {
      // The printed index counts from 1, while the JSON array is read from 0.
      EXPECT_EQ(j["args"][k]["index"], k + 1);
      EXPECT_EQ(j["args"][k]["value"], json::parse(c.after[k])) << c.args[0] << " arg " << k + 1;
    }
  }
}

// Looks for the password in three places: an argument listed after a good call, the messages of a
// failed call, and a connect string that comes back through Swap.
TEST_F(Vornctl, PasswordsAreNeverPrinted) {
  ToolRun r = run({"call", "VornTest.Echo", "Login", "alice", "s:hunter2-secret"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.find("hunter2"), std::string::npos) << r.out;
  // The entry stays in the list with its name and type, and only the text is replaced by a
  // redacted mark.
  EXPECT_EQ(only(r)["args"][1], json::parse(R"({"index":2,"name":"pw","value":{"type":"String","redacted":true}})"));
  ToolRun bad = run({"call", "VornTest.Echo", "Login", "alice", "arr:s:hunter2"});  // fails converting pw
  EXPECT_EQ(bad.status, 1);
  // Both streams are searched, since a failed call writes JSON to stdout and a message to stderr,
  // and either could quote the literal.
  EXPECT_EQ((bad.out + bad.err).find("hunter2"), std::string::npos) << bad.out << bad.err;

  // A connect string echoed back in a by-reference argument, in every password form.
  for (const char* cs : {"DSN=a;UID=u;PWD=hunter2", "DSN=a;Password=hunter2",
                         "DRIVER={PostgreSQL Unicode};pqopt={sslmode=require password=hunter2}"}) {
    ToolRun swap = run({"call", "VornTest.Echo", "Swap", std::string("s:") + cs, "s:x"});
    EXPECT_EQ(swap.status, 0) << swap.err;
    EXPECT_EQ(swap.out.find("hunter2"), std::string::npos) << swap.out;
    // Asking for the mask as well means that output which merely lost the whole string would not
    // pass.
    EXPECT_NE(swap.out.find("****"), std::string::npos) << swap.out;
  }
}

// One failure is reported twice, as a JSON object on stdout and as a readable line on stderr, and
// both carry the number and the text.
TEST_F(Vornctl, AutomationErrorsArePrintedAsJsonWithStatusOne) {
  ToolRun r = run({"call", "VornTest.Echo", "Raise", "i32:1234", "s:custom failure"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(only(r)["error"], json::parse(R"({"number":1234,"description":"custom failure"})"));
  EXPECT_NE(r.err.find("error 1234: custom failure"), std::string::npos) << r.err;
}

// A call made with $name changes that variable, which the later print lines show. The script also
// uses the object both as o and as $o, and both forms must work.
TEST_F(Vornctl, ScriptVariablesReceiveWriteBackLiteralsDoNot) {
  ToolRun r = run({"script", "-"},
                  "# by reference and by value\n"
                  "new o VornTest.Echo\n"
                  "let a = s:abc\n"
                  "call o Upper $a\n"
                  "call $o Upper s:lit\n"
                  "let b = \"s:two words\"\n"
                  "let n = call o Upper $b\n"
                  "let items = arr@1:s:\n"
                  "call o Fill $items i16:3\n"
                  "print $a $n $items\n");
  ASSERT_EQ(r.status, 0) << r.err;
  auto l = r.lines();
  // Each of the four calls prints a line, including the one inside let n, and print gives one line
  // for each of its three words. The new statement and the plain let statements print nothing, so
  // the total is 7.
  ASSERT_EQ(l.size(), 7u) << r.out;
  EXPECT_EQ(parse(l[0]), json::parse(R"({"line":4,"object":"o","method":"Upper","result":{"type":"I4","value":3},
      "args":[{"index":1,"name":"s","var":"a","value":{"type":"String","value":"ABC"}}]})"));
  EXPECT_EQ(parse(l[1])["args"], json::array());  // a literal's write-back is not shown: it is lost
  EXPECT_EQ(parse(l[2])["args"][0]["value"]["value"], "TWO WORDS");
  EXPECT_EQ(parse(l[4]), json::parse(R"({"line":10,"print":"$a","value":{"type":"String","value":"ABC"}})"));
  // n holds what Upper returned for "two words", which is 9 characters.
  EXPECT_EQ(parse(l[5])["value"], json::parse(R"({"type":"I4","value":9})"));
  EXPECT_EQ(parse(l[6])["value"]["items"], json::parse(R"(["item1","item2","item3"])"));
}

TEST_F(Vornctl, ScriptStopsAtTheFirstFailingLineUnlessToldToKeepGoing) {
  const std::string script =
      "new o VornTest.Echo\n"
      "call o Raise i32:5 s:boom\n"
      "print s:after-call-error\n"
      "print $undefined\n"
      "print s:after-script-error\n";
  ToolRun stop = run({"script"}, script);
  EXPECT_EQ(stop.status, 1);
  EXPECT_EQ(stop.lines().size(), 1u) << stop.out;
  // A message starts with the script's name and line, and a script read from stdin is named "-".
  EXPECT_NE(stop.err.find("-:2: error 5: boom"), std::string::npos) << stop.err;

  std::filesystem::path file = dir_ / "run.vs";
  { std::ofstream(file) << script; }
  ToolRun go = run({"script", "--keep-going", file.string()});
  EXPECT_EQ(go.status, 2);  // the worst line: a script error
  auto l = go.lines();
  ASSERT_EQ(l.size(), 3u) << go.out;
  EXPECT_EQ(parse(l[1])["value"]["value"], "after-call-error");
  EXPECT_EQ(parse(l[2])["value"]["value"], "after-script-error");
  EXPECT_NE(go.err.find("run.vs:4: unknown variable $undefined"), std::string::npos) << go.err;
}

TEST_F(Vornctl, BadInputEndsWithAClearMessageAndNoSignal) {
  // A folder with a .json name exists but cannot be read as a form, which is a different failure
  // from the missing none.json.
  std::filesystem::create_directories(dir_ / "afolder.json");
  // Every text in said must occur on stderr. input is the script handed over on stdin, empty for
  // rows that need none.
  struct Case { std::vector<std::string> args; int status; std::vector<std::string> said; const char* input = ""; };
  // In this table status 1 goes with a numbered automation error, and status 2 with a command,
  // option, literal, file or script statement the tool could not use. For example, i32:70000 is a
  // valid literal but does not fit the int16 parameter of Add, so it gives error 6 and status 1,
  // while i61:5 is no literal at all and gives status 2.
  const std::vector<Case> cases = {
      {{"call", "Vorn.NoSuch", "Echo", "s:x"}, 1, {"error 429", "Vorn.NoSuch", "not registered", "vornctl [--registry FILE] register"}},
      {{"methods", "Vorn.NoSuch"}, 1, {"error 429", "Vorn.NoSuch"}},
      {{"call", "VornTest.Echo", "NoSuchMethod"}, 1, {"error 438", "NoSuchMethod"}},
      {{"call", "VornTest.Echo", "Add", "i16:1"}, 1, {"error 450", "Add: 2 arguments expected, 1 given"}},
      {{"call", "--brief", "--json", "VornTest.Echo", "Echo", "s:x"}, 2, {"unknown option '--json' for call"}},
      {{"register", "--system2", "x.so"}, 2, {"unknown option '--system2' for register"}},
      {{"script"}, 1, {"-:2: error 438", "NoSuch"}, "new o VornTest.Echo\nset o NoSuch s:x\n"},
      {{"script"}, 1, {"-:2: error 450", "is a method: it cannot be assigned"}, "new o VornTest.Echo\nset o Echo s:x\n"},
      {{"script"}, 2, {"usage: set OBJ PROP"}, "new o VornTest.Echo\nset o Echo\n"},
      {{"script"}, 1, {"-:2: error 424"}, "let v = s:x\nrows v\n"},
      {{"call", "VornTest.Echo", "Add", "s:abc", "i32:1"}, 1, {"error 13", "argument 1 (a)", "int16"}},
      {{"call", "VornTest.Echo", "Fill", "s:x", "i16:1"}, 1, {"error 13", "argument 1 (items)", "string array"}},
      {{"call", "VornTest.Echo", "Add", "i32:70000", "i32:1"}, 1, {"error 6", "argument 1 (a)"}},
      {{"call", "VornTest.Echo", "Echo", "missing"}, 1, {"error 449"}},
      {{"call", "VornTest.Echo", "Swap", "form:" + (dir_ / "none.json").string(), "empty"}, 2, {"cannot load form", "none.json"}},
      {{"call", "VornTest.Echo", "Swap", "form:" + (dir_ / "afolder.json").string(), "empty"}, 2, {"cannot load form", "afolder.json"}},
      {{"call", "VornTest.Echo", "Echo", "i61:5"}, 2, {"malformed literal 'i61:5'", "s:i61:5"}},
      {{"call", "VornTest.Echo", "Echo", "arr:s:a\\q"}, 2, {"malformed literal", "backslash"}},
      {{"call", "VornTest.Echo", "Echo", "$x"}, 2, {"script mode"}},
      {{"call", "VornTest.Echo"}, 2, {"usage:"}},
      {{"frobnicate"}, 2, {"unknown command 'frobnicate'"}},
      {{"methods", "--xml", "VornTest.Echo"}, 2, {"unknown option '--xml'"}},
      {{"script", (dir_ / "none.vs").string()}, 2, {"cannot read script"}},
      {{"script"}, 2, {"-:1: unknown statement 'frob'"}, "frob o\n"},
      {{"script"}, 2, {"-:2: unterminated"}, "new o VornTest.Echo\nlet v = 'open\n"},
      {{"script"}, 1, {"-:2: error 424", "$v"}, "let v = s:x\ncall v Echo s:y\n"},
      {{"script"}, 1, {"-:1: error 429"}, "new o Vorn.NoSuch\n"},
  };
  for (const Case& c : cases) {
    ToolRun r = run(c.args, c.input);
    // The label adds the third and fourth words where a row has them, because many rows share the
    // same command.
    std::string what = c.args[0] + (c.args.size() > 2 ? " " + c.args[2] : "") + (c.args.size() > 3 ? " " + c.args[3] : "");
    // The signal is checked apart from the status, since runTool leaves status at -1 when a signal
    // ended the child.
    EXPECT_EQ(r.signal, 0) << what;
    EXPECT_EQ(r.status, c.status) << what << "\n" << r.err;
    for (const std::string& s : c.said) EXPECT_NE(r.err.find(s), std::string::npos) << what << ": " << r.err;
    // Automation errors also come as JSON on stdout; every line there is JSON.
    for (const std::string& line : r.lines()) EXPECT_TRUE(json::accept(line)) << line;
    // A failed call prints a single object holding the error. Scripts are left out because lines
    // before the failing one may print as well.
    if (c.status == 1 && c.args[0] == "call") {
      EXPECT_TRUE(only(r).contains("error")) << r.out;
    }
  }
}

#if VORNCTL_HAVE_FORMS
// The dump made in this process is both the input file and the expected output, so the form must
// survive being loaded, passed through Swap and dumped again without a difference.
TEST_F(Vornctl, FormLiteralLoadsTheDescriptionAndOutputDumpsTheForm) {
  Ref<Dispatch> form = host::newForm(u"FormProbe");
  host::addControl(*form, u"TextBox", u"TextProbe");
  const std::string dump = host::dumpFormJson(*form);
  const auto file = dir_ / "form.json";
  { std::ofstream(file) << dump; }

  ToolRun r = run({"call", "VornTest.Echo", "Swap", "form:" + file.string(), "s:x"});
  ASSERT_EQ(r.status, 0) << r.err;
  json b = only(r)["args"][1]["value"];  // the form moved into the second argument
  EXPECT_EQ(b["type"], "Object");
  EXPECT_EQ(b["form"], json::parse(dump));

  // A data control's connect string is dumped without its password.
  host::addControl(*form, u"DataControl", u"DataCtl");
  HostObject f(form);
  f["DataCtl"]["ConnectionString"] = Variant(u"DSN=sales;UID=u;PWD=hunter2");
  { std::ofstream(dir_ / "data.json") << host::dumpFormJson(*form); }
  ToolRun data = run({"call", "VornTest.Echo", "Swap", "form:" + (dir_ / "data.json").string(), "s:x"});
  ASSERT_EQ(data.status, 0) << data.err;
  EXPECT_EQ(data.out.find("hunter2"), std::string::npos) << data.out;
  // The rest of the connect string must still be there, so masking may replace only the password's
  // value.
  EXPECT_NE(data.out.find("DSN=sales;UID=u;PWD=****"), std::string::npos) << data.out;

  { std::ofstream(dir_ / "broken.json") << "{not json"; }
  ToolRun bad = run({"call", "VornTest.Echo", "Swap", "form:" + (dir_ / "broken.json").string(), "empty"});
  EXPECT_EQ(bad.status, 2);
  // The message must name the file as well as the failure, for a file that opens but does not
  // parse.
  EXPECT_NE(bad.err.find("cannot load form"), std::string::npos) << bad.err;
  EXPECT_NE(bad.err.find("broken.json"), std::string::npos) << bad.err;
}
#endif

// Upper turns "abc" into "ABC", so the argument is shown; "ABC" stays as it was, so the args key
// is absent rather than an empty array. The option is given once before and once after the
// command, and both places must work.
TEST_F(Vornctl, BriefShowsTheResultAndOnlyTheArgumentsACallChanged) {
  json changed = only(run({"--brief", "call", "VornTest.Echo", "Upper", "s:abc"}));
  ASSERT_EQ(changed["args"].size(), 1u) << changed;
  EXPECT_EQ(changed["args"][0]["value"]["value"], "ABC");
  json same = only(run({"call", "--brief", "VornTest.Echo", "Upper", "s:ABC"}));
  EXPECT_EQ(same["result"], json::parse(R"({"type":"I4","value":3})"));
  EXPECT_FALSE(same.contains("args")) << same;

  ToolRun s = run({"script", "--brief"}, "new o VornTest.Echo\nlet a = s:x\nlet b = s:Y\ncall o Upper $a\ncall o Upper $b\n");
  ASSERT_EQ(s.status, 0) << s.err;
  auto l = s.lines();
  // Only the two calls print. $a goes from x to X and is shown, while $b already holds Y and is
  // not.
  ASSERT_EQ(l.size(), 2u) << s.out;
  EXPECT_EQ(parse(l[0])["args"][0]["var"], "a");
  EXPECT_FALSE(parse(l[1]).contains("args")) << l[1];
}

// Uses runTool directly, because run() would put its own --registry in front of the command.
TEST_F(Vornctl, OptionsAfterTheCommandAndAMissingRegistrationFile) {
  // A global option after the command is that option, never the ProgID.
  ToolRun r = runTool(kTool, {"call", "--registry", registry_, "VornTest.Echo", "Echo", "s:x"}, dir_);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(only(r)["result"]["value"], "x");

  // A registration file that does not exist counts as an empty one: the command succeeds with
  // status 0 and only warns on stderr.
  ToolRun missing = runTool(kTool, {"--registry", (dir_ / "none.ini").string(), "classes"}, dir_);
  EXPECT_EQ(missing.status, 0);
  EXPECT_NE(missing.err.find("warning: registration file"), std::string::npos) << missing.err;
  EXPECT_NE(missing.err.find("none.ini does not exist"), std::string::npos) << missing.err;
}

#if VORNCTL_HAVE_FORMS
TEST_F(Vornctl, ScriptSetsPropertiesAndWalksARecordSet) {
  // The record set library goes into the same registration file as the test server, so the
  // script's new statement can find its engine.
  ASSERT_EQ(run({"register", VORN_RDO_LIB}).status, 0);
  Ref<Dispatch> form = host::newForm(u"FormProbe");
  { std::ofstream(dir_ / "form.json") << host::dumpFormJson(*form); }
  const std::string db = (dir_ / "walk.db").string();
  // Words with spaces are quoted for the script's own splitter. The insert statement uses double
  // quotes because its SQL contains single ones. The failing set comes last, so everything before
  // it has already printed.
  const std::string script =
      "let f = form:" + (dir_ / "form.json").string() + "\n"
      "set f Caption 's:新しい 題'\n"
      "let c = call f Caption\n"
      "print $c\n"
      "new eng VornRdo.rdoEngine\n"
      "let env = call eng rdoEnvironments i16:0\n"
      "let cn = call env OpenConnection s: i32:0 bool:false 's:SQLITE=" + db + ";Create=Yes'\n"
      "call cn Execute 's:create table t(a integer, b text)' i32:0\n"
      "call cn Execute \"s:insert into t values (1, '一'), (2, 'two'), (3, null)\" i32:0\n"
      "let rs = call cn OpenResultset s:t i32:0 i32:0 i32:0\n"
      "rows rs\n"
      "set f Controls s:x\n";
  ToolRun r = run({"--brief", "script", "--keep-going", "-"}, script);
  EXPECT_EQ(r.status, 1) << r.err;  // the last line writes a read-only property
  std::vector<json> lines;
  for (const std::string& l : r.lines()) lines.push_back(parse(l));
  std::vector<json> rows;
  for (const json& j : lines)
    if (j.contains("rows")) rows.push_back(j);
  // Three records give three lines, and a closing line with the count also has a rows key, which
  // makes 4. Stopping here on a mismatch keeps the indexes below in range.
  ASSERT_EQ(rows.size(), 4u) << r.out;
  EXPECT_EQ(rows[0]["values"], json::parse(R"({"a":{"type":"I4","value":1},"b":{"type":"String","value":"一"}})"));
  EXPECT_EQ(rows[2]["values"]["b"], json::parse(R"({"type":"Null"})"));
  EXPECT_EQ(rows[3]["count"], 3);
  bool printed = false;
  // The script has a single print, so this flag is set once and tells whether the Japanese caption
  // came back whole, space included.
  for (const json& j : lines)
    if (j.contains("print")) printed = j["value"]["value"] == "新しい 題";
  EXPECT_TRUE(printed) << r.out;
  // Takes the last output line, which belongs to the write to Controls. The assertion on rows
  // above means lines is not empty.
  EXPECT_EQ(lines.back()["error"]["number"], 383) << r.out;
}
#endif

TEST_F(Vornctl, HelpShowsTheSyntax) {
  ToolRun r = run({"--help"});
  EXPECT_EQ(r.status, 0);
  // Looks for fragments rather than the full text, so the wording around them can change without
  // breaking the test.
  for (const char* s : {"PROGID METHOD", "arr@L", "i16:N", "form:PATH", "--keep-going", "--brief", "set OBJ PROP",
                        "rows RS", "Exit status"})
    EXPECT_NE(r.out.find(s), std::string::npos) << s;
}

}  // namespace
}  // namespace vorn::testing
