// The records of an export turned into lines and written on a thread of
// their own, so that reading the next records and writing the last ones
// overlap (as the two ends of a shell pipeline do).
//
// The reading side hands over each record's values, one per column, of the
// kinds whose text needs nothing but the value (text, numbers, dates,
// Booleans, Null, Empty); anything else it turns into text itself first.
// The writing side gives each value its text (csv::appendShown), puts text
// columns in double quotes, ends each line with CR LF and writes the lines
// through the output file in blocks. Records are handed over in batches of
// about 8,192 values; at most two wait at any time, so memory stays flat in
// the number of records. The thread starts with the first full batch: a
// short export (or one where no thread can be started) is written on the
// caller's thread.
//
// Private to vornsub.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "vorn/automation/variant.h"
#include "vorn/text/sequential_file.h"

#pragma GCC visibility push(hidden)

namespace vorn::csv {

// True for a value whose text appendShown gives without calling anything
// but pure conversions (safe on any thread, never failing).
bool plainValue(const Variant& v) noexcept;

class RecordWriter {
 public:
  // `quoted[i]`: column i is text, written in double quotes.
  RecordWriter(text::SequentialFile& out, std::vector<bool> quoted);
  ~RecordWriter();  // finishes (errors dropped) when finish() was not called
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  // The slots of the next record, one per column, Empty; fill them with
  // plain values, then commit(). commit() answers false once the file is
  // known to have failed (nothing more is written then).
  Variant* next();
  bool commit();
  // Writes every committed record and stops the thread.
  void finish() noexcept;

  // After finish(): the file failed (an I/O error, disk full) and nothing
  // after the failure was written; characters the code page could not hold
  // (written as "?").
  bool fileFailed();
  size_t lost();

 private:
  using Batch = std::vector<Variant>;
  struct Full {
    Batch values;
    size_t records = 0;
  };
  void handOver();
  void writeRecords(Batch& values, size_t records) noexcept;
  void writeLines() noexcept;
  void run() noexcept;

  text::SequentialFile& out_;
  const std::vector<bool> quoted_;
  const size_t columns_;
  const size_t batchRecords_;
  Batch filling_;
  size_t used_ = 0;  // records of filling_ committed

  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Full> full_;
  std::vector<Batch> spare_;
  bool done_ = false;
  bool failed_ = false;
  std::thread thread_;
  bool alone_ = false;  // no thread could be started
  bool finished_ = false;

  std::u16string lines_;       // the writing side's block of lines
  text::Conversion report_;    // of the writing side
};

}  // namespace vorn::csv

#pragma GCC visibility pop
