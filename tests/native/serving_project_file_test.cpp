/*
 * Sends project-file requests to a configured application object in the same process, with no
 * socket between, and checks status, body and headers. Each test gets its own folder and
 * application. The rules on paths are close to those of the media server, but the methods, the
 * headers and the answer for a missing file differ.
 */
#include "platform/app.hpp"
#include "src/app_context.hpp"
#include "src/lib.hpp"
#include "tests/native/serving_fixture.hpp"

namespace {

using namespace serving_test;

// The scheme as the window reaches it: through the application core that start-up configured.
class ProjectFileScheme : public testing::Test {
 protected:
  void SetUp() override {
    write_file(dir_.path() / "project/project.db", "");
    write_file(dir_.path() / "project/files/photo.png", "png bytes");
    write_file(dir_.path() / "notproject/files/stray", "stray");
    write_file(dir_.path() / "secret", "secret");
    fs::create_symlink(dir_.path() / "secret", dir_.path() / "project/files/link-out");
  }

  // Passes the URL and method on with the last field of the request left empty, so no test here
  // sends anything more.
  platform::SchemeResponse get(const std::string& url, const std::string& method = "GET") {
    return app_.handle_scheme("project-file", {url, method, {}});
  }
  std::string path_query(const std::string& file) {
    return "?path=" + escape_query((dir_.path() / file).string());
  }

  // Must stay above app_: members are built in this order, and app_ takes the folder's path when
  // it is built.
  TempDir dir_;
  platform::App app_{app_lib::configure(), app_lib::build_app_context(), dir_.path()};
};

TEST_F(ProjectFileScheme, OptionsAnswersWithoutContentType) {
  // The URL names no file, so OPTIONS is answered before the path is looked at. Comparing all
  // headers at once is what shows that no Content-Type is sent.
  platform::SchemeResponse response = get("project-file://localhost/anything", "OPTIONS");
  EXPECT_EQ(response.status, 204);
  EXPECT_EQ(response.body, "");
  EXPECT_EQ(response.headers, (platform::Headers{{"Access-Control-Allow-Origin", "*"},
                                                 {"Access-Control-Allow-Methods", "GET, OPTIONS"},
                                                 {"Cache-Control", "no-store"}}));
}

TEST_F(ProjectFileScheme, ServesTheWholeFileTypedByTheUrl) {
  for (const char* prefix : {"project-file://localhost", "http://project-file.localhost", ""}) {
    // Unlike the media server, HEAD gets the body here and POST is served like GET.
    for (const char* method : {"GET", "HEAD", "POST"}) {
      platform::SchemeResponse response =
          get(std::string(prefix) + "/pixi-asset.png" + path_query("project/files/photo.png"), method);
      EXPECT_EQ(response.status, 200) << prefix << method;
      EXPECT_EQ(response.body, "png bytes") << prefix << method;
      EXPECT_EQ(response.headers["Content-Type"], "image/png") << prefix << method;
      EXPECT_EQ(response.headers["Access-Control-Allow-Origin"], "*") << prefix << method;
    }
  }
  // The PNG file goes out as video/mp4, because only the URL's extension counts.
  platform::SchemeResponse as_video =
      get("project-file://localhost/pixi-asset.mp4" + path_query("project/files/photo.png"));
  EXPECT_EQ(as_video.headers["Content-Type"], "video/mp4");
}

TEST_F(ProjectFileScheme, RefusalsInTheirOrder) {
  // The rows fix which check wins. /pixi-asset.txt without a path reports the path, not the
  // extension; with a valid path it reports the extension. A missing file inside the project is a
  // 404 here, while the media server gives 400. An escape such as %zz makes the whole URL invalid.
  struct Case {
    std::string url;
    int status;
    std::string body;
  } cases[] = {
      {"/pixi-asset.png?Path=x", 400, "Missing file path"},
      {"/pixi-asset.txt", 400, "Missing file path"},
      {"/pixi-asset.png" + path_query("secret"), 400, "Unsupported file path"},
      {"/pixi-asset.txt" + path_query("project/files/photo.png"), 400, "Unsupported media extension"},
      {"/pixi-asset.png" + path_query("project/files/missing"), 404, "File not found"},
      {"/pixi-asset.png" + path_query("project/files"), 400, "Unsupported file path"},
      {"/pixi-asset.png" + path_query("project/files/link-out"), 400, "Unsupported file path"},
      {"/pixi-asset.png" + path_query("project/files/../../secret"), 400, "Unsupported file path"},
      {"/pixi-asset.png" + path_query("notproject/files/stray"), 400, "Unsupported file path"},
      {"/pixi-asset.png?path=%zz", 400, "Invalid project-file request URL"},
  };
  for (const Case& c : cases) {
    platform::SchemeResponse response = get("project-file://localhost" + c.url);
    EXPECT_EQ(response.status, c.status) << c.url;
    EXPECT_EQ(response.body, c.body) << c.url;
    EXPECT_EQ(response.headers["Content-Type"], "text/plain; charset=utf-8") << c.url;
  }
}

}  // namespace
