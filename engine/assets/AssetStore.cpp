/*
 * Shares loaded assets between requests and keeps them while something holds them. A request finds
 * or creates the entry for its type and file, adds a hold and waits; when the bytes arrive they
 * are decoded and handed to the waiters. Holds belong to operations, to instances made from
 * templates, or to scenes that resolved a template while being built. An entry that is ready,
 * unpinned and without holds is erased. Callbacks can come back into the store, so lists are moved
 * out before they are walked, and callbacks carry entry ids, not pointers.
 */
#include "engine/assets/AssetStore.h"

#include "engine/assets/AssetLoaders.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/io/File.h"
#include "engine/io/FilePump.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace engine {

using AssetAny = std::shared_ptr<const void>;
using WaiterFn = std::function<void(const AssetAny& asset, const std::string& error)>;

// Owned through a shared_ptr so that callbacks can keep a weak_ptr and find out whether the store
// still exists.
struct AssetStore::Impl : std::enable_shared_from_this<AssetStore::Impl> {
    struct Waiter {
        uint64_t frame; // the frame of the request: it completes in a later one
        WaiterFn fn;
    };
    // One asset of one type from one file. A requested entry starts unready, with a read under
    // way, and collects waiters. Success sets ready and asset together and failure erases the
    // entry, so an unready entry has a null asset.
    struct Entry {
        uint64_t id = 0;
        std::type_index type = typeid(void);
        CatalogueEntry info;
        AssetLoaders::ErasedLoader loader;
        bool ready = false;
        AssetAny asset;
        int holds = 0;
        bool pinned = false; // resolved for data outside any scene build: kept for the World's life
        std::vector<Waiter> waiters;
        io::FileOp read;
    };
    // Work that waits until the frame count has passed the stored frame.
    struct Deferred {
        uint64_t frame;
        std::function<void()> fn;
    };
    // Carries one hold on the template's entry, taken over from the operation that made the
    // object.
    struct Instance {
        Ref<GameObject> object;
        uint64_t entry;
    };
    // The request is held weakly, so polling does not keep alive an operation that every caller
    // has let go.
    struct PendingScene {
        std::weak_ptr<detail::AssetOpState<SceneInstance>> op;
        std::shared_ptr<AsyncOperation> operation;
        bool activate;
    };

    // Ids start at 1 and are not reused, so a late read or an old hold whose entry was erased
    // finds nothing. Being a map, it also keeps Entry addresses stable while other entries come
    // and go.
    std::map<uint64_t, Entry> entries;
    // The type is part of the key: one file loaded both as Json and as Template makes two entries,
    // while two catalogue keys for the same file and type share one.
    std::map<std::pair<std::type_index, std::string>, uint64_t> byPath;
    uint64_t nextId = 1;
    std::vector<Deferred> deferred;
    std::vector<Instance> instances;
    std::map<uint64_t, std::vector<uint64_t>> sceneHolds; // scene handle -> entries
    // Tells scenes that are going away from scenes being built, since both report that they are
    // not loaded.
    std::set<uint64_t> unloadedScenes;
    std::vector<PendingScene> pendingScenes;
    uint64_t lastLoadedScene = 0;

    static uint64_t Frame() {
        World* w = World::Current();
        return w ? w->time().frameCount : 0;
    }

    Entry* Find(uint64_t id) {
        auto it = entries.find(id);
        return it == entries.end() ? nullptr : &it->second;
    }
    Entry* FindByPath(std::type_index type, const std::string& path) {
        auto it = byPath.find({type, path});
        return it == byPath.end() ? nullptr : Find(it->second);
    }
    void Erase(uint64_t id) {
        Entry* e = Find(id);
        if (!e) return;
        // Must come before the erase below, which destroys the path used here as the key.
        byPath.erase({e->type, e->info.path});
        entries.erase(id);
    }

    // The outcome is put off to a later frame, so the caller has its handle and can register
    // callbacks before the operation fails. The stored function shares ownership of op until then.
    void Fail(const std::shared_ptr<detail::AssetOpCore>& op, uint64_t frame, const std::string& why) {
        Log::Error("assets: " + why);
        deferred.push_back({frame, [op, why] { op->Finish(AssetStatus::Failed, why); }});
    }

    // The entry for `type` from `info`'s file, created (and its read started) when missing.
    Entry* Acquire(std::type_index type, const CatalogueEntry& info, std::string& why) {
        // A second request joins the entry whether its read is still running or finished, so the
        // file is not read again.
        if (Entry* e = FindByPath(type, info.path)) return e;
        const AssetLoaders::ErasedLoader* loader = AssetLoaders::Find(type, info.kind);
        if (!loader) {
            // Two different mistakes get two messages: the type has loaders but none for this
            // section, or the type has no loader at all.
            why = AssetLoaders::Known(type)
                      ? "'" + info.key + "' is in \"" + info.kind + "\"; nothing loads it as " +
                            AssetLoaders::TypeName(type)
                      : "no loader for " + AssetLoaders::TypeName(type) + " (asked for '" + info.key +
                            "'; is the module that owns the type linked?)";
            return nullptr;
        }
        const uint64_t id = nextId++;
        Entry& e = entries[id];
        e.id = id;
        e.type = type;
        // Info and loader are copied, so the entry does not depend on the catalogue or on the
        // loader table, where a registration may replace the function while the read runs.
        e.info = info;
        e.loader = *loader;
        byPath[{type, info.path}] = id;
        io::FilePump::Install();
        // The read may finish after the store is gone; the weak pointer then turns its callback
        // into nothing.
        std::weak_ptr<Impl> weak = weak_from_this();
        e.read = io::ReadFileAsync(info.path, [weak, id](const io::FileResult& r) {
            if (auto self = weak.lock()) self->OnRead(id, r);
        });
        return &e;
    }

    // Success is judged by the pointer alone. A standard exception becomes the error text, and a
    // null result without text gets a general message, so a failure always has something to
    // report. The loader sees info and bytes by reference and must copy what it wants to keep.
    static AssetAny Decode(const Entry& e, const io::Bytes& bytes, std::string& error) {
        AssetAny asset;
        try {
            asset = e.loader(AssetSource{e.info, bytes}, error);
        } catch (const std::exception& ex) {
            error = ex.what();
            asset = nullptr;
        }
        if (!asset && error.empty()) error = "the loader gave nothing";
        return asset;
    }

    void OnRead(uint64_t id, const io::FileResult& r) {
        Entry* e = Find(id);
        // The entry may have been erased, or ResolveTemplate may have filled it with its own read;
        // in both cases this result is no longer needed.
        if (!e || e->ready) return;
        std::string error;
        AssetAny asset = r.ok ? Decode(*e, r.bytes, error) : nullptr;
        if (!r.ok) error = r.error;
        // Taken out first because a waiter may release the asset and erase the entry, or request
        // the same file again.
        auto waiters = std::move(e->waiters);
        e->waiters.clear();
        if (asset) {
            e->ready = true;
            e->asset = asset;
            e->read = {};
        } else {
            Log::Error("assets: '" + e->info.key + "' (" + e->info.path + "): " + error);
            // A failed file leaves no entry behind, so the next request reads it afresh.
            // Operations still listing this id are harmless, as DropHold ignores ids it cannot
            // find.
            Erase(id);
        }
        Notify(std::move(waiters), asset, error, true);
        // Covers a request released while its read was running: its hold went to 0 then, but an
        // unready entry is not erased, so the check is repeated here.
        if (asset) DropIfUnused(id);
    }

    void Notify(std::vector<Waiter> waiters, const AssetAny& asset, const std::string& error, bool allowNow) {
        const uint64_t now = Frame();
        for (auto& w : waiters) {
            // With allowNow, a waiter from frame 10 runs at once when the read arrives in frame
            // 12, but is deferred when it arrives in frame 10. Without it, each waiter is
            // deferred, which lets ResolveTemplate return before foreign callbacks run.
            if (allowNow && now > w.frame)
                w.fn(asset, error);
            else
                deferred.push_back({w.frame, [fn = std::move(w.fn), asset, error] { fn(asset, error); }});
        }
    }

    void Await(uint64_t id, uint64_t frame, WaiterFn fn) {
        Entry* e = Find(id);
        if (!e) {
            deferred.push_back({frame, [fn = std::move(fn)] { fn(nullptr, "the asset was dropped"); }});
            return;
        }
        if (e->ready) {
            // The local copy keeps the asset alive through the call even if fn gives back the last
            // hold and the entry is erased.
            AssetAny asset = e->asset;
            fn(asset, {});
            return;
        }
        e->waiters.push_back({frame, std::move(fn)});
    }

    // The count and the operation's list grow together, one id for each hold, so DropHolds gives
    // back exactly what was taken.
    void Hold(detail::AssetOpCore& op, uint64_t id) {
        if (Entry* e = Find(id)) {
            ++e->holds;
            op.holds.push_back(id);
        }
    }
    void DropHold(uint64_t id) {
        Entry* e = Find(id);
        if (!e) return;
        if (e->holds > 0) --e->holds;
        DropIfUnused(id);
    }
    void DropHolds(detail::AssetOpCore& op) {
        // Emptying the list first makes a second call do nothing, so releasing an operation that
        // already failed does not take holds from others.
        auto ids = std::move(op.holds);
        op.holds.clear();
        for (uint64_t id : ids)
            DropHold(id);
    }
    void DropIfUnused(uint64_t id) {
        Entry* e = Find(id);
        // An unready entry stays even with no holds, because its read and waiters still need it;
        // OnRead checks again once the result is in.
        if (e && e->ready && e->holds == 0 && !e->pinned) Erase(id);
    }

    // Instances destroyed by other means (Destroy, their scene unloading) give their hold back.
    void Sweep() {
        // An entry id appears once for each lost instance. With three instances of one template
        // and two of them destroyed, the id is listed twice and the holds go from 3 to 1.
        std::vector<uint64_t> gone;
        std::erase_if(instances, [&](const Instance& i) {
            if (i.object) return false;
            gone.push_back(i.entry);
            return true;
        });
        for (uint64_t id : gone)
            DropHold(id);
    }

    Scene* SceneBeingBuilt() const {
        World* w = World::Current();
        if (!w) return nullptr;
        // A scene is not loaded only while its objects are being built (or it is going away).
        for (int i = 0; i < w->sceneCount(); ++i)
            if (Scene* s = w->GetSceneAt(i); s && !s->isLoaded() && !unloadedScenes.count(s->Handle()))
                return s;
        return nullptr;
    }

    void RunDeferred() {
        const uint64_t now = Frame();
        // Functions run here may defer more work. That goes into the fresh list, so it neither
        // disturbs this loop nor runs in the same pass.
        auto list = std::move(deferred);
        deferred.clear();
        for (auto& d : list) {
            // Something deferred in frame 10 is put back during frame 10 and runs in frame 11 at
            // the earliest.
            if (d.frame < now)
                d.fn();
            else
                deferred.push_back(std::move(d));
        }
    }

    void PollScenes() {
        // Finish runs callbacks that may start another scene load, which adds to pendingScenes
        // while this loop is running.
        auto list = std::move(pendingScenes);
        pendingScenes.clear();
        for (auto& p : list) {
            auto op = p.op.lock();
            // Dropped from polling when no handle is left or the outcome is already set.
            if (!op || op->status != AssetStatus::None) continue;
            if (p.operation->isDone()) {
                if (p.operation->failed())
                    op->Finish(AssetStatus::Failed, "scene '" + op->key + "' could not be loaded");
                else
                    op->Finish(AssetStatus::Succeeded);
            } else if (!p.activate && p.operation->progress() >= 0.9f) {
                op->Finish(AssetStatus::Succeeded); // loaded, waiting for ActivateAsync
            } else {
                pendingScenes.push_back(std::move(p));
            }
        }
    }
};

namespace {
// Gone, or going at the end of this frame with everything under it.
bool Doomed(const Transform* parent) {
    // Null counts as doomed, so a caller that wants no parent must not ask.
    if (!parent) return true;
    // The whole chain is checked because a destroy request on a grandparent takes the parent with
    // it, though the parent itself is not marked.
    for (const GameObject* g = &parent->gameObject(); g; g = g->parent())
        if (g->IsDestroyRequested()) return true;
    return false;
}

bool EndsWith(const std::string& s, std::string_view tail) {
    // The size test comes first because the subtraction is unsigned and would wrap for a short
    // string. For "ui/dialog.json" it compares from position 14 - 5 = 9.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
} // namespace

AssetStore::AssetStore() : impl(std::make_shared<Impl>()) {
    order = -55;
    if (World* w = World::Current()) {
        std::weak_ptr<Impl> weak = impl;
        // Records the handle for the completion callback set up in LoadScene, which reads it right
        // afterwards. The weak pointer lets this callback stay in the World's list after the store
        // is gone.
        w->sceneLoaded.push_back([weak](Scene& s, LoadSceneMode) {
            if (auto i = weak.lock()) i->lastLoadedScene = s.Handle();
        });
    }
}

AssetStore::~AssetStore() {
    // Ready entries have no read left to stop.
    for (auto& [id, e] : impl->entries)
        if (!e.ready) e.read.Cancel();
}

AssetStore& AssetStore::Get() {
    return World::Get().GetOrAddModule<AssetStore>();
}

// Connects one key to one operation. onLoaded receives the decoded asset and returns an empty
// string to accept it, or the reason to fail the operation.
void AssetStore::Load(std::type_index type, const std::string& key,
                      const std::shared_ptr<detail::AssetOpCore>& op, OnLoaded onLoaded) {
    impl->Sweep();
    op->key = key;
    const uint64_t frame = Impl::Frame();
    const CatalogueEntry* info = AssetCatalogue::Current().Find(key);
    if (!info) return impl->Fail(op, frame, "unknown key '" + key + "'");
    std::string why;
    Impl::Entry* e = impl->Acquire(type, *info, why);
    if (!e) return impl->Fail(op, frame, why);
    const uint64_t id = e->id;
    // The hold is taken before waiting, so the entry is not dropped as unused when its read
    // finishes.
    impl->Hold(*op, id);
    std::weak_ptr<Impl> weak = impl;
    impl->Await(id, frame,
                [weak, op, onLoaded = std::move(onLoaded)](const AssetAny& asset, const std::string& error) {
                    if (!asset) {
                        op->Finish(AssetStatus::Failed, error);
                        return;
                    }
                    // Runs before Finish, so whatever it stores in the operation is there when the
                    // Completed callbacks look.
                    std::string bad = onLoaded(asset);
                    if (bad.empty()) {
                        op->Finish(AssetStatus::Succeeded);
                        return;
                    }
                    Log::Error("assets: '" + op->key + "': " + bad);
                    if (auto self = weak.lock()) self->DropHolds(*op); // a failed operation holds nothing
                    op->Finish(AssetStatus::Failed, bad);
                });
}

void AssetStore::LoadMany(std::type_index type, const std::string& keyOrLabel,
                          const std::shared_ptr<detail::AssetOpCore>& op,
                          std::function<void(const std::shared_ptr<const void>&)> perAsset,
                          std::function<void(std::vector<std::shared_ptr<const void>>)> setResults) {
    impl->Sweep();
    op->key = keyOrLabel;
    const uint64_t frame = Impl::Frame();
    auto found = AssetCatalogue::Current().FindKeyOrLabel(keyOrLabel);
    if (found.empty()) return impl->Fail(op, frame, "no asset has the key or label '" + keyOrLabel + "'");
    std::vector<uint64_t> ids;
    for (const CatalogueEntry* info : found) {
        // A label can cover mixed sections. If 5 entries match and 2 of them have no loader for
        // this type, the request goes on with 3 and fails only when none is left.
        if (!AssetLoaders::Find(type, info->kind)) continue;
        std::string why;
        if (Impl::Entry* e = impl->Acquire(type, *info, why)) ids.push_back(e->id);
    }
    if (ids.empty())
        return impl->Fail(op, frame,
                          "none of the " + std::to_string(found.size()) + " assets of '" + keyOrLabel +
                              "' loads as " + AssetLoaders::TypeName(type));
    // All holds are taken before the first wait, because a ready asset calls back at once and
    // perAsset could release something that a later id still needs.
    for (uint64_t id : ids)
        impl->Hold(*op, id);

    // Shared by the callbacks of all the assets; the last one to report settles the operation.
    struct Many {
        size_t remaining = 0;
        size_t total = 0;
        std::vector<AssetAny> results;
        std::string error;
        detail::CallerBinding binding; // perAsset runs as the caller
    };
    auto many = std::make_shared<Many>();
    // Set in full before any wait, since a ready asset counts down inside the loop below and would
    // otherwise settle the operation too early.
    many->remaining = many->total = ids.size();
    many->results.resize(ids.size());
    std::weak_ptr<Impl> weak = impl;
    for (size_t i = 0; i < ids.size(); ++i) {
        impl->Await(
            ids[i], frame,
            [weak, many, i, op, perAsset, setResults](const AssetAny& asset, const std::string& error) {
                if (asset) {
                    // Stored by index, so results keep the catalogue's order whatever order the
                    // reads finish in.
                    many->results[i] = asset;
                    if (perAsset) many->binding.Run([&] { perAsset(asset); });
                } else if (many->error.empty()) {
                    // The first error is kept, and the operation still waits for the other assets
                    // before it fails.
                    many->error = error;
                }
                --many->remaining;
                // Failed assets count as progress too: 3 of 4 answered gives 0.75.
                op->progress =
                    static_cast<float>(many->total - many->remaining) / static_cast<float>(many->total);
                if (many->remaining > 0) return;
                if (!many->error.empty()) {
                    // One failure fails the whole request, so the holds on the assets that did
                    // load are given back.
                    if (auto self = weak.lock()) self->DropHolds(*op);
                    op->Finish(AssetStatus::Failed, many->error);
                    return;
                }
                setResults(std::move(many->results));
                op->Finish(AssetStatus::Succeeded);
            });
    }
}

void AssetStore::Instantiate(const std::string& key, Transform* parent,
                             const std::shared_ptr<detail::AssetOpState<Ref<GameObject>>>& op) {
    // Remembered separately because a null parentRef later on could mean either that no parent was
    // asked for or that it has been destroyed. Only the second is an error.
    const bool hasParent = parent != nullptr;
    Ref<Transform> parentRef(parent);
    std::weak_ptr<Impl> weak = impl;
    Load(typeid(Template), key, op, [weak, op, hasParent, parentRef](const AssetAny& asset) -> std::string {
        auto self = weak.lock();
        if (!self) return "the asset store is gone";
        // Release during the load cannot destroy an object that does not exist yet; it sets this
        // flag, and the instance is then not made.
        if (op->released) return "released before the instance was made";
        if (hasParent && Doomed(parentRef.Get()))
            return "the parent was destroyed before the instance was made";
        auto tpl = std::static_pointer_cast<const Template>(asset);
        GameObject* go = World::Get().Instantiate(*tpl, parentRef.Get());
        if (!go) return "the template built nothing";
        op->result = Ref<GameObject>(go);
        op->instance = op->result;
        // The hold moves from the operation to the instance.
        const uint64_t entry = op->holds.empty() ? 0 : op->holds.front();
        op->holds.clear();
        self->instances.push_back({Ref<GameObject>(go), entry});
        return {};
    });
}

bool AssetStore::ReleaseInstance(const Ref<GameObject>& instance) {
    GameObject* go = instance.Get();
    if (!go) {
        Log::Error("ReleaseInstance: the object no longer exists (released twice, or destroyed)");
        return false;
    }
    auto it = std::find_if(impl->instances.begin(), impl->instances.end(),
                           [&](const Impl::Instance& i) { return i.object.Get() == go; });
    if (it == impl->instances.end()) {
        // An earlier release removes the record while the object can still be reached, so a
        // missing record on an object about to be destroyed means a repeated release.
        if (go->IsDestroyRequested())
            Log::Error("ReleaseInstance: '" + go->Path() + "' was already released or destroyed");
        else
            Log::Error("ReleaseInstance: '" + go->Path() +
                       "' was not made by InstantiateAsync; it is left alone");
        return false;
    }
    const uint64_t entry = it->entry;
    // The record goes before the object does; otherwise Sweep would find it empty later and give
    // the same hold back a second time.
    impl->instances.erase(it);
    World::Get().Destroy(go);
    impl->DropHold(entry);
    return true;
}

void AssetStore::Release(const std::shared_ptr<detail::AssetOpCore>& op) {
    if (!op) {
        Log::Error("Release: an empty operation");
        return;
    }
    if (op->released) {
        Log::Error("Release: the operation for '" + op->key + "' was already released");
        return;
    }
    op->released = true;
    // Once an instance exists, its record owns the hold. ReleaseInstance gives it back, and
    // DropHolds below finds an empty list. If the object is already gone, Sweep returns the hold
    // instead.
    if (op->instance.Get()) ReleaseInstance(op->instance);
    impl->DropHolds(*op);
}

void AssetStore::ReleaseAsset(const void* asset) {
    if (!asset) {
        Log::Error("Release: an empty asset");
        return;
    }
    // Entries still loading have a null asset and cannot match. The loop ends at the first match,
    // which matters because DropHold may erase the entry the iterator stands on.
    for (auto& [id, e] : impl->entries) {
        if (e.asset.get() != asset) continue;
        // An entry can be here without holds when it is pinned.
        if (e.holds == 0) {
            Log::Error("Release: '" + e.info.key + "' is not held (released more often than loaded)");
            return;
        }
        impl->DropHold(id);
        return;
    }
    Log::Error("Release: not an asset of the store, or already released");
}

// Starts the World's load and leaves the outcome to PollScenes. Scenes have no store entry and
// take no hold, so the operation only follows the World's progress.
void AssetStore::LoadScene(const std::string& key, LoadSceneMode mode, bool activateOnLoad,
                           const std::shared_ptr<detail::AssetOpState<SceneInstance>>& op) {
    op->key = key;
    op->result.key = key;
    const uint64_t frame = Impl::Frame();
    const CatalogueEntry* info = AssetCatalogue::Current().Find(key);
    if (!info) return impl->Fail(op, frame, "unknown scene key '" + key + "'");
    if (info->kind != "scenes")
        return impl->Fail(op, frame, "'" + key + "' is in \"" + info->kind + "\", not a scene");
    World& world = World::Get();
    // A scene that is also in the build list loads as that entry, so it keeps its build index.
    int index = -1;
    const auto& list = world.BuildList();
    // Both paths are normalised to the same form before comparing, and the first match ends the
    // loop. The index stays -1 for a scene outside the build list, which is then loaded by file.
    for (size_t i = 0; i < list.size() && index < 0; ++i)
        if (AssetCatalogue::Normalise("", AssetPath(list[i].path)) == info->path) index = static_cast<int>(i);
    op->result.name = index >= 0 ? list[index].name : info->name;
    auto operation = index >= 0 ? world.LoadSceneAsync(index, mode)
                                : world.LoadSceneFileAsync(info->path, info->name, mode);
    if (!activateOnLoad) operation->allowSceneActivation = false;
    op->result.operation = operation;
    // The World's operation is captured weakly because one of these functions is stored in that
    // operation itself; a strong pointer there would keep it alive through its own callback.
    std::weak_ptr<AsyncOperation> weakOperation = operation;
    op->liveProgress = [weakOperation] {
        auto o = weakOperation.lock();
        return o ? o->progress() : 0.0f;
    };
    std::weak_ptr<Impl> weak = impl;
    std::weak_ptr<detail::AssetOpState<SceneInstance>> weakOp = op;
    // Runs right after the World's sceneLoaded callbacks for this scene, which recorded its handle.
    operation->OnCompleted([weak, weakOp, weakOperation] {
        auto self = weak.lock();
        auto o = weakOp.lock();
        auto wop = weakOperation.lock();
        // With activateOnLoad false, the request may already have succeeded by now, and the handle
        // is filled in only once the scene has really loaded.
        if (self && o && wop && !wop->failed()) o->result.handle = self->lastLoadedScene;
    });
    impl->pendingScenes.push_back({op, operation, activateOnLoad});
}

// Returns a template immediately, reading the file on the spot when it is not ready. Asynchronous
// requests share the same entry, and null is returned after logging when the key, the read or the
// decoding fails.
TemplateRef AssetStore::ResolveTemplate(const std::string& keyOrPath) {
    const AssetCatalogue& catalogue = AssetCatalogue::Current();
    CatalogueEntry info;
    if (const CatalogueEntry* e = catalogue.Find(keyOrPath)) {
        if (e->kind != "templates") {
            Log::Error("assets: '" + keyOrPath + "' is in \"" + e->kind + "\", not a template");
            return nullptr;
        }
        info = *e;
    } else {
        // Not a key: a path as the core reads it, relative to assets/, ".json" optional.
        std::string rel = EndsWith(keyOrPath, ".json") ? keyOrPath : keyOrPath + ".json";
        // "ui/dialog" becomes "ui/dialog.json" under assets/. A catalogue entry for that path is
        // preferred; otherwise one is made up here, named after the file stem, "dialog".
        std::string path = AssetCatalogue::Normalise("", AssetPath(rel));
        if (const CatalogueEntry* byPath = catalogue.FindByPath("templates", path))
            info = *byPath;
        else
            info = {keyOrPath, "templates", path, std::filesystem::path(path).stem().string(), {}};
    }
    Impl::Entry* e = impl->FindByPath(typeid(Template), info.path);
    // An entry whose read is still running is no use here, as the caller needs the template now.
    if (!e || !e->ready) {
        const AssetLoaders::ErasedLoader* loader = AssetLoaders::Find(typeid(Template), "templates");
        io::FileResult r = io::ReadFile(info.path);
        std::string error = r.error;
        AssetAny asset;
        if (r.ok && loader) {
            // A temporary entry, never stored, that gives Decode the info and loader it needs.
            Impl::Entry probe;
            probe.info = info;
            probe.loader = *loader;
            asset = Impl::Decode(probe, r.bytes, error);
        }
        // An unfinished asynchronous entry is left untouched here, so its own read still answers
        // its waiters.
        if (!asset) {
            Log::Error("assets: template '" + keyOrPath + "' (" + info.path + "): " + error);
            return nullptr;
        }
        if (e) {
            // An asynchronous load was under way: this read answers it too, on the frame loop.
            e->read.Cancel();
            // Set together with the asset, so a read result that still arrives is ignored by
            // OnRead.
            e->ready = true;
            e->asset = asset;
            auto waiters = std::move(e->waiters);
            e->waiters.clear();
            impl->Notify(std::move(waiters), asset, {}, false);
        } else {
            // Added already decoded, with no read and no waiters. Listing it in byPath lets later
            // asynchronous loads share it.
            const uint64_t id = impl->nextId++;
            Impl::Entry& added = impl->entries[id];
            added.id = id;
            added.type = typeid(Template);
            added.info = info;
            added.loader = *loader;
            added.ready = true;
            added.asset = asset;
            impl->byPath[{added.type, info.path}] = id;
            e = &added;
        }
    }
    // The template must outlive this call, so either the scene under construction takes a hold
    // until it unloads, or the entry is pinned.
    if (Scene* building = impl->SceneBeingBuilt()) {
        auto& held = impl->sceneHolds[building->Handle()];
        // A scene holds an entry once however often it resolves it: ten objects using one template
        // add 1 to the count, matching the single drop on unload.
        if (std::find(held.begin(), held.end(), e->id) == held.end()) {
            held.push_back(e->id);
            ++e->holds;
        }
    } else {
        e->pinned = true;
    }
    return std::static_pointer_cast<const Template>(e->asset);
}

// Counts the holds of operations, instances and scenes together. A pinned entry can be loaded and
// still give 0, as does a key that is unknown or not in the store.
int AssetStore::HoldCount(std::type_index type, const std::string& key) const {
    const CatalogueEntry* info = AssetCatalogue::Current().Find(key);
    if (!info) return 0;
    Impl::Entry* e = impl->FindByPath(type, info->path);
    return e ? e->holds : 0;
}

bool AssetStore::IsLoaded(std::type_index type, const std::string& key) const {
    const CatalogueEntry* info = AssetCatalogue::Current().Find(key);
    if (!info) return false;
    Impl::Entry* e = impl->FindByPath(type, info->path);
    // False while the read is still running.
    return e && e->ready;
}

int AssetStore::InstanceCount() const {
    // Instances destroyed since the last sweep must not be counted.
    impl->Sweep();
    return static_cast<int>(impl->instances.size());
}

void AssetStore::OnContinuations() {
    auto keep = impl; // callbacks may add modules or release assets
    keep->Sweep();
    // A scene load started by one of these functions is polled in the same pass, while work
    // deferred during polling waits for the next call.
    keep->RunDeferred();
    keep->PollScenes();
}

void AssetStore::OnObjectsDestroyed() {
    impl->Sweep();
}

void AssetStore::OnSceneUnloading(Scene& scene) {
    // Done before the early return, so a scene without holds is marked too and SceneBeingBuilt
    // does not mistake it for one under construction.
    impl->unloadedScenes.insert(scene.Handle());
    auto it = impl->sceneHolds.find(scene.Handle());
    if (it == impl->sceneHolds.end()) return;
    // The scene's record is removed before its holds are given back, so each is returned once.
    auto ids = std::move(it->second);
    impl->sceneHolds.erase(it);
    for (uint64_t id : ids)
        impl->DropHold(id);
}

} // namespace engine
