#pragma once
// config.json: exactly these eight keys, in this order.
#include <cstdint>
#include <string>
#include <vector>

#include "app/records/types.h"
#include "app/settings/active_state.h"

namespace Models {

struct ConfigData {
    int32_t version = 1;  // written and read back; never compared
    Types::LanguageType lang = Types::LanguageType::None;
    Types::RegionType region = Types::RegionType::None;
    Types::LensType lens = Types::LensType::None;
    Types::ActiveState notifyState = Types::ActiveState::None;
    // Never set by the application; carried through as strings (empty when never set).
    std::string notifUserID;
    std::string notifRegisterID;
    std::vector<std::string> fcmTopics;

    template <class V>
    void Fields(V& v) {
        v("version", version);
        v("lang", lang);
        v("region", region);
        v("lens", lens);
        v("notifyState", notifyState);
        v("notifUserID", notifUserID);
        v("notifRegisterID", notifRegisterID);
        v("fcmTopics", fcmTopics);
    }
};

}  // namespace Models
