// MemoryRecordset: a read-write recordset over a RecordTable held in memory.
//
// Position: 0 .. RecordCount - 1 on a record, -1 before the first (BOF),
// RecordCount after the last (EOF); an empty recordset is at BOF and EOF.
// Opening puts it on the first record. MoveNext at EOF, MovePrevious at
// BOF, MoveFirst/MoveLast on an empty recordset and Value at BOF/EOF fail
// with 3021. AbsolutePosition is 1-based (-2 at BOF, -3 at EOF); writing it
// outside 1 .. RecordCount fails with 3001. Fields(i) takes a position from
// 0 or a field name (case-insensitive); others fail with 3265. Field.Value
// may be written: the record in memory changes (converted to the field's type).
#pragma once

#include <vector>

#include "model_object.h"
#include "vorn/host/recordset.h"

namespace vorn::host {

class MemoryRecordset;

class Field final : public ModelObject {
 public:
  Field(MemoryRecordset* rs, int32_t index) : rs_(rs), index_(index) {}
  const MemberTable& table() const override;
  MemoryRecordset& recordset() const;  // 91 once the recordset is gone
  int32_t index() const noexcept { return index_; }
  void detach() noexcept { rs_ = nullptr; }

 private:
  MemoryRecordset* rs_;
  int32_t index_;
};

class Fields final : public ModelObject {
 public:
  explicit Fields(MemoryRecordset* rs) : rs_(rs) {}
  const MemberTable& table() const override;
  MemoryRecordset& recordset() const;
  void detach() noexcept { rs_ = nullptr; }

 private:
  MemoryRecordset* rs_;
};

class MemoryRecordset final : public ModelObject {
 public:
  explicit MemoryRecordset(RecordTable table);
  ~MemoryRecordset() override;
  const MemberTable& table() const override;

  const RecordTable& data() const noexcept { return data_; }
  int32_t count() const noexcept { return static_cast<int32_t>(data_.rows.size()); }
  int32_t position() const noexcept { return pos_; }
  bool bof() const noexcept { return pos_ < 0 || data_.rows.empty(); }
  bool eof() const noexcept { return pos_ >= count() || data_.rows.empty(); }
  int32_t absolutePosition() const noexcept;
  void setAbsolutePosition(int32_t p);
  // Restores a saved position (-1 .. RecordCount), without the 3001 rule.
  void restorePosition(int32_t p) noexcept;
  void moveFirst();
  void moveLast();
  void moveNext();
  void movePrevious();

  // The value of field `f` in the current record; 3021 at BOF/EOF.
  Variant& current(int32_t f);
  // The position of a field given by position or name; 3265 when none.
  int32_t fieldIndex(const Variant& key) const;
  Field& field(int32_t f) { return *fieldObjects_[static_cast<size_t>(f)]; }
  Fields& fields() { return *fieldsObject_; }

 private:
  RecordTable data_;
  int32_t pos_ = 0;
  Ref<Fields> fieldsObject_;
  std::vector<Ref<Field>> fieldObjects_;
};

// The MemoryRecordset behind a Dispatch, or nullptr.
MemoryRecordset* asMemoryRecordset(Dispatch* d) noexcept;

}  // namespace vorn::host
