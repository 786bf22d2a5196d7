/*
 * Sends requests to loopback servers and collects each answer whole before returning. The libcurl
 * path splits an answer into status, headers and body, while the raw path returns the bytes as
 * received, status line included. Transport failures are recorded as test expectations and the
 * helpers carry on, so callers may see an empty or partial answer.
 */
#pragma once
// Shared by the serving tests: temporary folders and two real HTTP clients for loopback servers, libcurl
// for ordinary requests and a raw socket for bytes no ordinary client would send.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace serving_test {

namespace fs = std::filesystem;

// A temporary folder removed at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "vlm-serving-XXXXXX").string();
    // mkdtemp fills in the pattern in place, so it needs a writable string. Resolving links in the
    // result lets tests compare it with paths a server has resolved.
    path_ = fs::canonical(mkdtemp(pattern.data()));
  }
  ~TempDir() {
    // The error code overload reports failure without throwing, which a destructor must not do.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

inline void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

struct Reply {
  long status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  // The name must be given in lower case. An absent header and an empty one both read as "".
  std::string header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? "" : it->second;
  }
};

// One request with libcurl; `target` is sent exactly as given (no dot removal).
inline Reply request(const std::string& base, const std::string& target, const std::string& method = "GET",
                     const std::vector<std::string>& headers = {}) {
  Reply reply;
  CURL* curl = curl_easy_init();
  curl_slist* list = nullptr;
  // Appending returns the head of the list, which libcurl does not copy, so it is freed after the
  // transfer.
  for (const std::string& header : headers) list = curl_slist_append(list, header.c_str());
  std::string url = base + target;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Without this libcurl would shorten /a/../b to /b before sending.
  curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
  // HEAD needs its own option: with just a custom method name, libcurl would wait for a body that
  // never comes.
  if (method == "HEAD")
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  else if (method != "GET")
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  curl_easy_setopt(
      curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
        // May run several times for one body, hence the append. Returning less than the size
        // offered would abort the transfer.
        static_cast<Reply*>(out)->body.append(data, size * count);
        return size * count;
      });
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
  curl_easy_setopt(
      curl, CURLOPT_HEADERFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
        // Called once per header line. The status line and the closing blank line normally have no
        // colon and are skipped. "Content-Type: text/html" is stored as "content-type" with
        // "text/html", and a repeated header keeps its last value.
        std::string line(data, size * count);
        auto colon = line.find(':');
        if (colon != std::string::npos) {
          std::string name = line.substr(0, colon);
          for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          std::string value = line.substr(colon + 1);
          value.erase(0, value.find_first_not_of(' '));
          value.erase(value.find_last_not_of("\r\n") + 1);
          static_cast<Reply*>(out)->headers[name] = value;
        }
        return size * count;
      });
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply);
  CURLcode code = curl_easy_perform(curl);
  EXPECT_EQ(code, CURLE_OK) << curl_easy_strerror(code) << " for " << method << " " << target;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  curl_slist_free_all(list);
  curl_easy_cleanup(curl);
  return reply;
}

// A connected loopback socket, or -1.
inline int connect_to(int port) {
  // On success the caller owns the descriptor and must close it.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Returns once the peer closes or an error occurs, so it blocks for as long as the server keeps
// the connection open.
inline std::string read_to_end(int fd) {
  std::string text;
  char chunk[65536];
  ssize_t count;
  while ((count = recv(fd, chunk, sizeof chunk, 0)) > 0) text.append(chunk, static_cast<size_t>(count));
  return text;
}

// Sends `pieces` one write each, ends the sending side, then reads the whole answer.
inline std::string raw_exchange(int port, const std::vector<std::string>& pieces) {
  int fd = connect_to(port);
  EXPECT_GE(fd, 0);
  // MSG_NOSIGNAL turns a peer that has already closed into a failed expectation instead of a
  // signal that would kill the test process.
  for (const std::string& piece : pieces)
    EXPECT_EQ(send(fd, piece.data(), piece.size(), MSG_NOSIGNAL), ssize_t(piece.size()));
  // Tells the server that no more input is coming, while the answer can still be received.
  shutdown(fd, SHUT_WR);
  std::string answer = read_to_end(fd);
  close(fd);
  return answer;
}

inline int port_of(const std::string& url) { return std::stoi(url.substr(url.rfind(':') + 1)); }

// Turns "a b&c" into "a%20b%26c". The buffer belongs to libcurl, so it is copied and released with
// curl_free.
inline std::string escape_query(const std::string& text) {
  char* escaped = curl_easy_escape(nullptr, text.c_str(), static_cast<int>(text.size()));
  std::string result = escaped;
  curl_free(escaped);
  return result;
}

}  // namespace serving_test
