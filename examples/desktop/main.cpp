// vorn-desktop: the demo client on a desktop.
//   vorn-desktop [--forms DIR] [--lib DIR] [--work DIR] [--db FILE] [--steps SHOT_DIR]
// Without --steps the query and entry forms open for the user; with it the
// scripted walk runs and writes a screenshot per step, then the program ends.
#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <filesystem>
#include <string>

#include "demo_client.h"
#include "demo_walk.h"
#include "vorn/automation/error.h"
#include "vorn/automation/ustring.h"
#include "vorn/host/runtime.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const fs::path exe = fs::canonical("/proc/self/exe");
  fs::path forms = VORN_DEMO_FORMS_DIR, lib = exe.parent_path().parent_path() / "lib";
  fs::path work = fs::temp_directory_path() / "vorn-desktop", db, steps;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string opt = argv[i];
    if (opt == "--forms") forms = argv[i + 1];
    else if (opt == "--lib") lib = argv[i + 1];
    else if (opt == "--work") work = argv[i + 1];
    else if (opt == "--db") db = argv[i + 1];
    else if (opt == "--steps") steps = argv[i + 1];
    else {
      std::fprintf(stderr, "unknown option %s\n", opt.c_str());
      return 2;
    }
  }
  vorn::qt::Desktop desktop;
  try {
    vorn::demo::DemoClient client(desktop, lib, forms, work, db);
    if (!steps.empty()) {
      for (const auto& s : vorn::demo::walk(client, desktop, steps)) std::printf("%s\n", s.shot.c_str());
      for (const auto& box : vorn::host::runtime().messageBoxes())
        std::printf("message box: %s\n", vorn::toUtf8(box.prompt).c_str());
      return 0;
    }
    client.show();
    return app.exec();
  } catch (const vorn::AutomationError& e) {
    // A form description or a component that cannot be loaded: said, not crashed.
    QMessageBox::critical(nullptr, QStringLiteral("vorn-desktop"), QString::fromStdU16String(e.description()));
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, QStringLiteral("vorn-desktop"), QString::fromUtf8(e.what()));
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
