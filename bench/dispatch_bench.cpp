// Late-bound costs: property reads and writes on the in-memory form model
// through member paths, and a six-argument method call with by-reference
// write-back through a method table.
#include <benchmark/benchmark.h>

#include "vorn/automation/host.h"
#include "vorn/automation/method_table.h"
#include "vorn/host/form_json.h"

namespace vorn {
namespace {

// The shape of the form-control methods: a form and five scalars by reference.
class SixArgs : public TableDispatch {
 public:
  virtual void Ctl(Variant& fm, VBool& ena, VBool& login, int16_t& max, int16_t& smax, int16_t& qmode) {
    auto hold = keepAlive();
    benchmark::DoNotOptimize(fm);
    login = ena;
    max = static_cast<int16_t>(max + 1);
    smax = static_cast<int16_t>(smax + 1);
    qmode = static_cast<int16_t>(qmode ^ 1);
  }

 protected:
  const MethodTable& table() const override {
    using P = ParamType;
    static const MethodTable t(u"SixArgs", {
        method<&SixArgs::Ctl>(u"CtlEntryForm", {{u"fm", P::Variant}, {u"ena", P::Boolean}, {u"login", P::Boolean},
                                                {u"max", P::Int16}, {u"smax", P::Int16}, {u"qmode", P::Int16}}, P::None),
    });
    return t;
  }
};

const char* kForm = R"({"name": "FrmBench", "controls": [
  {"type": "CommandButton", "name": "CmdLogin", "Enabled": true},
  {"type": "TextBox", "name": "TextSQL", "index": 0, "Text": "abc"},
  {"type": "TextBox", "name": "TextSQL", "index": 1, "Text": "def"},
  {"type": "Label", "name": "LabelMsg", "Caption": ""}
]})";

void PropertyRead(benchmark::State& state) {
  HostObject f = ObjectOf(Variant(host::loadForm(kForm)));
  for (auto _ : state) benchmark::DoNotOptimize(f["CmdLogin"]["Enabled"].get());
}
BENCHMARK(PropertyRead);

// A floor under the property read: one counted reference taken and
// dropped (an atomic add and an atomic subtract), as the read makes twice:
// for the root object the path holds and for the control a step yields.
void CountedReferencePair(benchmark::State& state) {
  Ref<Dispatch> form = host::loadForm(kForm);
  for (auto _ : state) {
    Ref<Dispatch> copy = form;
    benchmark::DoNotOptimize(copy.get());
  }
}
BENCHMARK(CountedReferencePair);

void PropertyWrite(benchmark::State& state) {
  HostObject f = ObjectOf(Variant(host::loadForm(kForm)));
  bool on = false;
  for (auto _ : state) {
    f["CmdLogin"]["Enabled"] = Variant(on);
    on = !on;
  }
}
BENCHMARK(PropertyWrite);

void ControlArrayTextRead(benchmark::State& state) {
  HostObject f = ObjectOf(Variant(host::loadForm(kForm)));
  int16_t i = 1;
  for (auto _ : state) benchmark::DoNotOptimize(f["TextSQL"](i)["Text"].str());
}
BENCHMARK(ControlArrayTextRead);

void SixArgumentCallWithWriteBack(benchmark::State& state) {
  Ref<Dispatch> obj = make<SixArgs>();
  Variant form(host::loadForm(kForm));
  std::vector<Variant> args{form, Variant(true), Variant(false), Variant(int16_t{0}), Variant(int16_t{0}),
                            Variant(int16_t{0})};
  DispId id = obj->idOf(u"CtlEntryForm");
  for (auto _ : state) benchmark::DoNotOptimize(obj->invoke(id, kMethod, args));
}
BENCHMARK(SixArgumentCallWithWriteBack);

void SixArgumentCallByName(benchmark::State& state) {
  Ref<Dispatch> obj = make<SixArgs>();
  Variant form(host::loadForm(kForm));
  std::vector<Variant> args{form, Variant(true), Variant(false), Variant(int16_t{0}), Variant(int16_t{0}),
                            Variant(int16_t{0})};
  for (auto _ : state) benchmark::DoNotOptimize(obj->call(u"CtlEntryForm", args));
}
BENCHMARK(SixArgumentCallByName);

}  // namespace
}  // namespace vorn

BENCHMARK_MAIN();
