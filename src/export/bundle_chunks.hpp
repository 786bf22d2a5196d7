#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "src/export/package_manifest.hpp"

namespace app_lib::export_zip {

// Incremental SHA-256; `hex` gives the 64 lower-case hex digits of the digest.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  void update(const void* data, std::size_t size);
  std::string hex();

 private:
  struct Context;
  Context* context_;
};

std::string sha256_hex(std::string_view bytes);

// A chunk's bytes: held in memory, or read back from an asset file when the package is written.
struct ChunkPayload {
  std::uint64_t size = 0;
  std::string bytes;
  std::string file;  // non-empty: the bytes are this file's, whose digest is the chunk id
};

// Chunks by id (SHA-256 hex), so they are listed and written in id order.
using ChunkStore = std::map<std::string, ChunkPayload>;

// Stores the payload under `id` unless the id is there already, counts the reference and
// describes the entry as one whole-value chunk.
BundleChunkedEntryMeta register_chunked_entry(const std::string& id, ChunkPayload payload,
                                              const std::string& mime, ChunkStore& store,
                                              std::uint64_t& references);

// The same for bytes held in memory, whose digest is computed here.
BundleChunkedEntryMeta register_chunked_entry(std::string bytes, const std::string& mime, ChunkStore& store,
                                              std::uint64_t& references);

std::uint64_t stored_bytes(const ChunkStore& store);

}  // namespace app_lib::export_zip
