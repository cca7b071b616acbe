// The headless host runtime: the global services object and its C++ side.
//
// One Runtime exists per thread (apartment model), created on first use and
// destroyed with the thread. globalServices() is the late-bound object that
// component code calls: Load, Unload, Forms, Screen, Clipboard, DoEvents,
// Beep, MsgBox, Shell, AppActivate, SendKeys, Now, Date, Time, Timer.
//
// Nothing here waits for a user. Message boxes answer from a queue of
// scripted answers (or with their default button), every box, window
// activation and keystroke script is recorded, DoEvents runs callbacks that
// a test queued, and the clock can be fixed. Shell really starts programs.
//
// Message box codes (the usual ones):
//   buttons  0 OK, 1 OK/Cancel, 2 Abort/Retry/Ignore, 3 Yes/No/Cancel,
//            4 Yes/No, 5 Retry/Cancel; + 256/512/768 makes the 2nd/3rd/4th
//            button the default; icons 16 critical, 32 question,
//            48 exclamation, 64 information
//   answers  1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "vorn/automation/dispatch.h"
#include "vorn/host/recordset.h"
#include "vorn/export/vornhost.h"

namespace vorn::host {

namespace msgbox {
inline constexpr int32_t kOKOnly = 0, kOKCancel = 1, kAbortRetryIgnore = 2, kYesNoCancel = 3,
                         kYesNo = 4, kRetryCancel = 5;
inline constexpr int32_t kCritical = 16, kQuestion = 32, kExclamation = 48, kInformation = 64;
inline constexpr int32_t kDefaultButton2 = 256, kDefaultButton3 = 512, kDefaultButton4 = 768;
inline constexpr int32_t kOK = 1, kCancel = 2, kAbort = 3, kRetry = 4, kIgnore = 5, kYes = 6, kNo = 7;
}  // namespace msgbox

struct MsgBoxRecord {
  std::u16string prompt;
  int32_t buttons = 0;
  std::u16string title;
  int32_t answer = 0;
};

struct ShowRecord {
  std::u16string form;  // the form's Name
  bool modal = false;
};

struct ActivateRecord {
  std::u16string title;   // as asked
  bool wait = false;
  std::u16string window;  // the title of the window activated
};

struct SendKeysRecord {
  std::u16string keys;                  // the script as sent
  bool wait = false;
  std::u16string window;                // the active window at the time ("" if none)
  std::vector<std::u16string> strokes;  // decoded: "a", "Enter", "Alt+K", "Shift+End" ...
};

struct ProcessRecord {
  int pid = 0;
  std::u16string commandLine;
  std::string program;            // the resolved executable path
  std::vector<std::string> args;  // argv, argv[0] included
  int16_t windowStyle = 2;
};

// The door through which other threads hand work to one runtime's thread: a
// background transfer posts its state changes here, and they run on the
// owner's thread at its next DoEvents, after the callbacks already pending
// there. Safe to use from any thread; posts after the runtime has ended are
// dropped.
class VORNHOST_EXPORT EventPort {
 public:
  void post(std::function<void()> callback);
  // The callbacks posted so far, in order (the owner's runtime takes them).
  std::vector<std::function<void()>> take();
  void close();

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
  bool closed_ = false;
};

class VORNHOST_EXPORT Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Clears every record and queue, unloads all forms, empties the clipboard,
  // and restores the system clock, the default screen and no provider.
  void reset();

  // The global services object of this runtime (the same object every call).
  Ref<Dispatch> services();

  // --- clock (default: the system clock in local time) ---
  void setClock(Date fixed);
  void setClock(std::function<Date()> clock);
  void useSystemClock();
  Date now() const;  // with fractions of a second
  // Timer: seconds since midnight of now().
  float timer() const;

  // --- screen ---
  void setScreenSize(int32_t widthTwips, int32_t heightTwips);
  int32_t screenWidth() const;
  int32_t screenHeight() const;
  static constexpr int32_t kTwipsPerPixel = 15;
  int16_t screenMousePointer() const;
  Ref<Dispatch> activeForm() const;     // empty when none
  Ref<Dispatch> activeControl() const;  // empty when none

  // --- beep and message boxes ---
  void beep();
  int32_t beepCount() const;
  void queueMsgBoxAnswer(int32_t answer);
  size_t queuedMsgBoxAnswers() const;
  // What MsgBox does: records the box and answers it. A queued answer that
  // is not one of the box's buttons fails with 5 (a test scripted the wrong box).
  int32_t messageBox(std::u16string_view prompt, int32_t buttons, std::u16string_view title);
  const std::vector<MsgBoxRecord>& messageBoxes() const;
  // The title of boxes shown without one.
  void setAppTitle(std::u16string title);
  const std::u16string& appTitle() const;

  // --- windows, activation, keystrokes ---
  // Top-level windows of other programs that AppActivate can find.
  void addWindow(std::u16string title);
  void removeWindow(std::u16string_view title);
  // Activates a window: exact title first, else the first that begins with
  // `title` (case-insensitive); visible forms count by their Caption. Fails
  // with 5 when there is none.
  std::u16string appActivate(std::u16string_view title, bool wait);
  const std::vector<ActivateRecord>& activations() const;
  const std::u16string& activeWindow() const;
  // Records a keystroke script; fails with 5 when it is malformed.
  void sendKeys(std::u16string_view keys, bool wait);
  const std::vector<SendKeysRecord>& sentKeys() const;

  // --- clipboard (format 1 text, 0xBF00 link, 0xBF01 rich text) ---
  void clipboardClear();
  void clipboardSetText(std::u16string_view text, int32_t format = 1);
  std::u16string clipboardText(int32_t format = 1) const;

  // --- programs ---
  // Starts a program: the command line is split into words (double quotes
  // group, as a command interpreter of the desktop host splits), the first
  // word is mapped by the program mapper (if set) and looked up in PATH
  // when it has no '/'. Returns the process id. Fails with 53 when the
  // program cannot be found or started, 5 on an empty command line or a bad
  // window style.
  double shell(std::u16string_view commandLine, int16_t windowStyle = 2);
  const std::vector<ProcessRecord>& processes() const;
  // Waits for a started program; its exit status (128 + signal when killed),
  // or -1 when `pid` is not a program this runtime started or was reaped.
  int waitProcess(int pid);
  // Maps the program word of a command line to a host path (for example
  // DOS-style paths); return the word unchanged when it needs no mapping.
  // Without one, the program word and every argument that begins with a
  // drive ("c:\\...", "c:/...") go through the drive table of the path
  // mapping (vorn/text/dos_path.h); an argument whose drive the table does
  // not name stays as written.
  void setProgramMapper(std::function<std::string(std::u16string_view)> mapper);

  // --- current drive and folder (the process's working directory) ---
  // The working directory as a host path.
  std::u16string curDir() const;
  // Changes to a folder given as a component path (mapped as above); 76
  // when it does not exist.
  void chDir(std::u16string_view folder);
  // Changes to the folder of a drive ("c", "c:", "c:\\x" all name drive
  // c); the drive's own folder, as the table names no current folder per
  // drive. 5 for an empty text, 76 for a drive the table does not name.
  void chDrive(std::u16string_view drive);

  // --- pending events ---
  void post(std::function<void()> callback);
  size_t pendingEvents() const;
  // Runs the callbacks pending when called (ones they post wait for the
  // next call) and returns the number of loaded forms. Callbacks posted
  // through the event port join the pending ones first.
  int16_t doEvents();
  // This runtime's event port (the same one for the runtime's life, reset
  // included), for threads that report to this one.
  std::shared_ptr<EventPort> eventPort() const;

  // --- forms ---
  void load(Dispatch& form);    // 13 when not a form of the model
  void unload(Dispatch& form);  // 13 when not a form of the model
  std::vector<Ref<Dispatch>> forms() const;
  const std::vector<ShowRecord>& shows() const;

  // --- data ---
  void setRecordsetProvider(RecordsetProvider provider);
  const RecordsetProvider& recordsetProvider() const;

  // The state behind the runtime, for the form model's own use.
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// This thread's runtime (created on first use).
VORNHOST_EXPORT Runtime& runtime();
// This thread's global services object (the same object every call on one thread).
VORNHOST_EXPORT Ref<Dispatch> globalServices();

// Splits a command line into words as Shell does (exposed for tests and tools).
VORNHOST_EXPORT std::vector<std::u16string> splitCommandLine(std::u16string_view commandLine);
// Decodes a keystroke script into strokes as SendKeys records them; fails with 5.
VORNHOST_EXPORT std::vector<std::u16string> decodeKeys(std::u16string_view keys);

}  // namespace vorn::host
