/*
 * Computes SHA-256 digests with OpenSSL and files chunks under them, so that equal contents take
 * up space once however often they are registered. Callers that already know the digest pass it
 * in; for bytes in memory it is computed first and the same path is then followed. The store and
 * the reference counter belong to the caller.
 */
#include "src/export/bundle_chunks.hpp"

#include <openssl/evp.h>

#include <new>

namespace app_lib::export_zip {

struct Sha256::Context {
  EVP_MD_CTX* md = nullptr;
};

Sha256::Sha256() : context_(new Context{EVP_MD_CTX_new()}) {
  // A destructor does not run when its constructor throws, so both allocations are released here;
  // EVP_MD_CTX_free accepts null.
  if (!context_->md || EVP_DigestInit_ex(context_->md, EVP_sha256(), nullptr) != 1) {
    EVP_MD_CTX_free(context_->md);
    delete context_;
    throw std::bad_alloc();
  }
}

Sha256::~Sha256() {
  EVP_MD_CTX_free(context_->md);
  delete context_;
}

void Sha256::update(const void* data, std::size_t size) { EVP_DigestUpdate(context_->md, data, size); }

// Finalizes the context, so it is to be called once, after the last update.
std::string Sha256::hex() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(context_->md, digest, &length);
  static const char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    text += digits[digest[i] >> 4];
    text += digits[digest[i] & 0x0f];
  }
  return text;
}

std::string sha256_hex(std::string_view bytes) {
  Sha256 sha;
  sha.update(bytes.data(), bytes.size());
  return sha.hex();
}

BundleChunkedEntryMeta register_chunked_entry(const std::string& id, ChunkPayload payload,
                                              const std::string& mime, ChunkStore& store,
                                              std::uint64_t& references) {
  // Taken before the payload is moved from.
  const std::uint64_t size = payload.size;
  store.try_emplace(id, std::move(payload));
  ++references;
  return {mime, size, {id}};
}

BundleChunkedEntryMeta register_chunked_entry(std::string bytes, const std::string& mime, ChunkStore& store,
                                              std::uint64_t& references) {
  // Digest and size must be taken before the bytes are moved away below.
  const std::string id = sha256_hex(bytes);
  const std::uint64_t size = bytes.size();
  return register_chunked_entry(id, {size, std::move(bytes), {}}, mime, store, references);
}

std::uint64_t stored_bytes(const ChunkStore& store) {
  std::uint64_t total = 0;
  for (const auto& entry : store) total += entry.second.size;
  return total;
}

}  // namespace app_lib::export_zip
