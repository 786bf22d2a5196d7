#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.hpp"

namespace platform {

struct InvokeReply {
  bool ok = true;
  Json value;
  std::string error;
  // The value already written as JSON text; it then stands instead of `value`. Large answers skip building
  // and copying an object tree this way.
  std::optional<std::string> value_text;
};

// The reply as one JSON object: `leading` (members of the transport's own, each followed by a comma), then
// "ok":true,"value":... or "ok":false,"error":"...". A value given as text is copied once, into the result.
std::string reply_object(const InvokeReply& reply, std::string_view leading = {});

// Delivers a reply to the page. Transports make it safe to call from any thread.
using ReplySink = std::function<void(InvokeReply)>;

using Headers = std::map<std::string, std::string>;
using Bytes = std::vector<std::uint8_t>;

// One command request of the page. Copies share the reply: the first resolve or reject wins.
class Invoke {
 public:
  Invoke(std::string command, Json args, std::string window, ReplySink sink, Bytes body = {},
         Headers headers = {});

  const std::string& command() const { return shared_->command; }
  const Json& args() const { return shared_->args; }
  const std::string& window() const { return shared_->window; }
  const Bytes& body() const { return shared_->body; }
  const Headers& headers() const { return shared_->headers; }
  // Where the arguments' text gave an object's key twice, as JSON pointers into the arguments (of such a key
  // `args` holds the last value). Set by the transport before the request is handed on.
  const std::vector<std::string>& repeated_keys() const { return shared_->repeated_keys; }
  const Invoke& with_repeated_keys(std::vector<std::string> pointers) const;

  void resolve(Json value) const;
  // Answers with `text`, a JSON value the caller wrote, valid UTF-8.
  void resolve_text(std::string text) const;
  // Refuses a reply that would carry `text`, which is not valid UTF-8.
  void reject_non_utf8(std::string_view text) const;
  void reject(std::string text) const;
  bool answered() const;

 private:
  struct Shared {
    std::string command;
    Json args;
    std::string window;
    ReplySink sink;
    Bytes body;
    Headers headers;
    std::vector<std::string> repeated_keys;
    std::atomic<bool> answered{false};
  };
  std::shared_ptr<Shared> shared_;
};

}  // namespace platform
