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

// A reply JSON cannot carry is refused here, before it counts as answered, so the call never stays pending.
void Invoke::resolve(Json value) const {
  if (auto text = first_non_utf8_text(value))
    return reject("the reply of " + shared_->command + " holds text that is not valid UTF-8: \"" +
                  escaped_utf8(*text) + "\"");
  if (shared_->answered.exchange(true)) return;
  shared_->sink(InvokeReply{true, std::move(value), {}});
}

void Invoke::reject(std::string text) const {
  if (shared_->answered.exchange(true)) return;
  if (!is_utf8(text)) text = escaped_utf8(text);
  shared_->sink(InvokeReply{false, nullptr, std::move(text)});
}

bool Invoke::answered() const { return shared_->answered.load(); }

}  // namespace platform
