/*
 * Checks how far objects are shared: one common-function instance and one globals object per
 * thread, with a separate function slot for each library. Most tests start new threads, whose
 * slots are empty, and register the library first, since the first version call creates the
 * instance from it. The last test checks that a live object keeps its library from being unloaded.
 */
#include <gtest/gtest.h>

#include <thread>

#include "registry_fixture.h"
#include "vorn/gym/vorngym.h"
#include "vorn/sub/vornsub.h"
#include "vorn/web/vornweb.h"

namespace vorn {
namespace {

class SlotsFixture : public testing::RegistryFixture {};

VornFuncCls* funcAfterTwoObjects() {
  auto a = make<VornSubCls>();
  auto b = make<VornSubCls>();
  std::u16string s1, s2, s3, s4, s5;
  a->SetVerSub(s1, s2, s3, s4, s5);
  VornFuncCls* first = VornSubCls::threadFuncs();
  a.reset();  // the instance outlives the object that created it
  b->SetVerSub(s1, s2, s3, s4, s5);
  EXPECT_EQ(VornSubCls::threadFuncs(), first);
  return first;
}

TEST_F(SlotsFixture, ObjectsOnAThreadShareOneCommonInstanceThreadsNever) {
  registerLibs({"libvornfunc.so"});
  VornFuncCls* one = nullptr;
  VornFuncCls* two = nullptr;
  std::thread t1([&] {
    one = funcAfterTwoObjects();
    // Started while the first thread is still running, so both instances exist at once. Had the
    // first thread ended, its instance could be gone and its address used again, and the
    // comparison of pointers would prove nothing.
    std::thread t2([&] { two = funcAfterTwoObjects(); });
    t2.join();
  });
  t1.join();
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_NE(one, two);
}

TEST_F(SlotsFixture, EachLibraryKeepsItsOwnSlot) {
  registerLibs({"libvornfunc.so"});
  std::thread t([&] {
    auto sub = make<VornSubCls>();
    std::u16string s1, s2, s3, s4, s5;
    sub->SetVerSub(s1, s2, s3, s4, s5);
    // Only the sub library has made a version call on this thread, so only its slot may be filled.
    EXPECT_NE(VornSubCls::threadFuncs(), nullptr);
    EXPECT_EQ(VornGymCls::threadFuncs(), nullptr);
    EXPECT_EQ(VornWebCls::threadFuncs(), nullptr);
  });
  t.join();
}

TEST(GlobalSlot, OneGlobalServicesObjectPerThread) {
  Dispatch* main1 = &VornSubCls::globals();
  Dispatch* main2 = &VornSubCls::globals();
  Dispatch* other = nullptr;
  std::thread t([&] { other = &VornSubCls::globals(); });
  t.join();
  EXPECT_EQ(main1, main2);
  EXPECT_NE(main1, other);
  EXPECT_EQ(VornSubCls::threadGlobals(), main1);
}

TEST(ServerModule, LiveObjectsKeepTheLibraryLoaded) {
  EXPECT_TRUE(VornGymCls::serverModule().canUnload());
  {
    auto gym = make<VornGymCls>();
    EXPECT_FALSE(VornGymCls::serverModule().canUnload());
  }
  EXPECT_TRUE(VornGymCls::serverModule().canUnload());
}

}  // namespace
}  // namespace vorn
