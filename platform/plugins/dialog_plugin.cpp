/*
 * Shows the open and save dialogs and passes the result to the page. request_of turns the page's
 * options into a DialogRequest, the shell shows it, and the callback hands the picks to answer,
 * which extends the file-system scope before it resolves. Bad options throw out of handle before a
 * dialog appears; errors after that are sent as rejections.
 */
#include <filesystem>

#include "platform/app.hpp"
#include "platform/plugins/plugins.hpp"
#include "platform/utf8.hpp"

// Native file dialogs. What the user picks joins the file-system scope: a folder with everything below it.
namespace platform::plugins {

namespace {

std::vector<DialogFilter> filters_of(const Json& options) {
  std::vector<DialogFilter> filters;
  if (!options.contains("filters")) return filters;
  const Json& list = options["filters"];
  if (!list.is_array()) throw CommandError("invalid dialog filters");
  for (const Json& filter : list) {
    // is_object is tested first because value() throws on anything but an object. A filter without
    // "extensions" counts as having an empty list.
    if (!filter.is_object() || !filter.value("extensions", Json::array()).is_array())
      throw CommandError("invalid dialog filters");
    DialogFilter entry{filter.value("name", ""), {}};
    for (const Json& ext : filter.value("extensions", Json::array())) {
      if (!ext.is_string()) throw CommandError("invalid dialog filters");
      entry.extensions.push_back(ext);
    }
    filters.push_back(std::move(entry));
  }
  return filters;
}

DialogRequest request_of(const Invoke& invoke, bool save) {
  Json options = optional_arg<Json>(invoke, "options").value_or(Json::object());
  if (!options.is_object()) throw CommandError("invalid dialog options");
  // Title, path and flags of the wrong type are treated as absent: "title": 5 gives an empty title
  // and "multiple": "yes" gives false. Only malformed options or filters are errors.
  auto text = [&](const char* key) {
    return options.contains(key) && options[key].is_string() ? options[key].get<std::string>()
                                                             : std::string();
  };
  auto flag = [&](const char* key) {
    return options.contains(key) && options[key].is_boolean() && options[key].get<bool>();
  };
  DialogRequest request;
  request.save = save;
  // A save dialog yields a single file, so both flags are ignored for it.
  request.directory = !save && flag("directory");
  request.multiple = !save && flag("multiple");
  request.title = text("title");
  request.default_path = text("defaultPath");
  request.filters = filters_of(options);
  return request;
}

// Grants the picks and answers: null when cancelled, one path, or a list when several were allowed.
void answer(App& app, const Invoke& invoke, const DialogRequest& request,
            const std::vector<std::string>& picked) {
  if (picked.empty()) return invoke.resolve(nullptr);
  // The page could not name such a path again; nothing is granted.
  for (const std::string& path : picked)
    if (!is_utf8(path))
      throw CommandError("the picked path \"" + escaped_utf8(path) +
                         "\" is not valid UTF-8; rename it or pick another");
  // Runs only once all the picks have passed the check above: one bad path among three leaves the
  // scope unchanged.
  for (const std::string& path : picked) {
    if (request.directory)
      app.fs_scope().allow_directory(path);
    else
      app.fs_scope().allow_file(path);
  }
  // The shape follows the request, not the number of picks: with `multiple`, a single pick is
  // still a list.
  if (request.multiple) return invoke.resolve(Json(picked));
  invoke.resolve(picked.front());
}

class DialogPlugin : public Plugin {
 public:
  std::string_view name() const override { return "dialog"; }

  bool handle(App& app, std::string_view command, const Invoke& invoke) override {
    if (command != "open" && command != "save") return false;
    DialogRequest request = request_of(invoke, command == "save");
    // invoke and request are captured by value because the callback may run after handle has
    // returned; app is held by reference and must still exist then.
    app.shell().show_dialog(request, [&app, invoke, request](std::vector<std::string> picked) {
      try {
        answer(app, invoke, request, picked);
      } catch (const std::exception& error) {
        invoke.reject(error.what());
      }
    });
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> make_dialog_plugin() { return std::make_unique<DialogPlugin>(); }

}  // namespace platform::plugins
