/*
 * Encrypts and decrypts save data in whole 16-byte blocks with AES-128-CBC from OpenSSL, without
 * padding. The constructor makes two contexts that last as long as the object: a CBC one for
 * encrypting and a plain block one for decrypting, where the chaining is undone here by XOR. Every
 * value starts from the same IV, so values can be read independently of each other.
 */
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
  // A shorter text fails in the loop at its end mark, so nothing behind it is read; this line
  // rejects a longer one.
  return text[2 * SaveCipher::kBlockBytes] == '\0';
}

constexpr SaveCipher::Block ParseHexBlock(const char* text) {
  SaveCipher::Block block{};
  for (size_t i = 0; i < SaveCipher::kBlockBytes; ++i) {
    // Two digits make one byte: "7f" gives 7 * 16 + 15 = 127. The text must have passed
    // IsHexBlock, as HexDigit returns -1 for anything else.
    block[i] = static_cast<uint8_t>(HexDigit(text[2 * i]) * 16 + HexDigit(text[2 * i + 1]));
  }
  return block;
}

static_assert(IsHexBlock(BRIMVALE_SAVE_IV), "BRIMVALE_SAVE_IV must be exactly 32 hex digits");
constexpr SaveCipher::Block kBuildIV = ParseHexBlock(BRIMVALE_SAVE_IV);

EVP_CIPHER_CTX* NewContext(const EVP_CIPHER* type, const SaveCipher::Block& key, const SaveCipher::Block& iv,
                           bool encrypt) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  if (!ctx) return nullptr;
  if (EVP_CipherInit_ex(ctx, type, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1) {
    EVP_CIPHER_CTX_free(ctx);
    return nullptr;
  }
  // With padding on, decrypting would hold back the last block and the length check in
  // DecryptBlocks would fail.
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  return ctx;
}

void XorBlock(uint8_t* block, const uint8_t* with) {
  for (size_t i = 0; i < SaveCipher::kBlockBytes; ++i) block[i] ^= with[i];
}

}  // namespace

SaveCipher::SaveCipher(const Block& key, const Block& iv)
    : iv_(iv),
      encrypt_(NewContext(EVP_aes_128_cbc(), key, iv, true)),
      decryptBlocks_(NewContext(EVP_aes_128_ecb(), key, iv, false)) {
  // A failure is only logged here; the null context then makes the calls that need it return
  // false.
  if (!encrypt_ || !decryptBlocks_) eng::logError("save cipher: AES-128-CBC is not available");
}

SaveCipher::~SaveCipher() {
  EVP_CIPHER_CTX_free(encrypt_);
  EVP_CIPHER_CTX_free(decryptBlocks_);
}

SaveCipher::Block SaveCipher::KeyFromText(const std::string& keyText) {
  Block key{};
  // Text beyond 16 bytes is ignored, and a shorter one leaves the remaining bytes zero.
  std::copy_n(keyText.begin(), std::min(keyText.size(), kBlockBytes), key.begin());
  return key;
}

const SaveCipher::Block& SaveCipher::BuildIV() { return kBuildIV; }

bool SaveCipher::Encrypt(const uint8_t* in, size_t bytes, uint8_t* out) { return Run(encrypt_, true, in, bytes, out); }

bool SaveCipher::DecryptBlocks(const uint8_t* in, size_t bytes, uint8_t* out) {
  if (!decryptBlocks_ || bytes % kBlockBytes != 0 || bytes > INT_MAX) return false;
  int written = 0;
  if (EVP_CipherUpdate(decryptBlocks_, out, &written, in, static_cast<int>(bytes)) != 1) return false;
  return static_cast<size_t>(written) == bytes;
}

// CBC: each plain block is its deciphered block XOR the ciphertext before it (the IV first).
bool SaveCipher::Decrypt(const uint8_t* in, size_t bytes, uint8_t* out) {
  if (!DecryptBlocks(in, bytes, out)) return false;
  // Reads the ciphertext after out has been written, so in and out must not share memory: the
  // second block would be combined with plain bytes.
  for (size_t at = 0; at < bytes; at += kBlockBytes) XorBlock(out + at, at == 0 ? iv_.data() : in + at - kBlockBytes);
  return true;
}

// For values of one block each, encrypted separately: all are deciphered in one call, and each is
// combined with the IV instead of its neighbour.
bool SaveCipher::DecryptEach(const uint8_t* in, size_t count, uint8_t* out) {
  // Dividing the limit first keeps the multiplication from overflowing.
  if (count > INT_MAX / kBlockBytes || !DecryptBlocks(in, count * kBlockBytes, out)) return false;
  for (size_t value = 0; value < count; ++value) XorBlock(out + value * kBlockBytes, iv_.data());
  return true;
}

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
