// The global services object and its Screen, Clipboard and Forms objects.
// Each answers from the runtime of the calling thread.
#include <cmath>

#include "form.h"
#include "runtime_impl.h"
#include "values.h"

namespace vorn::host {

namespace {

// Cuts a serial down to whole seconds, treating day and time apart because the time part of a
// negative serial also counts forward. For -1.25 the day is -1 and the time 21600 seconds, and
// copysign puts them together as -1.25 again. The added 1e-6 keeps a time such as 43199.9999999,
// which is 43200 but for rounding, from losing a second.
Date wholeSeconds(Date d) {
  double days = std::trunc(d.serial);
  double frac = std::fabs(d.serial - days);
  double secs = std::floor(frac * 86400.0 + 1e-6);
  return Date{days + std::copysign(secs / 86400.0, d.serial < 0 ? -1.0 : 1.0)};
}

// Has no state of its own. The member table is static and shared by all threads, so each member
// asks runtime() when called and sees the calling thread's screen.
class Screen final : public ModelObject {
 public:
  const MemberTable& table() const override {
    static const MemberTable t =
        TableBuilder<Screen>(u"Screen")
            .rw(u"MousePointer", [](Screen&) { return Variant(runtime().screenMousePointer()); },
                [](Screen&, const Variant& v) {
                  int16_t p = toShort(v);
                  // Accepts 0 to 15 and 99. The check comes before the store, so a rejected value
                  // leaves the pointer as it was.
                  if (!((p >= 0 && p <= 15) || p == 99)) raiseInvalidValue(u"Screen.MousePointer = " + numberText(p));
                  runtime().impl().mousePointer = p;
                })
            .ro(u"ActiveForm", [](Screen&) { return Variant(runtime().activeForm()); })
            .ro(u"ActiveControl", [](Screen&) { return Variant(runtime().activeControl()); })
            .ro(u"Width", [](Screen&) { return Variant(static_cast<float>(runtime().screenWidth())); })
            .ro(u"Height", [](Screen&) { return Variant(static_cast<float>(runtime().screenHeight())); })
            .ro(u"TwipsPerPixelX", [](Screen&) { return Variant(static_cast<float>(Runtime::kTwipsPerPixel)); })
            .ro(u"TwipsPerPixelY", [](Screen&) { return Variant(static_cast<float>(Runtime::kTwipsPerPixel)); })
            .build();
    return t;
  }
};

class Clipboard final : public ModelObject {
 public:
  const MemberTable& table() const override {
    static const MemberTable t =
        TableBuilder<Clipboard>(u"Clipboard")
            .method(u"Clear", 0, 0, [](Clipboard&, std::span<Variant>) { runtime().clipboardClear(); })
            .method(u"SetText", 1, 2,
                    [](Clipboard&, std::span<Variant> a) {
                      // Without a second argument the text is stored as format 1, the one that is
                      // also passed to the system clipboard.
                      runtime().clipboardSetText(toText(a[0]), given(a, 1) ? toLong(a[1]) : 1);
                    })
            .method(u"GetText", 0, 1,
                    [](Clipboard&, std::span<Variant> a) {
                      return Variant(runtime().clipboardText(given(a, 0) ? toLong(a[0]) : 1));
                    })
            .method(u"GetFormat", 1, 1,
                    [](Clipboard&, std::span<Variant> a) {
                      int32_t f = toLong(a[0]);
                      // Presence is judged by the text itself, so a format holding an empty string
                      // reports False. An unsupported format number raises instead of answering
                      // False.
                      return Variant(!runtime().clipboardText(f).empty());
                    })
            .build();
    return t;
  }
};

// A live view of the loaded forms in load order. Unloading a form moves the later ones down by
// one, so a loop that unloads by index has to run from the end.
class FormsCollection final : public ModelObject {
 public:
  const MemberTable& table() const override {
    static const MemberTable t =
        TableBuilder<FormsCollection>(u"Forms")
            .indexed(u"Item", 1, 1,
                     [](FormsCollection&, std::span<Variant> i) {
                       auto& forms = runtime().impl().forms;
                       int32_t k = toIndex(i[0]);
                       // Positions start at 0: with 2 forms loaded, 0 and 1 are valid, and 2 or -1
                       // raises. The sign is tested first because the cast would turn -1 into a
                       // huge number.
                       if (k < 0 || static_cast<size_t>(k) >= forms.size()) raiseSubscript(u"Forms(" + numberText(k) + u")");
                       return Variant(Ref<Dispatch>(forms[static_cast<size_t>(k)]));
                     },
                     nullptr, kIsDefault)
            .ro(u"Count", [](FormsCollection&) { return Variant(static_cast<int16_t>(runtime().impl().forms.size())); })
            .build();
    return t;
  }
};

// The root object for global calls. It owns its three sub-objects for its whole life, so repeated
// reads of Screen, Clipboard or Forms give the same object, and references to them stay usable
// across Runtime::reset, which keeps this object.
class GlobalServices final : public ModelObject {
 public:
  GlobalServices() : screen_(make<Screen>()), clipboard_(make<Clipboard>()), forms_(make<FormsCollection>()) {}

  const MemberTable& table() const override {
    static const MemberTable t =
        TableBuilder<GlobalServices>(u"Global")
            .method(u"Load", 1, 1, [](GlobalServices&, std::span<Variant> a) { runtime().impl().loadForm(formOf(a[0])); })
            .method(u"Unload", 1, 1,
                    [](GlobalServices&, std::span<Variant> a) { runtime().impl().unloadForm(formOf(a[0])); })
            .ro(u"Forms", [](GlobalServices& s) { return Variant(Ref<Dispatch>(s.forms_)); })
            .ro(u"Screen", [](GlobalServices& s) { return Variant(Ref<Dispatch>(s.screen_)); })
            .ro(u"Clipboard", [](GlobalServices& s) { return Variant(Ref<Dispatch>(s.clipboard_)); })
            .method(u"DoEvents", 0, 0, [](GlobalServices&, std::span<Variant>) { return runtime().doEvents(); })
            .method(u"Beep", 0, 0, [](GlobalServices&, std::span<Variant>) { runtime().beep(); })
            .method(u"MsgBox", 1, 5,
                    [](GlobalServices&, std::span<Variant> a) {
                      std::u16string prompt = toText(a[0]);
                      int32_t buttons = given(a, 1) ? toLong(a[1]) : 0;
                      // The application title is filled in here, so a box without a title argument
                      // is recorded with that title and not with an empty one.
                      std::u16string title = given(a, 2) ? toText(a[2]) : runtime().appTitle();
                      return Variant(static_cast<int16_t>(runtime().messageBox(prompt, buttons, title)));
                    })
            .method(u"Shell", 1, 2,
                    [](GlobalServices&, std::span<Variant> a) {
                      return runtime().shell(toText(a[0]), given(a, 1) ? toShort(a[1]) : int16_t{2});
                    })
            .method(u"CurDir", 0, 1, [](GlobalServices&, std::span<Variant>) { return Variant(runtime().curDir()); })
            .method(u"ChDir", 1, 1, [](GlobalServices&, std::span<Variant> a) { runtime().chDir(toText(a[0])); })
            .method(u"ChDrive", 1, 1, [](GlobalServices&, std::span<Variant> a) { runtime().chDrive(toText(a[0])); })
            .method(u"AppActivate", 1, 2,
                    [](GlobalServices&, std::span<Variant> a) {
                      bool wait = given(a, 1) && toFlag(a[1]);
                      // Only a true number is taken as a task id; the string "123" is searched for
                      // as a window title. An empty value is kept out too and goes to the title
                      // search.
                      if (!a[0].isString() && a[0].isNumeric() && !a[0].isEmpty()) {
                        // A task id returned by Shell.
                        int32_t pid = toLong(a[0]);
                        for (auto& p : runtime().processes())
                          if (p.pid == pid) {
                            auto& impl = runtime().impl();
                            // A started program has no window title here, so its command line
                            // stands in as the active window, and later SendKeys records carry it.
                            // The active form and control stay as they are.
                            impl.activeWindow = p.commandLine;
                            // Keeps later keystrokes from going to a desktop window activated
                            // earlier.
                            impl.desktopActive = false;
                            impl.activations.push_back({numberText(pid), wait, p.commandLine});
                            return;
                          }
                        // An unknown id fails at once; it is not tried as a title.
                        raise(err::kInvalidProcedureCall, u"AppActivate " + numberText(pid));
                      }
                      runtime().appActivate(toText(a[0]), wait);
                    })
            .method(u"SendKeys", 1, 2,
                    [](GlobalServices&, std::span<Variant> a) {
                      runtime().sendKeys(toText(a[0]), given(a, 1) && toFlag(a[1]));
                    })
            .ro(u"Now", [](GlobalServices&) { return Variant(wholeSeconds(runtime().now())); })
            .ro(u"Date", [](GlobalServices&) { return Variant(Date{std::trunc(runtime().now().serial)}); })
            .ro(u"Time", [](GlobalServices&) {
              Date d = wholeSeconds(runtime().now());
              // Drops the day and keeps a positive fraction, so the result lies on day 0: both
              // 2.25 and -1.25 give 0.25, six in the morning.
              return Variant(Date{std::fabs(d.serial - std::trunc(d.serial))});
            })
            .ro(u"Timer", [](GlobalServices&) { return Variant(runtime().timer()); })
            .build();
    return t;
  }

 private:
  Ref<Screen> screen_;
  Ref<Clipboard> clipboard_;
  Ref<FormsCollection> forms_;
};

}  // namespace

// Runs inside the Runtime constructor, when runtime() cannot return that object yet. Constructors
// reached from here must therefore not call runtime(); the members do so later, which is why the
// parameter is not needed.
Ref<ModelObject> makeGlobalServices(Runtime&) { return Ref<ModelObject>(make<GlobalServices>()); }

}  // namespace vorn::host
