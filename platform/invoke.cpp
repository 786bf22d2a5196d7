/*
 * Carries one command call and makes sure it is answered at most once. Copies of an Invoke share
 * one state, so any copy may answer, from any thread; the first to set the answered flag reaches
 * the sink and later answers are dropped. reply_object then turns the reply into the JSON text
 * sent to the page.
 */
#include "platform/invoke.hpp"

#include "platform/utf8.hpp"

namespace platform {

Invoke::Invoke(std::string command, Json args, std::string window, ReplySink sink, Bytes body,
               Headers headers)
    : shared_(std::make_shared<Shared>()) {
  shared_->command = std::move(command);
  shared_->args = std::move(args);
  shared_->window = std::move(window);
  shared_->sink = std::move(sink);
  shared_->body = std::move(body);
  shared_->headers = std::move(headers);
}

const Invoke& Invoke::with_repeated_keys(std::vector<std::string> pointers) const {
  shared_->repeated_keys = std::move(pointers);
  return *this;
}

// A reply JSON cannot carry is refused here, before it counts as answered, so the call never stays pending.
void Invoke::resolve(Json value) const {
  if (auto text = first_non_utf8_text(value)) return reject_non_utf8(*text);
  // The exchange sets the flag and reads its old value in one step, so of two threads answering
  // together only one goes on.
  if (shared_->answered.exchange(true)) return;
  shared_->sink(InvokeReply{true, std::move(value), {}, {}});
}

// `text` is placed in the reply as it stands, so it must already be valid JSON.
void Invoke::resolve_text(std::string text) const {
  if (shared_->answered.exchange(true)) return;
  shared_->sink(InvokeReply{true, nullptr, {}, std::move(text)});
}

void Invoke::reject_non_utf8(std::string_view text) const {
  reject("the reply of " + shared_->command + " holds text that is not valid UTF-8: \"" + escaped_utf8(text) +
         "\"");
}

void Invoke::reject(std::string text) const {
  if (shared_->answered.exchange(true)) return;
  // Invalid bytes are escaped because dumping the error as JSON would otherwise throw.
  if (!is_utf8(text)) text = escaped_utf8(text);
  shared_->sink(InvokeReply{false, nullptr, std::move(text), {}});
}

// `leading` goes in directly after the brace and must bring its own comma: "id":7, with the value
// 5 gives {"id":7,"ok":true,"value":5}.
std::string reply_object(const InvokeReply& reply, std::string_view leading) {
  std::string dumped;  // never empty once written
  if (!reply.ok)
    dumped = Json(reply.error).dump();
  else if (!reply.value_text)
    dumped = reply.value.dump();
  // Even an empty string dumps as two quotes, so an empty `dumped` means the ready-made text is
  // used, without copying it first.
  const std::string& value = dumped.empty() ? *reply.value_text : dumped;
  std::string_view head = reply.ok ? R"("ok":true,"value":)" : R"("ok":false,"error":)";
  std::string text;
  text.reserve(leading.size() + head.size() + value.size() + 2);
  text.append("{").append(leading).append(head).append(value).append("}");
  return text;
}

bool Invoke::answered() const { return shared_->answered.load(); }

}  // namespace platform
