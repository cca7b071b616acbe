// The headless runtime: message boxes, the clock, the clipboard, pending
// events, starting programs, window activation and keystrokes, and the
// global services object that component code sees.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <thread>

#include "host_fixture.h"
#include "vorn/automation/datetime.h"
#include "vorn/text/dos_path.h"

namespace vorn::host::test {
namespace {

// Exercises the services that component code calls by name, then checks what the headless runtime
// answered or recorded. Tests script the runtime first (queued answers, a clock, windows, drives),
// make the call, and read the records back through runtime(). That state belongs to the thread and
// is reset around each test. The current folder and the files in the temporary folder lie outside
// it, so the tests that touch them clean up themselves.
class HostRuntime : public HostTest {
 protected:
  // Goes through the same lookup by name as component code, so a refused call arrives as an
  // AutomationError that errorOf can catch.
  Variant call(const char16_t* member, std::vector<Variant> args = {}) {
    return globalServices()->call(member, args);
  }
  // Fetched while the fixture is constructed, which is before SetUp resets the runtime; the tests
  // rely on the object still working after that reset.
  HostObject services{globalServices()};
};

TEST_F(HostRuntime, MessageBoxesAnswerWithTheirDefaultButtonUnlessScripted) {
  using namespace msgbox;
  // The default-button flag picks by position within the button set: kYesNo with kDefaultButton2
  // answers No, and kYesNoCancel with kDefaultButton3 answers Cancel.
  struct Case {
    int32_t buttons;
    int32_t answer;
  } cases[] = {
      {kOKOnly | kExclamation, kOK}, {kOKCancel, kOK},        {kYesNo | kQuestion, kYes},
      {kYesNo | kDefaultButton2, kNo}, {kYesNoCancel | kDefaultButton3, kCancel}, {kRetryCancel, kRetry},
      {kAbortRetryIgnore | kDefaultButton4, kAbort},  // no fourth button: the first is the default
  };
  for (auto& c : cases)
    EXPECT_EQ(call(u"MsgBox", {Variant(u"q"), Variant(c.buttons), Variant(u"t")}).toI4(), c.answer) << c.buttons;

  // Answers are used up in the order queued, one per box. The third box below finds the queue
  // empty and falls back to its default button.
  runtime().queueMsgBoxAnswer(kNo);
  runtime().queueMsgBoxAnswer(kCancel);
  EXPECT_EQ(call(u"MsgBox", {Variant(u"上書きしますか?"), Variant(kYesNo | kQuestion), Variant(u"CSV")}).toI4(), kNo);
  EXPECT_EQ(call(u"MsgBox", {Variant(u"続けますか?"), Variant(kOKCancel)}).toI4(), kCancel);
  EXPECT_EQ(call(u"MsgBox", {Variant(u"queue empty"), Variant(kOKCancel)}).toI4(), kOK);
}

TEST_F(HostRuntime, MessageBoxRecordsAndRefusesAnswersItCannotGive) {
  using namespace msgbox;
  call(u"MsgBox", {Variant(u"保存できません。"), Variant(kOKOnly | kExclamation), Variant(u"受注入力")});
  call(u"MsgBox", {Variant(u"no title")});
  const auto& boxes = runtime().messageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].prompt, u"保存できません。");
  // The record keeps the whole flag value, icon included: kOKOnly adds 0 and kExclamation adds 48.
  EXPECT_EQ(boxes[0].buttons, 48);
  EXPECT_EQ(boxes[0].title, u"受注入力");
  // A box called without a title takes the application's.
  EXPECT_EQ(boxes[1].title, runtime().appTitle());

  runtime().queueMsgBoxAnswer(kYes);  // a Yes for an OK box is a scripting mistake
  EXPECT_EQ(errorOf([&] { call(u"MsgBox", {Variant(u"ok?")}); }).number(), err::kInvalidProcedureCall);
  // A refused answer is not consumed; it stays in the queue.
  EXPECT_EQ(runtime().queuedMsgBoxAnswers(), 1u);
  EXPECT_EQ(errorOf([&] { call(u"MsgBox", {Variant(u"x"), Variant(6)}); }).number(), err::kInvalidProcedureCall);
  call(u"Beep");
  call(u"Beep");
  EXPECT_EQ(runtime().beepCount(), 2);
}

TEST_F(HostRuntime, ClockCanBeFixedOrScripted) {
  // Serials count days, so one second is 1/86400. With the clock at 13:45:30.25, Now drops the
  // fraction, Date keeps the day alone, Time the part of the day, and Timer gives seconds since
  // midnight with the fraction: 49530.25.
  Date t = makeDate({2024, 3, 15, 13, 45, 30});
  runtime().setClock(Date{t.serial + 0.25 / 86400});  // a quarter second later
  EXPECT_EQ(call(u"Now").toDate().serial, t.serial);  // Now has whole seconds
  EXPECT_EQ(call(u"Date").toDate().serial, makeDate({2024, 3, 15}).serial);
  EXPECT_NEAR(call(u"Time").toDate().serial, (13 * 3600 + 45 * 60 + 30) / 86400.0, 1e-9);
  EXPECT_NEAR(call(u"Timer").toR8(), 13 * 3600 + 45 * 60 + 30.25, 0.01);

  double tick = t.serial;
  // The function runs on each clock reading and moves one second on. A difference of 1.0 between
  // two Timer calls therefore also shows that each call reads the clock once. The lambda refers to
  // the local tick, so it must not be called after this test ends.
  runtime().setClock([&] { return Date{tick += 1.0 / 86400}; });
  double a = call(u"Timer").toR8(), b = call(u"Timer").toR8();
  EXPECT_NEAR(b - a, 1.0, 0.01);

  runtime().useSystemClock();
  time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  // The two readings are taken moments apart, so just the year and month are compared.
  DateParts p = splitDate(call(u"Now").toDate());
  EXPECT_EQ(p.year, local.tm_year + 1900);
  EXPECT_EQ(p.month, local.tm_mon + 1);
}

TEST_F(HostRuntime, ClipboardKeepsTextPerFormat) {
  auto clip = services[u"Clipboard"];
  clip[u"SetText"].call({Variant(u"A B C")});
  EXPECT_EQ(clip[u"GetText"].call().toStr(), u"A B C");
  // -16639 and 0xBF01 are the same 16-bit pattern, once signed and once unsigned (48897 - 65536 =
  // -16639). Text stored under one must be found under the other, and the plain text stored before
  // must stay untouched.
  clip[u"SetText"].call({Variant(u"{\\rtf1}"), Variant(-16639)});
  EXPECT_EQ(clip[u"GetText"].call({Variant(0xBF01)}).toStr(), u"{\\rtf1}");
  EXPECT_EQ(runtime().clipboardText(), u"A B C");
  EXPECT_TRUE(clip[u"GetFormat"].call({Variant(1)}).toBool());
  clip[u"Clear"].call();
  EXPECT_EQ(clip[u"GetText"].call().toStr(), u"");
  EXPECT_FALSE(clip[u"GetFormat"].call({Variant(1)}).toBool());
  // Format 2 is not one that SetText accepts.
  EXPECT_EQ(errorOf([&] { clip[u"SetText"].call({Variant(u"x"), Variant(2)}); }).number(), err::kInvalidProcedureCall);
}

TEST_F(HostRuntime, DoEventsRunsWhatWasPendingAndCountsOpenForms) {
  std::vector<int> ran;
  runtime().post([&] {
    ran.push_back(1);
    runtime().post([&] { ran.push_back(3); });  // posted while running: waits for the next DoEvents
  });
  runtime().post([&] { ran.push_back(2); });
  HostObject f = formFrom(R"({"name": "F1"})");
  f[u"Show"].call();
  // The result is the number of open forms, here F1, and not the number of events run, which is
  // two. Leaving newly posted events for the next call means that an event which posts itself
  // again cannot keep DoEvents from returning.
  EXPECT_EQ(call(u"DoEvents").toI4(), 1);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  call(u"DoEvents");
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(runtime().pendingEvents(), 0u);
}

TEST_F(HostRuntime, CurrentFolderChangesThroughTheDriveTable) {
  namespace fs = std::filesystem;
  // The current folder belongs to the whole process, so it is saved here and put back at the end.
  const fs::path before = fs::current_path();
  const fs::path dir = fs::temp_directory_path() / ("vorn_cwd_" + std::to_string(getpid()));
  fs::create_directories(dir / "vorn" / "prog");
  text::setDrive(u'c', dir);
  call(u"ChDrive", {Variant(u"c:")});
  EXPECT_EQ(fs::current_path(), dir);
  call(u"ChDir", {Variant(u"c:\\vorn\\prog\\")});
  EXPECT_EQ(call(u"CurDir").toStr(), fromUtf8((dir / "vorn" / "prog").string()));
  EXPECT_EQ(errorOf([&] { call(u"ChDir", {Variant(u"c:\\none")}); }).number(), err::kPathNotFound);
  // A drive letter with no mapping is a path that is not found, while an empty string is a bad
  // argument.
  EXPECT_EQ(errorOf([&] { call(u"ChDrive", {Variant(u"q")}); }).number(), err::kPathNotFound);
  EXPECT_EQ(errorOf([&] { call(u"ChDrive", {Variant(u"")}); }).number(), err::kInvalidProcedureCall);
  EXPECT_EQ(fs::current_path(), dir / "vorn" / "prog") << "a failed change leaves the folder";

  // Without a mapper of its own, Shell maps the program and drive arguments.
  fs::copy_file("/bin/true", dir / "vorn" / "ok.exe");
  // Arguments on a mapped drive are translated even when the file does not exist, as with a.csv.
  // q: has no mapping and -c: does not begin with a drive, so both pass through unchanged.
  double pid = runtime().shell(u"c:\\vorn\\ok.exe c:\\data\\a.csv q:\\x.csv -c:");
  runtime().waitProcess(static_cast<int>(pid));
  EXPECT_EQ(runtime().processes().back().program, (dir / "vorn" / "ok.exe").string());
  EXPECT_EQ(runtime().processes().back().args,
            (std::vector<std::string>{(dir / "vorn" / "ok.exe").string(), (dir / "data" / "a.csv").string(),
                                      "q:\\x.csv", "-c:"}));
  // The process leaves the temporary folder before it is removed.
  fs::current_path(before);
  text::clearDrives();
  fs::remove_all(dir);
}

TEST_F(HostRuntime, ShellStartsTheProgramWithItsArguments) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vorn_shell_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::path target = dir / "made by shell.txt";
  // The target's name contains spaces, so it is quoted to reach touch as one argument.
  std::u16string line = u"touch \"" + fromUtf8(target.string()) + u"\"";
  double pid = call(u"Shell", {Variant(line), Variant(int16_t{1})}).toR8();
  ASSERT_GT(pid, 0);
  // The program runs alongside the test; looking for the file before it has ended would be a race.
  EXPECT_EQ(runtime().waitProcess(static_cast<int>(pid)), 0);
  EXPECT_TRUE(std::filesystem::exists(target));
  ASSERT_EQ(runtime().processes().size(), 1u);
  EXPECT_EQ(runtime().processes()[0].args, (std::vector<std::string>{"touch", target.string()}));
  EXPECT_EQ(runtime().processes()[0].windowStyle, 1);

  double failing = runtime().shell(u"/bin/false");
  EXPECT_EQ(runtime().waitProcess(static_cast<int>(failing)), 1);
  // An exit status can be collected once; a second wait on the same process gives -1.
  EXPECT_EQ(runtime().waitProcess(static_cast<int>(failing)), -1);  // already waited for

  EXPECT_EQ(errorOf([&] { call(u"Shell", {Variant(u"no-such-program-here arg")}); }).number(), err::kFileNotFound);
  EXPECT_EQ(errorOf([&] { call(u"Shell", {Variant((dir / "made by shell.txt").u16string())}); }).number(),
            err::kFileNotFound);  // not executable
  // A blank line names no program, and 5 is not an accepted window style; both are bad arguments,
  // not missing files.
  EXPECT_EQ(errorOf([&] { call(u"Shell", {Variant(u"   ")}); }).number(), err::kInvalidProcedureCall);
  EXPECT_EQ(errorOf([&] { call(u"Shell", {Variant(u"true"), Variant(5)}); }).number(), err::kInvalidProcedureCall);

  // A mapper turns the program word into a host path.
  runtime().setProgramMapper([](std::u16string_view w) { return w == u"c:\\vorn\\ok.exe" ? "/bin/true" : toUtf8(w); });
  double mapped = runtime().shell(u"c:\\vorn\\ok.exe file.csd");
  EXPECT_EQ(runtime().waitProcess(static_cast<int>(mapped)), 0);
  EXPECT_EQ(runtime().processes().back().program, "/bin/true");
  std::filesystem::remove_all(dir);
}

TEST_F(HostRuntime, CommandLinesSplitLikeTheDesktopHost) {
  struct Case {
    const char16_t* line;
    std::vector<std::u16string> words;
  } cases[] = {
      {u"prog a b", {u"prog", u"a", u"b"}},
      {u"  \"c:\\Program Files\\x.exe\"  \"two words\" ", {u"c:\\Program Files\\x.exe", u"two words"}},
      {u"p a\"b c\"d", {u"p", u"ab cd"}},
      {u"p \\\"q\\\" \"\"", {u"p", u"\"q\"", u""}},
      {u"p c:\\dir\\ \\\\\"x y\"", {u"p", u"c:\\dir\\", u"\\x y"}},
  };
  for (auto& c : cases) EXPECT_EQ(splitCommandLine(c.line), c.words) << u8(c.line);
}

TEST_F(HostRuntime, AppActivateFindsWindowsAndSendKeysRecordsStrokes) {
  runtime().addWindow(u"在庫照会 - 倉庫");
  HostObject f = formFrom(R"({"name": "FrmMain", "Caption": "受注入力"})");
  f[u"Show"].call();
  call(u"AppActivate", {Variant(u"在庫照会")});  // a title beginning with the text
  EXPECT_EQ(runtime().activeWindow(), u"在庫照会 - 倉庫");
  // %(K) is Alt+K and +({END}) is Shift+End. Plain characters give one stroke each, and {%} is a
  // literal percent sign. The record names the window that was active at the time of sending.
  call(u"SendKeys", {Variant(u"%(K){HOME}+({END})00123{ENTER}50{%}%(F)"), Variant(true)});
  const SendKeysRecord& sent = runtime().sentKeys().back();
  EXPECT_EQ(sent.window, u"在庫照会 - 倉庫");
  EXPECT_TRUE(sent.wait);
  EXPECT_EQ(sent.strokes, (std::vector<std::u16string>{u"Alt+K", u"Home", u"Shift+End", u"0", u"0", u"1", u"2", u"3",
                                                       u"Enter", u"5", u"0", u"%", u"Alt+F"}));
  call(u"AppActivate", {Variant(u"受注入力")});  // a form counts by its caption
  EXPECT_EQ(runtime().activations().back().window, u"受注入力");
  EXPECT_EQ(errorOf([&] { call(u"AppActivate", {Variant(u"表計算")}); }).number(), err::kInvalidProcedureCall);

  // In order: an unclosed brace, a stray closing brace, a modifier with no key, an unclosed group,
  // a stray parenthesis and an unknown key name.
  for (const char16_t* bad : {u"{ENTER", u"abc}", u"+", u"%(x", u"x)", u"{NOSUCHKEY}"})
    EXPECT_EQ(errorOf([&] { decodeKeys(bad); }).number(), err::kInvalidProcedureCall) << u8(bad);
  // {LEFT 3} repeats the key three times, ~ stands for Enter, and {}} is a literal closing brace.
  EXPECT_EQ(decodeKeys(u"{LEFT 3}^a~{}}{F12}"),
            (std::vector<std::u16string>{u"Left", u"Left", u"Left", u"Ctrl+a", u"Enter", u"}", u"F12"}));
}

TEST_F(HostRuntime, GlobalServicesLoadUnloadAndScreen) {
  // Repeated calls on one thread give the same object, not a new one each time.
  EXPECT_EQ(globalServices().get(), globalServices().get());
  HostObject f = formFrom(R"({"name": "FrmA", "controls": [{"type": "CommandButton", "name": "CmdOK"}]})");
  Variant fv(f.ref());
  call(u"Load", {fv});
  call(u"Load", {fv});  // loading twice is loading once
  EXPECT_EQ(services[u"Forms"][u"Count"].i32(), 1);
  EXPECT_EQ(services[u"Forms"](0)[u"Name"].str(), u"FrmA");
  EXPECT_FALSE(f[u"Visible"].toBool());  // loaded, not shown

  // Sizes are in twips, 15 to the pixel: 1280 pixels are 19200 twips.
  runtime().setScreenSize(1280 * 15, 1024 * 15);
  auto screen = services[u"Screen"];
  EXPECT_EQ(screen[u"Width"].i32(), 19200);
  EXPECT_EQ(screen[u"TwipsPerPixelY"].i32(), 15);
  screen[u"MousePointer"] = 11;
  EXPECT_EQ(runtime().screenMousePointer(), 11);
  // The form is loaded but not yet visible, so there is no active form. Setting Visible below
  // shows it, after which a control can take the focus.
  EXPECT_EQ(screen[u"ActiveForm"].get().objectIf(), nullptr);
  f[u"Visible"] = true;
  f[u"CmdOK"][u"SetFocus"].call();
  EXPECT_EQ(screen[u"ActiveControl"][u"Name"].str(), u"CmdOK");
  // f and fv still hold the form, so it leaves Forms, ActiveForm and ActiveControl because Unload
  // takes it out, not because its last reference went.
  call(u"Unload", {fv});
  EXPECT_EQ(services[u"Forms"][u"Count"].i32(), 0);
  EXPECT_EQ(screen[u"ActiveForm"].get().objectIf(), nullptr);
  EXPECT_EQ(screen[u"ActiveControl"].get().objectIf(), nullptr);
}

TEST_F(HostRuntime, EachThreadHasItsOwnRuntime) {
  runtime().queueMsgBoxAnswer(msgbox::kCancel);
  Dispatch* mine = globalServices().get();
  Dispatch* theirs = nullptr;
  // Starts at a value the empty queue cannot give, so the 0 below proves that the other thread
  // wrote it.
  size_t theirQueue = 99;
  std::thread t([&] {
    theirs = globalServices().get();
    theirQueue = runtime().queuedMsgBoxAnswers();
  });
  // After the join both results can be read without a lock. The pointers are just compared; the
  // other thread's object may be gone by now.
  t.join();
  EXPECT_NE(mine, theirs);
  EXPECT_EQ(theirQueue, 0u);
  EXPECT_EQ(runtime().queuedMsgBoxAnswers(), 1u);
}

}  // namespace
}  // namespace vorn::host::test
