// The text table (texts.json in the packed assets), built into LangManager at start-up.
#include <map>
#include <set>
#include <utility>

#include "app/settings/lang_manager.h"
#include "fuzz_check.h"

// Reads the same bytes twice, once through LangManager and once straight into Models::Data, then
// uses the plain record as the reference for what the manager's lookups must return.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    scfuzz::QuietLog();
    const std::string_view text = scfuzz::Text(data, size);
    Services::LangManager manager(text);
    // Runs for every input with a new manager each time, so Origin must not still point at one
    // from an earlier input.
    FUZZ_CHECK(Services::LangManager::Origin() == &manager, "the first table becomes Origin");

    auto table = engine::json::ReadRecord<Models::Data>(text);
    FUZZ_CHECK(manager.initialized() == table.ok(),
               "the table is ready exactly when its text reads");
    if (!table) {
        FUZZ_CHECK(!manager.GetText("en", "x", 0).has_value(), "an unread table has no texts");
        return 0;
    }
    scfuzz::CheckRoundTrip(table.value());

    // Kept apart from the check below: lang() must be the default language even when the table has
    // no texts in it.
    const bool hasEnglish = manager.HasLanguage(Services::LangManager::kDefaultLanguage);
    FUZZ_CHECK(manager.lang() == Services::LangManager::kDefaultLanguage,
               "English is asked for first");

    // The first occurrence of an id in a language is the one kept; probe a bounded number.
    std::set<std::pair<std::string, std::string>> seen;
    int probes = 0;
    for (const Models::Block& block : table->data) {
        for (const Models::InternalText& t : block.block) {
            // A repeated pair is skipped before it is counted, since its text may differ from the
            // first copy that GetText serves.
            if (!seen.emplace(t.lang, block.id).second) continue;
            if (++probes > 64) break;
            FUZZ_CHECK(manager.HasLanguage(t.lang), "every language of the text is in the table");
            // A block of three texts has indices 0 to 2 compared and index 3 expected absent; with
            // eight or more, only the first eight are compared.
            const size_t n = std::min<size_t>(t.text.size(), 8);
            for (size_t k = 0; k < n; ++k) {
                auto got = manager.GetText(t.lang, block.id, static_cast<int>(k));
                FUZZ_CHECK(got && *got == t.text[k],
                           "a text reads back as written, first copy wins");
            }
            if (t.text.size() < 8) {
                FUZZ_CHECK(!manager.GetText(t.lang, block.id, static_cast<int>(t.text.size())),
                           "no text past the end of a block");
            }
            FUZZ_CHECK(!manager.GetText(t.lang, block.id, -1),
                       "no text before the start of a block");
            // GetBlock takes no language, so only blocks in the current one can be compared with
            // it.
            if (hasEnglish && t.lang == Services::LangManager::kDefaultLanguage) {
                const auto* current = manager.GetBlock(block.id);
                FUZZ_CHECK(current && *current == t.text, "the current language serves the block");
            }
        }
        // The break above leaves only the inner loop; the 65th distinct pair sets probes to 65,
        // which ends this one too.
        if (probes > 64) break;
    }
    if (!hasEnglish)
        FUZZ_CHECK(manager.GetBlock("") == nullptr, "no current texts without English");
    return 0;
}
