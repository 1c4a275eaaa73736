#include "SaveCipher.h"

#include <openssl/evp.h>  // AES-128-CBC

#include <algorithm>  // copy_n
#include <climits>    // INT_MAX

#include "engine/Log.h"

namespace {

constexpr int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr bool IsHexBlock(const char* text) {
  for (size_t i = 0; i < 2 * SaveCipher::kBlockBytes; ++i) {
    if (HexDigit(text[i]) < 0) return false;
  }
  return text[2 * SaveCipher::kBlockBytes] == '\0';
}

constexpr SaveCipher::Block ParseHexBlock(const char* text) {
  SaveCipher::Block block{};
  for (size_t i = 0; i < SaveCipher::kBlockBytes; ++i) {
    block[i] = static_cast<uint8_t>(HexDigit(text[2 * i]) * 16 + HexDigit(text[2 * i + 1]));
  }
  return block;
}

static_assert(IsHexBlock(BRIMVALE_SAVE_IV), "BRIMVALE_SAVE_IV must be exactly 32 hex digits");
constexpr SaveCipher::Block kBuildIV = ParseHexBlock(BRIMVALE_SAVE_IV);

EVP_CIPHER_CTX* NewContext(const SaveCipher::Block& key, const SaveCipher::Block& iv, bool encrypt) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  if (!ctx) return nullptr;
  if (EVP_CipherInit_ex(ctx, EVP_aes_128_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1) {
    EVP_CIPHER_CTX_free(ctx);
    return nullptr;
  }
  return ctx;
}

}  // namespace

SaveCipher::SaveCipher(const Block& key, const Block& iv)
    : iv_(iv), encrypt_(NewContext(key, iv, true)), decrypt_(NewContext(key, iv, false)) {
  if (!encrypt_ || !decrypt_) eng::logError("save cipher: AES-128-CBC is not available");
}

SaveCipher::~SaveCipher() {
  EVP_CIPHER_CTX_free(encrypt_);
  EVP_CIPHER_CTX_free(decrypt_);
}

SaveCipher::Block SaveCipher::KeyFromText(const std::string& keyText) {
  Block key{};
  std::copy_n(keyText.begin(), std::min(keyText.size(), kBlockBytes), key.begin());
  return key;
}

const SaveCipher::Block& SaveCipher::BuildIV() { return kBuildIV; }

bool SaveCipher::Encrypt(const uint8_t* in, size_t bytes, uint8_t* out) { return Run(encrypt_, true, in, bytes, out); }

bool SaveCipher::Decrypt(const uint8_t* in, size_t bytes, uint8_t* out) { return Run(decrypt_, false, in, bytes, out); }

bool SaveCipher::Run(EVP_CIPHER_CTX* ctx, bool encrypt, const uint8_t* in, size_t bytes, uint8_t* out) {
  if (!ctx || bytes % kBlockBytes != 0 || bytes > INT_MAX) return false;
  // Every value starts again from the fixed IV; the key set at construction stays.
  if (EVP_CipherInit_ex(ctx, nullptr, nullptr, nullptr, iv_.data(), encrypt ? 1 : 0) != 1) return false;
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  // Without padding and with whole blocks the update hands back every byte; a final call would
  // add nothing but half the cost of a call.
  int written = 0;
  if (EVP_CipherUpdate(ctx, out, &written, in, static_cast<int>(bytes)) != 1) return false;
  return static_cast<size_t>(written) == bytes;
}
