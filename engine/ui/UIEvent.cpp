/*
 * Loads, saves and runs the calls that scene data attaches to a UI event. Reading sizes the list
 * first, then lets reference callbacks fill in targets and object arguments, possibly after the
 * read itself has returned. Firing passes each call either its constant argument or the event's
 * own value. An empty method name marks an entry that did not load, and both firing and saving
 * skip it.
 */
#include "engine/ui/UIEvent.h"

#include "engine/core/GameObject.h"

namespace engine::ui::detail {

void InvokePersistent(const PersistentCall& call, const MessageArg& eventValue) {
    if (call.method.empty()) return; // an entry that failed to load (logged then)
    // Also entered when both references are empty; it then falls through to the missing target
    // error below.
    if (call.objectTarget || !call.target) {
        if (GameObject* go = call.objectTarget.Get()) {
            // A constant argument wins over the event's value: with "arg" false, a toggle
            // deactivates the object whichever way it is flipped.
            const MessageArg& value = call.arg.kind != MessageArg::Kind::None ? call.arg : eventValue;
            if (value.kind == MessageArg::Kind::Bool)
                go->SetActive(value.b);
            else
                Log::Error("UI event: SetActive on " + go->Path() + " needs a bool, not " +
                           ArgKindName(value.kind));
            return;
        }
    }
    Component* target = call.target.Get();
    if (!target) {
        Log::Error("UI event: the target of '" + call.method + "' is missing");
        return;
    }
    World& world = World::Get();
    const MessageArg& arg = call.arg.kind != MessageArg::Kind::None ? call.arg : eventValue;
    if (world.CallMethod(*target, call.method, arg)) return;
    // The event's own value is offered, not required.
    if (call.arg.kind == MessageArg::Kind::None && eventValue.kind != MessageArg::Kind::None &&
        world.CallMethod(*target, call.method, MessageArg{}))
        return;
    const TypeInfo* type = Reflection::Of(*target);
    Log::Error("UI event: " + std::string(type ? type->name : "component") + " on " +
               target->gameObject().Path() + " has no method '" + call.method + "' taking " +
               ArgKindName(arg.kind));
}

namespace {
bool ReadArg(const Json& j, PersistentCall& call, LoadContext& ctx) {
    // Null counts as no constant, the same as leaving "arg" out.
    if (j.is_null()) return true;
    if (j.is_boolean()) {
        call.arg = MessageArg::Bool(j.get<bool>());
    } else if (j.is_number_integer()) {
        call.arg = MessageArg::Int(j.get<int>());
    } else if (j.is_number()) {
        call.arg = MessageArg::Float(j.get<float>());
    } else if (j.is_string()) {
        call.arg = MessageArg::String(j.get<std::string>());
    } else if (j.is_object()) {
        // The kind is set at once, while the callback supplies the object itself.
        call.arg.kind = MessageArg::Kind::Object;
        PersistentCall* slot = &call;
        return ReadRefJson(j, ctx, [slot](Object* o) {
            slot->arg.o = Ref<Object>(o);
            return true;
        });
    } else {
        return false;
    }
    return true;
}
} // namespace

bool ReadPersistentCalls(const Json& j, std::vector<PersistentCall>& out, LoadContext& ctx) {
    if (!j.is_array()) return false;
    out.clear();
    // Sized once: pending references point into the elements. A faulty entry stays empty and is
    // skipped when the event fires.
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& e = j[i];
        const std::string field = ctx.field + "[" + std::to_string(i) + "]";
        if (!e.is_object() || !e.contains("method") || !e["method"].is_string() || !e.contains("target")) {
            ctx.Error(field, "a call needs \"target\" and \"method\"");
            continue;
        }
        PersistentCall& call = out[i];
        std::string method = e["method"].get<std::string>();
        if (e.contains("arg") && !ReadArg(e["arg"], call, ctx)) {
            ctx.Error(field, "\"arg\" must be an int, float, bool, string or object reference");
            continue;
        }
        PersistentCall* slot = &call;
        // The method name is captured by copy, since the callback may run after this loop step has
        // ended and the local string was moved from.
        bool read = ReadRefJson(e["target"], ctx, [slot, method](Object* o) {
            // A component named outright is accepted without checking that it has the method; a
            // wrong name shows up as an error when the event fires.
            if (auto* c = dynamic_cast<Component*>(o)) {
                slot->target = Ref<Component>(c);
                return true;
            }
            // An object without "component": the first component that has the method.
            if (auto* go = dynamic_cast<GameObject*>(o))
                for (auto& c : go->Components())
                    if (const TypeInfo* t = Reflection::Of(*c); t && t->HasMethod(method)) {
                        slot->target = Ref<Component>(c.get());
                        return true;
                    }
            // Reached only when no component has a method of that name, so a component's own
            // SetActive takes precedence over switching the object.
            if (auto* go = dynamic_cast<GameObject*>(o); go && method == "SetActive") {
                slot->objectTarget = Ref<GameObject>(go);
                return true;
            }
            return false;
        });
        if (!read) {
            ctx.Error(field, "\"target\" must be an object reference");
            continue;
        }
        // Set last, so an entry that failed at any earlier step keeps an empty method and is
        // skipped.
        call.method = std::move(method);
    }
    return true; // faulty entries were reported one by one
}

Json WritePersistentCalls(const std::vector<PersistentCall>& calls, const SaveContext& ctx) {
    Json a = Json::array();
    for (auto& c : calls) {
        // Calls whose target is gone are dropped on saving, as are entries that never loaded.
        if ((!c.target && !c.objectTarget) || c.method.empty()) continue;
        Json e = Json::object();
        e["target"] =
            c.objectTarget ? WriteRefJson(c.objectTarget.Get(), ctx) : WriteRefJson(c.target.Get(), ctx);
        e["method"] = c.method;
        switch (c.arg.kind) {
        // No "arg" key is written, so the call gets the event's own value again after loading.
        case MessageArg::Kind::None:
            break;
        case MessageArg::Kind::Int:
            e["arg"] = c.arg.i;
            break;
        case MessageArg::Kind::Float:
            e["arg"] = c.arg.f;
            break;
        case MessageArg::Kind::Bool:
            e["arg"] = c.arg.b;
            break;
        case MessageArg::Kind::String:
            e["arg"] = c.arg.s;
            break;
        case MessageArg::Kind::Object:
            e["arg"] = WriteRefJson(c.arg.o.Get(), ctx);
            break;
        }
        a.push_back(std::move(e));
    }
    return a;
}

} // namespace engine::ui::detail
