/*
 * Reads, stores and deletes one secret string for the page. handle takes the arguments on the
 * calling thread and queues the store call on the blocking pool, where the reply is also sent.
 * SessionStore uses libsecret until its first error, then switches to a string in memory for the
 * rest of its life. One mutex covers both, which keeps calls from overlapping but sets no order
 * among queued jobs.
 */
#include <libsecret/secret.h>

#include <cstdio>
#include <mutex>
#include <optional>

#include "platform/app.hpp"
#include "platform/plugins/blocking.hpp"
#include "platform/plugins/plugins.hpp"

// The signed-in account's tokens in the system's credential store (Secret Service). The page names no item:
// the one item, "auth.session", is fixed here. Without a Secret Service the tokens stay in memory only.
namespace platform::plugins {

namespace {

constexpr const char* session_item = "auth.session";

const SecretSchema* session_schema() {
  static const SecretSchema schema = {"app.velmora.zirozed.Credential",
                                      SECRET_SCHEMA_NONE,
                                      {{"item", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
  return &schema;
}

// Calls to libsecret block on D-Bus: the plugin runs them on the blocking pool, one at a time.
class SessionStore {
 public:
  // A missing item is no error: secret and error are both null, and the result is empty while the
  // keyring stays in use. memory_ is filled only after the switch, so the call that meets the
  // first error also returns nothing.
  std::optional<std::string> get() {
    std::lock_guard lock(mutex_);
    if (keyring_) {
      GError* error = nullptr;
      gchar* secret =
          secret_password_lookup_sync(session_schema(), nullptr, &error, "item", session_item, nullptr);
      if (!error) {
        std::optional<std::string> value = secret ? std::optional<std::string>(secret) : std::nullopt;
        // The value was copied above, because libsecret's buffer has to be released with its own
        // function.
        secret_password_free(secret);
        return value;
      }
      fall_back(error);
    }
    return memory_;
  }

  void set(const std::string& value) {
    std::lock_guard lock(mutex_);
    if (keyring_) {
      GError* error = nullptr;
      secret_password_store_sync(session_schema(), SECRET_COLLECTION_DEFAULT,
                                 "Velmora Zirozed account session", value.c_str(), nullptr, &error, "item",
                                 session_item, nullptr);
      if (!error) return;
      // Falls through to the assignment below, so a value the keyring refused is still kept for
      // this process.
      fall_back(error);
    }
    memory_ = value;
  }

  void remove() {
    std::lock_guard lock(mutex_);
    // Cleared before the keyring_ test, since after the switch this copy is the only one the store
    // reads.
    memory_.reset();
    if (!keyring_) return;
    GError* error = nullptr;
    secret_password_clear_sync(session_schema(), nullptr, &error, "item", session_item, nullptr);
    if (error) fall_back(error);
  }

 private:
  // No reachable Secret Service: from now on the session lives in this process only.
  void fall_back(GError* error) {
    // Callers hold mutex_ and hand over `error`, whose message has to be printed before it is
    // freed.
    std::fprintf(stderr, "[credentials] no credential store (%s); the session is kept in memory only\n",
                 error->message);
    g_error_free(error);
    // Nothing sets this back to true, so a service that appears later is not used until the
    // program restarts.
    keyring_ = false;
  }

  // Guards keyring_ and memory_, and is held during the blocking libsecret calls.
  std::mutex mutex_;
  bool keyring_ = true;
  std::optional<std::string> memory_;
};

class CredentialsPlugin : public Plugin {
 public:
  std::string_view name() const override { return "credentials"; }

  bool handle(App& app, std::string_view command, const Invoke& invoke) override {
    if (command == "get_session") {
      // The job keeps a bare `this`, so the plugin must outlive the jobs it queued.
      answer_from_blocking_pool(app, invoke, [this] {
        auto value = store_.get();
        // JSON null tells the page that there is no session.
        return value ? Json(*value) : Json(nullptr);
      });
    } else if (command == "set_session") {
      std::string value = required_arg<std::string>(invoke, "value");
      answer_from_blocking_pool(app, invoke, [this, value] {
        store_.set(value);
        return Json(nullptr);
      });
    } else if (command == "delete_session") {
      answer_from_blocking_pool(app, invoke, [this] {
        store_.remove();
        return Json(nullptr);
      });
    } else {
      return false;
    }
    return true;
  }

 private:
  SessionStore store_;
};

}  // namespace

std::unique_ptr<Plugin> make_credentials_plugin() { return std::make_unique<CredentialsPlugin>(); }

}  // namespace platform::plugins
