/*
 * Collects records as values in a flat batch and passes full batches to a thread that formats them
 * as comma-separated lines and writes these in larger blocks. The caller fills the slots from
 * next() and commits; emptied batches return through spare_. lock_ guards the queue, the spares
 * and the flags, while lines_ belongs to whichever thread is writing.
 */
#include "record_writer.h"

#include <algorithm>
#include <system_error>

#include "shown_text.h"

namespace vorn::csv {

namespace {

constexpr size_t kBatchValues = 8192;       // per batch: 1,024 records of 8 columns
constexpr size_t kMaxWaiting = 2;           // full batches not written yet
constexpr size_t kBlockUnits = 32u << 10;   // lines gathered per write

}  // namespace

bool plainValue(const Variant& v) noexcept { return !v.isObject() && !v.isArray() && !v.isMissing(); }

// Each of quoted_, columns_ and batchRecords_ is computed from the one before, so their
// declaration order matters. Three columns give 8192 / 3 = 2730 records a batch; more than 8192
// columns still give one.
RecordWriter::RecordWriter(text::SequentialFile& out, std::vector<bool> quoted)
    : out_(out),
      quoted_(std::move(quoted)),
      columns_(quoted_.size()),
      batchRecords_(std::max<size_t>(1, kBatchValues / std::max<size_t>(1, columns_))) {
  filling_.resize(batchRecords_ * columns_);
  lines_.reserve(kBlockUnits + 4096);
}

RecordWriter::~RecordWriter() { finish(); }

// With 8 columns and 2 records committed, the next record starts at slot 16. The pointer holds
// only until commit(), which may move the batch away.
Variant* RecordWriter::next() { return filling_.data() + used_ * columns_; }

bool RecordWriter::commit() {
  if (++used_ < batchRecords_) return true;
  handOver();
  std::lock_guard hold(lock_);
  return !failed_;
}

void RecordWriter::handOver() {
  if (!thread_.joinable() && !alone_) {
    try {
      thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
      alone_ = true;  // no thread to be had: written on the caller's thread
    }
  }
  if (alone_) {
    writeRecords(filling_, used_);
    used_ = 0;
    return;
  }
  std::unique_lock hold(lock_);
  // The wait also ends on failure, so the caller cannot stay blocked behind a file that takes no
  // more.
  changed_.wait(hold, [&] { return full_.size() < kMaxWaiting || failed_; });
  full_.push_back({std::move(filling_), used_});
  if (spare_.empty()) {
    filling_.assign(batchRecords_ * columns_, Variant());
  } else {
    filling_ = std::move(spare_.back());
    spare_.pop_back();
  }
  used_ = 0;
  changed_.notify_all();
}

void RecordWriter::writeLines() noexcept {
  if (!lines_.empty()) {
    try {
      out_.write(lines_, &report_);
    } catch (...) {
      std::lock_guard hold(lock_);
      failed_ = true;
    }
  }
  // Cleared after a failure too, so the same lines are never tried twice.
  lines_.clear();
}

void RecordWriter::writeRecords(Batch& values, size_t records) noexcept {
  bool failed;
  {
    std::lock_guard hold(lock_);
    failed = failed_;
  }
  try {
    for (size_t r = 0; r < records && !failed; ++r) {
      Variant* v = values.data() + r * columns_;
      for (size_t c = 0; c < columns_; ++c) {
        if (c > 0) lines_ += u',';
        if (quoted_[c]) lines_ += u'"';
        appendShown(lines_, v[c]);
        if (quoted_[c]) lines_ += u'"';
      }
      lines_ += u"\r\n";
      if (lines_.size() >= kBlockUnits) {
        writeLines();
        std::lock_guard hold(lock_);
        // writeLines() swallows its exception, so the flag is read again here to stop the loop.
        failed = failed_;
      }
    }
  } catch (...) {
    std::lock_guard hold(lock_);
    failed_ = true;
  }
  // Slots go back to Empty even when nothing was written, because the batch is reused and next()
  // promises Empty slots.
  for (size_t i = 0; i < records * columns_; ++i) values[i] = Variant();
}

void RecordWriter::run() noexcept {
  for (;;) {
    Full batch;
    {
      std::unique_lock hold(lock_);
      changed_.wait(hold, [&] { return !full_.empty() || done_; });
      if (full_.empty()) break;
      batch = std::move(full_.front());
      full_.pop_front();
      changed_.notify_all();
    }
    writeRecords(batch.values, batch.records);
    std::lock_guard hold(lock_);
    spare_.push_back(std::move(batch.values));
  }
  // Lines short of a full block stay in lines_ between batches; the remainder goes out here, once
  // the queue is drained.
  writeLines();
}

void RecordWriter::finish() noexcept {
  if (finished_) return;
  finished_ = true;
  if (!thread_.joinable()) {
    writeRecords(filling_, used_);
    writeLines();
    used_ = 0;
    return;
  }
  {
    std::unique_lock hold(lock_);
    // Only the first used_ records of a partial batch are written; slots filled but not committed
    // are left out.
    if (used_ > 0) full_.push_back({std::move(filling_), used_});
    used_ = 0;
    done_ = true;
    changed_.notify_all();
  }
  thread_.join();
}

bool RecordWriter::fileFailed() {
  std::lock_guard hold(lock_);
  return failed_;
}

size_t RecordWriter::lost() {
  std::lock_guard hold(lock_);
  return report_.lost;
}

}  // namespace vorn::csv
