#pragma once
// Short interface sounds chosen by a value of a sound-type enum T. A fixed pool of sources on one
// long-lived object is handed out in turn, so rapid sounds overlap (the oldest is cut off) and
// playing never allocates.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/resources.h"
#include "engine/core/format.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world_services.h"

namespace Services {

template <class T>
class SoundService {
  public:
    using ClipMap = std::map<T, std::shared_ptr<engine::AudioClip>>;

    // Maps types[i] to the clip at paths[i]; none when the lengths differ. A missing clip is
    // logged and mapped all the same (its sound then plays nothing).
    static std::optional<ClipMap> LoadResources(const std::vector<T>& types,
                                                const std::vector<std::string>& paths) {
        if (types.size() != paths.size()) {
            engine::Log::Error("Don't match length of paths and types");
            return std::nullopt;
        }
        ClipMap clips;
        for (size_t i = 0; i < types.size(); ++i) {
            auto clip = engine::Resources::LoadAudioClip(paths[i]);
            if (!clip) engine::Log::Error(engine::Fmt("failed load resource {0}", paths[i]));
            clips[types[i]] = std::move(clip);
        }
        return clips;
    }

    // The first call builds the service; later calls change nothing and return it.
    static SoundService* Init(ClipMap clips, int32_t cacheSourceNum) {
        if (!Slot()) {
            engine::World& world = engine::World::Current();
            // Made completely before it is published in the world's slot.
            std::unique_ptr<SoundService> made(
                new SoundService(world, std::move(clips), cacheSourceNum));
            world.services().Get<Instance>().service = std::move(made);
        }
        return Slot().get();
    }

    static SoundService* instance() { return Slot().get(); }
    static void Reset() { Slot().reset(); }

    static void IPlay(T t) {
        if (!Slot()) {
            engine::Log::Warning("SoundService is not initialized.");
            return;
        }
        Slot()->Play(t);
    }

    void Play(T t) {
        const int32_t count = static_cast<int32_t>(_sources.size());
        if (count == 0) return;
        _useSource = (_useSource + 1) % count;
        auto it = _clips.find(t);
        if (it == _clips.end()) {
            engine::Log::Warning(engine::Fmt("invalid audio type {0}", t));
            return;
        }
        engine::AudioSource* source = _sources[static_cast<size_t>(_useSource)].get();
        if (!source) return;  // the pool's object was destroyed
        source->Stop();
        source->clip = it->second;
        source->loop = false;
        if (source->clip) source->Play();
    }

    engine::GameObject* gameObject() const { return _gameObject.get(); }
    int32_t useSource() const { return _useSource; }
    const std::vector<engine::Ref<engine::AudioSource>>& sources() const { return _sources; }
    const ClipMap& clips() const { return _clips; }

  private:
    SoundService(engine::World& world, ClipMap clips, int32_t cacheSourceNum)
        : _clips(std::move(clips)) {
        engine::GameObject* obj = world.CreateObject("SoundService");
        obj->setSurviveSceneChange(true);
        _gameObject = obj;
        for (int32_t i = 0; i < cacheSourceNum; ++i)
            _sources.emplace_back(obj->AddComponent<engine::AudioSource>());
    }

    // The service of the current world (a service slot: it goes with the world).
    struct Instance {
        std::unique_ptr<SoundService> service;
    };
    static std::unique_ptr<SoundService>& Slot() {
        return engine::CurrentService<Instance>().service;
    }

    ClipMap _clips;
    std::vector<engine::Ref<engine::AudioSource>> _sources;
    int32_t _useSource = -1;
    engine::Ref<engine::GameObject> _gameObject;
};

}  // namespace Services
