// The lines of an export written on a thread of their own, so that reading
// the next records and encoding and writing the last ones overlap (as the
// two ends of a shell pipeline do).
//
// The reading side appends whole lines (CR LF included) to the block of
// lines(); once a block holds about 32,768 UTF-16 units it is handed to the
// writing side, which encodes it in the file's code page and writes it. At
// most two blocks wait at any time, so memory stays flat in the number of
// records. The thread starts with the first full block: a short export (or
// one where no thread can be started) is written on the caller's thread.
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

#include "vorn/text/sequential_file.h"

#pragma GCC visibility push(hidden)

namespace vorn::csv {

class LineWriter {
 public:
  explicit LineWriter(text::SequentialFile& out);
  ~LineWriter();  // finishes (errors dropped) when finish() was not called
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  // The block the next line goes to; append one whole line, then commit().
  // commit() answers false once the file is known to have failed (nothing
  // more is written then).
  std::u16string& lines() { return filling_; }
  bool commit();
  // Writes every committed line and stops the thread.
  void finish() noexcept;

  // After finish(): the file failed (an I/O error, disk full) and nothing
  // after the failure was written; characters the code page could not hold
  // (written as "?").
  bool fileFailed();
  size_t lost();

 private:
  void handOver();
  void write(const std::u16string& block) noexcept;
  void run() noexcept;

  text::SequentialFile& out_;
  std::u16string filling_;
  size_t committed_ = 0;  // units of filling_ in whole lines

  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::u16string> full_;
  std::vector<std::u16string> spare_;
  bool done_ = false;
  bool failed_ = false;
  std::thread thread_;
  bool alone_ = false;  // no thread could be started
  bool finished_ = false;
  text::Conversion report_;  // of the writing side
};

}  // namespace vorn::csv

#pragma GCC visibility pop
