/*
 * Calls typed C++ methods by name through a table and checks what comes back. A sample object
 * lists its virtual methods with their parameter types; the tests hand it a vector of Variants,
 * which are converted to those types for the call, and by-reference changes land back in the same
 * vector. Further tests cover arguments that don't fit, a method that raises midway, and an object
 * whose last outside reference disappears during its own call. The name index is exercised
 * separately with plain strings.
 */
#include <gtest/gtest.h>

#include "support/error_of.h"

#include "support/fake_object.h"
#include "vorn/automation/method_table.h"

namespace vorn {
namespace {

// Each method here exists to show one effect of a call: a by-reference write, an error after a
// write, a dropped reference, a nested call or a callback into the caller.
class Sample : public TableDispatch {
 public:
  virtual std::u16string Echo(std::u16string& s, int16_t& n, VBool& b) {
    auto hold = keepAlive();
    s += u"!";
    n = static_cast<int16_t>(n + 1);
    b = !b;
    return s;
  }
  virtual void Fill(SafeArray& a, Variant& v) {
    auto hold = keepAlive();
    // Without preserve the bounds are simply replaced, so even an empty array from the caller ends
    // up with indexes 0 to 2.
    a.redim(0, 2, false);
    for (int32_t i = 0; i <= 2; ++i) a.set(i, Variant(u"item" + std::u16string(1, static_cast<char16_t>(u'0' + i))));
    v = Variant(42);
  }
  virtual void FailAfterWrite(std::u16string& s) {
    auto hold = keepAlive();
    // The write comes before the raise so that a caller can tell whether it survives the error.
    s = u"written";
    raise(err::kInvalidProcedureCall);
  }
  virtual int32_t DropCaller(Variant& holder) {
    // The hold must be taken before holder is cleared: if that was the last outside reference,
    // refCount() below would otherwise run on a destroyed object.
    auto hold = keepAlive();
    holder = Variant();  // the caller's only reference goes away mid-call
    return refCount();
  }
  virtual VBool Outer(std::u16string& s) {
    auto hold = keepAlive();
    int16_t n = 0;
    VBool b = vFalse;
    // Echo is virtual, so a derived class's override runs here. It flips b from false to true,
    // which makes Outer return true, and appends to the caller's s through the reference.
    Echo(s, n, b);  // through the class's own interface
    return b;
  }
  virtual void Conn(Ref<Dispatch>& cn) { cn = make<testing::Bag>(u"Connection"); }
  // Lets the caller's code run (as an event handler runs while a method
  // waits), then reads the state argument.
  virtual int32_t Watch(Variant& poke, int32_t& state) {
    // poke must contain an object, since the result of objectIf() is used without a check. state
    // is read only after Run returns, so a change the callback made to the bound variable shows up
    // in the result.
    auto hold = keepAlive();
    std::vector<Variant> none;
    poke.objectIf()->call(u"Run", none);
    return state;
  }

 protected:
  const MethodTable& table() const override {
    using P = ParamType;
    // Built on the first call and then shared by every instance. The entries hold pointers to
    // virtual members, so a subclass that overrides Echo is reached without a table of its own.
    // Order matters: ids count from 1 in this order, which gives Fill id 2.
    static const MethodTable t(u"Sample", {
        method<&Sample::Echo>(u"Echo", {{u"s", P::String}, {u"n", P::Int16}, {u"b", P::Boolean}}, P::String),
        method<&Sample::Fill>(u"Fill", {{u"a", P::StringArray}, {u"v", P::Variant}}, P::None),
        method<&Sample::FailAfterWrite>(u"FailAfterWrite", {{u"s", P::String}}, P::None),
        method<&Sample::DropCaller>(u"DropCaller", {{u"holder", P::Variant}}, P::Int32),
        method<&Sample::Outer>(u"Outer", {{u"s", P::String}}, P::Boolean),
        method<&Sample::Conn>(u"Conn", {{u"cn", P::RdoConnection}}, P::None),
        method<&Sample::Watch>(u"Watch", {{u"poke", P::Variant}, {u"state", P::Int32}}, P::Int32),
    });
    return t;
  }
};

// Counts the calls to Echo and leaves its behaviour as it was, so a test can tell that an inner
// call passed through the override.
class Counting : public Sample {
 public:
  int echoes = 0;
  std::u16string Echo(std::u16string& s, int16_t& n, VBool& b) override {
    ++echoes;
    return Sample::Echo(s, n, b);
  }
};

using testing::errorOf;

TEST(MethodTable, ByReferenceArgumentsAreWrittenBack) {
  Ref<Sample> obj = make<Sample>();
  std::vector<Variant> args{Variant(u"hi"), Variant(int16_t{1}), Variant(false)};
  Variant r = obj->call(u"echo", args);  // names match without regard to case
  EXPECT_TRUE(r.sameAs(Variant(u"hi!")));
  EXPECT_TRUE(args[0].sameAs(Variant(u"hi!")));
  EXPECT_TRUE(args[1].sameAs(Variant(int16_t{2})));
  EXPECT_TRUE(args[2].sameAs(Variant(true)));
}

TEST(MethodTable, ArgumentsConvertToTheParameterTypes) {
  Ref<Sample> obj = make<Sample>();
  // The number 12 becomes the string "12" and comes back as "12!"; the string "41" becomes the
  // Int16 41 and comes back as the number 42.
  std::vector<Variant> args{Variant(12), Variant(u"41"), Variant(int16_t{0})};
  obj->call(u"Echo", args);
  EXPECT_TRUE(args[0].sameAs(Variant(u"12!")));
  EXPECT_TRUE(args[1].sameAs(Variant(int16_t{42})));
  std::vector<Variant> unchanged{Variant(u"x"), Variant(u"7"), Variant(int16_t{0})};
  struct Same : Sample {
    std::u16string Echo(std::u16string& s, int16_t&, VBool&) override { return s; }
  };
  // This override leaves n alone, so the caller's string "7" is kept even though the method saw it
  // as a number.
  make<Same>()->call(u"Echo", unchanged);
  EXPECT_TRUE(unchanged[1].sameAs(Variant(u"7")));  // not changed, so not rewritten as a number
}

TEST(MethodTable, ALiteralsWriteBackIsLost) {
  Ref<Sample> obj = make<Sample>();
  const Variant literal(u"lit");
  std::vector<Variant> temp{literal, Variant(int16_t{0}), Variant(true)};  // a copy, as for a literal
  obj->call(u"Echo", temp);
  EXPECT_TRUE(literal.sameAs(Variant(u"lit")));
}

TEST(MethodTable, ArraysAreTheCallersOwn) {
  Ref<Sample> obj = make<Sample>();
  // Bounds 0 to -1 make an empty array. Fill resizes that very array, so its new upper bound is
  // visible through args[0] after the call.
  std::vector<Variant> args{Variant(SafeArray::vector(VarType::String, 0, -1)), Variant()};
  obj->call(u"Fill", args);
  ASSERT_EQ(args[0].array().ubound(), 2);
  EXPECT_EQ(args[0].array().str(2), u"item2");
  EXPECT_TRUE(args[1].sameAs(Variant(42)));
  // Arrays are not converted element by element: an Int16 array is refused where a string array is
  // declared.
  std::vector<Variant> wrongKind{Variant(SafeArray::vector(VarType::I2, 0, 0)), Variant()};
  EXPECT_EQ(errorOf([&] { obj->call(u"Fill", wrongKind); }), err::kTypeMismatch);
  std::vector<Variant> notArray{Variant(u"x"), Variant()};
  EXPECT_EQ(errorOf([&] { obj->call(u"Fill", notArray); }), err::kTypeMismatch);
}

TEST(MethodTable, BoundaryErrors) {
  Ref<Sample> obj = make<Sample>();
  std::vector<Variant> two{Variant(u"a"), Variant(int16_t{1})};
  EXPECT_EQ(errorOf([&] { obj->call(u"Echo", two); }), err::kWrongArgCount);
  // A Missing value still takes up a position, so the count of three is right and the error is
  // about the argument, not the count.
  std::vector<Variant> missing{Variant(u"a"), Variant(Missing), Variant(true)};
  EXPECT_EQ(errorOf([&] { obj->call(u"Echo", missing); }), err::kArgumentNotOptional);
  std::vector<Variant> bad{Variant(u"a"), Variant(u"many"), Variant(true)};
  EXPECT_EQ(errorOf([&] { obj->call(u"Echo", bad); }), err::kTypeMismatch);
  // 70000 converts to a number but is above 32767, the largest Int16, hence overflow where "many"
  // gave a type mismatch.
  std::vector<Variant> big{Variant(u"a"), Variant(70000), Variant(true)};
  try {
    obj->call(u"Echo", big);
    FAIL();
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), err::kOverflow);
    EXPECT_EQ(e.description(), standardDescription(err::kOverflow));  // the number's own text
    ASSERT_EQ(e.context().size(), 1u);
    EXPECT_EQ(e.context()[0], u"argument 2 (n)");  // and which argument it was
  }
  EXPECT_EQ(errorOf([&] { obj->call(u"NoSuchMethod"); }), err::kMemberNotFound);
  // Looking up an id reports an unknown name by a return value, whereas calling one raises.
  EXPECT_EQ(obj->idOf(u"nosuch"), kUnknownMember);
  EXPECT_EQ(errorOf([&] { obj->put(u"Echo", Variant(1)); }), err::kWrongArgCount);
}

TEST(MethodTable, AFailedCallKeepsWhatItWrote) {
  Ref<Sample> obj = make<Sample>();
  std::vector<Variant> args{Variant(u"before")};
  EXPECT_EQ(errorOf([&] { obj->call(u"FailAfterWrite", args); }), err::kInvalidProcedureCall);
  EXPECT_TRUE(args[0].sameAs(Variant(u"written")));
}

TEST(MethodTable, EveryCallHoldsAReferenceOnItsObject) {
  Variant holder(Ref<Dispatch>(new Sample));
  // A raw pointer that adds no reference. After the call below nothing in the test holds the
  // object, so obj must not be used again.
  Dispatch* obj = holder.objectIf();
  std::vector<Variant> args{holder};
  holder = Variant();
  // Now `args[0]` holds the only reference; the method drops it and goes on.
  Variant r = obj->call(u"DropCaller", args);
  // The method's own hold guarantees at least one reference; the test leaves open how many more
  // the call itself takes.
  EXPECT_GE(r.toI4(), 1);
  EXPECT_TRUE(args[0].isEmpty());
}

TEST(MethodTable, InnerCallsGoThroughTheClassInterface) {
  Ref<Counting> obj = make<Counting>();
  std::vector<Variant> args{Variant(u"x")};
  EXPECT_TRUE(obj->call(u"Outer", args).sameAs(Variant(true)));
  EXPECT_EQ(obj->echoes, 1);
  EXPECT_TRUE(args[0].sameAs(Variant(u"x!")));
}

TEST(MethodTable, ObjectParametersBindEmptyAsNoneAndWriteBack) {
  Ref<Sample> obj = make<Sample>();
  // An empty Variant binds as a null reference, which Conn replaces with a new object. A string
  // cannot bind to an object parameter and fails below.
  std::vector<Variant> args{Variant()};
  obj->call(u"Conn", args);
  ASSERT_NE(args[0].objectIf(), nullptr);
  EXPECT_EQ(args[0].objectIf()->className(), u"Connection");
  std::vector<Variant> bad{Variant(u"dsn")};
  EXPECT_EQ(errorOf([&] { obj->call(u"Conn", bad); }), err::kTypeMismatch);
}

TEST(MethodTable, WrongCountsSayWhatWasExpected) {
  Ref<Sample> obj = make<Sample>();
  std::vector<Variant> two{Variant(u"a"), Variant(int16_t{1})};
  try {
    obj->call(u"Echo", two);
    FAIL();
  } catch (const AutomationError& e) {
    EXPECT_NE(e.description().find(u"Sample.Echo: 3 arguments expected, 2 given"), std::u16string::npos);
  }
  try {
    obj->put(u"Echo", Variant(1));
    FAIL();
  } catch (const AutomationError& e) {
    EXPECT_NE(e.description().find(u"is a method: it cannot be assigned"), std::u16string::npos);
  }
}

TEST(MethodTable, MarksTheMethodsNotBuiltYet) {
  using P = ParamType;
  // Names listed here are marked as not built while their table entries stay in place, so Fill
  // still appears as the second member.
  static constexpr std::u16string_view kPending[] = {u"Fill"};
  MethodTable t(u"Sample", {method<&Sample::Echo>(u"Echo", {{u"s", P::String}, {u"n", P::Int16}, {u"b", P::Boolean}}, P::String),
                            method<&Sample::Fill>(u"Fill", {{u"a", P::StringArray}, {u"v", P::Variant}}, P::None)},
                kPending);
  EXPECT_TRUE(t.members()[0].built);
  EXPECT_FALSE(t.members()[1].built);
  EXPECT_FALSE(t.members()[0].property);
}

TEST(MethodTable, MembersListInTableOrder) {
  Ref<Sample> obj = make<Sample>();
  auto m = obj->members();
  ASSERT_EQ(m.size(), 7u);
  EXPECT_EQ(m[0].name, u"Echo");
  EXPECT_EQ(m[5].name, u"Conn");
  // Ids start at 1 while members() is indexed from 0, so Fill is m[1] but has id 2.
  EXPECT_EQ(obj->idOf(u"FILL"), 2);
  EXPECT_EQ(m[0].params[2].type, ParamType::Boolean);
}

TEST(NameIndex, FindsNamesWithoutRegardToCaseAndMissesTheRest) {
  NameIndex index;
  std::vector<std::u16string> names;
  for (int k = 0; k < 200; ++k) names.push_back(u"Member" + fromUtf8(std::to_string(k)));
  names.push_back(u"ＫＥＹ");  // full-width letters fold too
  names.push_back(u"a");
  names.push_back(u"");
  // Each name is stored with its position: 0 to 199 for the numbered ones, then 200 for the
  // full-width name, 201 for "a" and 202 for the empty string, which is a valid key.
  for (size_t k = 0; k < names.size(); ++k) ASSERT_TRUE(index.insert(names[k], static_cast<int32_t>(k)));
  // Folds to the same key as Member7, so the insert is refused and the loop below still finds 7
  // there.
  EXPECT_FALSE(index.insert(u"MEMBER7", 99));  // the first of a name stays
  for (size_t k = 0; k < names.size(); ++k) {
    std::u16string other = names[k];
    for (char16_t& c : other) {  // every letter in its other case
      bool upper = (c >= u'A' && c <= u'Z') || (c >= u'\uFF21' && c <= u'\uFF3A');
      // Capitals lie 32 below their small letters in both the ASCII and the full-width ranges, so
      // one offset serves both.
      c = upper ? static_cast<char16_t>(c + 32) : foldNameChar(c);
    }
    EXPECT_EQ(index.find(other), static_cast<int32_t>(k)) << toUtf8(other);
  }
  // Characters that differ only where the hash ignores them still miss.
  for (std::u16string_view miss : {u"Member1Q", u"MemberQ", u"key", u"Member", u"A1", u"\u0001", u"Member2000"})
    EXPECT_EQ(index.find(miss), NameIndex::kNone) << toUtf8(miss);
  // Folding joins the two cases of full-width letters but not the two widths: the ASCII "key" is
  // among the misses above.
  EXPECT_EQ(index.find(u"ｋｅｙ"), static_cast<int32_t>(200));
  index.clear();
  EXPECT_EQ(index.find(u"Member1"), NameIndex::kNone);
}

// An argument of the parameter's exact kind is the caller's variable: what
// the caller stores there during the call, the method reads. Any other kind
// is a converted copy.
TEST(MethodTable, AnArgumentOfTheExactKindIsTheCallersVariable) {
  Ref<Sample> obj = make<Sample>();
  std::vector<Variant> args;
  Ref<testing::Bag> bag = make<testing::Bag>();
  // The lambda captures args by reference and assigns the element in place while Watch is still
  // running.
  bag->method(u"Run", [&](std::span<Variant>) {
    args[1] = Variant(int32_t{12});
    return Variant();
  });
  args = {Variant(Ref<Dispatch>(bag)), Variant(int32_t{0})};
  EXPECT_EQ(obj->call(u"Watch", args).toI4(), 12);
  // An Int16 has to be converted for the Int32 parameter, so Watch reads its own copy, still 0,
  // although the callback stores 12 in args[1] again.
  args = {Variant(Ref<Dispatch>(bag)), Variant(int16_t{0})};
  EXPECT_EQ(obj->call(u"Watch", args).toI4(), 0);
}

}  // namespace
}  // namespace vorn
