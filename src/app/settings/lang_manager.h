#pragma once
// The table of every text the code puts on screen, per language code, built from the packed
// texts.json. Look-ups through the active language yield nothing when the language or the id is
// missing; the explicit-language look-up also logs why.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Models {

struct InternalText {
    std::string lang;
    std::vector<std::string> text;

    template <class V>
    void Fields(V& v) {
        v("lang", lang);
        v("text", text);
    }
};

struct Block {
    std::string id;
    std::vector<InternalText> block;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("block", block);
    }
};

// The top object of the text table.
struct Data {
    std::vector<Block> data;

    template <class V>
    void Fields(V& v) {
        v("data", data);
    }
};

}  // namespace Models

namespace engine {
class World;
}

namespace Services {

class LangManager {
  public:
    using Texts = std::vector<std::string>;
    static constexpr const char* kDefaultLanguage = "en";

    // Builds the table from the JSON text; the first instance of a world then becomes its origin.
    // Data errors (no English, an id twice in one language, unreadable text) are logged; the first
    // occurrence of an id is kept.
    explicit LangManager(std::string_view json);
    ~LangManager();
    LangManager(const LangManager&) = delete;
    LangManager& operator=(const LangManager&) = delete;

    static LangManager* Origin();
    static void Reset();

    // Makes code's texts current; false (and no current language) when the table has none.
    bool SetLanguage(std::string_view code);
    const std::string& lang() const { return _lang; }
    bool initialized() const { return _initialized; }
    bool HasLanguage(std::string_view code) const;

    // Through the current language; nullptr / nullopt when missing.
    const Texts* GetBlock(std::string_view id) const;
    std::optional<std::string> GetText(std::string_view id, int index) const;
    // In the language code, whatever is current; logs the reason when nothing is found.
    std::optional<std::string> GetText(std::string_view code, std::string_view id, int index) const;

  private:
    void Build(std::string_view json);

    engine::World* _publishedIn = nullptr;  // the world whose origin this is
    using Table = std::map<std::string, Texts, std::less<>>;
    std::map<std::string, Table, std::less<>> _list;
    const Table* _current = nullptr;
    std::string _lang;
    bool _initialized = false;
};

}  // namespace Services
