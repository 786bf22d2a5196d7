#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// One timed stretch of a command request: "handle" for the handler taking the request, "run" for the command
// itself (on the main thread for a sync command, on the async runtime for an async one).
struct TraceSpan {
  std::uint64_t id = 0;
  std::uint64_t parent = 0;  // 0: none
  std::string kind;
  std::string name;
  std::string mode;           // "sync" or "async"
  std::int64_t start_us = 0;  // microseconds since the epoch
  std::int64_t end_us = 0;
};

using TraceSink = std::function<void(const TraceSpan&)>;

// A span that is open while this object lives and goes to the sink when it ends. Without a sink it records
// nothing and costs next to nothing.
class SpanScope {
 public:
  SpanScope(std::shared_ptr<const TraceSink> sink, std::uint64_t id, std::string_view kind,
            std::string_view name, std::string_view mode, std::uint64_t parent);
  ~SpanScope();
  SpanScope(const SpanScope&) = delete;
  SpanScope& operator=(const SpanScope&) = delete;

  std::uint64_t id() const { return span_.id; }
  // Drops the span: the request turned out not to be handled here.
  void discard() { sink_.reset(); }

 private:
  std::shared_ptr<const TraceSink> sink_;
  TraceSpan span_;
};

}  // namespace platform
