/*
 * Runs a media server on the loopback interface and checks what it answers: whole files, byte
 * ranges and refusals. One server and one temporary folder are set up before the first test and
 * shared by the whole suite, so a file that one test adds stays visible to later ones unless it is
 * removed. Requests go out either through a helper that returns a parsed reply, or as raw bytes on
 * a socket where exact output, timing or an unfinished request matters. The last test calls the
 * range parser directly, without the server.
 */
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "src/serving/project_media_server.hpp"
#include "tests/native/serving_fixture.hpp"

namespace {

using namespace serving_test;
using app_lib::project_media_server::ProjectMediaServerState;

// One project folder with a few media files, a folder beside it that is not a project, and a file outside
// both; one media server for them all.
class MediaServer : public testing::Test {
 protected:
  // Entries here back the rows of the path tests, so renaming one means changing those tables too.
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    const fs::path& root = dir_->path();
    // An empty project.db is enough: the tests get files served from the files folder beside it
    // without ever filling it.
    write_file(root / "project/project.db", "");
    write_file(root / "project/files/ten", "0123456789");
    write_file(root / "project/files/empty", "");
    write_file(root / "project/files/a b", "spaced");
    write_file(root / "project/files/sub/deep", "deep");
    // The name filesx begins with files, so a check that compared plain string prefixes would
    // wrongly let this file through.
    write_file(root / "project/filesx/near", "near");
    write_file(root / "notproject/files/stray", "stray");
    // Here project.db is a folder, not a file, so dbfolder must not count as a project even though
    // the name is present.
    write_file(root / "dbfolder/project.db/keep", "");
    write_file(root / "dbfolder/files/f", "f");
    write_file(root / "outside/secret", "secret");
    // The two links differ only in where they lead: link-out must be refused because its target
    // lies outside, link-in served because its target lies in the same files folder.
    fs::create_symlink(root / "outside/secret", root / "project/files/link-out");
    fs::create_symlink(root / "project/files/ten", root / "project/files/link-in");
    // This origin comes back as the Access-Control-Allow-Origin value that ExactResponseBlocks
    // compares, so both must change together.
    server_ = ProjectMediaServerState::create("velmora://localhost");
  }
  static void TearDownTestSuite() {
    // The suite's hold on the server is given up before the folder it serves from is deleted.
    server_.reset();
    delete dir_;
  }

  // Needs a server that has an origin; the first test asserts that before it calls this.
  static std::string origin() { return *server_->origin(); }
  static std::string host_header() { return "Host: " + origin().substr(std::string("http://").size()); }
  // The two parts do different jobs: the URL path decides the content type, the path query names
  // the file. That is why the file ten, which has no extension, can be asked for as a PNG.
  static std::string media(const std::string& file, const std::string& url_path = "/pixi-asset.png") {
    return url_path + "?path=" + escape_query((dir_->path() / file).string());
  }
  // Headers are complete lines such as "Range: bytes=0-", not name and value pairs.
  static Reply get(const std::string& target, std::vector<std::string> headers = {},
                   const std::string& method = "GET") {
    return request(origin(), target, method, headers);
  }
  // Sends the pieces exactly as written, so a test can leave out the Host, break the request line
  // or compare the answer byte for byte.
  static std::string raw(const std::vector<std::string>& pieces) {
    return raw_exchange(port_of(origin()), pieces);
  }

  static inline TempDir* dir_ = nullptr;
  static inline std::shared_ptr<ProjectMediaServerState> server_;
};

TEST_F(MediaServer, OriginIsTheLoopbackListener) {
  // An ASSERT, because the next lines dereference the origin and must not run without one.
  ASSERT_TRUE(server_->origin());
  EXPECT_TRUE(origin().starts_with("http://127.0.0.1:")) << origin();
  EXPECT_GT(port_of(origin()), 0);
}

// Positions count from zero and the end is inclusive, so ten bytes are 0-9. An end past the file
// is cut back: 5-100 gives 5-9. A suffix counts from the end: -3 starts at 10 - 3 = 7, and -20 is
// longer than the file and gives all of it.
TEST_F(MediaServer, ByteRangesOnATenByteFile) {
  struct Case {
    std::string range;
    long status;
    std::string content_range;
    std::string body;
  } cases[] = {
      {"bytes=0-", 206, "bytes 0-9/10", "0123456789"},
      {"bytes=5-100", 206, "bytes 5-9/10", "56789"},
      {"bytes=-3", 206, "bytes 7-9/10", "789"},
      {"bytes=-20", 206, "bytes 0-9/10", "0123456789"},
      {"bytes=+2-3", 206, "bytes 2-3/10", "23"},
      {"bytes=9-9", 206, "bytes 9-9/10", "9"},
      {"bytes=10-", 416, "bytes */10", ""},
      {"bytes=5-4", 416, "bytes */10", ""},
      {"bytes=-0", 416, "bytes */10", ""},
      {"bytes=a-b", 416, "bytes */10", ""},
      {"Bytes=0-1", 416, "bytes */10", ""},
      {"bytes=0-1,3-4", 416, "bytes */10", ""},
      {"bytes= 0-1", 416, "bytes */10", ""},
      {"bytes=5", 416, "bytes */10", ""},
      {"bytes=99999999999999999999-", 416, "bytes */10", ""},
  };
  for (const Case& c : cases) {
    Reply reply = get(media("project/files/ten"), {"Range: " + c.range});
    EXPECT_EQ(reply.status, c.status) << c.range;
    EXPECT_EQ(reply.header("content-range"), c.content_range) << c.range;
    EXPECT_EQ(reply.body, c.body) << c.range;
    // The length is that of the part sent, not of the file: 5 for bytes=5-100, 0 for a 416.
    EXPECT_EQ(reply.header("content-length"), std::to_string(c.body.size())) << c.range;
  }
  // Without a Range header the answer is a plain 200 that still announces range support but
  // carries no content-range.
  Reply whole = get(media("project/files/ten"));
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.body, "0123456789");
  EXPECT_EQ(whole.header("accept-ranges"), "bytes");
  EXPECT_EQ(whole.header("content-range"), "");
}

// Bodies up to 64 KiB leave with the head from a copy, larger ones by sendfile: both give the file's bytes.
TEST_F(MediaServer, RangesAroundTheCopiedSizeCarryTheFilesBytes) {
  std::string bytes(200'000, '\0');
  // Neighbouring bytes differ (the first three are 0, 221 and 187), so a body read from a shifted
  // offset does not match.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 7919) >> 3);
  write_file(dir_->path() / "project/files/clip", bytes);
  // The sizes sit on both sides of 65536 bytes: 0-65535 and 1-65536 are exactly that long, 0-65536
  // is one byte longer. 134464-199999 is again 65536 bytes, but ends on the last byte of the file.
  const struct {
    std::uint64_t start, end;
  } cases[] = {{0, 0},      {0, 65535}, {1, 65536}, {0, 65536}, {100'000, 199'999}, {134'464, 199'999},
               {0, 199'999}};
  for (const auto& c : cases) {
    const std::string range = std::to_string(c.start) + "-" + std::to_string(c.end);
    Reply reply = get(media("project/files/clip", "/v.webm"), {"Range: bytes=" + range});
    EXPECT_EQ(reply.status, 206) << range;
    EXPECT_EQ(reply.header("content-range"), "bytes " + range + "/200000");
    // Comparing inside EXPECT_TRUE keeps a failure from printing two bodies of up to 200000 bytes.
    // The + 1 is there because the end is inclusive.
    EXPECT_TRUE(reply.body == bytes.substr(c.start, c.end - c.start + 1)) << range;
  }
}

TEST_F(MediaServer, EmptyFileHasNoSatisfiableRange) {
  Reply ranged = get(media("project/files/empty"), {"Range: bytes=0-"});
  EXPECT_EQ(ranged.status, 416);
  EXPECT_EQ(ranged.header("content-range"), "bytes */0");
  Reply whole = get(media("project/files/empty"));
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.header("content-length"), "0");
}

// Offsets beyond 4 GiB are served by seeking; nothing reads the file whole.
TEST_F(MediaServer, RangesOfAHugeSparseFile) {
  fs::path huge = dir_->path() / "project/files/huge";
  int fd = open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  // The cast comes before the shift because 5 << 30 does not fit a 32-bit int. The result is
  // 5368709120.
  const off_t tail = off_t(5) << 30;
  // Writing far past the end leaves a hole before the four bytes, so the file reports 5368709124
  // bytes without needing that much disk space.
  ASSERT_EQ(pwrite(fd, "tail", 4, tail), 4);
  close(fd);
  // The suffix has to be worked out in 64 bits: 5368709124 - 4 = 5368709120 is the first byte,
  // 5368709123 the last.
  Reply reply = get(media("project/files/huge", "/v.mp4"), {"Range: bytes=-4"});
  EXPECT_EQ(reply.status, 206);
  EXPECT_EQ(reply.header("content-type"), "video/mp4");
  EXPECT_EQ(reply.header("content-range"), "bytes 5368709120-5368709123/5368709124");
  EXPECT_EQ(reply.body, "tail");
  // HEAD shows the full length without moving 5 GiB through the socket.
  Reply head = get(media("project/files/huge", "/v.mp4"), {}, "HEAD");
  EXPECT_EQ(head.header("content-length"), "5368709124");
  fs::remove(huge);
}

// Whole answers are compared, so the order and spelling of headers and the line endings are part
// of what is fixed here.
TEST_F(MediaServer, ExactResponseBlocks) {
  // Ends the Host line, so another header can follow directly; each request then closes its head
  // with an empty line.
  std::string host = host_header() + "\r\n";
  std::string common =
      "Access-Control-Allow-Origin: velmora://localhost\r\n"
      "Access-Control-Allow-Methods: GET, HEAD, OPTIONS\r\n"
      "Access-Control-Allow-Headers: Range, Content-Type\r\n"
      "Cache-Control: no-store\r\n"
      "Connection: close\r\n";
  EXPECT_EQ(
      raw({"GET " + media("project/files/ten") + " HTTP/1.1\r\n" + host + "Range: bytes=5-100\r\n\r\n"}),
      "HTTP/1.1 206 Partial Content\r\n" + common +
          "Content-Type: image/png\r\nContent-Length: 5\r\nAccept-Ranges: bytes\r\n"
          "Content-Range: bytes 5-9/10\r\n\r\n56789");
  // HEAD: the GET answer without its body; the Range name is matched trimmed and in any case.
  EXPECT_EQ(raw({"HEAD " + media("project/files/ten") + " HTTP/1.1\r\n" + host + "RANGE : bytes=-3\r\n\r\n"}),
            "HTTP/1.1 206 Partial Content\r\n" + common +
                "Content-Type: image/png\r\nContent-Length: 3\r\nAccept-Ranges: bytes\r\n"
                "Content-Range: bytes 7-9/10\r\n\r\n");
  // A 416 has an empty text body and a Content-Range with the file size, but no Accept-Ranges
  // line.
  EXPECT_EQ(raw({"GET " + media("project/files/ten") + " HTTP/1.1\r\n" + host + "Range: bytes=10-\r\n\r\n"}),
            "HTTP/1.1 416 Range Not Satisfiable\r\n" + common +
                "Content-Type: text/plain; charset=utf-8\r\nContent-Length: 0\r\nContent-Range: bytes "
                "*/10\r\n\r\n");
  std::string empty_answer = "Content-Type: text/plain; charset=utf-8\r\nContent-Length: 0\r\n\r\n";
  // Neither this request nor those below send a Host, yet they get 204 and 405, not "Invalid
  // host": the method is judged first.
  EXPECT_EQ(raw({"OPTIONS /anything HTTP/1.1\r\n\r\n"}),
            "HTTP/1.1 204 No Content\r\n" + common + empty_answer);
  // Method names are case-sensitive, so get is refused like POST, and a request with no request
  // line at all ends in the same 405.
  for (const char* request : {"get / HTTP/1.1\r\n\r\n", "POST / HTTP/1.1\r\n\r\n", "", "\r\n\r\n"})
    EXPECT_EQ(raw({request}), "HTTP/1.1 405 Method Not Allowed\r\n" + common + empty_answer) << request;
}

// The file is the same in each request, so a difference in type can only come from the URL path.
// The extension is matched in any case.
TEST_F(MediaServer, TypeComesFromTheUrlPath) {
  struct Case {
    std::string url_path;
    std::string type;
  } cases[] = {
      {"/pixi-asset.png", "image/png"},   {"/PIXI-ASSET.PNG", "image/png"}, {"/pixi-asset.jpg", "image/jpeg"},
      {"/pixi-asset.webp", "image/webp"}, {"/pixi-asset.mp4", "video/mp4"}, {"/x.apng", "image/apng"},
      {"/x.m2ts", "video/mp2t"},          {"/x.3g2", "video/3gpp2"},        {"/a/b.MKV", "video/x-matroska"},
  };
  for (const Case& c : cases) {
    Reply reply = get(media("project/files/ten", c.url_path));
    EXPECT_EQ(reply.status, 200) << c.url_path;
    EXPECT_EQ(reply.header("content-type"), c.type) << c.url_path;
  }
  // None of these ends in a known extension: .txt is not a media type here, /png has no dot, and
  // the final slash leaves an empty last segment.
  for (const char* url_path : {"/x.txt", "/png", "/x.png/"}) {
    Reply reply = get(media("project/files/ten", url_path));
    EXPECT_EQ(reply.status, 400) << url_path;
    EXPECT_EQ(reply.body, "Unsupported media extension") << url_path;
  }
  // The whole target ends in .png, but only inside the query; the path is /x and has no extension.
  Reply query_suffix = get(media("project/files/ten", "/x") + "&t=.png");
  EXPECT_EQ(query_suffix.body, "Unsupported media extension");
}

TEST_F(MediaServer, ServesOnlyFilesInsideAProjectFilesFolder) {
  const std::string root = dir_->path().string();
  // Paths are judged by where they lead: sub/../ten stays inside and is served, while a link or
  // dots leading out are refused. A folder, a relative path and a missing file get the same
  // refusal. The explicit length 5 keeps the zero byte, which a plain C string would end at.
  struct Case {
    std::string path;  // the "path" value before encoding
    std::string answer;
  } cases[] = {
      {root + "/project/files/sub/deep", "deep"},
      {root + "/project/files/link-in", "0123456789"},
      {root + "/project/files/sub/../ten", "0123456789"},
      {root + "/outside/secret", "Unsupported file path"},
      {root + "/project/files/link-out", "Unsupported file path"},
      {root + "/project/files/../../outside/secret", "Unsupported file path"},
      {root + "/project/files//..//..//outside/secret", "Unsupported file path"},
      {root + "/project/filesx/near", "Unsupported file path"},
      {root + "/notproject/files/stray", "Unsupported file path"},
      {root + "/dbfolder/files/f", "Unsupported file path"},
      {root + "/project/files/sub", "Unsupported file path"},
      {root + "/project/files/missing", "Unsupported file path"},
      {root + "/project/project.db", "Unsupported file path"},
      {root + "/project/files/ten" + std::string("\0.png", 5), "Unsupported file path"},
      {"project/files/ten", "Unsupported file path"},
  };
  for (const Case& c : cases) {
    Reply reply = get("/pixi-asset.png?path=" + escape_query(c.path));
    EXPECT_EQ(reply.body, c.answer) << c.path;
    // The expected status follows from the text, since in this table a refusal is always a 400.
    EXPECT_EQ(reply.status, c.answer == "Unsupported file path" ? 400 : 200) << c.path;
  }
}

TEST_F(MediaServer, ReadsTheQueryAsFormData) {
  const std::string root = dir_->path().string();
  // The query is sent as written here. A plus is a space, so a+b opens the file "a b", and %74 is
  // the letter t. Escaped dots are decoded before the path is judged, so they do not get out of
  // the folder. The first path wins over a second, empty pairs are skipped, and the name path is
  // case-sensitive.
  struct Case {
    std::string query;
    long status;
    std::string body;
  } cases[] = {
      {"path=" + root + "/project/files/a+b", 200, "spaced"},
      {"path=" + root + "/project/files/%74en", 200, "0123456789"},
      {"path=" + root + "/project/files/%2E%2E/%2E%2E/outside/secret", 400, "Unsupported file path"},
      {"path=" + root + "/project/files/ten&path=" + root + "/outside/secret", 200, "0123456789"},
      {"x=1&&path=" + root + "/project/files/sub/deep", 200, "deep"},
      {"Path=" + root + "/project/files/ten", 400, "Missing file path"},
      {"", 400, "Missing file path"},
  };
  for (const Case& c : cases) {
    Reply reply = get("/pixi-asset.png?" + c.query);
    EXPECT_EQ(reply.status, c.status) << c.query;
    EXPECT_EQ(reply.body, c.body) << c.query;
  }
}

// A page that reaches the server under another name (DNS rebinding) is not served; neither is a request
// without a Host.
TEST_F(MediaServer, AnswersOnlyItsOwnHost) {
  std::string target = media("project/files/ten");
  // Address and port must both match: the right port under another name fails, and so does the
  // right address without its port. This server refuses localhost too, which the static server
  // accepts.
  for (const std::string& host :
       {"Host: evil.example:" + std::to_string(port_of(origin())), std::string("Host: 127.0.0.1"),
        std::string("Host: localhost:") + std::to_string(port_of(origin()))}) {
    Reply reply = get(target, {host});
    EXPECT_EQ(reply.status, 400) << host;
    EXPECT_EQ(reply.body, "Invalid host") << host;
  }
  // HTTP/1.0 allows a request without a Host, but it is refused all the same, and the status line
  // still says HTTP/1.1.
  std::string answer = raw({"GET " + target + " HTTP/1.0\r\n\r\n"});
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 400 Bad Request\r\n")) << answer;
  EXPECT_TRUE(answer.ends_with("\r\n\r\nInvalid host")) << answer;
}

TEST_F(MediaServer, InvalidTargetIsABadRequest) {
  // The Host is correct, so the refusal can only come from the target, which has no host before
  // its port.
  std::string answer = raw({"GET :99999/x.png HTTP/1.1\r\n" + host_header() + "\r\n\r\n"});
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 400 Bad Request\r\n")) << answer;
  EXPECT_TRUE(answer.ends_with("\r\n\r\nInvalid URL")) << answer;
}

TEST_F(MediaServer, ReassemblesAHeadSentInPieces) {
  std::string request = "GET " + media("project/files/ten") + " HTTP/1.1\r\n" + host_header() + "\r\n\r\n";
  std::vector<std::string> pieces;
  // Steps of seven bytes ignore line boundaries, so header names and values get split; substr
  // shortens the last piece by itself.
  for (size_t i = 0; i < request.size(); i += 7) pieces.push_back(request.substr(i, 7));
  int fd = connect_to(port_of(origin()));
  ASSERT_GE(fd, 0);
  for (const std::string& piece : pieces) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it SIGPIPE
    // could end the whole test program.
    ASSERT_EQ(send(fd, piece.data(), piece.size(), MSG_NOSIGNAL), ssize_t(piece.size()));
    usleep(2000);  // let each piece arrive on its own
  }
  // Reads until the server closes, which it does after one answer, as its Connection: close header
  // says.
  std::string answer = read_to_end(fd);
  close(fd);
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK\r\n")) << answer;
  EXPECT_TRUE(answer.ends_with("\r\n\r\n0123456789")) << answer;
}

// A head without an empty line is processed once the limit is read; nothing waits for more data.
TEST_F(MediaServer, OversizedHeadIsProcessedAtTheLimit) {
  // The request line and Host come before the filler, so they are within the part that is read.
  // The client neither sends an empty line nor ends its side, so getting an answer proves that the
  // server stopped waiting.
  std::string request = "GET " + media("project/files/ten") + " HTTP/1.1\r\n" + host_header() +
                        "\r\nX-Fill: " + std::string(70000, 'a');
  int fd = connect_to(port_of(origin()));
  ASSERT_GE(fd, 0);
  ASSERT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
  std::string answer = read_to_end(fd);
  close(fd);
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK\r\n")) << answer.substr(0, 200);
  EXPECT_TRUE(answer.ends_with("0123456789"));
}

// A client that goes away mid-body ends only its own connection; the server goes on answering.
TEST_F(MediaServer, ClientLeavingMidDownloadIsHarmless) {
  fs::path big = dir_->path() / "project/files/big";
  // 8 << 20 is 8388608 bytes, far more than the 1024 at most that each client reads before it
  // leaves.
  write_file(big, std::string(8 << 20, 'b'));
  for (int i = 0; i < 4; ++i) {
    int fd = connect_to(port_of(origin()));
    ASSERT_GE(fd, 0);
    std::string request = "GET " + media("project/files/big") + " HTTP/1.1\r\n" + host_header() + "\r\n\r\n";
    ASSERT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
    char chunk[1024];
    // Waiting for the first bytes makes sure the answer has begun before the connection is closed.
    ASSERT_GT(recv(fd, chunk, sizeof chunk, 0), 0);
    close(fd);
  }
  // The small file shows that the server survived, the big one that a full download still works
  // after four broken ones.
  EXPECT_EQ(get(media("project/files/ten")).body, "0123456789");
  EXPECT_TRUE(get(media("project/files/big")).body == std::string(8 << 20, 'b'));
  fs::remove(big);
}

// A connection reaches a thread once its request arrives: one sent a while after connecting, and one
// that comes while an earlier connection still waits for its request, are answered as usual.
TEST_F(MediaServer, RequestSentLateAfterConnectingIsAnswered) {
  // The connection opened first sends last, so answering strictly in order of connecting would
  // leave the other one waiting.
  int early = connect_to(port_of(origin()));
  int late = connect_to(port_of(origin()));
  ASSERT_GE(early, 0);
  ASSERT_GE(late, 0);
  // 300000 microseconds, so both connections sit silent for 0.3 seconds before a request arrives.
  usleep(300000);
  std::string request = "GET " + media("project/files/ten") + " HTTP/1.1\r\n" + host_header() + "\r\n\r\n";
  ASSERT_EQ(send(late, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
  EXPECT_TRUE(read_to_end(late).ends_with("\r\n\r\n0123456789"));
  ASSERT_EQ(send(early, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
  EXPECT_TRUE(read_to_end(early).ends_with("\r\n\r\n0123456789"));
  close(early);
  close(late);
}

// Clients that do not read their answers, alone or one after another, hold up nobody else; also once a
// burst of requests at once has left threads idle, which must be called in turn.
TEST_F(MediaServer, ClientsNotReadingHoldUpNobody) {
  fs::path big = dir_->path() / "project/files/unread";
  write_file(big, std::string(8 << 20, 'u'));
  std::vector<std::thread> burst;
  // Sixteen threads add to this at once, hence the atomic; a correct body adds 1, a wrong one 0.
  std::atomic<int> answered = 0;
  for (int i = 0; i < 16; ++i)
    burst.emplace_back([&] { answered += get(media("project/files/ten")).body == "0123456789"; });
  // The threads use answered by reference, so they must be joined before it is read.
  for (std::thread& client : burst) client.join();
  EXPECT_EQ(answered, 16);
  std::vector<int> readers;
  // Each round leaves one more large answer unread, so the small request is tried against one, two
  // and then three waiting clients.
  for (int i = 0; i < 3; ++i) {
    int fd = connect_to(port_of(origin()));
    ASSERT_GE(fd, 0);
    std::string request =
        "GET " + media("project/files/unread") + " HTTP/1.1\r\n" + host_header() + "\r\n\r\n";
    ASSERT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
    readers.push_back(fd);
    EXPECT_EQ(get(media("project/files/ten")).body, "0123456789");
  }
  // Reading at last must give all 8 MiB: a slow reader is kept waiting, not cut off.
  for (int fd : readers) {
    std::string answer = read_to_end(fd);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK\r\n")) << answer.substr(0, 100);
    EXPECT_TRUE(answer.ends_with("\r\n\r\n" + std::string(8 << 20, 'u')));
    close(fd);
  }
  fs::remove(big);
}

// Requests sent on many connections before any answer is read queue up for acceptance: each gets its own
// bytes (whole files past the copied size, and ranges), and a lone request afterwards is answered too.
TEST_F(MediaServer, QueuedConnectionsAreAllAnswered) {
  fs::path file = dir_->path() / "project/files/queued";
  std::string bytes;
  // The letters repeat every 23 bytes, so answers mixed up between clients show: the range at 1000
  // starts with l (1000 % 23 = 11), the one at 3000 with k (3000 % 23 = 10).
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>('a' + i % 23);
  write_file(file, bytes);
  std::vector<int> clients;
  // All 48 connections are open before the first request is sent, and all requests are sent before
  // the first answer is read.
  for (int i = 0; i < 48; ++i) {
    int fd = connect_to(port_of(origin()));
    ASSERT_GE(fd, 0);
    clients.push_back(fd);
  }
  for (std::size_t i = 0; i < clients.size(); ++i) {
    // Odd clients ask for 65536 bytes from i * 1000; the last, 47, ends at 112535, well inside the
    // file. Even clients add no Range line and get the whole file.
    std::string range =
        i % 2 ? "Range: bytes=" + std::to_string(i * 1000) + "-" + std::to_string(i * 1000 + 65535) + "\r\n"
              : "";
    std::string request =
        "GET " + media("project/files/queued") + " HTTP/1.1\r\n" + host_header() + "\r\n" + range + "\r\n";
    ASSERT_EQ(send(clients[i], request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
  }
  for (std::size_t i = 0; i < clients.size(); ++i) {
    std::string answer = read_to_end(clients[i]);
    std::string body = i % 2 ? bytes.substr(i * 1000, 65536) : bytes;
    EXPECT_TRUE(answer.starts_with(i % 2 ? "HTTP/1.1 206 " : "HTTP/1.1 200 ")) << i;
    EXPECT_TRUE(answer.ends_with("\r\n\r\n" + body)) << i;
    close(clients[i]);
  }
  EXPECT_EQ(get(media("project/files/ten")).body, "0123456789");
  fs::remove(file);
}

// Clients that connect and send nothing hold up nobody else, and are answered once they end their request.
TEST_F(MediaServer, StalledClientsDoNotHoldOthers) {
  std::vector<int> stalled;
  // The descriptors are checked only in the loop below, after the other requests have been
  // answered.
  for (int i = 0; i < 12; ++i) stalled.push_back(connect_to(port_of(origin())));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(get(media("project/files/ten")).body, "0123456789");
  for (int fd : stalled) {
    ASSERT_GE(fd, 0);
    // Closing only the sending side tells the server that no request will come, while the answer
    // can still be read. An empty request is a 405.
    shutdown(fd, SHUT_WR);
    EXPECT_TRUE(read_to_end(fd).starts_with("HTTP/1.1 405 Method Not Allowed\r\n"));
    close(fd);
  }
}

TEST_F(MediaServer, ParseByteRangeWithoutHeaderIsNoRange) {
  using namespace app_lib::project_media_server;
  EXPECT_TRUE(std::holds_alternative<NoRange>(parse_byte_range(std::nullopt, 10)));
  // The same text would be valid for a longer file; with size 0 there is nothing to give.
  EXPECT_TRUE(std::holds_alternative<Unsatisfiable>(parse_byte_range("bytes=0-0", 0)));
  // The end is the largest 64-bit number. It must be read without overflow and cut back to 9;
  // std::get throws if the result is not a satisfiable range.
  auto full = std::get<Satisfiable>(parse_byte_range("bytes=0-18446744073709551615", 10));
  EXPECT_EQ(full.end, 9u);
}

}  // namespace
