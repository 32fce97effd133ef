#pragma once
// The short codes of languages and regions used by the text table, the catalogue request, the
// catalogue itself and the push topics.
#include <string>
#include <string_view>

#include "app/records/types.h"
#include "engine/core/application.h"

namespace Services {

struct Language {
    // "zh", "en", "es", "sc"; "" for None (and any unknown value).
    static std::string GetCode(Types::LanguageType type);
    // Device language: Chinese and Traditional Chinese -> "zh", Simplified Chinese -> "sc",
    // English -> "en", Spanish -> "es", anything else -> defaultCode.
    static std::string GetCode(engine::SystemLanguage language, std::string_view defaultCode);
};

struct Region {
    // "us", "other"; "" for None (and any unknown value).
    static std::string GetCode(Types::RegionType type);
};

}  // namespace Services
