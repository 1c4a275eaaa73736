// The value cipher: published AES-128-CBC answers, key derivation from device identifiers.
#include <gtest/gtest.h>  // tests

#include <algorithm>  // comparing byte ranges
#include <array>      // fixed buffers
#include <string>     // hex texts
#include <vector>     // byte buffers

#include "DataStoreTestSupport.h"
#include "SaveCipher.h"

namespace {

// Checks the save cipher twice over: directly against known ciphertext, and through the rows a
// launched store writes. Hex and ToBlock turn hex text into the byte vectors and 16-byte blocks
// that the direct tests need, with no store involved. The key tests override the device identifier
// before each Launch, write through the store, then read the result raw or under another
// identifier.
std::vector<uint8_t> Hex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// Needs at least 16 bytes, since the copy takes exactly 16 without looking at the size; whatever
// follows them is ignored.
SaveCipher::Block ToBlock(const std::vector<uint8_t>& bytes) {
  SaveCipher::Block block{};
  std::copy(bytes.begin(), bytes.begin() + 16, block.begin());
  return block;
}

// NIST SP 800-38A, F.2.1 CBC-AES128.Encrypt.
const std::string kNistKey = "2b7e151628aed2a6abf7158809cf4f3c";
const std::string kNistIV = "000102030405060708090a0b0c0d0e0f";
const std::string kNistPlain =
    "6bc1bee22e409f96e93d7e117393172a" "ae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52ef" "f69f2445df4f9b17ad2b417be66c3710";
const std::string kNistCipher =
    "7649abac8119b246cee98e9b12e9197d" "5086cb9b507219ee95db113a917678b2"
    "73bed6b8e3c1743b7116e69e22229516" "3ff1caa1681fac09120eca307586e1a7";

TEST(SaveCipherTest, MatchesNistCbcVectorsForEveryPrefix) {
  SaveCipher cipher(ToBlock(Hex(kNistKey)), ToBlock(Hex(kNistIV)));
  for (size_t blocks : {1, 2, 3, 4}) {
    SCOPED_TRACE(blocks);
    // One block is 16 bytes, or 32 hex digits, so blocks = 2 takes 64 digits and seals 32 bytes. A
    // CBC block depends only on itself and the blocks before it, so a prefix of the plaintext must
    // give the same prefix of the ciphertext.
    std::vector<uint8_t> plain = Hex(kNistPlain.substr(0, blocks * 32));
    std::vector<uint8_t> expected = Hex(kNistCipher.substr(0, blocks * 32));
    std::vector<uint8_t> sealed(plain.size());
    ASSERT_TRUE(cipher.Encrypt(plain.data(), plain.size(), sealed.data()));
    EXPECT_EQ(sealed, expected);
    std::vector<uint8_t> opened(plain.size());
    ASSERT_TRUE(cipher.Decrypt(sealed.data(), sealed.size(), opened.data()));
    EXPECT_EQ(opened, plain);
  }
}

TEST(SaveCipherTest, EveryCallStartsFromTheFixedIV) {
  SaveCipher cipher(ToBlock(Hex(kNistKey)), ToBlock(Hex(kNistIV)));
  std::vector<uint8_t> plain = Hex(kNistPlain.substr(0, 64));
  std::vector<uint8_t> first(32), second(32);
  ASSERT_TRUE(cipher.Encrypt(plain.data(), 32, first.data()));
  // Reuses the same object, so a chaining state left over from the first call would make this
  // result differ.
  ASSERT_TRUE(cipher.Encrypt(plain.data(), 32, second.data()));
  EXPECT_EQ(first, second);
}

TEST(SaveCipherTest, DecryptingEachOfSeveralOneBlockValuesAtOnceGivesWhatOneByOneGives) {
  SaveCipher cipher(SaveCipher::KeyFromText("values-at-once"), SaveCipher::BuildIV());
  std::array<uint8_t, 48> plain{};
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 7 + 3);
  std::array<uint8_t, 48> sealed{};
  // Each block gets its own Encrypt call and so starts from the IV, which makes three independent
  // values, not one chain of 48 bytes.
  for (size_t at = 0; at < plain.size(); at += 16) ASSERT_TRUE(cipher.Encrypt(plain.data() + at, 16, sealed.data() + at));
  std::array<uint8_t, 48> opened{};
  ASSERT_TRUE(cipher.DecryptEach(sealed.data(), 3, opened.data()));
  EXPECT_EQ(opened, plain);
  // Read as one chained value the same bytes mean something else after the first block.
  ASSERT_TRUE(cipher.Decrypt(sealed.data(), 48, opened.data()));
  EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + 16, opened.begin()));
  // Chained decryption mixes in the previous ciphertext block, but these blocks were sealed with
  // the IV. The first block uses the IV both ways, so it alone still matches.
  EXPECT_FALSE(std::equal(plain.begin() + 16, plain.end(), opened.begin() + 16));
}

TEST(SaveCipherTest, RefusesPartialBlocks) {
  SaveCipher cipher(ToBlock(Hex(kNistKey)), ToBlock(Hex(kNistIV)));
  std::vector<uint8_t> in(33), out(33);
  for (size_t bytes : {1, 15, 17, 31, 33}) {
    EXPECT_FALSE(cipher.Encrypt(in.data(), bytes, out.data())) << bytes;
    EXPECT_FALSE(cipher.Decrypt(in.data(), bytes, out.data())) << bytes;
  }
}

TEST(SaveCipherTest, BuildIVIsTheConfiguredSetting) {
  std::vector<uint8_t> expected = savetest::BuildIV();
  const SaveCipher::Block& iv = SaveCipher::BuildIV();
  EXPECT_EQ(std::vector<uint8_t>(iv.begin(), iv.end()), expected);
}

struct KeyCase {
  std::string deviceId;
  std::string cipherKey;  // what the store keeps
  std::string aesKeyHex;  // the 16 AES key bytes
};

class DataStoreKeyTest : public savetest::SaveTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DataStoreKeyTest, KeyIsTheIdentifierCutOrZeroFilledTo16Bytes) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(SaveCipher::KeyFromText(c.deviceId), ToBlock(Hex(c.aesKeyHex)));

  host::setDeviceIdOverride(c.deviceId);
  DataStore* store = Launch();
  // The store keeps the cut text without the zero fill: "abcde" stays five characters here, though
  // its AES key is 16 bytes.
  EXPECT_EQ(store->cipherKey, c.cipherKey);
  store->SetValue("probe", "42");
  DataStore::Release();

  // Another device's reader with the derived key opens it; the full identifier (when longer)
  // derives the same key, so it opens it too.
  savetest::RawSave raw(SavePath());
  std::vector<uint8_t> sealed = raw.Blob("SELECT value FROM data WHERE key=?;", "probe");
  EXPECT_EQ(savetest::OpenValue(sealed, c.cipherKey), "42");
  EXPECT_NE(savetest::OpenValue(sealed, "some-other-device"), "42");
}

// Lengths 5, 16 and 20 cover filling, an exact fit and cutting: five characters are followed by
// eleven zero bytes, and WXYZ is dropped. The length also names the test, as in 5Characters, so
// two cases of equal length would clash.
INSTANTIATE_TEST_SUITE_P(
    Identifiers, DataStoreKeyTest,
    ::testing::Values(KeyCase{"abcde", "abcde", "6162636465" "0000000000000000000000"},
                      KeyCase{"0123456789abcdef", "0123456789abcdef", "30313233343536373839616263646566"},
                      KeyCase{"0123456789abcdefWXYZ", "0123456789abcdef", "30313233343536373839616263646566"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::to_string(info.param.deviceId.size()) + "Characters"; });

class DataStoreSharedKeyTest : public savetest::SaveTest {};

TEST_F(DataStoreSharedKeyTest, DevicesWithTheSameFirst16CharactersShareSaves) {
  host::setDeviceIdOverride("0123456789abcdefWXYZ");
  Launch()->SetValue("gold_note", "1234");
  host::setDeviceIdOverride("0123456789abcdef");
  EXPECT_EQ(Launch()->GetValue("gold_note"), "1234");
  // Differs within the first 16 characters, so it derives another key and the saved text must not
  // come back.
  host::setDeviceIdOverride("another-device-id");
  EXPECT_NE(Launch()->GetValue("gold_note"), "1234");
}

}  // namespace
