/*
 * Makes HTTPS requests with libcurl, either into a string with a size limit or as a stream to the
 * caller's sink. Both public methods get a configured handle from `secure_handle`, put their
 * callbacks into a `Transfer` and call `perform`, which blocks until the transfer ends. During it,
 * libcurl passes each chunk to `on_data`, which calls `started` once and then the sink. Exceptions
 * cannot cross libcurl's C code, so `on_data` stores their text and `perform` throws it again.
 */
#include "platform/plugins/https_client.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <stdexcept>

namespace platform::plugins {

namespace {

// Holds pointers to the caller's callbacks without owning them, so they and the handle must live
// until `perform` returns.
struct Transfer {
  const std::function<void(std::optional<std::uint64_t>)>* started = nullptr;
  const std::function<void(const std::uint8_t*, std::size_t)>* sink = nullptr;
  CURL* curl = nullptr;
  bool announced = false;
  std::string failure;  // an exception of the sink, carried across the C callback
};

// Reports the length once, however often it is called. libcurl gives -1 for an unknown length,
// which becomes `nullopt`; 0 is passed on as a real length.
void announce(Transfer& transfer) {
  if (transfer.announced) return;
  transfer.announced = true;
  curl_off_t length = -1;
  curl_easy_getinfo(transfer.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  (*transfer.started)(length >= 0 ? std::optional<std::uint64_t>(length) : std::nullopt);
}

size_t on_data(char* data, size_t, size_t size, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  try {
    announce(transfer);
    (*transfer.sink)(reinterpret_cast<const std::uint8_t*>(data), size);
    return size;
  } catch (const std::exception& error) {
    transfer.failure = error.what();
    // Makes libcurl abort the transfer, so no further chunk reaches the sink.
    return CURL_WRITEFUNC_ERROR;
  }
}

std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> secure_handle(const std::string& url,
                                                                  const std::string& ca_file) {
  static std::once_flag init;
  // Global initialisation must happen once per process and before the first handle is created.
  std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (!url.starts_with("https://")) throw std::runtime_error("only https URLs are allowed: " + url);
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) throw std::runtime_error("cannot start an HTTPS request");
  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  // Turns HTTP statuses of 400 and above into a failed transfer, so an error page is not taken for
  // the document.
  curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 30L);
  // A stalled transfer (under 1 byte/s for a minute) is given up.
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(handle, CURLOPT_USERAGENT, "velmora-updater");
  if (!ca_file.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, ca_file.c_str());
  return curl;
}

void perform(CURL* handle, Transfer& transfer, const std::string& url) {
  char message[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, message);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, on_data);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
  CURLcode code = curl_easy_perform(handle);
  // Checked before `code`, which for an aborted sink would only name a generic write error.
  if (!transfer.failure.empty()) throw std::runtime_error(transfer.failure);
  if (code != CURLE_OK)
    throw std::runtime_error("request to " + url +
                             " failed: " + (*message ? message : curl_easy_strerror(code)));
  // A successful response without a body never reaches `on_data`, so `started` is called here;
  // after a normal transfer this does nothing.
  announce(transfer);
}

}  // namespace

std::string HttpsClient::fetch(const std::string& url, std::size_t limit) const {
  auto curl = secure_handle(url, ca_file);
  std::string body;
  std::function<void(std::optional<std::uint64_t>)> started = [](std::optional<std::uint64_t>) {};
  std::function<void(const std::uint8_t*, std::size_t)> sink = [&](const std::uint8_t* data,
                                                                   std::size_t size) {
    // Tested before appending, so the body never grows past the limit: with a limit of 100 and 90
    // bytes stored, a chunk of 20 throws, while one of 10 still fits.
    if (body.size() + size > limit) throw std::runtime_error("response from " + url + " is too large");
    body.append(reinterpret_cast<const char*>(data), size);
  };
  Transfer transfer{&started, &sink, curl.get(), false, {}};
  perform(curl.get(), transfer, url);
  return body;
}

void HttpsClient::download(const std::string& url,
                           const std::function<void(std::optional<std::uint64_t>)>& started,
                           const std::function<void(const std::uint8_t*, std::size_t)>& sink) const {
  auto curl = secure_handle(url, ca_file);
  Transfer transfer{&started, &sink, curl.get(), false, {}};
  perform(curl.get(), transfer, url);
}

}  // namespace platform::plugins
