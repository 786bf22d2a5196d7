/*
 * Checks the framing used on a byte stream and the test of who is at the other end of a socket.
 * Frames are written with append_frame, fed to a FrameReader in chosen pieces and taken out with
 * next, which gives nothing until a frame is complete and throws for one it refuses. Malformed
 * input is built by hand from 32-bit words.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/frames.hpp"
#include "platform/unix_peer.hpp"

namespace {

using platform::append_frame;
using platform::Frame;
using platform::FrameReader;

// Covers the edges: empty head, empty body, a NUL inside, the largest 32-bit id and a body of five
// million bytes.
std::vector<Frame> sample_frames() {
  return {{0, "secret", ""},
          {1, "plugin:app|version", "{}"},
          {2, "", std::string("answer with \0 inside", 20)},
          {4294967295u, "plugin:sql|select", std::string(5'000'000, 'x') + "end"},
          {7, "", ""}};
}

std::string wire_of(const std::vector<Frame>& frames) {
  std::string wire;
  for (const Frame& frame : frames) append_frame(wire, frame.id, frame.head, frame.body);
  return wire;
}

// The stream arrives in pieces of every size a socket may hand over: all at once, byte by byte, uneven cuts.
TEST(Frames, ReaderRebuildsEveryFrameWhateverThePieces) {
  std::vector<Frame> sent = sample_frames();
  std::string wire = wire_of(sent);
  // Pieces of one and three bytes cut through the number fields as well as the text.
  for (size_t piece : {wire.size(), size_t{1}, size_t{3}, size_t{4093}, size_t{65536}}) {
    FrameReader reader;
    std::vector<Frame> received;
    for (size_t at = 0; at < wire.size(); at += piece) {
      reader.feed(std::string_view(wire).substr(at, piece));
      while (auto frame = reader.next()) received.push_back(std::move(*frame));
    }
    ASSERT_EQ(received.size(), sent.size()) << "pieces of " << piece;
    for (size_t i = 0; i < sent.size(); ++i) {
      EXPECT_EQ(received[i].id, sent[i].id);
      EXPECT_EQ(received[i].head, sent[i].head);
      EXPECT_EQ(received[i].body, sent[i].body);
    }
  }
}

TEST(Frames, ReaderWaitsForTheRestOfAFrame) {
  std::string wire;
  append_frame(wire, 9, "command", "arguments");
  FrameReader reader;
  // Holding back a single byte must give no frame and no error.
  reader.feed(std::string_view(wire).substr(0, wire.size() - 1));
  EXPECT_FALSE(reader.next());
  reader.feed(std::string_view(wire).substr(wire.size() - 1));
  auto frame = reader.next();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->body, "arguments");
  EXPECT_FALSE(reader.next());
}

// Writes the numbers in the machine's own byte order, four bytes each.
std::string words(std::initializer_list<uint32_t> values) {
  std::string bytes;
  for (uint32_t value : values) bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
  return bytes;
}

// A length too short for the id and the head's length, and a head longer than its frame.
TEST(Frames, MalformedFramesAreRefused) {
  // The words are length, id and head length, the length counting what follows it. In the last
  // case 10 leaves two bytes after the two numbers, yet the head claims 7.
  for (const std::string& wire : {words({4, 1}), words({0}), words({8, 1, 1}), words({10, 1, 7}) + "ab"}) {
    FrameReader reader;
    reader.feed(wire);
    EXPECT_THROW(reader.next(), std::runtime_error);
  }
}

TEST(Frames, FramesBeyondTheLimitAreRefusedBeforeTheyArrive) {
  std::string wire;
  append_frame(wire, 0, std::string(2000, 's'), {});
  FrameReader reader;
  reader.set_limit(1024);
  // Sixteen bytes hold the numbers but little of the head, so the refusal rests on the announced
  // length.
  reader.feed(std::string_view(wire).substr(0, 16));
  EXPECT_THROW(reader.next(), std::runtime_error);
}

TEST(UnixPeer, SameUserOnlyOverAUnixSocket) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  EXPECT_TRUE(platform::peer_is_same_user(pair[0]));
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  // A pipe has no peer to ask about; the answer is false, not an error.
  EXPECT_FALSE(platform::peer_is_same_user(pipe_ends[0]));
  for (int fd : {pair[0], pair[1], pipe_ends[0], pipe_ends[1]}) close(fd);
}

}  // namespace
