// AES-128-CBC without padding over whole 16-byte blocks, always from the same IV, so equal
// values give equal ciphertexts. Keys the save file's values to the device.
#pragma once

#include <array>    // key and IV bytes
#include <cstddef>  // size_t
#include <cstdint>  // bytes
#include <string>   // key text

struct evp_cipher_ctx_st;

class SaveCipher {
 public:
  static constexpr size_t kBlockBytes = 16;
  using Block = std::array<uint8_t, kBlockBytes>;

  SaveCipher(const Block& key, const Block& iv);
  ~SaveCipher();
  SaveCipher(const SaveCipher&) = delete;
  SaveCipher& operator=(const SaveCipher&) = delete;

  // The AES key of a key text: its first 16 bytes, zero-filled when shorter.
  static Block KeyFromText(const std::string& keyText);
  // The IV this build was configured with (BRIMVALE_SAVE_IV).
  static const Block& BuildIV();

  // `bytes` must be a whole number of blocks; false when it is not or the cipher fails.
  // `in` and `out` may not overlap.
  bool Encrypt(const uint8_t* in, size_t bytes, uint8_t* out);
  bool Decrypt(const uint8_t* in, size_t bytes, uint8_t* out);
  // `count` values of one block each, every one from the fixed IV (a character's stats), in one
  // call: what `count` calls of Decrypt would give.
  bool DecryptEach(const uint8_t* in, size_t count, uint8_t* out);

 private:
  bool Run(evp_cipher_ctx_st* ctx, bool encrypt, const uint8_t* in, size_t bytes, uint8_t* out);
  // The block cipher alone over whole blocks; the chaining is done by the caller.
  bool DecryptBlocks(const uint8_t* in, size_t bytes, uint8_t* out);

  Block iv_;
  evp_cipher_ctx_st* encrypt_ = nullptr;
  // Decryption chains only through ciphertext already at hand, so it is the bare block cipher
  // (set up once) and an XOR: no per-call set-up, which cost more than the blocks themselves.
  evp_cipher_ctx_st* decryptBlocks_ = nullptr;
};
