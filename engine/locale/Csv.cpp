/*
 * Splits CSV text into records in one pass over the bytes. Each turn of the outer loop reads one
 * field, quoted or plain, and then looks at the byte after it: a comma continues the record, a
 * line break closes it, and the end of the text finishes the table.
 */
#include "engine/locale/Csv.h"

namespace engine {

Csv::Result Csv::Parse(std::string_view text) {
    Result result;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    if (text.empty()) return result;

    const size_t n = text.size();
    size_t i = 0;
    int line = 1;
    std::vector<std::string> row;
    std::string field;
    auto fail = [&](std::string message) {
        result.rows.clear();
        result.error = "line " + std::to_string(line) + ": " + std::move(message);
        return result;
    };

    while (true) {
        if (i < n && text[i] == '"') {
            // An unclosed quote swallows the rest of the text, so the error names the line where
            // the field opened.
            const int startLine = line;
            ++i;
            while (true) {
                if (i >= n) {
                    line = startLine;
                    return fail("quoted field is never closed");
                }
                char c = text[i];
                if (c == '"') {
                    // A doubled quote stands for one: `"a""b"` is read as a"b.
                    if (i + 1 < n && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (c == '\r' || c == '\n') {
                    if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
                    field += '\n';
                    ++i;
                    ++line;
                    continue;
                }
                field += c;
                ++i;
            }
            if (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r')
                return fail("text after the closing quote of a field");
        } else {
            size_t end = text.find_first_of(",\r\n", i);
            if (end == std::string_view::npos) end = n;
            field.append(text.substr(i, end - i));
            i = end;
        }

        row.push_back(std::move(field));
        field.clear();
        // Reached only after a field was stored, so `a,` gives two fields, the second empty, and
        // an empty line gives a record of one empty field.
        if (i >= n) {
            result.rows.push_back(std::move(row));
            return result;
        }
        if (text[i] == ',') {
            ++i;
            continue;
        }
        if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
        ++i;
        ++line;
        result.rows.push_back(std::move(row));
        row.clear();
        if (i >= n) return result;
    }
}

} // namespace engine
