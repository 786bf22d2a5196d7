/*
 * Packs messages into length-prefixed frames and cuts them back out of a byte stream. FrameReader
 * collects bytes through feed, and next can be called repeatedly until it returns nothing. start_
 * marks the first unconsumed byte, so taking a frame moves an offset instead of shifting the
 * buffer.
 */
#include "platform/frames.hpp"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace platform {

namespace {

constexpr std::size_t kWord = sizeof(std::uint32_t);

void append_word(std::string& out, std::uint32_t value) {
  char bytes[kWord];
  std::memcpy(bytes, &value, kWord);
  out.append(bytes, kWord);
}

std::uint32_t word_at(const std::string& buffer, std::size_t at) {
  std::uint32_t value;
  // Frames follow each other without padding, so a word may be unaligned and has to be copied out.
  std::memcpy(&value, buffer.data() + at, kWord);
  return value;
}

}  // namespace

void append_frame(std::string& out, std::uint32_t id, std::string_view head, std::string_view body) {
  // The length leaves out its own word: head "ab" and body "xyz" give 8 + 2 + 3 = 13, and the
  // frame takes 17 bytes.
  std::size_t length = 2 * kWord + head.size() + body.size();
  if (length > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("the message is too large");
  out.reserve(out.size() + kWord + length);
  append_word(out, static_cast<std::uint32_t>(length));
  append_word(out, id);
  append_word(out, static_cast<std::uint32_t>(head.size()));
  out.append(head);
  out.append(body);
}

void FrameReader::feed(std::string_view bytes) {
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  buffer_.append(bytes);
}

std::optional<Frame> FrameReader::next() {
  std::size_t available = buffer_.size() - start_;
  if (available < kWord) return std::nullopt;
  std::size_t length = word_at(buffer_, start_);
  // Checked before any room is reserved for the announced length. start_ stays put, so calling
  // next again throws again.
  if (length < 2 * kWord || kWord + length > limit_) throw std::runtime_error("malformed message");
  if (available < kWord + length) {
    // Room for the rest of a large frame at once, so it is not copied again at every piece.
    if (start_ > 0) {
      buffer_.erase(0, start_);
      start_ = 0;
    }
    buffer_.reserve(kWord + length);
    return std::nullopt;
  }
  std::size_t head_size = word_at(buffer_, start_ + 2 * kWord);
  // Without this check the body's size below would wrap around.
  if (head_size > length - 2 * kWord) throw std::runtime_error("malformed message");
  std::size_t head_at = start_ + 3 * kWord;
  Frame frame{word_at(buffer_, start_ + kWord), buffer_.substr(head_at, head_size),
              buffer_.substr(head_at + head_size, length - 2 * kWord - head_size)};
  start_ += kWord + length;
  return frame;
}

}  // namespace platform
