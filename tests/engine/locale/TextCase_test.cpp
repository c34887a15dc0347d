#include "engine/locale/TextCase.h"

#include <gtest/gtest.h>

using engine::RichTextTags;
using engine::ToUpperUtf8;

TEST(TextCase, UpperCasesEveryVietnameseLetterAndLeavesTheRest) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"ngày thứ mười hai", "NGÀY THỨ MƯỜI HAI"},
        {"đường ơ ư ă â ê ô", "ĐƯỜNG Ơ Ư Ă Â Ê Ô"},
        {"ạảấầẩẫậắằẳẵặẹẻẽếềểễệỉịọỏốồổỗộớờởỡợụủứừửữựỳỵỷỹ", "ẠẢẤẦẨẪẬẮẰẲẴẶẸẺẼẾỀỂỄỆỈỊỌỎỐỒỔỖỘỚỜỞỠỢỤỦỨỪỬỮỰỲỴỶỸ"},
        {"áàãéèíìóòõúùýđ", "ÁÀÃÉÈÍÌÓÒÕÚÙÝĐ"},
        {"e\xcc\x81", "E\xcc\x81"}, // a combining accent stays on its capital
        {"ÀĐƯ already", "ÀĐƯ ALREADY"},
        {"straße ÷ ÿ", "STRAßE ÷ Ÿ"},
        {"привет αβγ ς", "ПРИВЕТ ΑΒΓ Σ"},
        {"12 {0} 中文", "12 {0} 中文"},
        {"a\xff"
         "b\xc3",
         "A\xff"
         "B\xc3"},                // bytes that are not UTF-8 pass through
        {"\xc0\xaf", "\xc0\xaf"}, // an overlong form is not a character
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToUpperUtf8(c.in), c.out) << c.in;
}

TEST(TextCase, RichTextTagsCanBeKept) {
    EXPECT_EQ(ToUpperUtf8("<color=red>ngày</color> <b>ư</b>", RichTextTags::Keep),
              "<color=red>NGÀY</color> <b>Ư</b>");
    EXPECT_EQ(ToUpperUtf8("<color=red>ngày</color>", RichTextTags::Convert), "<COLOR=RED>NGÀY</COLOR>");
    EXPECT_EQ(ToUpperUtf8("a < b", RichTextTags::Keep), "A < B"); // no closing bracket: not a tag
}
