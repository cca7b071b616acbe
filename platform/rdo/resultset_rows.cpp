// The result set's row source (platform/host/row_source.h): a data-bound
// grid's loop over every record reads the values straight from the result
// set, as its Fields(i).Value would give them.
#include "platform/host/row_source.h"
#include "platform/rdo/objects.h"

namespace vorn::rdo {

namespace {

class ResultsetRows final : public host::RowSource {
 public:
  explicit ResultsetRows(RdoResultset& rs) : rs_(&rs) {}
  int32_t fieldCount() override { return rs_->columnCount(); }
  int32_t fieldIndex(std::u16string_view name) override { return rs_->columnIndex(name); }
  bool onRecord() override {
    requireOpen();
    return !rs_->bof() && !rs_->eof();
  }
  bool atEnd() override {
    requireOpen();
    return rs_->eof();
  }
  void moveNext() override { rs_->moveNext(); }
  Variant value(int32_t field) override { return rs_->value(field); }
  bool appendText(int32_t field, std::u16string& out) override { return rs_->appendText(field, out); }

 private:
  void requireOpen() const {
    if (rs_->closed()) RdoResultset::raiseClosed();  // as BOF and EOF answer
  }
  Ref<RdoResultset> rs_;
};

std::unique_ptr<host::RowSource> resultsetRows(Dispatch& d) {
  auto* rs = dynamic_cast<RdoResultset*>(&d);
  return rs ? std::make_unique<ResultsetRows>(*rs) : nullptr;
}

// Offered while the library is loaded (it may be unloaded again).
struct OfferedWhileLoaded {
  OfferedWhileLoaded() { host::addRowSourceMaker(&resultsetRows); }
  ~OfferedWhileLoaded() { host::removeRowSourceMaker(&resultsetRows); }
  OfferedWhileLoaded(const OfferedWhileLoaded&) = delete;
  OfferedWhileLoaded& operator=(const OfferedWhileLoaded&) = delete;
};
const OfferedWhileLoaded offered;

}  // namespace

}  // namespace vorn::rdo
