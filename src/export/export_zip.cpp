/*
 * Turns an export request into a ZIP archive that holds package.bin and, when given, index.html
 * and main.js. The command reads its arguments first, then checks the paths and builds the archive
 * on a blocking thread, and answers with statistics or an error text. Unless the request turns it
 * off, writing goes to a temporary name beside the output, which is renamed once the archive is
 * finished, flushed and measured. One archive entry is open at a time, so start, write and close
 * must keep their order. Failures inside a step gain that step's text and travel up as
 * CommandError.
 */
#include "src/export/export_zip.hpp"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/args.hpp"
#include "platform/json_repeats.hpp"
#include "src/export/export_archive.hpp"
#include "src/export/export_files.hpp"
#include "src/serving/project_media_server.hpp"

namespace app_lib::export_zip {

namespace fs = std::filesystem;
using platform::CommandError;
using platform::Json;

namespace {

constexpr const char* command_name = "create_distribution_zip_streamed";

std::string assets_error(const std::string& reason) {
  return platform::invalid_args_text("assets", command_name, reason);
}

std::string read_text(const Json& value) {
  const std::string reason = platform::read_error<std::string>(value);
  if (!reason.empty()) throw CommandError(assets_error(reason));
  return value.get<std::string>();
}

std::optional<std::string> read_mime(const Json& value) {
  if (value.is_null()) return std::nullopt;
  return read_text(value);
}

const Json& required_field(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) throw CommandError(assets_error(std::string("missing field `") + key + "`"));
  return *it;
}

// A field of asset `index` that its object gives more than once: `repeats` are the arguments' repeated keys
// under "/assets".
void refuse_repeated_field(const std::vector<std::string>& repeats, std::size_t index) {
  // The closing slash keeps asset 1 from matching the keys of asset 10: "/1/" is no prefix of
  // "/10/id".
  const std::string asset = "/" + std::to_string(index) + "/";
  for (const std::string& pointer : repeats) {
    if (!pointer.starts_with(asset)) continue;
    const std::string field = pointer.substr(asset.size());
    // A repeat deeper inside the asset, such as "/2/extra/id", leaves "extra/id" here and passes,
    // like repeats of keys that are ignored anyway.
    if (field == "id" || field == "path" || field == "mime")
      throw CommandError(assets_error("duplicate field `" + field + "`"));
  }
}

// An object with `id`, `path` and optional `mime` (other keys ignored), or the array [id, path, mime].
ZipAssetInput read_asset(const Json& value) {
  if (value.is_array()) {
    // The array form has no optional tail: without a mime its third element must be null.
    if (value.size() != 3)
      throw CommandError(assets_error("invalid length " + std::to_string(value.size()) +
                                      ", expected struct ZipAssetInput with 3 elements"));
    return {read_text(value[0]), read_text(value[1]), read_mime(value[2])};
  }
  if (!value.is_object())
    throw CommandError(
        assets_error("invalid type: " + std::string(value.type_name()) + ", expected struct ZipAssetInput"));
  ZipAssetInput asset{read_text(required_field(value, "id")), read_text(required_field(value, "path")), {}};
  // A missing mime and a null one both end up as nullopt; any other value has to be text.
  if (auto it = value.find("mime"); it != value.end()) asset.mime = read_mime(*it);
  return asset;
}

std::vector<ZipAssetInput> read_assets(const Json& value, const std::vector<std::string>& repeats) {
  if (!value.is_array())
    throw CommandError(
        assets_error("invalid type: " + std::string(value.type_name()) + ", expected a sequence"));
  std::vector<ZipAssetInput> assets;
  assets.reserve(value.size());
  for (const Json& item : value) {
    // assets.size() is the index of the current item, because each earlier item has added exactly
    // one asset.
    if (item.is_object()) refuse_repeated_field(repeats, assets.size());
    assets.push_back(read_asset(item));
  }
  return assets;
}

// Streams a payload that lives in an asset file, checking that the file still holds the hashed bytes.
void write_file_payload(ZipArchiveWriter& zip, const std::string& id, const ChunkPayload& payload,
                        std::vector<char>& block) {
  InputFile file(payload.file);
  Sha256 sha;
  std::uint64_t written = 0;
  while (std::size_t count = file.read(block.data(), block.size())) {
    written += count;
    // Stops before a block that would exceed the recorded size is written. For a payload of
    // 1500000 bytes read in full blocks, the counts are 1048576 and 451424; one extra byte in the
    // file makes the total 1500001, and the check after the loop throws.
    if (written > payload.size) break;
    sha.update(block.data(), count);
    zip.write(std::string_view(block.data(), count));
  }
  // The size test catches a file that shrank or grew, the hash one that was changed in place. The
  // hash is known only after the bytes have gone into the entry, so a mismatch has to fail the
  // whole export.
  if (written != payload.size || sha.hex() != id)
    throw std::runtime_error("the file " + payload.file + " changed during the export");
}

// Runs one part of the export and puts `failure` in front of the text of what it throws. A
// CommandError passes unchanged, as its text is already complete and would otherwise get a second
// prefix.
template <class Step>
void step(const std::string& failure, Step run) {
  try {
    run();
  } catch (const CommandError&) {
    throw;
  } catch (const std::exception& error) {
    throw CommandError(failure + ": " + error.what());
  }
}

void write_package_bin(ZipArchiveWriter& zip, const BundleBuild& build) {
  // The header holds the manifest's length in 32 bits, so 4294967295 bytes is the largest that
  // passes; the cast below would cut off a longer one.
  if (build.manifest.size() >= (std::uint64_t(1) << 32))
    throw CommandError("Bundle manifest is too large (> 4GB)");
  step("Failed to write bundle header",
       [&] { zip.write(package_bin_header(std::uint32_t(build.manifest.size()))); });
  step("Failed to write bundle manifest", [&] { zip.write(build.manifest); });
  step("Failed to write bundle chunk payload", [&] {
    // One block serves all file payloads, so memory use does not grow with their number.
    std::vector<char> block(file_block_size);
    // Payloads go out back to back in the order of build.store, with no length or separator
    // between them. An empty file name marks a payload whose bytes are held in memory.
    for (const auto& [id, payload] : build.store) {
      if (payload.file.empty()) {
        zip.write(payload.bytes);
      } else {
        write_file_payload(zip, id, payload, block);
      }
    }
    zip.close_entry();  // the last blocks' failures belong to this step
  });
}

void write_text_entry(ZipArchiveWriter& zip, const std::string& name, const std::string& content) {
  step("Failed to create " + name + " zip entry", [&] { zip.start_entry(name); });
  step("Failed to write " + name + " content", [&] {
    zip.write(content);
    // Closing here reports late compression failures under this entry's name; left open, the entry
    // would be closed by the next start_entry or finish, under that step's text.
    zip.close_entry();
  });
}

std::uint64_t file_size(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) throw OsError(errno);
  return std::uint64_t(info.st_size);
}

// Writes the whole archive to `target` and fills the statistics.
void write_distribution_zip(const std::string& target, const ExportRequest& request, ZipExportStats& stats) {
  // An optional lets the constructor run inside a step, so that its failure gets that step's text.
  // When a later step throws, the writer is destroyed before the caller's handler removes the
  // file.
  std::optional<ZipArchiveWriter> zip;
  step("Failed to create zip file " + target, [&] { zip.emplace(target); });
  step("Failed to create package.bin zip entry", [&] { zip->start_entry("package.bin"); });
  // Runs outside any step, so an error from the build goes up with its own text. The target
  // already exists by now, which means an output that cannot be created fails before the bundle is
  // built.
  const BundleBuild build = build_bundle_manifest(request.assets, request.instructions_json);
  write_package_bin(*zip, build);
  // The whole struct is copied first; the fields set below would be overwritten if this came after
  // them.
  stats = build.stats;
  stats.asset_count = request.assets.size();
  // The size before compression, added up from the parts and not measured.
  stats.package_bin_bytes = PACKAGE_BIN_HEADER_SIZE + build.manifest.size() + build.stats.stored_chunk_bytes;

  if (request.index_html) write_text_entry(*zip, "index.html", *request.index_html);
  if (request.main_js) write_text_entry(*zip, "main.js", *request.main_js);
  step("Failed to finalize zip", [&] { zip->finish(); });
  step("Failed to flush finalized zip", [&] { zip->flush(); });
  // Read after the flush has closed the file, as bytes still in the buffer would be missing from
  // the size.
  step("Failed to read zip metadata " + target, [&] { stats.zip_bytes = file_size(target); });
}

// Each call writes its own temporary file, so two exports to one path never write into the same file.
std::string unique_part_name(const std::string& output) {
  static std::atomic<std::uint64_t> next{0};
  // The process id separates processes and the counter separates calls within one: process 812
  // writing "out.zip" uses "out.zip.812-0.part", then "out.zip.812-1.part". part_owner parses this
  // layout, so the two must change together.
  return output + "." + std::to_string(::getpid()) + "-" + std::to_string(next++) + ".part";
}

// The process id in a temporary name "<output name>.<pid>-<n>.part", when the name is one.
std::optional<pid_t> part_owner(const std::string& name, const std::string& output_name) {
  const std::string prefix = output_name + ".";
  if (!name.starts_with(prefix) || !name.ends_with(".part")) return std::nullopt;
  // The 5 is the length of ".part": for output "out.zip", the name "out.zip.812-3.part" leaves
  // "812-3". In "out.zip.part" prefix and suffix share a dot, so the length wraps to the largest
  // size_t and the result is "part", which has no dash and is refused below.
  std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - 5);
  std::size_t dash = middle.find('-');
  if (dash == 0 || dash == std::string::npos || dash + 1 == middle.size()) return std::nullopt;
  auto digits = [](std::string_view text) {
    return text.find_first_not_of("0123456789") == std::string_view::npos;
  };
  // Demanding digits on both sides refuses signs and further dashes: "1-2-3" splits into "1" and
  // "2-3", and the second part fails.
  if (!digits(std::string_view(middle).substr(0, dash)) || !digits(std::string_view(middle).substr(dash + 1)))
    return std::nullopt;
  // A digit string too long for a long makes stol throw; such a name counts as no temporary file.
  try {
    return static_cast<pid_t>(std::stol(middle.substr(0, dash)));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// An export that was killed leaves its temporary file behind; the next export to the same output removes
// those whose process has ended. Files of this process and of running ones may still be written.
void sweep_stale_parts(const std::string& output) {
  const fs::path target(output);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string output_name = target.filename().string();
  std::error_code error;
  // A folder that cannot be opened gives an empty range, so the sweep is skipped and the export
  // goes on.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    auto owner = part_owner(entry.path().filename().string(), output_name);
    // Zero and negative ids are dropped because kill would apply them to more than one process.
    if (!owner || *owner == ::getpid() || *owner <= 0) continue;
    // Signal 0 delivers nothing and just tests whether the process exists. Only ESRCH proves that
    // it is gone; EPERM, for example, means that it runs under another user.
    if (::kill(*owner, 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    fs::remove(entry.path(), ignored);
  }
}

}  // namespace

Json to_json(const ZipExportStats& stats) {
  return Json{{"rawAssetBytes", stats.raw_asset_bytes},
              {"assetCount", stats.asset_count},
              {"packageBinBytes", stats.package_bin_bytes},
              {"zipBytes", stats.zip_bytes},
              {"uniqueChunkCount", stats.unique_chunk_count},
              {"chunkReferenceCount", stats.chunk_reference_count},
              {"storedChunkBytes", stats.stored_chunk_bytes},
              {"dedupedBytes", stats.deduped_bytes},
              {"dicedAssetCount", stats.diced_asset_count},
              {"atlasCount", stats.atlas_count},
              {"imageOptimizedBytesSaved", stats.image_optimized_bytes_saved}};
}

ExportRequest read_export_request(const platform::Invoke& invoke) {
  ExportRequest request;
  request.output_path = platform::required_arg<std::string>(invoke, "outputPath");
  // The repeated keys are fetched apart from the value, since a lookup by key in the parsed object
  // gives one value and cannot show a repeat.
  request.assets = read_assets(platform::required_arg<Json>(invoke, "assets"),
                               platform::repeats_under(invoke.repeated_keys(), "/assets"));
  request.instructions_json = platform::required_arg<std::string>(invoke, "instructionsJson");
  request.index_html = platform::optional_arg<std::string>(invoke, "indexHtml");
  request.main_js = platform::optional_arg<std::string>(invoke, "mainJs");
  request.use_part_file = platform::optional_arg<bool>(invoke, "usePartFile").value_or(true);
  return request;
}

// The export function below checks no paths itself, so this has to run before it. An asset needs a
// non-empty canonical form that lies in either of the two permitted places.
void check_export_paths(const platform::FsScope& scope, const ExportRequest& request) {
  if (!scope.is_allowed(request.output_path))
    throw CommandError("Output path '" + request.output_path + "' is outside the allowed file system scope");
  for (const ZipAssetInput& asset : request.assets) {
    fs::path canonical = platform::canonical_form(asset.path);
    if (canonical.empty() ||
        (!project_media_server::in_project_files_folder(canonical) && !scope.is_allowed(canonical)))
      throw CommandError("Asset " + asset.id + " at '" + asset.path +
                         "' is outside the project files and the allowed file system scope");
  }
}

ZipExportStats create_distribution_zip_streamed_sync(const ExportRequest& request) {
  const std::string& output = request.output_path;
  // The temporary file shares the output's folder, and so its file system, which the rename at the
  // end depends on.
  const std::string target = request.use_part_file ? unique_part_name(output) : output;
  const fs::path parent = fs::path(output).parent_path();
  if (!parent.empty()) {
    std::error_code error;
    // A folder that already exists is no error here.
    fs::create_directories(parent, error);
    if (error)
      throw CommandError("Failed to ensure output directory " + parent.string() +
                         " exists: " + os_error_text(error.value()));
  }
  if (request.use_part_file) sweep_stale_parts(output);
  ZipExportStats stats;
  try {
    write_distribution_zip(target, request, stats);
  } catch (...) {
    // Without a temporary file the target is the output itself, which is left as it stands.
    if (request.use_part_file) {
      std::error_code ignored;
      fs::remove(target, ignored);
    }
    throw;
  }
  // rename() replaces an older archive atomically, so it stays intact until the new one is complete. When
  // only this fails, the finished archive stays under its temporary ".part" name, which the text gives.
  if (request.use_part_file && std::rename(target.c_str(), output.c_str()) != 0)
    throw CommandError("Failed to move temporary zip " + target + " to final destination " + output + ": " +
                       os_error_text(errno));
  return stats;
}

void create_distribution_zip_streamed(platform::App& app, const platform::Invoke& invoke) {
  ExportRequest request = read_export_request(invoke);
  // Malformed arguments have already thrown on the calling thread, outside the handlers below. The
  // task owns its request and its copy of invoke but refers to app, which must outlive it.
  app.runtime().spawn_blocking([&app, request = std::move(request), invoke] {
    try {
      check_export_paths(app.fs_scope(), request);
      invoke.resolve(to_json(create_distribution_zip_streamed_sync(request)));
    } catch (const CommandError& error) {
      invoke.reject(error.what());
    } catch (const std::exception& error) {
      invoke.reject(std::string("Failed to run zip export task: ") + error.what());
    }
  });
}

}  // namespace app_lib::export_zip
