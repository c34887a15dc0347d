// Any bytes: Parse must not crash, must return no rows on error, and what it reads must survive a
// write-back with every field quoted, unchanged.
#include "engine/locale/Csv.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string WriteQuoted(const std::vector<std::vector<std::string>>& rows) {
    std::string out;
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (i > 0) out += ',';
            out += '"';
            for (char c : row[i]) {
                if (c == '"') out += '"';
                out += c;
            }
            out += '"';
        }
        out += '\n';
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto result = engine::Csv::Parse(text);
    if (!result.Ok()) {
        if (!result.rows.empty()) std::abort();
        return 0;
    }
    for (const auto& row : result.rows)
        if (row.empty()) std::abort();
    const auto again = engine::Csv::Parse(WriteQuoted(result.rows));
    if (!again.Ok() || again.rows != result.rows) std::abort();
    return 0;
}
