// The demo client's search conditions: the query form's list holds the
// program's own conditions and after them the operator's saved ones
// (SetQueryList at Load); the SQL dialog saves the boxes under a name,
// renames and deletes saved names (AddPrvSQL, RenamePrvSQL, DltPrvSQL, kept
// in the operator's private INI file); picking an entry of the list puts its
// condition into the boxes (SetSQL).
#include "demo_access.h"
#include "demo_client.h"
#include "vorn/automation/safearray.h"

namespace vorn::demo {

namespace {

// The program's own conditions ("今月", "大口" in the form's list), four parts each.
struct OwnCondition {
  const char16_t *select, *where, *group, *order;
};
constexpr OwnCondition kOwn[] = {
    {u"伝票番号, 得意先名, 金額", u"日付 >= '2026-12-01'", u"", u"伝票番号"},
    {u"伝票番号, 得意先名, 金額", u"金額 >= 10000", u"", u"金額 desc"},
};
constexpr int16_t kOwnLast = 1;    // index of the last own condition
constexpr int16_t kCapacity = 18;  // at most 18 \ 2 + 1 saved names
constexpr int16_t kFourParts = 3;  // the query form's layout: four condition boxes

// Sets a flag for its lifetime: the list changes the client makes itself
// are not the user's picks.
class Flag {
 public:
  explicit Flag(bool& f) : f_(f), was_(f) { f = true; }
  ~Flag() { f_ = was_; }
  Flag(const Flag&) = delete;
  Flag& operator=(const Flag&) = delete;

 private:
  bool& f_;
  bool was_;
};

Variant i16(int v) { return Variant(static_cast<int16_t>(v)); }

}  // namespace

std::optional<Variant> DemoClient::callWithConditions(std::u16string_view method, std::vector<Variant> args,
                                                      std::u16string_view order, std::vector<Variant> tail) {
  std::vector<Variant*> slots;
  for (char16_t part : order) slots.push_back(part == u'f' ? &qf_ : part == u'w' ? &qw_ : part == u'o' ? &qo_ : &qg_);
  const size_t first = args.size();
  for (Variant* s : slots) args.push_back(std::move(*s));
  for (Variant& t : tail) args.push_back(std::move(t));
  std::optional<Variant> result = callSub(method, args);
  for (size_t k = 0; k < slots.size(); ++k) *slots[k] = std::move(args[first + k]);
  return result;
}

void DemoClient::loadConditions() {
  for (Variant* a : {&qf_, &qw_, &qo_, &qg_}) *a = Variant(SafeArray::vector(VarType::String, 0, 20));
  for (int32_t i = 0; i <= kOwnLast; ++i) {
    const OwnCondition& c = kOwn[i];
    qf_.array().setString(i, c.select);
    qw_.array().setString(i, c.where);
    qg_.array().setString(i, c.group);
    qo_.array().setString(i, c.order);
  }
  Flag quiet(applying_);
  Variant list(Ref<Dispatch>(&control(*query_, u"ComboSQL")));
  callWithConditions(u"SetQueryList", {i16(kFourParts), list}, u"fwgo",
                     {i16(kOwnLast), Variant(privateIni()), Variant(std::u16string(kQueryProgram)), i16(kCapacity)});
  // The boxes keep the form's own texts until the user picks a condition.
  put(*list.objectIf(), u"ListIndex", Variant(int32_t{-1}));
}

void DemoClient::applyConditions(int32_t index) {
  if (applying_ || index < 0) return;
  Flag quiet(applying_);
  if (index > kOwnLast) {
    // A saved condition: SetSQL counts them from 1.
    callWithConditions(u"SetSQL", {Variant(query_), i16(index - kOwnLast), i16(kOwnLast)}, u"fwgo", {});
    return;
  }
  const OwnCondition& c = kOwn[index];
  const char16_t* parts[] = {c.select, c.where, c.group, c.order};
  for (int i = 0; i < 4; ++i) put(control(*query_, u"TextSQL", i), u"Text", Variant(parts[i]));
}

void DemoClient::savedConditions() {
  // The dialog lists the saved names afresh each time it opens.
  call(control(*sql_, u"ComboSQL"), u"Clear");
  std::vector<Variant> init{Variant(sql_), Variant(query_), i16(kOwnLast)};
  callSub(u"InitSQLDialog", init);
  call(*sql_, u"Show");
  put(control(*sql_, u"TextNew"), u"Text", Variant(u""));
  std::vector<Variant> on{Variant(sql_), Variant(true)};
  callSub(u"CtlSQLDialog", on);
}

void DemoClient::saveConditions() {
  Flag quiet(applying_);
  callWithConditions(u"AddPrvSQL", {Variant(sql_), Variant(query_), i16(kFourParts), i16(kOwnLast), i16(kCapacity)},
                     u"fwog", {Variant(privateIni()), Variant(std::u16string(kQueryProgram)), Variant(kTitle)});
}

void DemoClient::renameConditions() {
  Flag quiet(applying_);
  std::vector<Variant> args{Variant(sql_), Variant(query_), i16(kOwnLast), Variant(privateIni()),
                            Variant(std::u16string(kQueryProgram)), Variant(kTitle)};
  callSub(u"RenamePrvSQL", args);
}

void DemoClient::deleteConditions() {
  Flag quiet(applying_);
  callWithConditions(u"DltPrvSQL", {Variant(sql_), Variant(query_), i16(kFourParts), i16(kOwnLast)}, u"fwog",
                     {Variant(privateIni()), Variant(std::u16string(kQueryProgram)), Variant(kTitle)});
}

}  // namespace vorn::demo
