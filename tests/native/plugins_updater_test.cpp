// The updater against a loopback HTTPS server whose certificate authority and signing key exist only in this
// test.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <map>
#include <thread>

#include "platform/plugins/minisign.hpp"
#include "platform/plugins/plugins.hpp"
#include "plugins_fixture.hpp"

namespace {

using namespace plugins_test;
namespace fs = std::filesystem;

// The encoded length from libsodium includes a terminating NUL, which the resize drops. For the 5
// bytes of "hello" it is 9, leaving 8 characters with padding.
std::string base64(const std::string& bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);
  return out;
}

// A minisign key pair, and signatures in the form release tooling publishes (base64 of the signature file).
struct Signer {
  unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
  // Written into both the key and the signatures, where it must match. Every Signer has the same
  // id, so a signature from a stranger cannot be told apart by id and has to fail on the
  // cryptographic check. The key's comment line shows these bytes in reverse order.
  std::string key_id = "\x01\x02\x03\x04\x05\x06\x07\x08";
  Signer() {
    // A result of 1 means the library was already initialised, which is normal once a second
    // Signer is made; a negative one means failure.
    EXPECT_GE(sodium_init(), 0);
    crypto_sign_keypair(pk, sk);
  }
  // The inner line encodes 2 + 8 + 32 = 42 bytes: algorithm mark, key id and raw key. The whole
  // two-line text is then encoded again, matching the configured form of the key.
  std::string public_key() const {
    std::string line = base64("Ed" + key_id + std::string(reinterpret_cast<const char*>(pk), sizeof pk));
    return base64("untrusted comment: minisign public key 0807060504030201\n" + line + "\n");
  }
  // Signs the 64-byte BLAKE2b digest of the data rather than the data itself, which the mark "ED"
  // announces; the plain "Ed" in the public key names the key type.
  std::string sign(const std::string& data) const {
    unsigned char digest[crypto_generichash_BYTES_MAX];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(data.data()),
                       data.size(), nullptr, 0);
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, digest, sizeof digest, sk);
    std::string sig_bytes(reinterpret_cast<const char*>(sig), sizeof sig);
    std::string comment = "timestamp:1700000000\tfile:update";
    // The second signature covers the first one plus the trusted comment, binding them together.
    // Changing the comment or pairing it with another signature breaks this check. The text here
    // must equal the one written after "trusted comment: " below.
    std::string global_input = sig_bytes + comment;
    unsigned char global[crypto_sign_BYTES];
    crypto_sign_detached(global, nullptr, reinterpret_cast<const unsigned char*>(global_input.data()),
                         global_input.size(), sk);
    return base64("untrusted comment: signature from test key\n" + base64("ED" + key_id + sig_bytes) +
                  "\ntrusted comment: " + comment + "\n" +
                  base64(std::string(reinterpret_cast<const char*>(global), sizeof global)) + "\n");
  }
};

// The caller owns the key and must free it.
EVP_PKEY* new_key() { return EVP_EC_gen("P-256"); }

// Builds a certificate that the caller must free. With a null issuer it names itself as issuer,
// and issuer_key must then be its own key for the signature to verify.
X509* new_cert(EVP_PKEY* key, EVP_PKEY* issuer_key, X509* issuer, const char* name, bool ca) {
  X509* cert = X509_new();
  // The version field counts from zero, so 2 means X.509 version 3, the one that allows
  // extensions.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), ca ? 1 : 2);
  // Valid from an hour ago to an hour ahead, so a small clock difference does not matter.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* subject = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name), -1,
                             -1, 0);
  // The name is copied at this point, so the subject must already be filled in when it doubles as
  // issuer.
  X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : subject);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
  // The certificate stores its own copy of the extension, so the local one is freed each time.
  auto add = [&](int nid, const char* value) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  };
  if (ca) {
    add(NID_basic_constraints, "critical,CA:TRUE");
    add(NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    add(NID_basic_constraints, "CA:FALSE");
    // The server is addressed by IP, and host checking compares that address with this entry.
    add(NID_subject_alt_name, "IP:127.0.0.1");
  }
  // Comes last because the signature covers every field set above.
  X509_sign(cert, issuer_key, EVP_sha256());
  return cert;
}

// Serves fixed documents over HTTPS on 127.0.0.1 with a certificate of its own authority.
class LoopbackHttps {
 public:
  // Prepares the certificates, then the socket, and starts the thread last, since serve uses both
  // the TLS context and the listener from its first moment.
  explicit LoopbackHttps(const fs::path& dir) {
    EVP_PKEY* ca_key = new_key();
    X509* ca = new_cert(ca_key, ca_key, nullptr, "Velmora Test CA", true);
    EVP_PKEY* key = new_key();
    X509* cert = new_cert(key, ca_key, ca, "127.0.0.1", false);
    // Written into the caller's folder, so a test that lists that folder will find it.
    ca_file = (dir / "ca.pem").string();
    FILE* out = std::fopen(ca_file.c_str(), "w");
    PEM_write_X509(out, ca);
    std::fclose(out);
    ctx_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(ctx_, cert);
    SSL_CTX_use_PrivateKey(ctx_, key);
    // The TLS context holds its own references to the certificate and key, so the local ones can
    // go.
    X509_free(cert);
    X509_free(ca);
    EVP_PKEY_free(key);
    EVP_PKEY_free(ca_key);

    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 8);
    // The port was left at zero, so the kernel picks a free one at bind and it has to be read back
    // for the origin.
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    origin = "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    thread_ = std::thread([this] { serve(); });
  }
  // Shutting the listener down makes the blocked accept fail, which ends serve and lets the join
  // return. The descriptor is closed after the join, so the thread cannot call accept on a number
  // that has been reused.
  ~LoopbackHttps() {
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
    SSL_CTX_free(ctx_);
  }

  // Read by the server thread without a lock, so the tests change it between requests and not
  // during one.
  std::map<std::string, std::string> documents;  // path -> body
  std::string ca_file;
  std::string origin;

 private:
  // Handles one connection at a time. A client that rejects the certificate fails the handshake,
  // gets no answer, and the loop moves on to the next.
  void serve() {
    for (;;) {
      int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) return;
      SSL* ssl = SSL_new(ctx_);
      SSL_set_fd(ssl, client);
      if (SSL_accept(ssl) == 1) answer(ssl);
      SSL_shutdown(ssl);
      SSL_free(ssl);
      ::close(client);
    }
  }
  void answer(SSL* ssl) {
    std::string head;
    char buffer[1024];
    // A request head may arrive in several reads, so they are collected until the blank line. A
    // client that leaves earlier gets no answer.
    while (head.find("\r\n\r\n") == std::string::npos) {
      int n = SSL_read(ssl, buffer, sizeof buffer);
      if (n <= 0) return;
      head.append(buffer, static_cast<size_t>(n));
    }
    // Skips the four characters of "GET " and stops at the next space: in "GET /update.bin
    // HTTP/1.1" that space is at 15, so 15 - 4 = 11 characters are taken.
    std::string path = head.substr(4, head.find(' ', 4) - 4);
    auto it = documents.find(path);
    std::string body = it == documents.end() ? "missing" : it->second;
    std::string response = std::string(it == documents.end() ? "HTTP/1.1 404 Not Found" : "HTTP/1.1 200 OK") +
                           "\r\nContent-Length: " + std::to_string(body.size()) +
                           "\r\nConnection: close\r\n\r\n" + body;
    SSL_write(ssl, response.data(), static_cast<int>(response.size()));
  }

  SSL_CTX* ctx_ = nullptr;
  int listener_ = -1;
  std::thread thread_;
};

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The application with only the updater plugin, pointed at the loopback server and a target file of its own.
struct UpdaterFixture {
  // The folder comes before the server, which writes its authority file there. The application is
  // the last member, so it is destroyed first, while the server and folder still exist.
  TempDir dir;
  Signer signer;
  LoopbackHttps server{dir.path};
  fs::path target = dir.path / "velmora-zirozed";
  // 200011 bytes, more than a single TLS record can hold, so the body crosses the connection in
  // many records.
  std::string update = std::string(200000, 'u') + "new program";
  std::unique_ptr<TestApp> t;

  explicit UpdaterFixture(std::string endpoint_scheme = "https://") {
    std::ofstream(target, std::ios::binary) << "old program";
    platform::AppContext context = app_lib::build_app_context();
    context.updater.pubkey = signer.public_key();
    std::string endpoint = server.origin + "/velmora-creator-client/latestv1.json";
    // Swaps the scheme and keeps host, port and path, so a test can ask for a plain http endpoint.
    context.updater.endpoints = {endpoint_scheme + endpoint.substr(std::string("https://").size())};
    platform::Builder builder;
    builder.plugin(platform::plugins::make_updater_plugin({target, server.ca_file}));
    t = std::make_unique<TestApp>(dir.path, std::move(builder), std::move(context));
    server.documents["/update.bin"] = update;
  }

  // Replaces the manifest and leaves the update body alone, so a test can pair the same bytes with
  // any version or signature. The signature is not checked here.
  void publish(const std::string& version, const std::string& signature) {
    server.documents["/velmora-creator-client/latestv1.json"] =
        Json{{"version", version},
             {"notes", "Faster exports"},
             {"pub_date", "2026-12-01T00:00:00Z"},
             {"platforms",
              {{"linux-x86_64", {{"url", server.origin + "/update.bin"}, {"signature", signature}}}}}}
            .dump();
  }
};

TEST(Updater, InstallsAGoodSignedUpdateWithProgressEvents) {
  UpdaterFixture f;
  f.publish("1.4.0", f.signer.sign(f.update));
  auto check = f.t->call("plugin:updater|check");
  ASSERT_TRUE(check.ok) << check.error;
  EXPECT_EQ(check.value["version"], "1.4.0");
  EXPECT_EQ(check.value["currentVersion"], "1.3.7");
  EXPECT_EQ(check.value["body"], "Faster exports");
  // The rid from the check tells the install which update is meant, and the number in onEvent
  // becomes the last part of the event name.
  auto installed =
      f.t->call("plugin:updater|download_and_install", Json{{"rid", check.value["rid"]}, {"onEvent", 12}});
  ASSERT_TRUE(installed.ok) << installed.error;
  EXPECT_EQ(read_all(f.target), f.update);
  // Adding the owner's execute bit changes nothing only if it is already set, so equality proves
  // the new file can be run.
  EXPECT_TRUE(fs::status(f.target).permissions() ==
              (fs::status(f.target).permissions() | fs::perms::owner_exec));

  auto events = f.t->shell.recorded_events();
  // One start event, at least one chunk and one finish event.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front()["event"], "velmora://channel/12");
  EXPECT_EQ(events.front()["payload"],
            (Json{{"event", "Started"}, {"data", {{"contentLength", f.update.size()}}}}));
  std::uint64_t received = 0;
  // Skips the first and last events. Writing i + 1 < size avoids subtracting from an unsigned
  // size.
  for (size_t i = 1; i + 1 < events.size(); ++i)
    received += events[i]["payload"]["data"]["chunkLength"].get<std::uint64_t>();
  EXPECT_EQ(received, f.update.size());
  EXPECT_EQ(events.back()["payload"], (Json{{"event", "Finished"}}));
}

TEST(Updater, RefusesTamperedOrForeignSignaturesAndReplacesNothing) {
  Signer stranger;
  UpdaterFixture f;
  // The first signature is well formed and made by the right key, but over one extra byte. The
  // third is valid base64 whose content is not a signature file.
  struct Case {
    std::string name;
    std::string signature;
  } cases[] = {
      {"tampered update", f.signer.sign(f.update + "!")},
      {"another key", stranger.sign(f.update)},
      {"not a signature", base64("hello")},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    f.publish("1.4.0", c.signature);
    auto check = f.t->call("plugin:updater|check");
    // The check succeeds even for a bad signature; it is the install that must refuse.
    ASSERT_TRUE(check.ok) << c.name << ": " << check.error;
    auto installed =
        f.t->call("plugin:updater|download_and_install", Json{{"rid", check.value["rid"]}, {"onEvent", 1}});
    EXPECT_FALSE(installed.ok) << c.name;
    EXPECT_EQ(read_all(f.target), "old program") << c.name;
  }
  // A download that was refused must leave no partial or temporary file beside the target.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(f.dir.path))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"ca.pem", "velmora-zirozed"}));
}

TEST(Updater, NoUpdateWhenNotNewerAndOnlyHttps) {
  UpdaterFixture f;
  for (std::string version : {"1.3.7", "1.3.6", "0.9.0"}) {
    f.publish(version, f.signer.sign(f.update));
    auto check = f.t->call("plugin:updater|check");
    ASSERT_TRUE(check.ok) << check.error;
    EXPECT_EQ(check.value, nullptr) << version;
  }
  // Versions compare number by number: 10 is greater than 7, although as text "1.3.10" sorts
  // before "1.3.7".
  f.publish("1.3.10", f.signer.sign(f.update));
  EXPECT_EQ(f.t->call("plugin:updater|check").value["version"], "1.3.10");
  EXPECT_FALSE(f.t->call("plugin:updater|download_and_install", Json{{"rid", 999}, {"onEvent", 1}}).ok);

  UpdaterFixture plain("http://");
  plain.publish("1.4.0", plain.signer.sign(plain.update));
  auto refused = plain.t->call("plugin:updater|check");
  EXPECT_FALSE(refused.ok);
  // The server speaks TLS, so plain http would fail in any case; the message proves that the
  // scheme itself was the reason.
  EXPECT_NE(refused.error.find("only https"), std::string::npos) << refused.error;
}

TEST(Updater, TheConfiguredKeyIsAMinisignKey) {
  // Guards the key built into the real configuration, which the other updater tests replace with
  // their own.
  EXPECT_NO_THROW(platform::plugins::parse_minisign_key(app_lib::build_app_context().updater.pubkey));
  EXPECT_THROW(platform::plugins::parse_minisign_key("not a key"), std::runtime_error);
}

TEST(Updater, AServerWithAnUntrustedCertificateIsRefused) {
  TempDir dir;
  LoopbackHttps server(dir.path);
  Signer signer;
  platform::AppContext context = app_lib::build_app_context();
  context.updater.pubkey = signer.public_key();
  context.updater.endpoints = {server.origin + "/velmora-creator-client/latestv1.json"};
  platform::Builder builder;
  builder.plugin(platform::plugins::make_updater_plugin({dir.path / "target", ""}));  // system CAs only
  TestApp t(dir.path, std::move(builder), std::move(context));
  EXPECT_FALSE(t.call("plugin:updater|check").ok);
}

}  // namespace
