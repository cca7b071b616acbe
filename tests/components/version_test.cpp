/*
 * Checks the version call of the components from three sides: the exact constants they own, what
 * they pass to the common functions, and the finished result through the registry. A recording
 * library shows the raw arguments, while the real one shows the texts built from them. Each test
 * that needs a common instance runs on a new thread, because an instance left in a slot would be
 * used again whatever is registered.
 */
#include <gtest/gtest.h>

#include <thread>

#include "registry_fixture.h"
#include "support/error_of.h"
#include "vorn/gym/vorngym.h"
#include "vorn/sub/vornsub.h"

namespace vorn {
namespace {

using testing::errorOf;

// Runs `f` on a fresh thread, whose per-thread slots start empty.
template <class F>
void onNewThread(F f) {
  std::thread t(f);
  t.join();
}

const std::u16string kCopy = u"Copyright (C) 1999-2000 VORN All Rights Reserved.";

// The list has two filled entries, three of 44 blanks each and an empty last one, with "~|~"
// before, between and after them. The blank entries are part of the text and must keep their
// width.
TEST(ComponentVersionList, ExactText) {
  const std::u16string blanks(44, u' ');
  const std::u16string expected = u"~|~1999.04.17 ver 1.00 " + kCopy + u"~|~2000.11.05 ver 2.00 " + kCopy + u"~|~" +
                                  blanks + u"~|~" + blanks + u"~|~" + blanks + u"~|~~|~";
  EXPECT_EQ(VornSubCls::componentVersionList(), expected);
  EXPECT_EQ(VornGymCls::componentVersionList(), expected);
  EXPECT_EQ(VornSubCls::kComponentCopyright, kCopy);
}

class VersionFixture : public testing::RegistryFixture {};

TEST_F(VersionFixture, ComponentsPassTheirConstantsUnchanged) {
  registry::registerLibrary(VORN_RECORDING_FUNC);
  onNewThread([&] {
    std::u16string ver = u"v", verl = u"vl", title = u"t", copy = u"c", list = u"l";
    auto sub = make<VornSubCls>();
    EXPECT_EQ(sub->SetVerSub(ver, verl, title, copy, list),
              u"v|vl|t|c|l|" + VornSubCls::componentVersionList() + u"|VORN サブ関数|vornsub.dll|" + kCopy);
    EXPECT_EQ(ver, u"recorded");  // what the common component writes reaches the caller
    // The first call left "recorded" here, which would otherwise show up as the first item of the
    // second result.
    ver = u"v";
    auto gym = make<VornGymCls>();
    EXPECT_EQ(gym->SetVerGym(ver, verl, title, copy, list),
              u"v|vl|t|c|l|" + VornGymCls::componentVersionList() + u"|VORN 業務関数|vorngym.dll|" + kCopy);
  });
}

TEST_F(VersionFixture, LateBoundEndToEndThroughTheRegistry) {
  registerLibs({"libvornfunc.so", "libvornsub.so", "libvorngym.so"});
  onNewThread([&] {
    Ref<Dispatch> sub = registry::CreateObject(u"VornSub.VornSubCls");
    // Written in lower case on purpose: program ids are found whatever their case.
    Ref<Dispatch> gym = registry::CreateObject(u"vorngym.vorngymcls");
    std::vector<Variant> args{Variant(u"1.00"), Variant(u"~|~2001.01.01 ver 1.10 me~|~" + std::u16string(44, u' ') + u"~|~~|~"),
                              Variant(u""), Variant(u""), Variant(u"")};
    Variant r = sub->call(u"SetVerSub", args);
    EXPECT_TRUE(r.sameAs(Variant(u"2.00")));
    // Taken from the caller's own list entry, although "1.00" was passed in; the blank entry of
    // that list is dropped.
    EXPECT_TRUE(args[0].sameAs(Variant(u"1.10")));
    EXPECT_TRUE(args[1].sameAs(Variant(u"2001.01.01 ver 1.10 me")));
    EXPECT_TRUE(args[2].sameAs(Variant(u"VORN サブ関数 (vornsub.dll)")));
    EXPECT_TRUE(args[3].sameAs(Variant(kCopy)));
    EXPECT_EQ(args[4].toStr(), u"[vornsub.dll]\r\n1999.04.17 ver 1.00 " + kCopy + u"\r\n2000.11.05 ver 2.00 " + kCopy);

    gym->call(u"SetVerGym", args);
    sub->call(u"SetVerSub", args);  // a second call adds nothing more
    EXPECT_EQ(args[2].toStr(), u"VORN サブ関数 (vornsub.dll)\r\nVORN 業務関数 (vorngym.dll)");
    EXPECT_EQ(args[3].toStr(), kCopy);
    // The first and last positions are equal only if the block occurs exactly once.
    EXPECT_EQ(args[4].toStr().find(u"[vorngym.dll]\r\n1999.04.17"), args[4].toStr().rfind(u"[vorngym.dll]"));

    const Variant literal(u"");
    std::vector<Variant> copies{literal, literal, literal, literal, literal};  // literals arrive as copies
    EXPECT_TRUE(sub->call(u"SetVerSub", copies).sameAs(Variant(u"2.00")));
    EXPECT_TRUE(literal.sameAs(Variant(u"")));
  });
}

TEST_F(VersionFixture, AFailedCreationLeavesTheSlotEmptyForTheNextTry) {
  onNewThread([&] {
    auto sub = make<VornSubCls>();
    std::u16string a, b, c, d, e;
    // The fixture's registration file is still empty, so the common object cannot be created.
    EXPECT_EQ(errorOf([&] { sub->SetVerSub(a, b, c, d, e); }), err::kCannotCreateObject);
    EXPECT_EQ(VornSubCls::threadFuncs(), nullptr);
    registerLibs({"libvornfunc.so"});
    // Same object and same thread as the failed call, so success here shows that the failure was
    // not remembered.
    EXPECT_EQ(sub->SetVerSub(a, b, c, d, e), u"2.00");
    EXPECT_NE(VornSubCls::threadFuncs(), nullptr);
  });
}

}  // namespace
}  // namespace vorn
