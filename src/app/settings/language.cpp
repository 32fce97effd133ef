/*
 * Maps language and region enums to short code strings with stateless switches, where a value that
 * matches no case drops to one final return: an empty string, or the caller's default for a device
 * language.
 */
#include "app/settings/language.h"

namespace Services {

std::string Language::GetCode(Types::LanguageType type) {
    switch (type) {
        case Types::LanguageType::TraditionalChinese:
            return "zh";
        case Types::LanguageType::English:
            return "en";
        case Types::LanguageType::Spanish:
            return "es";
        case Types::LanguageType::SimplifiedChinese:
            return "sc";
        // With no default label, a compiler that checks enum switches can point out an enumerator
        // added later without a code.
        case Types::LanguageType::None:
            break;
    }
    return "";
}

std::string Language::GetCode(engine::SystemLanguage language, std::string_view defaultCode) {
    using engine::SystemLanguage;
    switch (language) {
        case SystemLanguage::Chinese:
        case SystemLanguage::ChineseTraditional:
            return "zh";
        case SystemLanguage::ChineseSimplified:
            return "sc";
        case SystemLanguage::English:
            return "en";
        case SystemLanguage::Spanish:
            return "es";
        default:
            break;
    }
    // Copies the view into a new string, so the result outlives the caller's buffer.
    return std::string(defaultCode);
}

std::string Region::GetCode(Types::RegionType type) {
    switch (type) {
        case Types::RegionType::NorthAmerica:
            return "us";
        case Types::RegionType::Other:
            return "other";
        case Types::RegionType::None:
            break;
    }
    return "";
}

}  // namespace Services
