// The editor with a test driver: after the start page loads it runs the steps of a JSON script against the real
// window and web view and prints one JSON line per step. Built for tests only.
//   velmora-shell-test --script FILE
// Steps: {"eval": "<async function body>"}, {"window": true}, {"snapshot": "out.png"}, {"close": true},
//        {"wait": milliseconds}, {"size": [width, height]} (resizes the window; goes on when the page has that
//        size), {"load": "<url>"} (goes on when that page has loaded),
//        {"focus": true} (gives the window the keyboard focus, as a click into it would),
//        {"answer": <path | [paths] | null>} (queues the pick for the next native file dialog or the page's
//        file chooser; null cancels it).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>

#include "platform/gtk/run.hpp"
#include "platform/main_loop.hpp"
#include "src/lib.hpp"

namespace {

using platform::Json;

struct Driver {
  Json steps;
  size_t next = 0;
  WebKitWebView* view = nullptr;
  bool started = false;
  bool loading = false;
  std::deque<Json> answers;
};

std::vector<std::string> next_answer(Driver* driver) {
  std::vector<std::string> picked;
  if (driver->answers.empty()) return picked;
  Json answer = driver->answers.front();
  driver->answers.pop_front();
  if (answer.is_string()) picked.push_back(answer);
  if (answer.is_array()) picked = answer.get<std::vector<std::string>>();
  return picked;
}

gboolean on_file_chooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer data) {
  std::vector<std::string> picked = next_answer(static_cast<Driver*>(data));
  if (picked.empty()) {
    webkit_file_chooser_request_cancel(request);
    return TRUE;
  }
  std::vector<const char*> files;
  for (const std::string& path : picked) files.push_back(path.c_str());
  files.push_back(nullptr);
  webkit_file_chooser_request_select_files(request, files.data());
  return TRUE;
}

void run_next(Driver* driver);

void print(const Json& line) {
  std::cout << line.dump() << std::endl;
}

GtkWindow* window_of(WebKitWebView* view) {
  return GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(view)));
}

void on_eval_done(GObject* source, GAsyncResult* result, gpointer data) {
  auto* driver = static_cast<Driver*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (!value) {
    print(Json{{"step", "eval"}, {"ok", false}, {"error", error->message}});
    g_error_free(error);
  } else {
    char* json = jsc_value_to_json(value, 0);
    print(Json{{"step", "eval"}, {"ok", true}, {"value", json ? Json::parse(json) : Json(nullptr)}});
    g_free(json);
    g_object_unref(value);
  }
  run_next(driver);
}

void snapshot(Driver* driver, const std::string& path) {
  GtkWidget* widget = GTK_WIDGET(window_of(driver->view));
  int width = gtk_widget_get_allocated_width(widget), height = gtk_widget_get_allocated_height(widget);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  gtk_widget_draw(widget, cr);
  cairo_destroy(cr);
  cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
  print(Json{{"step", "snapshot"}, {"ok", status == CAIRO_STATUS_SUCCESS}, {"path", path}});
}

// Goes on once the web view has been given the asked size; the window manager may take a few frames.
void resize_window(Driver* driver, int width, int height) {
  gtk_window_resize(window_of(driver->view), width, height);
  struct Wait { Driver* driver; int width, height; };
  g_timeout_add(20, [](gpointer data) -> gboolean {
    auto* wait = static_cast<Wait*>(data);
    GtkWidget* view = GTK_WIDGET(wait->driver->view);
    if (gtk_widget_get_allocated_width(view) != wait->width || gtk_widget_get_allocated_height(view) != wait->height)
      return G_SOURCE_CONTINUE;
    print(Json{{"step", "size"}, {"width", wait->width}, {"height", wait->height}});
    run_next(wait->driver);
    delete wait;
    return G_SOURCE_REMOVE;
  }, new Wait{driver, width, height});
}

void run_next(Driver* driver) {
  if (driver->next >= driver->steps.size()) {
    gtk_widget_destroy(GTK_WIDGET(window_of(driver->view)));
    return;
  }
  const Json& step = driver->steps[driver->next++];
  if (step.contains("eval")) {
    std::string body = step["eval"];
    webkit_web_view_call_async_javascript_function(driver->view, body.c_str(), -1, nullptr, nullptr, nullptr,
                                                   nullptr, on_eval_done, driver);
  } else if (step.contains("window")) {
    GtkWindow* window = window_of(driver->view);
    int width = 0, height = 0;
    gtk_window_get_size(window, &width, &height);
    print(Json{{"step", "window"}, {"title", gtk_window_get_title(window)}, {"width", width}, {"height", height},
               {"uri", webkit_web_view_get_uri(driver->view)}});
    run_next(driver);
  } else if (step.contains("snapshot")) {
    snapshot(driver, step["snapshot"]);
    run_next(driver);
  } else if (step.contains("close")) {
    gtk_window_close(window_of(driver->view));
    print(Json{{"step", "close"}});
    run_next(driver);
  } else if (step.contains("load")) {
    driver->loading = true;
    webkit_web_view_load_uri(driver->view, step["load"].get<std::string>().c_str());
  } else if (step.contains("focus")) {
    gtk_window_present_with_time(window_of(driver->view), GDK_CURRENT_TIME);
    gtk_widget_grab_focus(GTK_WIDGET(driver->view));
    print(Json{{"step", "focus"}});
    run_next(driver);
  } else if (step.contains("answer")) {
    driver->answers.push_back(step["answer"]);
    print(Json{{"step", "answer"}});
    run_next(driver);
  } else if (step.contains("size")) {
    resize_window(driver, step["size"][0], step["size"][1]);
  } else if (step.contains("wait")) {
    g_timeout_add(step["wait"].get<unsigned>(), [](gpointer data) -> gboolean {
      run_next(static_cast<Driver*>(data));
      return G_SOURCE_REMOVE;
    }, driver);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "--script") {
    std::cerr << "usage: velmora-shell-test --script FILE\n";
    return 2;
  }
  auto driver = std::make_unique<Driver>();
  driver->steps = Json::parse(std::ifstream(argv[2]));
  platform::gtk::RunHooks hooks;
  hooks.page_loaded = [driver = driver.get()](platform::App&, WebKitWebView* view) {
    if (driver->started && !driver->loading) return;
    if (!driver->started) g_signal_connect(view, "run-file-chooser", G_CALLBACK(on_file_chooser), driver);
    driver->started = true;
    driver->loading = false;
    driver->view = view;
    run_next(driver);
  };
  hooks.answer_dialog = [driver = driver.get()](const platform::DialogRequest&, platform::DialogDone& done) {
    platform::post_to_main_loop([done, picked = next_answer(driver)] { done(picked); });
    return true;
  };
  platform::Builder builder = app_lib::configure();
  platform::AppContext context = app_lib::build_context_on_thread();
  return platform::gtk::run(std::move(builder), std::move(context), std::move(hooks));
}
