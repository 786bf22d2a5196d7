#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/json.hpp"
#include "platform/trace.hpp"

namespace platform::plugins {

// Collects a trace span per command request and serves them as JSON to any GET on 127.0.0.1.
class InspectorServer {
 public:
  static constexpr std::uint16_t preferred_port = 3033;
  static constexpr std::uint16_t first_fallback_port = 1025;
  static constexpr size_t kept_spans = 1000;

  InspectorServer() = default;
  ~InspectorServer();
  InspectorServer(const InspectorServer&) = delete;
  InspectorServer& operator=(const InspectorServer&) = delete;

  // Binds the preferred port, or the first free one from 1025 upward, and starts serving. Throws when none is
  // free.
  void start();
  void stop();
  std::uint16_t port() const { return port_; }

  void record(const TraceSpan& span);
  Json spans() const;

 private:
  void serve();
  void answer(int client) const;

  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::deque<Json> spans_;
};

}  // namespace platform::plugins
