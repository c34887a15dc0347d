/*
 * Checks AES-128 in CBC mode with PKCS#7 padding against a published vector, by round trips and
 * with input that must be refused. Hex text is turned into keys, vectors and bytes by small
 * helpers, and most tests share one fixed key and vector so that their results repeat exactly.
 * Encrypt returns bytes directly, while Decrypt returns an optional that is empty when the length
 * or the padding is wrong.
 */
#include "engine/crypto/Aes.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/crypto/Hex.h"
#include "engine/crypto/Random.h"

using namespace engine::crypto;

namespace {

// Reads the result without checking it, so the text must be exactly 32 hex digits.
AesKey Key(const char* hex) {
    return *HexToKey(hex);
}
// The text may hold at most 16 bytes, as the copy has no bound of its own. A shorter one leaves
// zeros at the end.
AesIv Iv(const char* hex) {
    AesIv iv{};
    const Bytes b = *HexToBytes(hex);
    std::copy(b.begin(), b.end(), iv.begin());
    return iv;
}
Bytes FromHex(const std::string& hex) {
    return *HexToBytes(hex);
}

const AesKey KEY = Key("2b3f4c92420bce57e3989dce43c2c7c5");
const AesIv IV = Iv("000102030405060708090a0b0c0d0e0f");

} // namespace

// NIST SP 800-38A F.2.1 (CBC-AES128), plus the full padding block that PKCS#7 adds to 64 bytes.
TEST(Aes, MatchesPublishedVector) {
    const Bytes plain = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const Bytes cipher = Encrypt(KEY, IV, plain);
    EXPECT_EQ(BytesToHex(cipher), "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
                                  "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"
                                  "8cb82807230e1321d3fae00d18cc2012");
    EXPECT_EQ(Decrypt(KEY, IV, cipher), plain);
}

TEST(Aes, RoundTripsAndPadsToWholeBlocks) {
    // The sizes sit on both sides of a block boundary. Padding adds at least one byte: 15 gives
    // 16, but 16 gives 32, and an empty input still gives one block.
    for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 1000u}) {
        Bytes plain(n);
        for (std::size_t i = 0; i < n; ++i)
            plain[i] = static_cast<std::uint8_t>(i * 31 + 7);
        const Bytes cipher = Encrypt(KEY, IV, plain);
        EXPECT_EQ(cipher.size(), 16 * (n / 16 + 1)) << n;
        const auto back = Decrypt(KEY, IV, cipher);
        ASSERT_TRUE(back.has_value()) << n;
        EXPECT_EQ(*back, plain) << n;
    }
}

TEST(Aes, TextOverloadEncryptsTheUtf8Bytes) {
    // The last two bytes are one accented letter in UTF-8, so the text holds bytes above 127 that
    // must pass through unchanged.
    const std::string text = "{\"data\":{\"Quantity\":1250},\"deviceId\":\"abc\"} \xc3\xa9";
    const Bytes viaText = Encrypt(KEY, IV, std::string_view(text));
    const Bytes viaBytes = Encrypt(KEY, IV, Bytes(text.begin(), text.end()));
    EXPECT_EQ(viaText, viaBytes);
    const auto back = Decrypt(KEY, IV, viaText);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::string(back->begin(), back->end()), text);
}

TEST(Aes, BadInputFailsCleanly) {
    const Bytes good = Encrypt(KEY, IV, std::string_view("a secret of more than one block"));
    ASSERT_EQ(good.size(), 32u);
    // The text has 31 bytes, so the second block ends in a single padding byte. Cutting after the
    // first block leaves a whole block that ends in the letter e, which is no valid padding. The
    // wrong keys are caught only because the garbage they give ends in bad padding. Another key or
    // text could pass by chance, so these values should not be changed without care.
    struct Case {
        const char* name;
        Bytes input;
        AesKey key;
    } cases[] = {
        {"empty", {}, KEY},
        {"10 bytes", Bytes(10, 0x42), KEY},
        {"17 bytes", Bytes(good.begin(), good.end() - 15), KEY},
        {"first block only", Bytes(good.begin(), good.begin() + 16), KEY},
        {"wrong key", good, Key("000102030405060708090a0b0c0d0e0f")},
        {"key off by one bit", good, Key("2b7e151628aed2a6abf7158809cf4f3d")},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(Decrypt(c.key, IV, c.input).has_value()) << c.name;
}

// CBC lets a test set the last padding byte exactly: flipping a vector bit flips the same bit of
// the first plain block. The empty text encrypts to one block of sixteen 0x10 bytes.
TEST(Aes, PaddingIsCheckedExactly) {
    const Bytes cipher = Encrypt(KEY, IV, Bytes{});
    struct Case {
        std::uint8_t last;
        std::uint8_t secondLast;
        bool valid;
        std::size_t plainSize;
    } cases[] = {
        {0x10, 0x10, true, 0},  {0x01, 0x10, true, 15}, {0x00, 0x10, false, 0}, {0x11, 0x10, false, 0},
        {0xff, 0x10, false, 0}, {0x02, 0x01, false, 0}, {0x02, 0x02, true, 14}, // a pad of 2 checks only the
                                                                                // last two bytes
    };
    for (const auto& c : cases) {
        AesIv iv = IV;
        // The plain byte is 0x10, so this turns it into c.last. For 0x01 the flip is 0x11, and
        // 0x10 ^ 0x11 = 0x01: a pad of one, which leaves 15 bytes. A pad of 0x00 or 0x11 lies
        // outside 1 to 16, and 0x02 after 0x01 fails because both padding bytes must match.
        iv[15] ^= 0x10 ^ c.last;
        iv[14] ^= 0x10 ^ c.secondLast;
        const auto plain = Decrypt(KEY, iv, cipher);
        EXPECT_EQ(plain.has_value(), c.valid) << int(c.last) << "/" << int(c.secondLast);
        if (plain && c.valid) {
            EXPECT_EQ(plain->size(), c.plainSize);
        }
    }
}

TEST(Aes, FreshVectorsGiveDifferentCipherTexts) {
    const auto iv1 = RandomIv();
    const auto iv2 = RandomIv();
    // Drawing a vector can fail, so both are checked before they are read.
    ASSERT_TRUE(iv1 && iv2);
    EXPECT_NE(*iv1, *iv2);
    const std::string text = "{\"data\":{\"Quantity\":0},\"deviceId\":\"abc\"}";
    const Bytes a = Encrypt(KEY, *iv1, std::string_view(text));
    const Bytes b = Encrypt(KEY, *iv2, std::string_view(text));
    EXPECT_NE(a, b);
    EXPECT_EQ(Decrypt(KEY, *iv1, a), Decrypt(KEY, *iv2, b));
    EXPECT_EQ(Decrypt(KEY, *iv1, a), Bytes(text.begin(), text.end()));
}
