/*
 * Reads small JSON documents into plain records. Each reader first requires a JSON object, then
 * copies the members it knows into a default-filled record and stops at the first mismatch, so the
 * caller gets a whole record or none.
 */
#include "GameScripts/CallApi/NotificationModel.h"

namespace {

std::optional<engine::Json> ParseObject(std::string_view text) {
    // The false argument turns parse exceptions off: malformed text gives a discarded value
    // instead. Valid JSON such as [] is refused too, as it is no object.
    engine::Json doc = engine::Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    return doc;
}

template <class T> bool ReadMember(const engine::Json& doc, const char* name, T& out) {
    auto it = doc.find(name);
    // An explicit null counts as missing, so out keeps its default.
    if (it == doc.end() || it->is_null()) return true;
    // No conversion is made: 1 or "true" for a bool member fails.
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean()) return false;
    } else {
        if (!it->is_string()) return false;
    }
    out = it->template get<T>();
    return true;
}

} // namespace

std::optional<NotificationModel> NotificationModel::FromJson(std::string_view text) {
    auto doc = ParseObject(text);
    if (!doc) return std::nullopt;
    NotificationModel m;
    if (!ReadMember(*doc, "isNotification", m.isNotification) || !ReadMember(*doc, "content", m.content) ||
        !ReadMember(*doc, "isMaintain", m.isMaintain))
        return std::nullopt;
    return m;
}

std::optional<BundleModel> BundleModel::FromJson(std::string_view text) {
    auto doc = ParseObject(text);
    if (!doc) return std::nullopt;
    BundleModel m;
    if (!ReadMember(*doc, "id", m.id) || !ReadMember(*doc, "isNewBundle", m.isNewBundle) ||
        !ReadMember(*doc, "urlLinking", m.urlLinking))
        return std::nullopt;
    return m;
}
