#pragma once
// RFC 4180 reader for the localisation tables: quoted fields with doubled quotes, commas and line
// breaks inside quotes, CRLF or LF (or a lone CR) between records, an optional UTF-8 byte order mark.
// Bytes are passed through as they are; nothing here knows about encodings beyond the mark.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Csv {
public:
    struct Result {
        std::vector<std::vector<std::string>> rows;
        // Empty when the text was read to the end; otherwise what went wrong and on which line, and
        // `rows` is empty: a half-read table would show some texts and silently lose others.
        std::string error;
        bool Ok() const { return error.empty(); }
    };

    // A line break inside a quoted field (CRLF, LF or a lone CR) is kept as "\n", so a table saved on
    // another system shows the same text and no field ever holds a CR. A line break right before the end adds
    // no empty record. A quote inside an unquoted field is kept as a character, as spreadsheets read it; an
    // unclosed quote or text after a closing quote is an error.
    static Result Parse(std::string_view text);
};

} // namespace engine
