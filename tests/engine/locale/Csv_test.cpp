/*
 * Feeds small texts to Csv::Parse and compares the resulting rows or the error. A good parse
 * returns its records as lists of strings without evening out their lengths, and a broken one
 * returns a message with its line number and no rows. Both tests run over tables whose labels name
 * the failing case.
 */
#include "engine/locale/Csv.h"

#include <gtest/gtest.h>

using engine::Csv;
using Rows = std::vector<std::vector<std::string>>;

namespace {

// An input that must parse, with the exact rows it gives.
struct Case {
    const char* label;
    std::string input;
    Rows expected;
};

// An input that must fail, with a part of the message that has to appear.
struct BrokenCase {
    const char* label;
    std::string input;
    const char* errorNeedle;
};

} // namespace

TEST(Csv, ReadsRfc4180Records) {
    // Line breaks inside quotes are normalised to LF: "\r\r\r\n" holds two lone CRs and one CRLF,
    // so it gives three. A final line break ends the last record without starting another, but a
    // blank line in the middle is a record with one empty field. Quotes have a meaning only at the
    // start of a field, so 5" stays as it is.
    const Case cases[] = {
        {"empty", "", {}},
        {"bom only", "\xEF\xBB\xBF", {}},
        {"plain", "key,en\na,b", {{"key", "en"}, {"a", "b"}}},
        {"trailing LF adds no record", "a,b\n", {{"a", "b"}}},
        {"CRLF", "key,en\r\na,b\r\n", {{"key", "en"}, {"a", "b"}}},
        {"lone CR", "a\rb", {{"a"}, {"b"}}},
        {"BOM is not part of the first field", "\xEF\xBB\xBFkey,en\n", {{"key", "en"}}},
        {"BOM only at the start", "a,\xEF\xBB\xBF", {{"a", "\xEF\xBB\xBF"}}},
        {"quoted comma", "\"a,b\",c", {{"a,b", "c"}}},
        {"doubled quotes", "\"say \"\"hi\"\"\",x", {{"say \"hi\"", "x"}}},
        {"only a doubled quote", "\"\"\"\"", {{"\""}}},
        {"empty quoted field", "\"\",x", {{"", "x"}}},
        {"embedded LF", "k,\"line1\nline2\"\nk2,v", {{"k", "line1\nline2"}, {"k2", "v"}}},
        {"embedded CRLF becomes LF", "k,\"line1\r\nline2\"\r\n", {{"k", "line1\nline2"}}},
        {"embedded lone CR becomes LF", "k,\"a\rb\"", {{"k", "a\nb"}}},
        {"CRs before a CRLF are line breaks each", "\"\r\r\r\n\"", {{"\n\n\n"}}},
        {"quote inside unquoted field is a character", "5\" gun,x", {{"5\" gun", "x"}}},
        {"empty fields", ",,\n,", {{"", "", ""}, {"", ""}}},
        {"short and long rows kept as they are",
         "key,en,vi\na\nb,c,d,e",
         {{"key", "en", "vi"}, {"a"}, {"b", "c", "d", "e"}}},
        {"blank line in the middle", "a\n\nb", {{"a"}, {""}, {"b"}}},
        {"spaces are data", " a , b ", {{" a ", " b "}}},
        {"utf-8 passes through", "k,Ngày {0}", {{"k", "Ngày {0}"}}},
        {"quoted field at end without newline", "a,\"b\"", {{"a", "b"}}},
        {"trailing comma", "a,", {{"a", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto result = Csv::Parse(c.input);
        EXPECT_TRUE(result.Ok()) << result.error;
        EXPECT_EQ(result.rows, c.expected);
    }
}

TEST(Csv, BrokenQuotesAreErrorsWithTheirLineAndNoRows) {
    // An unclosed quote is reported where it opened, not where the input ran out. In the last case
    // the break inside the quotes moves the count to 2 and the one ending the record moves it to
    // 3.
    const BrokenCase cases[] = {
        {"unclosed quote", "key,en\na,\"never closed\nb,c\n", "line 2: quoted field is never closed"},
        {"unclosed quote at the very end", "a,\"", "line 1: quoted field is never closed"},
        {"text after closing quote", "key,en\r\n\"a\"b,c", "line 2: text after the closing quote"},
        {"line count includes quoted line breaks", "\"x\ny\"\n\"z\" ,w",
         "line 3: text after the closing quote"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto result = Csv::Parse(c.input);
        EXPECT_FALSE(result.Ok());
        EXPECT_NE(result.error.find(c.errorNeedle), std::string::npos) << result.error;
        // Several cases have a good record before the fault; it must not be handed out as a
        // partial result.
        EXPECT_TRUE(result.rows.empty());
    }
}
