// The desktop model for the form tests (VORN_FORMS_MODEL=desktop): a
// QApplication (offscreen when no display is set) and the desktop view,
// which mirrors every form as widgets while the tests run. At the end of
// each test every kept form must have a window whose widgets show what the
// model holds.
#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "forms_fixture.h"
#include "vorn/qt/desktop.h"

namespace vorn::forms::test {

namespace {
struct DesktopModel {
  DesktopModel() {
    if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    app = std::make_unique<QApplication>(argc, argv);
  }
  int argc = 1;
  char name[16] = "forms_tests";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<QApplication> app;
  std::unique_ptr<qt::Desktop> desktop;
  std::vector<Ref<Dispatch>> kept;
};

DesktopModel& model() {
  static DesktopModel* m = new DesktopModel;  // lives until exit, as the application does
  return *m;
}

void setUp() {
  DesktopModel& m = model();
  m.desktop = std::make_unique<qt::Desktop>();
  m.desktop->setInteractive(false);
}

void tearDown() {
  DesktopModel& m = model();
  if (!m.desktop) return;
  m.desktop->sync();
  for (const Ref<Dispatch>& f : m.kept) EXPECT_NE(m.desktop->window(*f), nullptr);
  EXPECT_EQ(m.desktop->mismatches(), std::vector<std::string>{});
  m.kept.clear();
  m.desktop.reset();
}

void keep(Ref<Dispatch> f) {
  if (model().desktop) model().kept.push_back(std::move(f));
}

const bool installed = [] {
  modelHooks() = {setUp, tearDown, keep};
  return true;
}();
}  // namespace

}  // namespace vorn::forms::test
