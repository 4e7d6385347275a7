// SHA-256 through OpenSSL's digest interface.
#include "korvex/web/content_hash.h"

#include <openssl/evp.h>

#include <fstream>
#include <stdexcept>

namespace korvex::web {

// Keeps OpenSSL's types out of the header. Freeing a null context is allowed, so a failed
// allocation needs no special case.
struct Sha256::Context {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  ~Context() { EVP_MD_CTX_free(ctx); }
};

// If this throws, the already built context_ member still frees the digest context.
Sha256::Sha256() : context_(std::make_unique<Context>()) {
  if (!context_->ctx || EVP_DigestInit_ex(context_->ctx, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 is not available");
}

// Defined here because the unique_ptr can only delete Context where the type is complete.
Sha256::~Sha256() = default;

Sha256& Sha256::Add(std::string_view data) {
  if (EVP_DigestUpdate(context_->ctx, data.data(), data.size()) != 1)
    throw std::runtime_error("SHA-256 update failed");
  return *this;
}

Sha256& Sha256::AddFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  char buffer[1 << 16];
  // The last block is usually short and fails the read, yet its bytes count: 70000 bytes come as
  // 65536 and then 4464.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    Add(std::string_view(buffer, static_cast<std::size_t>(in.gcount())));
  // Tells a real read error from the normal end of the file.
  if (in.bad()) throw std::runtime_error("cannot read " + file.string());
  return *this;
}

std::string Sha256::Hex() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context_->ctx, digest, &length) != 1)
    throw std::runtime_error("SHA-256 final failed");
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kDigits[digest[i] >> 4];
    hex += kDigits[digest[i] & 15];
  }
  return hex;
}

bool IsBuildId(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace korvex::web
