// Shared pieces of the query tests: a clean host runtime per test, the
// common functions either from the built library (real INI files in a
// temporary folder) or from the scripted library on a thread of its own,
// INI files written in the system code page, and small fakes of the
// data-access objects (connection, result set) that record their calls.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "components/registry_fixture.h"
#include "forms/forms_fixture.h"
#include "scripted_func.h"
#include "support/fake_object.h"
#include "support/ini_files.h"
#include "vorn/automation/ustring.h"
#include "vorn/host/model.h"
#include "vorn/host/runtime.h"
#include "vorn/registry/registry.h"
#include "vorn/text/codepage.h"

namespace vorn::query::test {

using forms::test::var;
using vorn::testing::Bag;
using vorn::testing::scriptedFunc;

using vorn::testing::pathOf;
using vorn::testing::writeIni;

inline Variant labelOf(const HostObject& f) { return Variant(f["LabelMsg"].object().ref()); }

// The common functions of the build, through a temporary registration file.
class RealFuncTest : public vorn::testing::RegistryFixture {
 protected:
  void SetUp() override {
    RegistryFixture::SetUp();
    registerLibs({"libvornfunc.so"});
    host::runtime().reset();
  }
  void TearDown() override {
    host::runtime().reset();
    RegistryFixture::TearDown();
  }

  Ref<VornSubCls> sub = make<VornSubCls>();
};

// The scripted common functions. `onScriptedThread` runs a test body on a
// new thread, whose common-function slot is filled from a registration file
// that names only the scripted library.
class ScriptedFuncTest : public vorn::testing::RegistryFixture {
 protected:
  void SetUp() override {
    RegistryFixture::SetUp();
    registry::registerLibrary(VORN_SCRIPTED_FUNC);
    scriptedFunc() = {};
  }
  void TearDown() override {
    scriptedFunc() = {};
    RegistryFixture::TearDown();
  }
  static void onScriptedThread(const std::function<void(VornSubCls&)>& body) {
    std::thread t([&] {
      host::runtime().reset();
      {
        auto sub = make<VornSubCls>();
        body(*sub);
      }
      host::runtime().reset();
    });
    t.join();
  }
};

// A connection whose OpenResultset records its arguments and hands out a new
// result set, or refuses with the driver's error when `refuse` is set.
struct FakeConnection {
  Ref<Bag> object = make<Bag>(u"rdoConnection");
  std::vector<std::vector<Variant>> opened;  // the arguments of each call
  Ref<Bag> lastSet;
  bool refuse = false;

  FakeConnection() {
    object->method(u"OpenResultset", [this](std::span<Variant> args) {
      opened.emplace_back(args.begin(), args.end());
      if (refuse) raiseText(40002, u"S0002: [ODBC] テーブルがありません。");
      lastSet = make<Bag>(u"rdoResultset");
      return Variant(Ref<Dispatch>(lastSet));
    });
  }
};

// A result set that counts its Close calls.
struct FakeResultset {
  Ref<Bag> object = make<Bag>(u"rdoResultset");
  int closes = 0;
  FakeResultset() {
    object->method(u"Close", [this](std::span<Variant>) {
      ++closes;
      return Variant();
    });
  }
};

}  // namespace vorn::query::test
