/*
 * Holds the per-thread state that the host's global functions and the form model work on: clock,
 * message boxes, active window, clipboard, child processes, queued callbacks and loaded forms.
 * Requests are mostly recorded in Impl and passed on to a window system or desktop where there is
 * one. Other threads hand over work through the EventPort, whose queue has its own mutex; doEvents
 * moves it into the pending queue and runs it on the calling thread. Forms report showing, hiding
 * and focus through the note methods, which keep the active form, control and window in step.
 */
#include "vorn/host/runtime.h"

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <utility>

#include "form.h"
#include "runtime_impl.h"
#include "values.h"
#include "vorn/automation/datetime.h"
#include "vorn/automation/ustring.h"
#include "vorn/host/window_system.h"

namespace vorn::host {

namespace {

struct Holder {
  std::unique_ptr<Runtime> rt;
};
// One runtime per thread, created by the first runtime() call and destroyed when the thread ends.
thread_local Holder holder;

// The local date and time of a clock second, for loops that read the clock
// once per record: localtime_r costs far more than the rest, and it gives
// the same answer for the same second as long as the C library's time zone
// (which only tzset() changes) stays the same.
struct SecondCache {
  time_t second = -1;
  long zone = 0;
  const char* names[2] = {nullptr, nullptr};
  double serial = 0;
};

double localSerial(time_t second) {
  thread_local SecondCache cache;
  SecondCache& c = cache;
  // The zone names are compared as pointers, not as text. They start out null, so the unused cache
  // does not match a real zone.
  if (c.second == second && c.zone == ::timezone && c.names[0] == ::tzname[0] && c.names[1] == ::tzname[1])
    return c.serial;
  tm local{};
  localtime_r(&second, &local);
  DateParts p;
  // tm counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2.
  p.year = local.tm_year + 1900;
  p.month = local.tm_mon + 1;
  p.day = local.tm_mday;
  p.hour = local.tm_hour;
  p.minute = local.tm_min;
  // tm_sec may be 60 in a leap second; it is held at 59 to stay a valid time of day.
  p.second = std::min(local.tm_sec, 59);
  c.second = second;
  c.zone = ::timezone;
  c.names[0] = ::tzname[0];
  c.names[1] = ::tzname[1];
  c.serial = makeDate(p).serial;
  return c.serial;
}

Date systemNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  Date d;
  // The cached part covers whole seconds, so the nanoseconds are added on each call as a fraction
  // of a day: 500000000 ns is 0.5 / 86400.
  d.serial = localSerial(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9 / 86400.0;
  return d;
}

int32_t clipboardFormat(int32_t format) {
  switch (format) {
    case 1: return 1;
    // The negative case is the same format passed as a signed 16-bit number: 65536 - 16640 = 48896
    // = 0xBF00.
    case 0xBF00: case -16640: return 0xBF00;
    case 0xBF01: case -16639: return 0xBF01;
    default: raise(err::kInvalidProcedureCall, u"Clipboard format " + numberText(format));
  }
}

// Turns a wait status into one number: the exit code, or 128 plus the signal that ended the
// process (signal 9 gives 137), or -1 for neither.
int statusOf(int st) {
  if (WIFEXITED(st)) return WEXITSTATUS(st);
  if (WIFSIGNALED(st)) return 128 + WTERMSIG(st);
  return -1;
}

}  // namespace

Runtime& runtime() {
  if (!holder.rt) holder.rt = std::make_unique<Runtime>();
  return *holder.rt;
}

Runtime* currentRuntime() noexcept { return holder.rt.get(); }

Ref<Dispatch> globalServices() { return runtime().services(); }

Runtime::Runtime() : impl_(std::make_unique<Impl>()) { impl_->services = makeGlobalServices(*this); }

Runtime::~Runtime() {
  // Closing comes first, so that a thread still holding the port can post without effect from here
  // on.
  impl_->port->close();
  impl_->reapFinished();
  for (auto& f : impl_->forms) f->markLoaded(false);
}

// Returns to the starting state but keeps the services object and the event port, since callers
// may hold references to both. Forms are only marked unloaded and hidden; no Unload event fires
// here.
void Runtime::reset() {
  Ref<ModelObject> services = impl_->services;
  // Finished children are collected now because the pid list goes with the old state; afterwards
  // waitProcess answers -1 for them.
  impl_->reapFinished();
  for (auto& f : impl_->forms) {
    f->markLoaded(false);
    f->setVisibleFlag(false);
  }
  std::shared_ptr<EventPort> port = impl_->port;
  // Callbacks posted before the reset are discarded, while the port itself stays open for new
  // ones.
  port->take();
  *impl_ = Impl{};
  impl_->services = std::move(services);
  impl_->port = std::move(port);
}

Ref<Dispatch> Runtime::services() { return Ref<Dispatch>(impl_->services); }

// --- clock ---

void Runtime::setClock(Date fixed) {
  impl_->clock = [fixed] { return fixed; };
}
void Runtime::setClock(std::function<Date()> clock) { impl_->clock = std::move(clock); }
void Runtime::useSystemClock() { impl_->clock = nullptr; }
Date Runtime::now() const { return impl_->clock ? impl_->clock() : systemNow(); }

float Runtime::timer() const {
  double s = now().serial;
  // The sign is dropped because the time of day counts forward even in a negative serial: -1.25
  // gives 0.25, which is 21600 seconds.
  double frac = std::fabs(s - std::trunc(s));
  return static_cast<float>(frac * 86400.0);
}

// --- screen ---

void Runtime::setScreenSize(int32_t widthTwips, int32_t heightTwips) {
  if (widthTwips <= 0 || heightTwips <= 0) raise(err::kInvalidProcedureCall, u"screen size");
  impl_->screenWidth = widthTwips;
  impl_->screenHeight = heightTwips;
}
int32_t Runtime::screenWidth() const { return impl_->screenWidth; }
int32_t Runtime::screenHeight() const { return impl_->screenHeight; }
int16_t Runtime::screenMousePointer() const { return impl_->mousePointer; }
Ref<Dispatch> Runtime::activeForm() const { return Ref<Dispatch>(impl_->activeForm); }
Ref<Dispatch> Runtime::activeControl() const { return Ref<Dispatch>(impl_->activeControl); }

// --- beep and message boxes ---

void Runtime::beep() {
  ++impl_->beeps;
  if (WindowSystem* ws = windowSystem()) ws->beep();
}
int32_t Runtime::beepCount() const { return impl_->beeps; }
void Runtime::queueMsgBoxAnswer(int32_t answer) { impl_->answers.push_back(answer); }
size_t Runtime::queuedMsgBoxAnswers() const { return impl_->answers.size(); }
const std::vector<MsgBoxRecord>& Runtime::messageBoxes() const { return impl_->boxes; }
void Runtime::setAppTitle(std::u16string title) { impl_->appTitle = std::move(title); }
const std::u16string& Runtime::appTitle() const { return impl_->appTitle; }

// Answers from the scripted queue first, then from the window system, and otherwise with the
// default button. The low four bits of buttons choose the button set, and bits 8 and 9 the default
// button. For 0x124 the set is Yes/No and the default index 1, so the answer is No.
int32_t Runtime::messageBox(std::u16string_view prompt, int32_t buttons, std::u16string_view title) {
  using namespace msgbox;
  static const std::vector<int32_t> kAnswers[] = {
      {kOK}, {kOK, kCancel}, {kAbort, kRetry, kIgnore}, {kYes, kNo, kCancel}, {kYes, kNo}, {kRetry, kCancel}};
  int32_t style = buttons & 0xF;
  if (buttons < 0 || style > 5) raise(err::kInvalidProcedureCall, u"MsgBox buttons " + numberText(buttons));
  const std::vector<int32_t>& choices = kAnswers[style];
  size_t def = static_cast<size_t>((buttons >> 8) & 3);
  // A default beyond the set falls back to the first button: 0x204 asks for index 2 of Yes/No and
  // gets Yes.
  if (def >= choices.size()) def = 0;
  int32_t answer = choices[def];
  if (!impl_->answers.empty()) {
    answer = impl_->answers.front();
    // The check precedes pop_front, so a scripted answer that does not fit stays at the head of
    // the queue, and the box is not recorded.
    if (std::find(choices.begin(), choices.end(), answer) == choices.end())
      raiseText(err::kInvalidProcedureCall, u"用意された応答 " + numberText(answer) + u" はこのメッセージ ボックス (ボタン " +
                                                numberText(buttons) + u") のボタンにありません: " + std::u16string(prompt));
    impl_->answers.pop_front();
  } else if (WindowSystem* ws = windowSystem()) {
    // No scripted answer: the user of the desktop answers.
    if (auto shown = ws->messageBox(prompt, buttons, title.empty() ? impl_->appTitle : title)) answer = *shown;
  }
  // The title is recorded as passed, so it is empty here even when the window system was given the
  // application title.
  impl_->boxes.push_back({std::u16string(prompt), buttons, std::u16string(title), answer});
  return answer;
}

// --- windows and keystrokes ---

void Runtime::addWindow(std::u16string title) { impl_->windows.push_back(std::move(title)); }

void Runtime::removeWindow(std::u16string_view title) {
  auto& w = impl_->windows;
  w.erase(std::remove_if(w.begin(), w.end(), [&](const std::u16string& t) { return namesEqual(t, title); }), w.end());
}

// Searches visible forms in load order, then the registered windows, then the real desktop. A full
// title match anywhere in the first two beats a prefix match: "Note" picks a window "Note" even if
// "Notepad" is listed before it.
std::u16string Runtime::appActivate(std::u16string_view title, bool wait) {
  struct Candidate {
    std::u16string title;
    Form* form;
  };
  std::vector<Candidate> all;
  for (auto& f : impl_->forms)
    if (f->visible()) all.push_back({f->caption, f.get()});
  for (auto& w : impl_->windows) all.push_back({w, nullptr});
  const Candidate* hit = nullptr;
  for (auto& c : all)
    if (namesEqual(c.title, title)) { hit = &c; break; }
  // Every title begins with the empty string, so an empty request is kept out of the prefix
  // search.
  if (!hit && !title.empty())
    for (auto& c : all)
      if (c.title.size() >= title.size() && namesEqual(std::u16string_view(c.title).substr(0, title.size()), title)) {
        hit = &c;
        break;
      }
  if (!hit) {
    // Another program's window on the desktop, when there is one.
    Desktop* desktop = impl_->desktopOrNull();
    std::optional<std::u16string> found = desktop ? desktop->activate(title) : std::nullopt;
    if (!found) raise(err::kInvalidProcedureCall, u"AppActivate " + std::u16string(title));
    impl_->activeWindow = *found;
    impl_->desktopActive = true;
    impl_->activations.push_back({std::u16string(title), wait, *found});
    return *found;
  }
  // From here sendKeys only records its strokes, as the active window is no longer one of the
  // desktop's.
  impl_->desktopActive = false;
  impl_->activeWindow = hit->title;
  if (hit->form) {
    impl_->activeForm = Ref<Form>(hit->form);
    impl_->activeControl = Ref<Control>(hit->form->activeControl());
  }
  impl_->activations.push_back({std::u16string(title), wait, hit->title});
  return hit->title;
}

const std::vector<ActivateRecord>& Runtime::activations() const { return impl_->activations; }
const std::u16string& Runtime::activeWindow() const { return impl_->activeWindow; }

void Runtime::sendKeys(std::u16string_view keys, bool wait) {
  // Decoding comes first, so faulty notation raises before anything is recorded or sent.
  std::vector<std::u16string> strokes = decodeKeys(keys);
  impl_->keys.push_back({std::u16string(keys), wait, impl_->activeWindow, strokes});
  if (impl_->desktopActive && impl_->desktop) impl_->desktop->send(strokes);
}

Desktop* Runtime::Impl::desktopOrNull() {
  if (!desktopOpened) {
    // Set before the attempt, so a desktop that could not be opened is not tried again until a
    // reset.
    desktopOpened = true;
    desktop = openDesktop();
  }
  return desktop.get();
}

const std::vector<SendKeysRecord>& Runtime::sentKeys() const { return impl_->keys; }

// --- clipboard ---

void Runtime::clipboardClear() {
  impl_->clipboard.clear();
  if (WindowSystem* ws = windowSystem()) ws->setClipboardText(u"");
}

void Runtime::clipboardSetText(std::u16string_view text, int32_t format) {
  const int32_t f = clipboardFormat(format);
  impl_->clipboard[f] = std::u16string(text);
  // Only format 1 leaves the process; the other two formats live in the map alone.
  if (f != 1) return;
  if (WindowSystem* ws = windowSystem()) ws->setClipboardText(text);
  else if (Desktop* desktop = impl_->desktopOrNull()) desktop->setClipboardText(text);
}

std::u16string Runtime::clipboardText(int32_t format) const {
  // The window system's text takes precedence, as another program may have changed it; without
  // one, or when it has no text, the stored copy answers. A format nobody set reads as an empty
  // string.
  if (WindowSystem* ws = windowSystem(); ws && clipboardFormat(format) == 1)
    if (auto text = ws->clipboardText()) return *text;
  auto it = impl_->clipboard.find(clipboardFormat(format));
  return it == impl_->clipboard.end() ? std::u16string() : it->second;
}

// --- programs (the start itself is in shell.cpp) ---

const std::vector<ProcessRecord>& Runtime::processes() const { return impl_->processes; }

void Runtime::setProgramMapper(std::function<std::string(std::u16string_view)> mapper) {
  impl_->programMapper = std::move(mapper);
}

// Blocks until the child ends, unless reapFinished already kept its status. Each status is handed
// out once: a second call for the same pid gives -1.
int Runtime::waitProcess(int pid) {
  if (auto it = impl_->exitStatus.find(pid); it != impl_->exitStatus.end()) {
    int status = it->second;
    impl_->exitStatus.erase(it);
    return status;
  }
  auto& u = impl_->unreaped;
  auto it = std::find(u.begin(), u.end(), pid);
  // Only pids still on the list are waited for, so an unknown pid returns at once.
  if (it == u.end()) return -1;
  u.erase(it);
  int st = 0;
  if (waitpid(pid, &st, 0) != pid) return -1;
  return statusOf(st);
}

void Runtime::Impl::reapFinished() noexcept {
  for (auto it = unreaped.begin(); it != unreaped.end();) {
    int st = 0;
    // With WNOHANG a result of 0 means still running, and the pid stays listed. A negative result
    // means it cannot be waited for, so it is dropped without a status.
    pid_t r = waitpid(*it, &st, WNOHANG);
    if (r == *it) {
      exitStatus[*it] = statusOf(st);
      it = unreaped.erase(it);
    } else if (r < 0) {
      it = unreaped.erase(it);
    } else {
      ++it;
    }
  }
}

// --- pending events ---

void Runtime::post(std::function<void()> callback) { impl_->pending.push_back(std::move(callback)); }
size_t Runtime::pendingEvents() const { return impl_->pending.size(); }

void EventPort::post(std::function<void()> callback) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!closed_) queue_.push_back(std::move(callback));
}

std::vector<std::function<void()>> EventPort::take() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The queue is handed over whole, so callbacks run outside the lock and may post again without
  // deadlock.
  return std::exchange(queue_, {});
}

void EventPort::close() {
  // Declared before the lock, so it is destroyed after the unlock; a callback's destructor may
  // then use the port.
  std::vector<std::function<void()>> dropped;
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = true;
  dropped.swap(queue_);
}

std::shared_ptr<EventPort> Runtime::eventPort() const { return impl_->port; }

int16_t Runtime::doEvents() {
  if (WindowSystem* ws = windowSystem()) ws->processEvents();
  for (auto& cb : impl_->port->take()) impl_->pending.push_back(std::move(cb));
  // The count is fixed up front, so callbacks posted during the loop wait for a later call. The
  // empty test covers a nested doEvents: with 3 queued, the first may run the other 2 itself.
  size_t n = impl_->pending.size();
  for (size_t i = 0; i < n && !impl_->pending.empty(); ++i) {
    // Taken off the queue before it runs, so neither a nested call nor an exception makes it run
    // twice.
    std::function<void()> cb = std::move(impl_->pending.front());
    impl_->pending.pop_front();
    cb();
  }
  return static_cast<int16_t>(impl_->forms.size());
}

// --- forms ---

namespace {
Form& needForm(Dispatch& d) {
  Form* f = asForm(d);
  if (!f) raise(err::kTypeMismatch, u"Form");
  return *f;
}
}  // namespace

void Runtime::load(Dispatch& form) { impl_->loadForm(needForm(form)); }
void Runtime::unload(Dispatch& form) { impl_->unloadForm(needForm(form)); }

std::vector<Ref<Dispatch>> Runtime::forms() const {
  // A copy, so the caller can load or unload forms while going through it.
  return std::vector<Ref<Dispatch>>(impl_->forms.begin(), impl_->forms.end());
}

const std::vector<ShowRecord>& Runtime::shows() const { return impl_->shows; }

void Runtime::setRecordsetProvider(RecordsetProvider provider) { impl_->provider = std::move(provider); }
const RecordsetProvider& Runtime::recordsetProvider() const { return impl_->provider; }

void Runtime::Impl::loadForm(Form& f) {
  if (f.loaded()) return;
  // Marked and listed before the event, so a Load handler finds the form in the collection, and
  // loading it again there does nothing.
  f.markLoaded(true);
  forms.emplace_back(&f);
  f.fire(u"Load");
}

void Runtime::Impl::unloadForm(Form& f) {
  if (!f.loaded()) return;
  // The list may hold the last reference; this one keeps the form alive through the steps after
  // the erase.
  Ref<Form> keep(&f);
  f.fire(u"Unload");
  f.hide();
  forms.erase(std::remove(forms.begin(), forms.end(), keep), forms.end());
  f.markLoaded(false);
  // The active control would otherwise still point into a form that is no longer loaded.
  if (activeControl && activeControl->form() == &f) activeControl.reset();
  if (f.hasDesigner()) f.resetToDesign();
}

void Runtime::Impl::noteShown(Form& f, bool modal) {
  shows.push_back({f.name(), modal});
  desktopActive = false;
  activeForm = Ref<Form>(&f);
  activeControl = Ref<Control>(f.activeControl());
  activeWindow = f.caption;
}

void Runtime::Impl::noteHidden(Form& f) {
  // Hiding a form in the background leaves the active one alone.
  if (activeForm.get() != &f) return;
  activeForm.reset();
  activeControl.reset();
  // The active window may have moved to another title since; it is cleared only while it still
  // names this form.
  if (activeWindow == f.caption) activeWindow.clear();
  // The most recently loaded form still visible becomes active.
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
    // The form being hidden can still be in the list, so it is skipped by address and not by its
    // visible flag alone.
    if (it->get() == &f || !(*it)->visible()) continue;
    activeForm = *it;
    activeControl = Ref<Control>((*it)->activeControl());
    activeWindow = (*it)->caption;
    break;
  }
}

void Runtime::Impl::noteFocus(Form& f, Control* c) {
  desktopActive = false;
  activeForm = Ref<Form>(&f);
  activeControl = Ref<Control>(c);
  activeWindow = f.caption;
}

void Runtime::Impl::noteFocusLost(const Control* c) noexcept {
  // A late notice from a control that already lost its place must not clear the newly focused one.
  if (activeControl.get() == c) activeControl.reset();
}

}  // namespace vorn::host
