#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "src/export/export_pool.hpp"

namespace app_lib::export_zip {

// A raw Deflate stream (level 6) compressed on the worker pool: the input is cut into blocks that are
// compressed independently, each primed with the 32 KiB before it as its dictionary and ended on a byte
// boundary, so that their outputs joined in order form one valid stream. The CRC-32 of the input is
// combined from the blocks' own. A bounded number of blocks is in flight; compressed blocks reach `sink`
// in order, on the calling thread.
class ParallelDeflate {
 public:
  static constexpr std::size_t block_size = 128u << 10;

  using Sink = std::function<void(std::string_view)>;
  explicit ParallelDeflate(Sink sink);
  // Waits for the blocks still being compressed.
  ~ParallelDeflate();
  ParallelDeflate(const ParallelDeflate&) = delete;
  ParallelDeflate& operator=(const ParallelDeflate&) = delete;

  // A failure of a block (or of `sink`) is thrown by the call that would have written it.
  void write(std::string_view bytes);

  struct Totals {
    std::uint64_t size = 0;  // input bytes
    std::uint32_t crc = 0;   // CRC-32 of the input
  };
  // Compresses what is left and ends the stream.
  Totals finish();

  struct Block;
  struct Progress;

 private:
  void submit(bool last);
  void write_oldest();

  Sink sink_;
  std::shared_ptr<Progress> progress_;
  std::shared_ptr<std::string> input_;
  std::shared_ptr<const std::string> previous_;
  std::deque<std::shared_ptr<Block>> in_flight_;
  JobGroup jobs_;
  std::size_t max_in_flight_;
  Totals totals_;
};

}  // namespace app_lib::export_zip
