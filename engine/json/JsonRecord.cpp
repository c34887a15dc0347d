/*
 * Keeps the path to the value being read, so that a type mismatch can be logged and counted by
 * name.
 */
#include "engine/json/JsonRecord.h"

#include "engine/core/Log.h"

namespace engine::json {

void ReadContext::Push(std::string_view member) {
    std::string piece;
    // Only members take a dot, so the pieces join up as `items[2].id`.
    if (!path.empty()) piece = ".";
    piece += member;
    path.push_back(std::move(piece));
}

void ReadContext::PushIndex(std::size_t index) {
    path.push_back("[" + std::to_string(index) + "]");
}

void ReadContext::WrongType(std::string_view expected, const Value& got) {
    ++warnings;
    std::string where;
    for (const auto& p : path)
        where += p;
    std::string message = "json: member \"" + where + "\" should be " + std::string(expected) + " but is " +
                          std::string(TypeName(got));
    // The value helps when a number is merely out of range.
    if (got.is_number()) message += " " + Dump(got);
    Log::Warning(message + "; left at its default");
}

} // namespace engine::json
