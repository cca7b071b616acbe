/*
 * Checks the method tables of three component classes against fixed expectations, then calls the
 * listed methods by name. Both tests draw on the same list of cases, which holds fresh objects
 * with their method count, first and last names and the methods that must be built. One test
 * compares sizes, names and ids; the other makes dummy arguments from the parameter types and
 * sorts the errors that come back. The calls run on a new thread after the common library is
 * registered, because the shared function object is kept per thread.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "registry_fixture.h"
#include "support/error_of.h"
#include "vorn/automation/ustring.h"
#include "vorn/gym/vorngym.h"
#include "vorn/sub/vornsub.h"
#include "vorn/web/vornweb.h"

namespace vorn {
namespace {

// Gives a small valid value of the parameter's type. Types without a case get an empty Variant, so
// a method that takes an object is called without one and has to answer with an error, not a
// crash.
Variant dummyFor(ParamType t) {
  switch (t) {
    case ParamType::String: return Variant(u"");
    case ParamType::Boolean: return Variant(false);
    case ParamType::Int16: return Variant(int16_t{0});
    case ParamType::Int32: return Variant(int32_t{0});
    case ParamType::Float32: return Variant(1.0f);
    case ParamType::StringArray: return Variant(SafeArray::vector(VarType::String, 0, 0));
    case ParamType::Int16Array: return Variant(SafeArray::vector(VarType::I2, 0, 0));
    case ParamType::Int32Array: return Variant(SafeArray::vector(VarType::I4, 0, 0));
    default: return Variant();
  }
}

// Expectations for one class. A name in built may not answer that it is unsupported; an empty set,
// as for the web class, makes no statement about single methods.
struct TableCase {
  Ref<Dispatch> obj;
  size_t count;
  const char16_t* first;
  const char16_t* last;
  std::set<std::u16string> built;
};

std::vector<TableCase> tables() {
  return {
      {make<VornSubCls>(), 82, u"SetVerSub", u"RunExcel",
       {u"SetVerSub", u"CtlEntryForm", u"MultEnable", u"SetEdit", u"CtlQueryForm", u"NolMsg", u"ErrMsg",
        u"InitLogoDialog", u"ShowAboutDlg", u"EditGridData", u"EditDataCtl", u"CalcGridIndex", u"MoveFocusTnps",
        u"MoveFocusData", u"SetGridData", u"InsDelGrid", u"CtlSQLDialog", u"SetUserSQL", u"MoveUserSQL",
        u"InitSQLDialog", u"AddPrvSQL", u"RenamePrvSQL", u"DltPrvSQL", u"SetQueryList", u"MoveFocusSQL", u"SetSQL",
        u"CtlCSVDialog", u"InitCSVDialog", u"WriteCSV", u"DspCSVExcel", u"ErrCSV", u"ChkCSV", u"ChkCSVMode",
        u"WriteCSVLog", u"CSVEOF", u"CSVClose"}},
      {make<VornWebCls>(), 40, u"RdoOpen", u"GetWebFldIni", {}},
      {make<VornGymCls>(), 4, u"SetVerGym", u"DspTrkb", {u"SetVerGym", u"SetTrkb", u"SetTrkbCtl", u"DspTrkb"}},
  };
}

TEST(MethodTables, CountsAndOrder) {
  for (const auto& c : tables()) {
    SCOPED_TRACE(toUtf8(c.obj->className()));
    auto m = c.obj->members();
    // An assertion, not an expectation, since front() and back() below need a table that is not
    // empty.
    ASSERT_EQ(m.size(), c.count);
    EXPECT_EQ(m.front().name, c.first);
    EXPECT_EQ(m.back().name, c.last);
    // Ids are positions counted from 1: the entry at index 46 must have id 47. A method inserted
    // in the middle would therefore shift the id of each one after it.
    for (size_t k = 0; k < m.size(); ++k) EXPECT_EQ(c.obj->idOf(foldName(m[k].name)), static_cast<DispId>(k + 1));
  }
  auto sub = make<VornSubCls>();
  const MemberInfo& entry = sub->members()[46];
  EXPECT_EQ(entry.name, u"CtlEntryForm");
  ASSERT_EQ(entry.params.size(), 6u);
  EXPECT_EQ(entry.params[5].name, u"qmode");
  EXPECT_EQ(entry.params[5].type, ParamType::Int16);
  auto web = make<VornWebCls>();
  EXPECT_EQ(web->members()[26].params[1].name, u"担当v1");
  EXPECT_EQ(web->members()[2].result, ParamType::RdoConnection);
}

// Every method is callable late-bound with arguments of its parameter types
// (through its thunk, without crashing); a method whose subsystem is not
// built yet answers 445 with a description naming it, and no built method
// answers so.
void callEveryMethod(const std::filesystem::path& workFolder);

class MethodCalls : public testing::RegistryFixture {};

TEST_F(MethodCalls, EveryMethodIsCallableAndPendingOnesNameThemselves) {
  // The build's own common functions, and fresh per-thread slots, so that no
  // user's registration decides what the validators reach.
  registerLibs({"libvornfunc.so"});
  // The folder path is handed over for the work file. Joining before the test ends matters, since
  // the fixture deletes that folder in its teardown.
  std::thread t([this] { callEveryMethod(dir_); });
  t.join();
}

void callEveryMethod(const std::filesystem::path& workFolder) {
  for (const auto& c : tables()) {
    size_t pending = 0;
    for (const auto& m : c.obj->members()) {
      SCOPED_TRACE(toUtf8(m.name));
      std::vector<Variant> args;
      for (const auto& p : m.params) args.push_back(dummyFor(p.type));
      // A work file name is reserved by creating it: in the test's folder.
      if (m.name == u"GetWorkFile") args[0] = Variant(fromUtf8(workFolder.string() + "/"));
      // A normal return and an automation error with another number both count as callable, as
      // dummy arguments are often bad ones. An exception of a different type would leave the
      // thread function and end the whole program.
      try {
        c.obj->call(m.name, args);
      } catch (const AutomationError& e) {
        if (e.number() != err::kNotSupported) continue;
        ++pending;
        EXPECT_EQ(c.built.count(std::u16string(m.name)), 0u);
        // The description must contain class name, dot and method name, so that a caller can tell
        // which method is pending.
        EXPECT_NE(e.description().find(std::u16string(c.obj->className()) + u"." + std::u16string(m.name)),
                  std::u16string::npos);
      }
    }
    // An upper bound per class: 82 methods with 36 built leave at most 46 pending, and for the gym
    // class 4 minus 4 leaves none.
    EXPECT_LE(pending, c.count - c.built.size());
  }
}

}  // namespace
}  // namespace vorn
