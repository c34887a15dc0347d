/*
 * Checks the random bytes, the identifiers and the hex conversion of the crypto code. Random
 * output cannot be compared with fixed values, so those tests look at length, form and the absence
 * of repeats, while the hex tests use fixed tables of accepted and refused text.
 */
#include "engine/crypto/Random.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "engine/crypto/Guid.h"
#include "engine/crypto/Hex.h"

using namespace engine::crypto;

TEST(Random, BytesHaveTheAskedLengthAndDiffer) {
    // Asking for zero bytes must succeed with an empty result, not count as a failure.
    for (std::size_t n : {0u, 1u, 16u, 4096u}) {
        const auto b = RandomBytes(n);
        ASSERT_TRUE(b) << n;
        EXPECT_EQ(b->size(), n);
    }
    const auto a = RandomBytes(32);
    const auto b = RandomBytes(32);
    EXPECT_NE(*a, *b);
    // 4096 zero bytes by chance is impossible; a source that returns untouched buffers gives exactly that.
    const auto big = RandomBytes(4096);
    EXPECT_NE(*big, Bytes(4096, 0));
}

TEST(Guid, IsLowerCaseVersion4TextAndUnique) {
    // The fixed 4 is the version digit, and the digit after the next dash is 8, 9, a or b because
    // its top two bits are 10.
    const std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string g = NewGuid();
        ASSERT_EQ(g.size(), 36u);
        ASSERT_TRUE(std::regex_match(g, form)) << g;
        seen.insert(g);
    }
    // A set drops repeats, so a full count means that all were different.
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(Hex, ParsesPairsAndRejectsEverythingElse) {
    // Refused are odd lengths, prefixes, spaces and signs. The last case has a valid first digit,
    // so the second of a pair must be checked too.
    struct Case {
        const char* text;
        bool ok;
        Bytes bytes;
    } cases[] = {
        {"", true, {}},
        {"00ff7F", true, {0x00, 0xff, 0x7f}},
        {"aBcD", true, {0xab, 0xcd}},
        {"abc", false, {}},
        {"0x12", false, {}},
        {"12 34", false, {}},
        {"g0", false, {}},
        {"1-", false, {}},
    };
    for (const auto& c : cases) {
        const auto b = HexToBytes(c.text);
        EXPECT_EQ(b.has_value(), c.ok) << c.text;
        if (b && c.ok) {
            EXPECT_EQ(*b, c.bytes) << c.text;
        }
    }
    EXPECT_EQ(BytesToHex(Bytes{0x00, 0xab, 0x10}), "00ab10");
}

TEST(Hex, KeyNeedsExactly32Digits) {
    const auto key = HexToKey("000102030405060708090A0B0C0D0E0F");
    ASSERT_TRUE(key);
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_EQ((*key)[i], i);
    // The empty text is valid hex but no key. The others are one byte short, one byte long, or
    // have 32 characters with one that is no digit.
    for (const char* bad : {"", "000102030405060708090a0b0c0d0e", "000102030405060708090a0b0c0d0e0f00",
                            "000102030405060708090a0b0c0d0e0g", " 00102030405060708090a0b0c0d0e0f"})
        EXPECT_FALSE(HexToKey(bad).has_value()) << bad;
}
