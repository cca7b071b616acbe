// The demo client on the test's Xvfb: a desktop view answering message
// boxes unattended, the client in a work folder of the test's own (removed
// afterwards), and short reads of what the user was told.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "demo_client.h"
#include "vorn/automation/host.h"
#include "vorn/host/runtime.h"
#include "vorn/qt/desktop.h"
#include "xvfb_fixture.h"

namespace vorn::desktop::test {

class ClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VORN_NEED_XVFB();
    host::runtime().reset();
    work = std::filesystem::temp_directory_path() /
           ("vorn-desktop-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(work);
    desktop = std::make_unique<qt::Desktop>();
    desktop->setInteractive(false);  // a message box must not wait for a user
  }
  void TearDown() override {
    client.reset();
    desktop.reset();
    host::runtime().reset();
    if (!work.empty()) std::filesystem::remove_all(work);
  }
  // A client in the work folder (a new one over what an earlier one left:
  // the same private INI file).
  void open(std::filesystem::path db = {}) {
    client.reset();
    client = std::make_unique<demo::DemoClient>(*desktop, VORN_LIB_DIR, VORN_FORMS_DIR, work, std::move(db));
  }
  HostObject query() const { return HostObject(Ref<Dispatch>(&client->queryForm())); }
  HostObject entry() const { return HostObject(Ref<Dispatch>(&client->entryForm())); }
  HostObject sqlDialog() const { return HostObject(Ref<Dispatch>(&client->sqlDialog())); }
  std::vector<std::u16string> boxes() const {
    std::vector<std::u16string> out;
    for (const auto& b : host::runtime().messageBoxes()) out.push_back(b.prompt);
    return out;
  }

  std::filesystem::path work;
  std::unique_ptr<qt::Desktop> desktop;
  std::unique_ptr<demo::DemoClient> client;
};

}  // namespace vorn::desktop::test
