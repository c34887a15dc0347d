// Feeds arbitrary bytes to the JSON helpers. Besides crashes and sanitizer reports, it checks two
// properties: a parsed document survives dump and re-parse unchanged, and reading a record is
// idempotent (read -> write -> read -> write gives the same text).
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/json/JsonRecord.h"

namespace {

struct Leaf {
    int id = 0;
    std::optional<std::string> label;
    RRS_JSON_FIELDS(Leaf, id, label)
};

struct Root {
    std::int32_t count = 0;
    std::uint8_t small = 0;
    float ratio = 0.5f;
    double exact = 0;
    bool flag = false;
    std::string name;
    std::vector<int> numbers;
    std::vector<Leaf> leaves;
    Leaf leaf;
    engine::json::Value extra;
    RRS_JSON_FIELDS(Root, count, small, ratio, exact, flag, name, numbers, leaves, leaf, extra)
};

void Check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetEnabled(false);
        return true;
    }();
    (void)quiet;
    namespace json = engine::json;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const json::ParseLimits limits{.maxBytes = 1 << 16, .maxDepth = 32};

    const json::ParseResult parsed = json::Parse(text, limits);
    if (parsed.ok) {
        const std::string dumped = json::Dump(parsed.value);
        Check(json::IsValidUtf8(dumped));
        const json::ParseResult again = json::Parse(dumped, {.maxBytes = dumped.size(), .maxDepth = 32});
        Check(again.ok);
        Check(again.value == parsed.value);
    }

    Root first;
    if (json::FromJson(text, first, limits).ok) {
        const std::string once = json::ToJson(first);
        Root second;
        Check(json::FromJson(once, second, {.maxBytes = once.size() + 1, .maxDepth = 64}).ok);
        Check(json::ToJson(second) == once);
    }
    std::vector<Leaf> list;
    (void)json::FromJson(text, list, limits);
    return 0;
}
