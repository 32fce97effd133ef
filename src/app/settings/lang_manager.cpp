/*
 * Turns the JSON text table into a map from language code to text id to strings, and answers
 * look-ups from it. The constructor builds the table and then publishes the instance in the
 * current world, and the destructor withdraws it from that same world. SetLanguage points _current
 * at one language's table; the short look-ups go through that pointer, while the three-argument
 * GetText searches the whole map and ignores it.
 */
#include "app/settings/lang_manager.h"

#include "engine/core/format.h"
#include "engine/core/json_record.h"
#include "engine/core/log.h"
#include "engine/core/world_services.h"

namespace Services {

LangManager::LangManager(std::string_view json) {
    Build(json);
    // Published once the table is built (an unreadable table is published empty, as before).
    engine::World& world = engine::World::Current();
    // An instance that finds another already published leaves _publishedIn null, so its destructor
    // withdraws nothing and the first one stays.
    if (world.services().Get<engine::Published<LangManager>>().value) return;
    engine::Publish(world, this);
    _publishedIn = &world;
}

void LangManager::Build(std::string_view json) {
    auto data = engine::json::ReadRecord<Models::Data>(json);
    if (!data) {
        engine::Log::Error("The text table cannot be read: " + data.error());
        // Leaves _initialized false and _current null, so every look-up on this instance comes
        // back empty.
        return;
    }
    for (const Models::Block& block : data.value().data) {
        for (const Models::InternalText& text : block.block) {
            // The JSON groups by id and then language; this turns it round, so id "a" with texts
            // in "en" and "es" lands in both tables. The entry is created on first sight of a
            // language.
            Table& table = _list[text.lang];
            // The first occurrence wins, so a stray later copy cannot replace a checked text.
            if (!table.emplace(block.id, text.text).second) {
                engine::Log::Error(engine::Fmt(
                    "The text table repeats the id {0} in the language {1}", block.id, text.lang));
            }
        }
    }
    _initialized = true;
    if (!SetLanguage(kDefaultLanguage)) {
        engine::Log::Error(engine::Fmt("The text table has no texts in {0}", kDefaultLanguage));
    }
}

LangManager::~LangManager() {
    if (_publishedIn) engine::Withdraw(*_publishedIn, this);
}

LangManager* LangManager::Origin() {
    return engine::PublishedInstance<LangManager>();
}

void LangManager::Reset() {
    if (engine::World* world = engine::World::CurrentOrNull())
        world->services().Drop<engine::Published<LangManager>>();
}

bool LangManager::SetLanguage(std::string_view code) {
    // The code is kept even when no table matches, so lang() can name a language for which
    // GetBlock returns nullptr.
    _lang = std::string(code);
    auto it = _list.find(code);
    // Map nodes do not move and only Build adds to _list, so the pointer stays valid.
    _current = it == _list.end() ? nullptr : &it->second;
    return _current != nullptr;
}

bool LangManager::HasLanguage(std::string_view code) const {
    return _list.find(code) != _list.end();
}

const LangManager::Texts* LangManager::GetBlock(std::string_view id) const {
    if (!_current) return nullptr;
    auto it = _current->find(id);
    return it == _current->end() ? nullptr : &it->second;
}

std::optional<std::string> LangManager::GetText(std::string_view id, int index) const {
    const Texts* texts = GetBlock(id);
    // With two texts, 0 and 1 are answered; -1 and 2 give nullopt.
    if (!texts || index < 0 || static_cast<size_t>(index) >= texts->size()) return std::nullopt;
    return (*texts)[static_cast<size_t>(index)];
}

std::optional<std::string> LangManager::GetText(std::string_view code, std::string_view id,
                                                int index) const {
    if (!_initialized) {
        engine::Log::Error("No initialized");
        return std::nullopt;
    }
    auto lang = _list.find(code);
    if (lang == _list.end()) {
        engine::Log::Error(engine::Fmt("Not found lang : {0}", code));
        return std::nullopt;
    }
    auto texts = lang->second.find(id);
    if (texts == lang->second.end()) {
        engine::Log::Error(engine::Fmt("Not found id : {0}", id));
        return std::nullopt;
    }
    if (index < 0 || static_cast<size_t>(index) >= texts->second.size()) {
        engine::Log::Error("index is over the texts array range.");
        return std::nullopt;
    }
    return texts->second[static_cast<size_t>(index)];
}

}  // namespace Services
