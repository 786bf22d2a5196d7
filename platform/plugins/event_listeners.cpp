/*
 * Keeps two tables under one mutex: the listeners by id, and events held back until someone asks
 * for them. add and remove change the first, hold and take_held the second; has only reads.
 * event_listeners finds the shared instance in the application's states.
 */
#include "platform/plugins/event_listeners.hpp"

#include <algorithm>

#include "platform/app.hpp"

namespace platform::plugins {

std::uint64_t EventListeners::add(std::string event, std::string window) {
  std::lock_guard lock(mutex_);
  // Ids start at 1 and are not reused, so a late remove cannot hit a newer listener.
  std::uint64_t id = next_id_++;
  listeners_.emplace(id, Listener{std::move(event), std::move(window)});
  return id;
}

bool EventListeners::remove(std::string_view event, std::uint64_t id) {
  std::lock_guard lock(mutex_);
  auto it = listeners_.find(id);
  // The id alone is not enough: with the wrong event name the listener stays and the result is
  // false.
  if (it == listeners_.end() || it->second.event != event) return false;
  listeners_.erase(it);
  return true;
}

bool EventListeners::has(std::string_view event, std::string_view window) const {
  std::lock_guard lock(mutex_);
  return std::any_of(listeners_.begin(), listeners_.end(), [&](const auto& entry) {
    return entry.second.event == event && entry.second.window == window;
  });
}

void EventListeners::remove_window(std::string_view window) {
  std::lock_guard lock(mutex_);
  std::erase_if(listeners_, [&](const auto& entry) { return entry.second.window == window; });
}

void EventListeners::hold(std::string event, Json payload) {
  std::lock_guard lock(mutex_);
  held_.emplace(std::move(event), std::move(payload));
}

std::vector<Json> EventListeners::take_held(std::string_view event) {
  std::lock_guard lock(mutex_);
  std::vector<Json> payloads;
  auto [first, last] = held_.equal_range(event);
  // Equal keys keep their insertion order, so payloads come out in the order held. The erase below
  // makes a second call return an empty list.
  for (auto it = first; it != last; ++it) payloads.push_back(std::move(it->second));
  held_.erase(first, last);
  return payloads;
}

std::shared_ptr<EventListeners> event_listeners(App& app) {
  if (auto listeners = app.states().try_get<EventListeners>()) return listeners;
  app.states().manage(std::make_shared<EventListeners>());
  // Asks the states again instead of returning the new object, so callers get the instance
  // registered there.
  return app.states().try_get<EventListeners>();
}

bool is_valid_event_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '/' || c == ':' || c == '_';
  });
}

}  // namespace platform::plugins
