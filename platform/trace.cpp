/*
 * Times a span by object lifetime: the constructor stamps the start, the destructor stamps the end
 * and calls the sink on the destroying thread.
 */
#include "platform/trace.hpp"

#include <chrono>

namespace platform {

namespace {

std::int64_t now_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

SpanScope::SpanScope(std::shared_ptr<const TraceSink> sink, std::uint64_t id, std::string_view kind,
                     std::string_view name, std::string_view mode, std::uint64_t parent)
    : sink_(std::move(sink)) {
  if (!sink_) return;
  span_ = TraceSpan{id, parent, std::string(kind), std::string(name), std::string(mode), now_us(), 0};
}

SpanScope::~SpanScope() {
  // Empty after `discard` too, so a dropped span is not reported.
  if (!sink_) return;
  span_.end_us = now_us();
  (*sink_)(span_);
}

}  // namespace platform
