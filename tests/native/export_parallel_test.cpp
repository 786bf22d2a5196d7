// The archive compressed on the worker pool: a valid Deflate stream whatever the block boundaries, read by
// outside readers exactly like the archive of a plain one-thread Deflate writer, and failures that end the
// export with nothing left running and no temporary file.
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "asset_dir_fixture.hpp"
#include "platform/errors.hpp"
#include "platform/json.hpp"
#include "src/export/bundle_builder.hpp"
#include "src/export/export_pool.hpp"
#include "src/export/export_zip.hpp"
#include "src/export/package_manifest.hpp"
#include "src/export/parallel_deflate.hpp"

namespace {

namespace fs = std::filesystem;
using namespace app_lib::export_zip;
using platform::Json;

// The same seed gives the same bytes, so expected content can be made again at will. Deflate finds
// next to nothing to shorten in them.
std::string random_bytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = char(random());
  return bytes;
}

// Text with long repeats, some reaching back across block boundaries.
std::string text_bytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  const char* words[] = {"story ", "line ", "scene ", "character ", "says ", "hello ", "\n", "{\"id\":"};
  std::string text;
  while (text.size() < size) text += words[random() % 8] + std::to_string(random() % 50);
  // The loop adds whole words and may run past the size; cutting back makes the length exact,
  // which the block boundary cases depend on.
  text.resize(size);
  return text;
}

std::string inflate_raw(std::string_view compressed) {
  z_stream stream{};
  // Negative window bits select raw Deflate, without the zlib header and checksum, as a zip entry
  // holds it.
  EXPECT_EQ(inflateInit2(&stream, -MAX_WBITS), Z_OK);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = uInt(compressed.size());
  std::string output;
  char buffer[1 << 16];
  int code = Z_OK;
  // The loop ends at the end of the stream or at any error. A stream that was cut short makes
  // inflate report that it can go no further, so the loop still stops and the check of the code
  // below fails.
  while (code == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    code = inflate(&stream, Z_NO_FLUSH);
    output.append(buffer, sizeof buffer - stream.avail_out);
  }
  EXPECT_EQ(code, Z_STREAM_END);
  EXPECT_EQ(stream.avail_in, 0u) << "bytes after the end of the stream";
  inflateEnd(&stream);
  return output;
}

// Gives the size that one ordinary Deflate pass reaches at level 6, the yardstick for what
// splitting the input into blocks costs.
std::size_t serial_deflate_size(std::string_view input) {
  z_stream stream{};
  deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // With room for the worst case, a single call with Z_FINISH completes the stream and no output
  // loop is needed.
  std::string output(deflateBound(&stream, uLong(input.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  stream.avail_in = uInt(input.size());
  stream.next_out = reinterpret_cast<Bytef*>(output.data());
  stream.avail_out = uInt(output.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  deflateEnd(&stream);
  return stream.total_out;
}

// Whatever the sizes of the writes, the output must inflate to the input as one stream, and the
// totals must describe the uncompressed bytes. Empty input has to produce a valid stream too.
TEST(ParallelDeflate, BlocksJoinIntoOneStreamOfTheInput) {
  const std::size_t block = ParallelDeflate::block_size;
  const struct {
    const char* name;
    std::string input;
    // For the seam case, block - 1 bytes leave one free place, the next byte fills the block and
    // the third opens a new one. The final write is then empty, which must do no harm.
    std::vector<std::size_t> writes;  // sizes of the successive writes; the rest in one
  } cases[] = {
      {"empty", "", {}},
      {"one byte", "x", {}},
      {"exactly one block", text_bytes(block, 1), {}},
      {"one block and a byte, written byte by byte at the seam", text_bytes(block + 1, 2), {block - 1, 1, 1}},
      {"text over many blocks in odd writes", text_bytes(3 * block + 4097, 3), {1, 70000, 200000, 3}},
      {"incompressible", random_bytes(2 * block + 100, 4), {}},
      {"text then random then text",
       text_bytes(block / 2, 5) + random_bytes(block, 6) + text_bytes(block * 2, 7),
       {block / 3}},
  };
  for (const auto& c : cases) {
    // Declared before the deflater, whose callback appends to it, so that it outlives the object
    // that uses it.
    std::string compressed;
    ParallelDeflate deflate([&](std::string_view bytes) { compressed.append(bytes); });
    std::string_view rest = c.input;
    for (std::size_t size : c.writes) {
      deflate.write(rest.substr(0, size));
      // substr shortens a length that is too large by itself, but remove_prefix does not, so the
      // size has to be limited here.
      rest.remove_prefix(std::min(size, rest.size()));
    }
    deflate.write(rest);
    const ParallelDeflate::Totals totals = deflate.finish();
    EXPECT_EQ(inflate_raw(compressed), c.input) << c.name;
    EXPECT_EQ(totals.size, c.input.size()) << c.name;
    EXPECT_EQ(totals.crc, crc32(0, reinterpret_cast<const Bytef*>(c.input.data()), uInt(c.input.size())))
        << c.name;
    const std::size_t serial = serial_deflate_size(c.input);
    // Blocks may cost a thousandth of the serial size plus 16 bytes: for a serial size of 100,000
    // up to 100,116 is accepted.
    EXPECT_LE(compressed.size(), serial + serial / 1000 + 16) << c.name << ": serial " << serial;
  }
}

// Writes the archive a plain one-thread writer makes of the same entries: what the export wrote before it
// compressed on the pool.
void write_serial_archive(const std::string& path,
                          const std::vector<std::pair<std::string, std::string>>& entries) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  // A failed assertion leaves this helper but not the calling test, which then goes on to compare
  // a missing or incomplete archive.
  ASSERT_NE(zip, nullptr);
  for (const auto& [name, content] : entries) {
    // With the month left at zero this is 1 January 1980, the earliest date a zip entry can hold.
    // A fixed date keeps the two archives comparable.
    zip_fileinfo info{};
    info.tmz_date.tm_year = 1980;
    info.tmz_date.tm_mday = 1;
    // The final 1 requests zip64 fields even for small entries, so the local extra fields can
    // match those of the export. The 0 after the level lets minizip do the compression itself.
    ASSERT_EQ(zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      6, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, 0, 0, 1),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, content.data(), unsigned(content.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// Returns what the command prints and expects it to exit with 0, so a call such as unzip -tq is a
// check in itself even when its output is dropped.
std::string run(const std::string& command) {
  std::string output;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[1 << 16];
  while (std::size_t count = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, count);
  EXPECT_EQ(::pclose(pipe), 0) << command;
  return output;
}

// What Python's zipfile reads: every entry with its date, method, size, flags, local extra ids and content.
Json inspect(const std::string& path) {
  return Json::parse(run("python3 " VLM_SOURCE_DIR "/tests/host/exportZipInspect.py " + path));
}

// Linux lists one entry for each thread of the process in this directory.
std::size_t thread_count() {
  return std::size_t(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

// Builds export requests from repeatable content and works out what package.bin should hold.
// Calling request again writes the same bytes under the same names, so several requests in one
// test can share their asset files.
class ParallelExport : public AssetDirTest {
 protected:
  ParallelExport() : AssetDirTest("vlm-parallel-export-") {}

  // Large text and media assets, so that package.bin spans many blocks.
  ExportRequest request(const std::string& output) {
    ExportRequest r;
    r.output_path = (dir_ / output).string();
    for (unsigned i = 0; i < 6; ++i) {
      const std::string id = "asset" + std::to_string(i);
      // Even assets are text and odd ones random, so package.bin alternates between content that
      // shrinks and content that does not. Sizes and seeds differ, which keeps the assets from
      // being merged as duplicates.
      const std::string bytes = i % 2 ? random_bytes(700'000 + i * 1000, i) : text_bytes(900'000 + i, i);
      r.assets.push_back({id, file(id, bytes), i % 2 ? "video/mp4" : "application/json"});
    }
    r.instructions_json = "{\"projectData\":{}}";
    r.index_html = "<!doctype html>";
    r.main_js = text_bytes(300'000, 99);
    return r;
  }

  // package.bin as the bundle describes it: header, manifest, then every chunk in id order.
  static std::string expected_package(const ExportRequest& r) {
    const BundleBuild build = build_bundle_manifest(r.assets, r.instructions_json);
    std::string package = package_bin_header(std::uint32_t(build.manifest.size())) + build.manifest;
    for (const auto& [id, payload] : build.store) {
      // A payload without a file path carries its bytes in memory; otherwise the content is read
      // from the asset file.
      if (payload.file.empty()) {
        package += payload.bytes;
      } else {
        std::ifstream in(payload.file, std::ios::binary);
        package.append(std::istreambuf_iterator<char>(in), {});
      }
    }
    return package;
  }

  std::vector<std::string> part_files() const {
    std::vector<std::string> parts;
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().extension() == ".part") parts.push_back(entry.path().string());
    return parts;
  }
};

TEST_F(ParallelExport, ArchiveReadsLikeTheOneThreadWritersArchive) {
  const ExportRequest r = request("game.zip");
  const ZipExportStats stats = create_distribution_zip_streamed_sync(r);
  EXPECT_EQ(stats.zip_bytes, fs::file_size(r.output_path));
  EXPECT_TRUE(part_files().empty());
  run("unzip -tq " + r.output_path);

  const std::string serial = (dir_ / "serial.zip").string();
  // Built apart from the export's own writing path, so both the size in the statistics and the
  // content of the archive are held against an independent result.
  const std::string package = expected_package(r);
  EXPECT_EQ(stats.package_bin_bytes, package.size());
  write_serial_archive(serial,
                       {{"package.bin", package}, {"index.html", *r.index_html}, {"main.js", *r.main_js}});
  // Names, order, dates, methods, sizes, flags, attributes, local zip64 extras and the extracted bytes.
  const Json ours = inspect(r.output_path);
  EXPECT_EQ(ours, inspect(serial));
  EXPECT_EQ(ours["test"], nullptr);
  EXPECT_EQ(ours["entries"].size(), 3u);
  EXPECT_LE(stats.zip_bytes, fs::file_size(serial) + fs::file_size(serial) / 1000);
}

TEST_F(ParallelExport, TwoExportsAtOnceShareThePool) {
  const ExportRequest first = request("first.zip");
  ExportRequest second = first;
  // The two exports share their asset files but differ in output path and script, so blocks that
  // strayed from one archive into the other would show in main.js or in the comparison of
  // package.bin.
  second.output_path = (dir_ / "second.zip").string();
  second.main_js = "second();";
  std::thread other([&] { create_distribution_zip_streamed_sync(second); });
  create_distribution_zip_streamed_sync(first);
  // Both archives must be complete before they are read.
  other.join();
  for (const ExportRequest* r : {&first, static_cast<const ExportRequest*>(&second)}) {
    run("unzip -tq " + r->output_path);
    EXPECT_EQ(run("unzip -p " + r->output_path + " main.js"), *r->main_js);
  }
  EXPECT_EQ(run("unzip -p " + first.output_path + " package.bin"),
            run("unzip -p " + second.output_path + " package.bin"));
  EXPECT_TRUE(part_files().empty());
}

TEST_F(ParallelExport, FailuresEndTheExportWithNothingLeftRunning) {
  create_distribution_zip_streamed_sync(request("warm.zip"));  // the pool's threads are all started
  // Taken after one full export; counted earlier, the pool's own threads would look like leftovers
  // at the end.
  const std::size_t threads = thread_count();

  // Many assets read on the pool, two of them missing: the first in input order is named.
  ExportRequest missing = request("game.zip");
  for (unsigned i = 0; i < 40; ++i)
    missing.assets.push_back(
        {"small" + std::to_string(i), file("small" + std::to_string(i), text_bytes(5000, i)), std::nullopt});
  const std::string gone = (dir_ / "gone").string();
  missing.assets.insert(missing.assets.begin() + 30, {"later", (dir_ / "later").string(), std::nullopt});
  // Inserting at 20 moves the earlier insertion from 30 to 31, so gone comes first in input order.
  // It must be the one reported even if the read of the other fails sooner.
  missing.assets.insert(missing.assets.begin() + 20, {"gone", gone, std::nullopt});
  EXPECT_EQ(error_of([&] { create_distribution_zip_streamed_sync(missing); }),
            "Failed to read asset gone at " + gone + ": No such file or directory (os error 2)");
  EXPECT_FALSE(fs::exists(missing.output_path));

  // A write that fails while blocks are still being compressed.
  ExportRequest full = request("unused.zip");
  // This Linux device can be opened but refuses each write with error 28, as a full disk would.
  // Writing straight to it, without a part file, is what lets the failure reach the export.
  full.output_path = "/dev/full";
  full.use_part_file = false;
  EXPECT_EQ(error_of([&] { create_distribution_zip_streamed_sync(full); }),
            "Failed to write bundle chunk payload: No space left on device (os error 28)");

  EXPECT_TRUE(part_files().empty());
  // Failed exports must also have taken their queued work off the shared pool, or later exports
  // would run behind it.
  EXPECT_EQ(WorkerPool::shared().pending(), 0u);
  EXPECT_EQ(thread_count(), threads);
}

TEST(WorkerPool, ParallelForRunsEveryIndexAndRethrowsTheFirstFailure) {
  std::vector<int> seen(1000, 0);
  // Each index changes its own element, so the threads need no lock. An index that ran twice would
  // leave a 2 and one that was skipped a 0, and both would lower the count below 1000.
  parallel_for(seen.size(), [&](std::size_t i, std::vector<char>& block) {
    EXPECT_EQ(block.size(), runner_block_size);
    ++seen[i];
  });
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 1000);
  parallel_for(0, [](std::size_t, std::vector<char>&) { FAIL(); });

  for (std::size_t failing : {std::size_t(0), std::size_t(7), std::size_t(999)}) {
    try {
      parallel_for(1000, [&](std::size_t i, std::vector<char>&) {
        // Several indexes fail in one run: for 7 these are 7, 10, 13 and so on, for 999 just the
        // last. The failure with the lowest index must be rethrown, whichever thread happens to
        // fail first.
        if (i >= failing && i % 3 == failing % 3) throw std::runtime_error(std::to_string(i));
      });
      ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(), std::to_string(failing));
    }
  }
  // Work left over after a failure must be finished or dropped by the time parallel_for returns,
  // since it would still use the callback of a call that has ended.
  EXPECT_EQ(WorkerPool::shared().pending(), 0u);
}

}  // namespace
