// The state behind Runtime, shared with the form model: which forms are
// loaded, which form and control are active, the screen, and the records
// the runtime keeps. One per thread.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "control.h"
#include "desktop.h"
#include "form.h"
#include "vorn/host/runtime.h"

namespace vorn::host {

class ModelObject;

struct Runtime::Impl {
  // clock: empty means the system clock
  std::function<Date()> clock;

  int32_t screenWidth = 1024 * kTwipsPerPixel;
  int32_t screenHeight = 768 * kTwipsPerPixel;
  int16_t mousePointer = 0;
  Ref<Form> activeForm;
  Ref<Control> activeControl;

  int32_t beeps = 0;
  std::deque<int32_t> answers;
  std::vector<MsgBoxRecord> boxes;
  std::u16string appTitle = u"vorn";

  std::vector<std::u16string> windows;
  std::vector<ActivateRecord> activations;
  std::u16string activeWindow;
  std::vector<SendKeysRecord> keys;
  // The real desktop, asked for on first need after a reset; the active
  // window is one of its windows while desktopActive is set.
  std::unique_ptr<Desktop> desktop;
  bool desktopOpened = false;
  bool desktopActive = false;
  Desktop* desktopOrNull();

  std::map<int32_t, std::u16string> clipboard;

  std::vector<ProcessRecord> processes;
  std::vector<int> unreaped;            // started, not yet waited for
  std::map<int, int> exitStatus;        // reaped early, status kept for waitProcess
  std::function<std::string(std::u16string_view)> programMapper;

  std::deque<std::function<void()>> pending;
  std::shared_ptr<EventPort> port = std::make_shared<EventPort>();

  std::vector<Ref<Form>> forms;
  std::vector<ShowRecord> shows;
  RecordsetProvider provider;

  Ref<ModelObject> services;

  void loadForm(Form& f);
  void unloadForm(Form& f);
  void noteShown(Form& f, bool modal);
  void noteHidden(Form& f);
  void noteFocus(Form& f, Control* c);
  void noteFocusLost(const Control* c) noexcept;
  void reapFinished() noexcept;
};

// This thread's runtime if it exists (nullptr while it is being torn down
// or before first use); for notifications that must not create one.
Runtime* currentRuntime() noexcept;

// The global services object (services.cpp).
Ref<ModelObject> makeGlobalServices(Runtime& rt);

}  // namespace vorn::host
