/*
 * Parses JSON with a callback that follows the parser's nesting, since the finished tree no longer
 * shows that a key came twice. parse_noting_repeats keeps a stack of Frames, one per open
 * container, and on a repeated key pointer_of turns that stack into a JSON pointer. repeats_under
 * narrows such a list to one subtree.
 */
#include "platform/json_repeats.hpp"

#include <cstddef>
#include <set>

namespace platform {

namespace {

// One open object or array while parsing: the keys an object gave so far and its current key, or the
// position of an array's current element.
struct Frame {
  bool object = false;
  std::set<std::string> keys;
  std::string key;
  std::size_t index = 0;
  std::size_t count = 0;
};

std::string escaped_token(const std::string& token) {
  std::string out;
  for (char c : token) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

std::string pointer_of(const std::vector<Frame>& frames, const std::string& last_key) {
  std::string pointer;
  // Stops before the last frame, whose key is last_key: for the second "id" in
  // {"assets":[{"id":1,"id":2}]} the loop gives "/assets/0" and the return adds "/id".
  for (std::size_t i = 0; i + 1 < frames.size(); ++i)
    pointer += "/" + (frames[i].object ? escaped_token(frames[i].key) : std::to_string(frames[i].index));
  return pointer + "/" + escaped_token(last_key);
}

}  // namespace

ParsedJson parse_noting_repeats(std::string_view text) {
  ParsedJson parsed;
  std::vector<Frame> frames;
  auto element_starts = [&] {
    if (!frames.empty() && !frames.back().object) frames.back().index = frames.back().count++;
  };
  auto on_event = [&](int, Json::parse_event_t event, Json& value) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        // Must come before push_back: the new container is itself an element of the frame now on
        // top.
        element_starts();
        frames.push_back(Frame{event == Json::parse_event_t::object_start, {}, {}, 0, 0});
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        frames.pop_back();
        break;
      case Json::parse_event_t::key: {
        Frame& object = frames.back();
        object.key = value.get<std::string>();
        // insert fails from the second sighting on, so a key given three times is noted twice.
        if (!object.keys.insert(object.key).second)
          parsed.repeated_keys.push_back(pointer_of(frames, object.key));
        break;
      }
      case Json::parse_event_t::value:
        element_starts();
        break;
    }
    return true;
  };
  parsed.value = Json::parse(text.begin(), text.end(), on_event);
  return parsed;
}

std::vector<std::string> repeats_under(const std::vector<std::string>& repeated, std::string_view prefix) {
  std::vector<std::string> under;
  // The '/' test keeps "/plugins/fs" from matching "/plugins/fsx/a"; a pointer equal to the prefix
  // is dropped.
  for (const std::string& pointer : repeated)
    if (pointer.starts_with(prefix) && pointer.size() > prefix.size() && pointer[prefix.size()] == '/')
      under.push_back(pointer.substr(prefix.size()));
  return under;
}

}  // namespace platform
