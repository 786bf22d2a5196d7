#pragma once
#include <cstdint>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/json.hpp"

namespace platform {

struct InvokeReply {
  bool ok = true;
  Json value;
  std::string error;
};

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

  void resolve(Json value) const;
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
    std::atomic<bool> answered{false};
  };
  std::shared_ptr<Shared> shared_;
};

}  // namespace platform
