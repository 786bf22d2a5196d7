/*
 * Turns the project's files into a chunk store and a manifest, in passes over one shared bundle.
 * Assets are read, hashed and test-decoded on the pool; images of equal size are then diced as a
 * trial that is merged only when it is smaller; whatever was not diced goes in raw, as a reference
 * to its file. The order matters: the raw pass skips the ids that dicing recorded, and chunk
 * offsets are computed only once the last chunk is registered. File bytes and pixels are dropped
 * between the passes, so a group's members are read from disk a second time.
 */
#include "src/export/bundle_builder.hpp"

#include <map>
#include <set>
#include <utility>

#include "dicing/dicing.hpp"
#include "platform/errors.hpp"
#include "src/export/bundle_images.hpp"
#include "src/export/bundle_mime.hpp"
#include "src/export/export_files.hpp"
#include "src/export/export_pool.hpp"

namespace app_lib::export_zip {

using platform::CommandError;

namespace {

// An image file larger than this is not decoded (stored raw): a picture small enough to dice
// is far smaller, and the whole file would have to be held in memory.
constexpr std::uint64_t max_image_file_bytes = 64u << 20;

// The image files that the pool's runners hold for decoding at once are together no larger than one.
ByteBudget& kept_image_bytes() {
  // A function-local static is initialised once even when several runners arrive together, and it
  // gives them all the same budget.
  static ByteBudget budget(max_image_file_bytes);
  return budget;
}

struct Size2 {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // Orders by width, then height, which lets the size serve as a map key and fixes the order in
  // which groups are visited.
  auto operator<=>(const Size2&) const = default;
};

// One input after loading. Its bytes are not kept: dicing reads images again and the package
// writer reads raw payloads back from their files.
struct LoadedAsset {
  // Points into the caller's vector, which must stay unchanged while the loaded list is in use.
  const ZipAssetInput* input = nullptr;
  std::string mime;
  std::uint64_t size = 0;
  std::string digest;
  ImageKind kind = ImageKind::none;
  std::optional<Size2> pixels;  // size of an image that decoded, when small enough to dice
};

std::string read_failure(const ZipAssetInput& input, const std::string& cause) {
  return "Failed to read asset " + input.id + " at " + input.path + ": " + cause;
}

struct FileContent {
  std::string digest;
  std::uint64_t size = 0;
  std::string head;   // the first bytes, enough to recognise the type
  std::string bytes;  // the whole file, only when asked for
  // The share of the common budget, tied to this object's lifetime; it stays empty when the bytes
  // are not kept.
  ByteBudget::Reservation held;
};

// Hashes the file in blocks; `keep` decides from the first bytes whether the whole content is kept.
template <class Keep>
FileContent read_content(const std::string& path, Keep keep, std::vector<char>& block) {
  InputFile file(path);
  FileContent content;
  Sha256 sha;
  std::size_t count = file.read(block.data(), block.size());
  // Sixteen bytes cover the longest signature looked for, the twelve of WebP. A shorter file gives
  // a shorter head.
  content.head.assign(block.data(), std::min<std::size_t>(count, 16));
  // The call to keep must stay the first operand: load_asset sets the MIME type and the kind
  // inside it, and an oversized file needs both as well.
  const bool keep_bytes = keep(content.head) && file.size() <= max_image_file_bytes;
  if (keep_bytes) {
    content.held = ByteBudget::Reservation(kept_image_bytes(), std::size_t(file.size()));
    content.bytes.reserve(std::size_t(file.size()));
  }
  // The first block, read above for the decision, is hashed in the first round; an empty file
  // skips the loop and gets the digest of no bytes.
  while (count > 0) {
    sha.update(block.data(), count);
    // Counts the bytes that were hashed rather than trusting the file's stated length, so size and
    // digest describe the same content.
    content.size += count;
    if (keep_bytes) content.bytes.append(block.data(), count);
    count = file.read(block.data(), block.size());
  }
  content.digest = sha.hex();
  return content;
}

LoadedAsset load_asset(const ZipAssetInput& input, std::vector<char>& block) {
  LoadedAsset asset;
  asset.input = &input;
  try {
    FileContent content = read_content(
        input.path,
        [&](const std::string& head) {
          asset.mime = normalize_mime(input.mime ? &*input.mime : nullptr, head);
          asset.kind = image_kind(asset.mime, head);
          return asset.kind != ImageKind::none;
        },
        block);
    asset.size = content.size;
    asset.digest = std::move(content.digest);
    // Decoding here only shows that the image can be decoded and gives its size; the texture is
    // dropped at once. The bytes are empty for a file over the limit, so such an image gets no
    // pixels and is stored raw instead of failing the export.
    if (auto texture = decode_image(asset.kind, content.bytes, MAX_DICING_IMAGE_PIXELS))
      asset.pixels = Size2{texture->width, texture->height};
  } catch (const OsError& error) {
    throw CommandError(read_failure(input, error.what()));
  }
  return asset;
}

// Decodes a group member again; the file must still hold the bytes that were hashed.
dicing::models::Texture reload_pixels(const LoadedAsset& asset, std::vector<char>& block) {
  try {
    FileContent content = read_content(
        asset.input->path, [](const std::string&) { return true; }, block);
    std::optional<dicing::models::Texture> texture;
    // The manifest's type, size and dimensions come from the first read, so pixels of any other
    // content would not match them. A different digest and a failed decode both leave the texture
    // empty and end in the same error.
    if (content.digest == asset.digest)
      texture = decode_image(asset.kind, content.bytes, MAX_DICING_IMAGE_PIXELS);
    if (!texture) throw CommandError(read_failure(*asset.input, "the file changed during the export"));
    // The move is explicit because the dereferenced optional is not a local variable: returned
    // plainly, all its pixels would be copied.
    return std::move(*texture);
  } catch (const OsError& error) {
    throw CommandError(read_failure(*asset.input, error.what()));
  }
}

dicing::models::DicingPrefs export_prefs() {
  dicing::models::DicingPrefs prefs;
  prefs.unit_size = 64;
  prefs.padding = 0;
  prefs.uv_inset = 0.0f;
  prefs.atlas_size_limit = 2048;
  prefs.ppu = 1.0f;
  prefs.pivot = {0.0f, 0.0f};
  prefs.trim_transparent = false;
  prefs.square_atlas = false;
  prefs.pot_atlas = false;
  return prefs;
}

// The bundle as it grows: the global tables and statistics.
struct Bundle {
  ChunkStore store;
  AssetMap assets;
  AtlasMap atlases;
  // Filled when a trial is merged and read by add_raw_assets, which would otherwise store the same
  // asset again and overwrite its entry.
  std::set<std::string> diced_ids;
  ZipExportStats stats;
};

// One group's attempt, kept apart until it proves smaller than its members' files.
struct GroupTrial {
  ChunkStore store;
  AssetMap assets;
  AtlasMap atlases;
  // Added to the bundle's counter only on a merge, so that a discarded trial leaves no trace in
  // the statistics.
  std::uint64_t references = 0;
};

// Carries one sprite's mesh over into the manifest's form. The member must have pixels, as they
// are read without a check; this holds for group members because dice_groups sorts them by that
// very value.
BundleDicedImage diced_image(const dicing::models::DicedSprite& sprite, const LoadedAsset& member,
                             const std::string& atlas_id) {
  BundleDicedImage image;
  image.width = member.pixels->width;
  image.height = member.pixels->height;
  image.atlas_id = atlas_id;
  image.vertices.reserve(sprite.vertices.size());
  for (const auto& vertex : sprite.vertices) image.vertices.push_back({vertex.x, vertex.y});
  image.uvs.reserve(sprite.uvs.size());
  for (const auto& uv : sprite.uvs) image.uvs.push_back({uv.x, uv.y});
  image.indices = sprite.indices;
  image.rect = {sprite.rect.x, sprite.rect.y, sprite.rect.width, sprite.rect.height};
  image.pivot = {sprite.pivot.x, sprite.pivot.y};
  return image;
}

// Reloads the members in parallel and then dices them in one call. Each runner writes only the
// slot of its own index in a vector sized beforehand, so no lock is needed and the sources keep
// the order of the members.
dicing::models::Artifacts dice_group(const std::vector<LoadedAsset>& loaded,
                                     const std::vector<std::size_t>& members, std::size_t group) {
  std::vector<dicing::models::SourceSprite> sources(members.size());
  parallel_for(members.size(), [&](std::size_t i, std::vector<char>& block) {
    const LoadedAsset& member = loaded[members[i]];
    sources[i] = {member.input->id, reload_pixels(member, block), {}};
  });
  try {
    return dicing::dice(sources, export_prefs());
  } catch (const dicing::models::Error& error) {
    throw CommandError("Failed to dice PNG asset group " + std::to_string(group) + ": " + error.what());
  }
}

std::optional<GroupTrial> try_group(const std::vector<LoadedAsset>& loaded,
                                    const std::vector<std::size_t>& members, std::size_t group) {
  const dicing::models::Artifacts artifacts = dice_group(loaded, members, group);
  // Nothing to use is not an error: the caller then leaves the members to the raw pass.
  if (artifacts.atlases.empty() || artifacts.sprites.empty()) return std::nullopt;
  GroupTrial trial;
  std::vector<std::string> atlas_ids;
  for (std::size_t i = 0; i < artifacts.atlases.size(); ++i) {
    std::string png;
    try {
      png = encode_png(artifacts.atlases[i]);
    } catch (const std::runtime_error& error) {
      throw CommandError(std::string("Failed to encode diced atlas as PNG: ") + error.what());
    }
    // The second atlas of group 3 becomes "diced-atlas-3-1"; the group number keeps the ids of
    // different groups apart when trials are merged.
    atlas_ids.push_back("diced-atlas-" + std::to_string(group) + "-" + std::to_string(i));
    trial.atlases[atlas_ids.back()] =
        register_chunked_entry(std::move(png), "image/png", trial.store, trial.references);
  }
  // Sprites name their source by id, so this map leads each one back to its loaded member.
  std::map<std::string, std::size_t> member_by_id;
  for (std::size_t index : members) member_by_id.try_emplace(loaded[index].input->id, index);
  for (const auto& sprite : artifacts.sprites) {
    const LoadedAsset& member = loaded[member_by_id.at(sprite.id)];
    // A diced asset keeps the type and size of its original file but lists no chunks: its pixels
    // are reached through the atlas id and the mesh.
    trial.assets[sprite.id] = {
        member.mime, member.size, {}, diced_image(sprite, member, atlas_ids[sprite.atlas_index])};
  }
  return trial;
}

// Dices one group and keeps the result only when the atlases and the mesh data are smaller than the files.
void dice_if_smaller(const std::vector<LoadedAsset>& loaded, const std::vector<std::size_t>& members,
                     std::size_t group, Bundle& bundle) {
  std::optional<GroupTrial> trial = try_group(loaded, members, group);
  if (!trial) return;
  // Serialized only to be measured: its length stands for what the mesh data and the atlas entries
  // add to the manifest.
  std::string preview;
  try {
    preview = write_group_preview(trial->assets, trial->atlases);
  } catch (const std::exception& error) {
    throw CommandError(std::string("Failed to serialize diced group preview: ") + error.what());
  }
  std::uint64_t member_bytes = 0;
  for (std::size_t index : members) member_bytes += loaded[index].size;
  const std::uint64_t diced_bytes = preview.size() + stored_bytes(trial->store);
  // Two files of 50,000 bytes make 100,000; with a preview of 15,000 and atlases of 70,000 the
  // group is kept and saves 15,000. On a tie the original files win. This test also keeps the
  // subtraction of unsigned values below from wrapping.
  if (diced_bytes >= member_bytes) return;

  // An id is the digest of its bytes, so a chunk that the bundle already holds is the same one and
  // can stay.
  for (auto& [id, payload] : trial->store) bundle.store.try_emplace(id, std::move(payload));
  for (auto& [id, asset] : trial->assets) {
    bundle.assets[id] = std::move(asset);
    bundle.diced_ids.insert(id);
    ++bundle.stats.diced_asset_count;
  }
  for (auto& [id, atlas] : trial->atlases) {
    bundle.atlases[id] = std::move(atlas);
    ++bundle.stats.atlas_count;
  }
  bundle.stats.chunk_reference_count += trial->references;
  bundle.stats.image_optimized_bytes_saved += member_bytes - diced_bytes;
}

void dice_groups(const std::vector<LoadedAsset>& loaded, Bundle& bundle) {
  // Only images of exactly the same size meet in a group. The map's order and the input order
  // within a group do not depend on the pool's timing, so the same input gives the same group
  // numbers.
  std::map<Size2, std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < loaded.size(); ++i)
    if (loaded[i].pixels) groups[*loaded[i].pixels].push_back(i);
  std::size_t group = 0;
  for (const auto& [size, members] : groups) {
    // Widened before multiplying, so the product is not cut to 32 bits. Eight images of 1500 by
    // 1000 reach exactly 12,000,000 and are diced; with a ninth the whole group is left raw, not
    // split.
    const std::uint64_t pixels = std::uint64_t(size.width) * size.height * members.size();
    if (members.size() >= 2 && pixels <= MAX_DICING_GROUP_PIXELS)
      dice_if_smaller(loaded, members, group, bundle);
    // Skipped groups use up a number too, so the numbers in atlas ids may have gaps.
    ++group;
  }
}

void add_raw_assets(const std::vector<LoadedAsset>& loaded, Bundle& bundle) {
  for (const LoadedAsset& asset : loaded) {
    if (bundle.diced_ids.contains(asset.input->id)) continue;
    // Only the path is handed over, so the file's content is not held in memory. Equal files share
    // one chunk under their digest, read later from the path of the first, while each of them
    // counts as a reference.
    BundleChunkedEntryMeta entry =
        register_chunked_entry(asset.digest, {asset.size, {}, asset.input->path}, asset.mime, bundle.store,
                               bundle.stats.chunk_reference_count);
    bundle.assets[asset.input->id] = {entry.mime, entry.size, std::move(entry.chunks), std::nullopt};
  }
}

// Offsets are running sums in id order, the order in which chunks are written: sizes 10, 5 and 7
// start at 0, 10 and 15. A chunk added afterwards could shift others, so the store must be
// complete.
std::map<std::string, BundleChunkMeta> chunk_table(const ChunkStore& store) {
  std::map<std::string, BundleChunkMeta> table;
  std::uint64_t offset = 0;
  for (const auto& [id, payload] : store) {
    table[id] = {offset, payload.size, id};
    offset += payload.size;
  }
  return table;
}

}  // namespace

BundleBuild build_bundle_manifest(const std::vector<ZipAssetInput>& assets, const std::string& instructions) {
  Bundle bundle;
  // Assets are read, hashed and decoded on the worker pool; a failure is the first in input order.
  std::vector<LoadedAsset> loaded(assets.size());
  parallel_for(assets.size(),
               [&](std::size_t i, std::vector<char>& block) { loaded[i] = load_asset(assets[i], block); });
  for (const LoadedAsset& asset : loaded) bundle.stats.raw_asset_bytes += asset.size;
  dice_groups(loaded, bundle);
  add_raw_assets(loaded, bundle);

  BundleManifest manifest;
  // The instructions become a chunk like any asset's content and have to be registered before the
  // chunk table is made.
  manifest.instructions = register_chunked_entry(instructions, "application/json", bundle.store,
                                                 bundle.stats.chunk_reference_count);
  manifest.chunks = chunk_table(bundle.store);
  manifest.assets = std::move(bundle.assets);
  manifest.atlases = std::move(bundle.atlases);

  BundleBuild build;
  try {
    build.manifest = write_manifest(manifest);
  } catch (const std::exception& error) {
    throw CommandError(std::string("Failed to serialize bundle manifest: ") + error.what());
  }
  ZipExportStats& stats = bundle.stats;
  stats.unique_chunk_count = manifest.chunks.size();
  stats.stored_chunk_bytes = stored_bytes(bundle.store);
  const std::uint64_t input_bytes = stats.raw_asset_bytes + instructions.size();
  // With 1000 bytes of input and 600 stored this gives 400, savings by dicing included. The values
  // are unsigned, so a larger store has to be caught here or the difference would wrap to a huge
  // number.
  stats.deduped_bytes = input_bytes > stats.stored_chunk_bytes ? input_bytes - stats.stored_chunk_bytes : 0;
  // Moved out last, because the chunk table and the byte sum above still read the store.
  build.store = std::move(bundle.store);
  build.stats = stats;
  return build;
}

}  // namespace app_lib::export_zip
