#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// One message between the window's web process and the application: an id that pairs an answer with its
// request, a short head (the command) and a body (the arguments, or the answer's text).
struct Frame {
  std::uint32_t id = 0;
  std::string head;
  std::string body;
};

// Appends a frame in the wire form: its length, the id, the head's length, the head, the body (integers in
// the host's byte order: both ends run on the same machine). Throws std::length_error beyond 4 GiB.
void append_frame(std::string& out, std::uint32_t id, std::string_view head, std::string_view body);

// Cuts frames out of a byte stream that arrives in pieces of any size.
class FrameReader {
 public:
  // Frames longer than `limit` bytes are malformed (a peer that is not trusted yet gets a small one).
  void set_limit(std::size_t limit) { limit_ = limit; }
  void feed(std::string_view bytes);
  // The next whole frame, or nothing until more bytes arrive. Throws std::runtime_error on a malformed frame.
  std::optional<Frame> next();

 private:
  std::string buffer_;
  std::size_t start_ = 0;
  std::size_t limit_ = SIZE_MAX;
};

}  // namespace platform
