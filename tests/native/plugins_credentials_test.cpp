// The account session in the credential store. The keyring cases need a Secret Service: the test starts its
// own session bus with an unlocked gnome-keyring (dbus-run-session) and runs them there.
#include <libsecret/secret.h>

#include <cstdlib>
#include <fstream>

#include "platform/plugins/plugins.hpp"
#include "plugins_fixture.hpp"

namespace {

using namespace plugins_test;

// Set in the environment of the child process that runs inside the keyring session. Each test
// looks at it to decide whether it belongs to this process or has to skip.
constexpr const char* keyring_child = "VLM_TEST_INSIDE_KEYRING_SESSION";

// Builds an app with the credentials plugin alone. Calling it twice with the same directory
// imitates a restart: whatever the second app knows must have been stored outside the first.
std::unique_ptr<TestApp> credentials_app(const std::filesystem::path& config_dir) {
  platform::AppContext context = app_lib::build_app_context();
  for (std::string command : {"get_session", "set_session", "delete_session"})
    context.grants.push_back({"credentials", command, "main"});
  platform::Builder builder;
  builder.plugin(platform::plugins::make_credentials_plugin());
  return std::make_unique<TestApp>(config_dir, std::move(builder), std::move(context));
}

// Every file below `dir`, with its contents.
std::string all_files(const std::filesystem::path& dir) {
  std::string text;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    text += std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  return text;
}

// Expects an empty store and leaves it empty, so a caller can store its own value afterwards. The
// session is handled as one string: the JSON inside comes back character for character, and a
// number is refused.
void expect_round_trip(TestApp& t) {
  const std::string tokens = R"({"authToken":"a-123","refreshToken":"r-456"})";
  EXPECT_EQ(t.call("plugin:credentials|get_session").value, nullptr);
  ASSERT_TRUE(t.call("plugin:credentials|set_session", Json{{"value", tokens}}).ok);
  EXPECT_EQ(t.call("plugin:credentials|get_session").value, tokens);
  ASSERT_TRUE(t.call("plugin:credentials|delete_session").ok);
  EXPECT_EQ(t.call("plugin:credentials|get_session").value, nullptr);
  EXPECT_EQ(t.call("plugin:credentials|set_session", Json{{"value", 5}}).ok, false);
}

TEST(Credentials, WithoutASecretServiceTheSessionStaysInMemoryOnly) {
  if (std::getenv(keyring_child)) GTEST_SKIP() << "runs outside the keyring session";
  // No session bus at all: nothing to reach, nothing to start.
  std::string saved = std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : "";
  // The old address was copied into a string first, because setenv may invalidate the pointer that
  // getenv returned.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vlm-test-bus", 1);
  TempDir config;
  {
    // The inner scope destroys this app before the next one is built, so the two share nothing but
    // the directory.
    auto t = credentials_app(config.path);
    expect_round_trip(*t);
    ASSERT_TRUE(t->call("plugin:credentials|set_session", Json{{"value", "secret-token-xyz"}}).ok);
    // Searches every file for the token's plain text, so a fallback that wrote the session to disk
    // would be caught.
    EXPECT_EQ(all_files(config.path).find("secret-token-xyz"), std::string::npos);
  }
  EXPECT_EQ(credentials_app(config.path)->call("plugin:credentials|get_session").value, nullptr);
  // Later tests in this process use the same environment. With nothing saved the variable is
  // removed, not set to an empty address.
  if (saved.empty())
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  else
    setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
}

TEST(Credentials, KeyringCasesRunInsideTheirOwnKeyringSession) {
  if (std::getenv(keyring_child)) GTEST_SKIP() << "this is the keyring session";
  // A keyring of its own (created with a throwaway password, unlocked), never the user's.
  TempDir home;
  // Resolved here because inside the shell the same link would name the shell's own program.
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  // The data directory points into the temporary home, so the new keyring is created there. The
  // test program is handed to sh as $0 and started after the daemon has unlocked the keyring; if
  // that step fails, && stops the chain and the status is not zero.
  std::string command = std::string("env ") + keyring_child + "=1 XDG_DATA_HOME=" + home.path.string() +
                        " dbus-run-session -- sh -c '"
                        "printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null && "
                        "exec \"$0\" --gtest_filter=KeyringSession.*' " +
                        self;
  // The child's result is its exit status, so a failed keyring case there fails this test here.
  EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST(KeyringSession, TheSessionIsOneItemOfTheCredentialStore) {
  if (!std::getenv(keyring_child))
    GTEST_SKIP() << "started by Credentials.KeyringCasesRunInsideTheirOwnKeyringSession";
  TempDir config;
  {
    auto t = credentials_app(config.path);
    expect_round_trip(*t);
    // This value is left in place on purpose: the next app and the direct search below both look
    // for it.
    ASSERT_TRUE(t->call("plugin:credentials|set_session", Json{{"value", "kept-token"}}).ok);
    EXPECT_EQ(all_files(config.path).find("kept-token"), std::string::npos);
  }
  // A new run finds it again, stored under the fixed item name.
  EXPECT_EQ(credentials_app(config.path)->call("plugin:credentials|get_session").value, "kept-token");
  GError* error = nullptr;
  GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
  g_hash_table_insert(attributes, const_cast<char*>("item"), const_cast<char*>("auth.session"));
  // Asks the service directly, past the plugin. Without SECRET_SEARCH_ALL at most one item would
  // come back and the count below would prove nothing; the secrets must be loaded for their text
  // to be readable.
  GList* items = secret_service_search_sync(
      nullptr, nullptr, attributes,
      static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS),
      nullptr, &error);
  g_hash_table_unref(attributes);
  // The message is read only when the assertion fails, and then error is not null.
  ASSERT_EQ(error, nullptr) << error->message;
  ASSERT_EQ(g_list_length(items), 1u);
  // Gives a reference of its own, released separately from the list and its items.
  SecretValue* value = secret_item_get_secret(SECRET_ITEM(items->data));
  EXPECT_STREQ(secret_value_get_text(value), "kept-token");
  secret_value_unref(value);
  g_list_free_full(items, g_object_unref);
}

}  // namespace
