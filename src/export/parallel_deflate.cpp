/*
 * Cuts a byte stream into 128 KiB blocks, compresses them on pool threads and hands the results to
 * the sink in input order. write fills `input_`; each full block goes through submit, which queues
 * it in `in_flight_` and starts a job, and write_oldest later waits for the front block and passes
 * it on. Jobs touch just their own Block and the shared Progress, so the queue, the totals and the
 * sink stay with the calling thread. finish has to be called once at the end, since the block it
 * submits closes the Deflate stream.
 */
#include "src/export/parallel_deflate.hpp"

#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>

namespace app_lib::export_zip {

namespace {

constexpr int deflate_level = 6;
constexpr std::size_t dictionary_size = 32u << 10;

std::runtime_error deflate_error(const z_stream& stream, int code) {
  // zlib sets `msg` for some failures and leaves it null for others, which then get the general
  // text for the code.
  return std::runtime_error(stream.msg ? stream.msg : zError(code));
}

// An output buffer of which the first `size` bytes are filled. Doubling a capacity of 0 gives 0
// again, so `Compressed{0}` serves as an empty placeholder and is never grown.
struct Compressed {
  explicit Compressed(std::size_t room) : bytes(new char[room]), capacity(room) {}
  void grow() {
    std::unique_ptr<char[]> larger(new char[capacity * 2]);
    std::copy_n(bytes.get(), size, larger.get());
    bytes = std::move(larger);
    capacity *= 2;
  }
  std::unique_ptr<char[]> bytes;
  std::size_t capacity = 0;
  std::size_t size = 0;
};

// One raw Deflate stream per pool thread, reset for every block.
class Compressor {
 public:
  Compressor() {
    // Negative window bits select raw Deflate, without the zlib header and checksum that would
    // break up the joined blocks.
    const int code = deflateInit2(&stream_, deflate_level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    if (code != Z_OK) throw deflate_error(stream_, code);
  }
  ~Compressor() { deflateEnd(&stream_); }
  // zlib's internal state points back at `stream_`, so the stream must stay at its address.
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  // Compresses `input` after `dictionary`; a block that is not the last ends on a byte boundary.
  Compressed compress(std::string_view dictionary, std::string_view input, bool last) {
    check(deflateReset(&stream_));
    if (!dictionary.empty())
      check(deflateSetDictionary(&stream_, reinterpret_cast<const Bytef*>(dictionary.data()),
                                 uInt(dictionary.size())));
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    // The cast to uInt cannot cut anything off, as a block holds at most 128 KiB.
    stream_.avail_in = uInt(input.size());
    // deflateBound leaves room for all but the flush marker of a few bytes; left uninitialised, as deflate
    // writes it.
    Compressed output{deflateBound(&stream_, uLong(input.size())) + 16};
    const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
    for (;;) {
      if (output.size == output.capacity) output.grow();
      stream_.next_out = reinterpret_cast<Bytef*>(output.bytes.get() + output.size);
      stream_.avail_out = uInt(output.capacity - output.size);
      const int code = deflate(&stream_, flush);
      output.size = output.capacity - stream_.avail_out;
      // A sync flush is complete when Z_OK leaves output space unused; with a full buffer more may
      // be pending, so the loop goes on. The last block ends with Z_STREAM_END alone.
      if (code == Z_STREAM_END || (!last && code == Z_OK && stream_.avail_out > 0)) return output;
      if (code != Z_OK && code != Z_BUF_ERROR) throw deflate_error(stream_, code);
    }
  }

 private:
  void check(int code) {
    if (code != Z_OK) throw deflate_error(stream_, code);
  }
  // Zeroed, because deflateInit2 reads the allocator fields and takes null as the default ones.
  z_stream stream_{};
};

}  // namespace

struct ParallelDeflate::Block {
  std::shared_ptr<const std::string> previous;  // the dictionary is its end
  std::shared_ptr<const std::string> input;
  bool last = false;
  Compressed output{0};
  std::uint32_t crc = 0;
  std::exception_ptr error;
  bool done = false;  // guarded by Progress::mutex

  void compress() {
    thread_local Compressor compressor;
    std::string_view dictionary;
    if (previous) {
      dictionary = *previous;
      // A full previous block of 131072 bytes loses its first 98304 here, which leaves the 32768
      // that Deflate can refer back to.
      if (dictionary.size() > dictionary_size) dictionary.remove_prefix(dictionary.size() - dictionary_size);
    }
    output = compressor.compress(dictionary, *input, last);
    crc = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(input->data()), uInt(input->size())));
  }
};

struct ParallelDeflate::Progress {
  std::mutex mutex;
  std::condition_variable changed;
};

ParallelDeflate::ParallelDeflate(Sink sink)
    : sink_(std::move(sink)),
      progress_(std::make_shared<Progress>()),
      max_in_flight_(2 * WorkerPool::shared().size()) {}

ParallelDeflate::~ParallelDeflate() { jobs_.wait(); }

void ParallelDeflate::write(std::string_view bytes) {
  while (!bytes.empty()) {
    if (!input_) {
      input_ = std::make_shared<std::string>();
      input_->reserve(block_size);
    }
    // Writing 300000 bytes into an empty buffer submits two blocks of 131072 and keeps 37856 for
    // later.
    const std::size_t piece = std::min(bytes.size(), block_size - input_->size());
    input_->append(bytes.data(), piece);
    bytes.remove_prefix(piece);
    if (input_->size() == block_size) submit(false);
  }
}

ParallelDeflate::Totals ParallelDeflate::finish() {
  // Empty input, or input that ended exactly on a block boundary, still needs a last block, if an
  // empty one, to end the stream.
  if (!input_) input_ = std::make_shared<std::string>();
  submit(true);
  while (!in_flight_.empty()) write_oldest();
  return totals_;
}

void ParallelDeflate::submit(bool last) {
  auto block = std::make_shared<Block>();
  block->previous = std::move(previous_);
  block->input = std::move(input_);
  block->last = last;
  // The block's input is shared, not copied, as the next block's dictionary, so it must not change
  // once submitted.
  previous_ = block->input;
  in_flight_.push_back(block);
  // The job holds its own references to the block and to Progress and uses nothing else of this
  // object.
  WorkerPool::shared().submit(jobs_, [block, progress = progress_] {
    try {
      block->compress();
    } catch (...) {
      block->error = std::current_exception();
    }
    std::lock_guard lock(progress->mutex);
    block->done = true;
    progress->changed.notify_all();
  });
  while (in_flight_.size() > max_in_flight_) write_oldest();
}

void ParallelDeflate::write_oldest() {
  std::shared_ptr<Block> block = in_flight_.front();
  {
    std::unique_lock lock(progress_->mutex);
    progress_->changed.wait(lock, [&] { return block->done; });
  }
  in_flight_.pop_front();
  if (block->error) std::rethrow_exception(block->error);
  sink_(std::string_view(block->output.bytes.get(), block->output.size));
  // Gives the checksum of both parts joined from their two checksums and the second length,
  // without reading the data again.
  totals_.crc = std::uint32_t(crc32_combine(totals_.crc, block->crc, z_off_t(block->input->size())));
  totals_.size += block->input->size();
}

}  // namespace app_lib::export_zip
