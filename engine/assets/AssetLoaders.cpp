/*
 * Keeps one table of loader functions, keyed first by asset type and then by catalogue section,
 * and picks from it the function that turns a file's bytes into an asset. The table is filled with
 * the built-in loaders on first use, and registrations add to it or replace what is there. Loaders
 * are stored in type-erased form, so the type index is what ties a result to its real type.
 */
#include "engine/assets/AssetLoaders.h"

#include "engine/core/Template.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <vector>

namespace engine {
namespace {

using Table = std::map<std::type_index, std::map<std::string, AssetLoaders::ErasedLoader, std::less<>>>;

Json ParseDocument(const AssetSource& s, std::string& error) {
    // Bad input gives a discarded value instead of an exception, and comments in the file are
    // accepted. Callers test error afterwards, so it must come in empty.
    Json j = Json::parse(s.Text(), nullptr, false, true);
    if (j.is_discarded()) error = "not valid JSON";
    return j;
}

void AddBuiltIns(Table& t) {
    t[typeid(Template)]["templates"] = [](const AssetSource& s,
                                          std::string& error) -> std::shared_ptr<const void> {
        Json j = ParseDocument(s, error);
        if (!error.empty()) return nullptr;
        if (!j.is_object()) {
            error = "a template is one JSON object";
            return nullptr;
        }
        return Template::FromJson(std::move(j), s.entry.path);
    };
    t[typeid(Json)][""] = [](const AssetSource& s, std::string& error) -> std::shared_ptr<const void> {
        Json j = ParseDocument(s, error);
        if (!error.empty()) return nullptr;
        return std::make_shared<const Json>(std::move(j));
    };
    t[typeid(std::string)][""] = [](const AssetSource& s, std::string&) -> std::shared_ptr<const void> {
        return std::make_shared<const std::string>(s.Text());
    };
    t[typeid(std::vector<std::uint8_t>)][""] = [](const AssetSource& s,
                                                  std::string&) -> std::shared_ptr<const void> {
        // Copied because the span only borrows the file's bytes.
        return std::make_shared<const std::vector<std::uint8_t>>(s.bytes.begin(), s.bytes.end());
    };
}

Table& Loaders() {
    // Built inside the function so that static initialisers in other files can register whatever
    // order they run in.
    static Table table = [] {
        Table t;
        AddBuiltIns(t);
        return t;
    }();
    return table;
}

} // namespace

void AssetLoaders::RegisterErased(std::type_index type, std::string kind, ErasedLoader loader) {
    Loaders()[type][std::move(kind)] = std::move(loader);
}

const AssetLoaders::ErasedLoader* AssetLoaders::Find(std::type_index type, std::string_view kind) {
    auto& table = Loaders();
    auto it = table.find(type);
    if (it == table.end()) return nullptr;
    if (auto k = it->second.find(kind); k != it->second.end()) return &k->second;
    // Json from "scenes" falls back to the "" loader unless "scenes" has its own.
    if (auto any = it->second.find(std::string_view()); any != it->second.end()) return &any->second;
    return nullptr;
}

bool AssetLoaders::Known(std::type_index type) {
    return Loaders().count(type) != 0;
}

std::string AssetLoaders::TypeName(std::type_index type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    // The demangler allocates the name with malloc; free accepts null.
    std::free(name);
    return out;
}

} // namespace engine
