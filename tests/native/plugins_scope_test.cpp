/*
 * Checks which paths a scope admits, how dialog picks widen it and outlast the application that
 * made them, and how the asset scheme turns the scope's verdict and a range header into a status.
 * Tests that need files build a fresh tree, grant part of it directly or through a dialog answer,
 * then probe paths around the edge of the grant. Dialog answers must be queued in the shell before
 * the command is called, because the shell takes the front one as the dialog opens.
 */
#include <glib.h>

#include <fstream>

#include "platform/plugins/asset_protocol.hpp"
#include "plugins_fixture.hpp"

namespace {

using namespace plugins_test;
namespace fs = std::filesystem;

// The temporary stream closes at the end of the statement, so the text is on disk before the next
// step reads it. The parent folder must already exist.
void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// project/ (granted), project-old/ (sibling with the same prefix), outside/, and links leading out.
struct ScopeFixture {
  // Declared first because the paths below are built from it, and members are initialised in
  // declaration order.
  TempDir root;
  fs::path project = root.path / "project";
  // Shares the leading text "project" with the granted folder, so a scope that compared plain
  // string prefixes would wrongly admit it.
  fs::path sibling = root.path / "project-old";
  fs::path outside = root.path / "outside";
  ScopeFixture() {
    fs::create_directories(project / "files");
    fs::create_directories(sibling);
    fs::create_directories(outside);
    // The range checks count on these being exactly ten bytes.
    write(project / "files" / "a.png", "0123456789");
    write(sibling / "b.png", "sibling");
    write(outside / "secret.txt", "secret");
    // Two links lead out of the project, one to a folder and one to a file, and link-in leads into
    // it from outside. They separate where a path is spelled from where it ends up.
    fs::create_directory_symlink(outside, project / "link-out");
    fs::create_symlink(outside / "secret.txt", project / "files" / "secret-link");
    fs::create_directory_symlink(project / "files", root.path / "link-in");
  }
};

TEST(FsScope, AFolderAdmitsOnlyItselfAndWhatLiesBelow) {
  ScopeFixture f;
  platform::FsScope scope;
  scope.allow_directory(f.project);
  // Paths that do not exist yet are judged too, so a file can be approved before it is written.
  // Dots are resolved before comparing: files/../../project-old/b.png climbs to the root and lands
  // in the sibling, so it is refused, while files/../files/a.png stays inside and is admitted.
  struct Case {
    fs::path path;
    bool allowed;
  } cases[] = {
      {f.project, true},
      {f.project / "files" / "a.png", true},
      {f.project / "files" / "not-yet-written.png", true},
      {f.project / "new" / "deeper" / "x", true},
      {f.sibling / "b.png", false},
      {f.sibling, false},
      {f.root.path, false},
      {f.project / ".." / "outside" / "secret.txt", false},
      {f.project / "files" / ".." / ".." / "project-old" / "b.png", false},
      {f.project / "files" / ".." / "files" / "a.png", true},
      {f.project / "link-out" / "secret.txt", false},
      {f.project / "link-out", false},
      {f.project / "files" / "secret-link", false},
      {f.root.path / "link-in" / "a.png", true},
      {"relative/path", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(scope.is_allowed(c.path), c.allowed) << c.path;
}

TEST(FsScope, AFileAdmitsOnlyItself) {
  ScopeFixture f;
  platform::FsScope scope;
  // A file grant opens neither the parent folder nor anything spelled as a child of the file, and
  // a.pngx shows that a longer name with the same beginning does not match.
  scope.allow_file(f.project / "files" / "a.png");
  EXPECT_TRUE(scope.is_allowed(f.project / "files" / "a.png"));
  EXPECT_FALSE(scope.is_allowed(f.project / "files"));
  EXPECT_FALSE(scope.is_allowed(f.project / "files" / "a.png" / "x"));
  EXPECT_FALSE(scope.is_allowed(f.project / "files" / "a.pngx"));
}

TEST(PersistedScope, DialogPicksSurviveARestartAndBadFilesAreSetAside) {
  ScopeFixture f;
  TempDir config;
  {
    // Each application lives in its own block, so it is destroyed before the next one starts over
    // the same config folder.
    TestApp first(config.path);
    first.shell.answers = {{f.project.string()}};
    auto reply = first.call("plugin:dialog|open", Json{{"options", {{"directory", true}}}});
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.value, f.project.string());
  }
  {
    TestApp second(config.path);
    EXPECT_TRUE(second.app->fs_scope().is_allowed(f.project / "files" / "a.png"));
    EXPECT_FALSE(second.app->fs_scope().is_allowed(f.sibling / "b.png"));
  }
  // Overwrites the stored grants with text that does not parse. The next start must still succeed,
  // but without the earlier grant.
  write(config.path / "persisted-scope.json", "{ not json");
  {
    TestApp third(config.path);
    EXPECT_FALSE(third.app->fs_scope().is_allowed(f.project / "files" / "a.png"));
  }
  // The bad text must survive under a second name, so a user's damaged file can still be
  // inspected.
  std::ifstream aside(config.path / "persisted-scope.json.unreadable");
  std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "{ not json");
}

TEST(Dialogs, PicksJoinTheScopeAndCancelAnswersNull) {
  ScopeFixture f;
  TempDir config;
  TestApp t(config.path);
  // Used up in order: the empty list is a cancelled dialog, the second answers the next open, and
  // the third answers the save.
  t.shell.answers = {{}, {(f.project / "files" / "a.png").string()}, {(f.sibling / "out.zip").string()}};
  EXPECT_EQ(t.call("plugin:dialog|open", Json::object()).value, nullptr);
  // With "multiple" set, even a single pick comes back as an array; without it the folder test
  // above gets a plain string.
  auto file = t.call(
      "plugin:dialog|open",
      Json{{"options", {{"multiple", true}, {"filters", {{{"name", "Images"}, {"extensions", {"png"}}}}}}}});
  ASSERT_TRUE(file.ok) << file.error;
  EXPECT_EQ(file.value, Json::array({(f.project / "files" / "a.png").string()}));
  // Index 1, because the cancelled dialog was recorded as request 0.
  EXPECT_EQ(t.shell.requests[1].filters[0].extensions, std::vector<std::string>{"png"});
  EXPECT_TRUE(t.app->fs_scope().is_allowed(f.project / "files" / "a.png"));
  EXPECT_FALSE(t.app->fs_scope().is_allowed(f.project / "files"));
  auto saved = t.call("plugin:dialog|save", Json{{"options", {{"defaultPath", "out.zip"}}}});
  ASSERT_TRUE(saved.ok) << saved.error;
  // The file does not exist yet; the grant covers the path about to be saved and not its neighbour
  // b.png.
  EXPECT_TRUE(t.app->fs_scope().is_allowed(f.sibling / "out.zip"));
  EXPECT_FALSE(t.app->fs_scope().is_allowed(f.sibling / "b.png"));
  EXPECT_FALSE(t.call("plugin:dialog|open", Json{{"options", {{"filters", "png"}}}}).ok);
}

// Escapes the slashes of the path as well, since no reserved characters are exempted, so the
// absolute path travels as one URL segment. The caller owns the buffer from GLib, so it is copied
// and then freed.
platform::SchemeRequest get(const fs::path& path, platform::Headers headers = {}) {
  char* encoded = g_uri_escape_string(path.c_str(), nullptr, false);
  std::string url = std::string("asset://localhost/") + encoded;
  g_free(encoded);
  return platform::SchemeRequest{url, "GET", std::move(headers)};
}

TEST(AssetScheme, ServesFilesInsideTheScopeOnly) {
  ScopeFixture f;
  TempDir config;
  TestApp t(config.path);
  auto& app = *t.app;
  fs::path image = f.project / "files" / "a.png";
  // The file exists, but nothing has been granted yet, so the answer is 403 and not 404.
  EXPECT_EQ(platform::plugins::serve_asset(app, get(image)).status, 403);
  app.fs_scope().allow_directory(f.project);

  auto whole = platform::plugins::serve_asset(app, get(image));
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.headers["Content-Type"], "image/png");
  EXPECT_EQ(whole.headers["Content-Length"], "10");
  ASSERT_TRUE(whole.file);
  EXPECT_EQ(whole.file->offset, 0u);
  EXPECT_EQ(whole.file->length, 10u);

  // Both ends of a byte range are inclusive, so 2-5 means offset 2 and 5 - 2 + 1 = 4 bytes.
  auto part = platform::plugins::serve_asset(app, get(image, {{"range", "bytes=2-5"}}));
  EXPECT_EQ(part.status, 206);
  EXPECT_EQ(part.headers["Content-Range"], "bytes 2-5/10");
  ASSERT_TRUE(part.file);
  EXPECT_EQ(part.file->offset, 2u);
  EXPECT_EQ(part.file->length, 4u);

  // The last valid offset in a ten-byte file is 9, so a range starting at 10 cannot be met.
  EXPECT_EQ(platform::plugins::serve_asset(app, get(image, {{"range", "bytes=10-"}})).status, 416);
  auto other_form = platform::plugins::serve_asset(
      app, platform::SchemeRequest{"http://asset.localhost/" + image.string(), "GET", {}});
  EXPECT_EQ(other_form.status, 200);

  // Inside the scope, a missing file or a folder gives 404; outside it the answer is 403 even
  // though the targets exist. A wrong host, a wrong scheme or an encoded NUL byte gives 400.
  struct Refused {
    platform::SchemeRequest request;
    int status;
  } refused[] = {
      {get(f.sibling / "b.png"), 403},
      {get(f.project / "files" / ".." / ".." / "outside" / "secret.txt"), 403},
      {get(f.project / "link-out" / "secret.txt"), 403},
      {get(f.project / "files" / "secret-link"), 403},
      {get(f.project / "files" / "missing.png"), 404},
      {get(f.project / "files"), 404},
      {{"asset://elsewhere/" + image.string(), "GET", {}}, 400},
      {{"https://asset.localhost/" + image.string(), "GET", {}}, 400},
      {{"asset://localhost/%00", "GET", {}}, 400},
      {{"asset://localhost/" + image.string(), "POST", {}}, 405},
  };
  for (const Refused& r : refused)
    EXPECT_EQ(platform::plugins::serve_asset(app, r.request).status, r.status) << r.request.url;
}

TEST(AssetScheme, ByteRanges) {
  using platform::plugins::RangeKind;
  // A suffix counts from the end: -4 of 10 bytes is 10 - 4 = 6 up to 9, and -40 is clamped to the
  // whole file. An end past the file is clamped to 9. Reversed, multiple, malformed or non-byte
  // ranges yield none, which is distinct from a well-formed range that the size cannot satisfy.
  struct Case {
    std::string header;
    std::uint64_t size;
    RangeKind kind;
    std::uint64_t first, last;
  } cases[] = {
      {"bytes=0-0", 10, RangeKind::satisfiable, 0, 0},   {"bytes=3-", 10, RangeKind::satisfiable, 3, 9},
      {"bytes=3-100", 10, RangeKind::satisfiable, 3, 9}, {"bytes=-4", 10, RangeKind::satisfiable, 6, 9},
      {"bytes=-40", 10, RangeKind::satisfiable, 0, 9},   {"bytes=10-12", 10, RangeKind::unsatisfiable, 0, 0},
      {"bytes=-0", 10, RangeKind::unsatisfiable, 0, 0},  {"bytes=0-", 0, RangeKind::unsatisfiable, 0, 0},
      {"bytes=5-2", 10, RangeKind::none, 0, 0},          {"bytes=0-1,4-5", 10, RangeKind::none, 0, 0},
      {"bytes=x-1", 10, RangeKind::none, 0, 0},          {"items=0-1", 10, RangeKind::none, 0, 0},
  };
  for (const Case& c : cases) {
    platform::plugins::ByteRange range;
    EXPECT_EQ(platform::plugins::parse_range(c.header, c.size, range), c.kind) << c.header;
    // The bounds in the other rows are fillers, so they are compared for satisfiable ranges alone.
    if (c.kind == RangeKind::satisfiable) {
      EXPECT_EQ(range.first, c.first) << c.header;
      EXPECT_EQ(range.last, c.last) << c.header;
    }
  }
}

}  // namespace
