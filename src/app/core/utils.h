#pragma once
// Small static helpers of the application core: whole-file reading and writing, thumbnail
// textures, colours, angles, Unix times and component look-up; and the category colours.
#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/records/types.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/result.h"
#include "engine/render/color.h"
#include "engine/render/texture2d.h"

namespace Services {

struct Utils {
    using Clock = std::chrono::system_clock;
    // 1970-01-01 00:00:00 UTC.
    static constexpr Clock::time_point UNIX_EPOCH{};

    static engine::Result<std::vector<uint8_t>> ReadBinary(const std::string& path);
    static engine::Result<std::string> ReadString(const std::string& path);
    // Creates or replaces the file as one piece.
    static engine::Status WriteString(const std::string& path, std::string_view data);

    // The picture in the file as a texture of the picture's size. When the file cannot be read or
    // holds no picture (logged), the 2x2 texture it would have been loaded into; never null.
    static std::shared_ptr<engine::Texture2D> TextureLoader(const std::string& path);

    // The component T of object; logs "object of argment is null" / "not add component".
    template <class T>
    static T* GetComponent(const engine::GameObject* object) {
        if (!object) {
            engine::Log::Error("object of argment is null");
            return nullptr;
        }
        T* component = object->GetComponent<T>();
        if (!component) engine::Log::Error("not add component");
        return component;
    }

    // From 0-255 channels.
    static engine::Color HexColor(int r, int g, int b);
    static engine::Color HexColor(int r, int g, int b, int a);

    // The angle in [0, 360).
    static float AngleNormalize(float angle);
    // The signed shortest turn from angle to toAngle, in [-180, 180].
    static float ToAngle(float angle, float toAngle);

    // UNIX_EPOCH plus seconds, as local date and time.
    static std::tm FromUnixTime(int64_t seconds);
    // Whole seconds since UNIX_EPOCH (fraction dropped).
    static int64_t FromDateTime(Clock::time_point time);
    // A local date and time (as FromUnixTime gives it) in whole seconds since UNIX_EPOCH.
    static int64_t FromDateTime(const std::tm& localTime);
};

struct AppUtils {
    // Fun: (7, 186, 27), Clearward: (2, 177, 228), anything else grey 0.5; alpha 1.
    static engine::Color GetCategoryColor(Types::MovieListCategoryID category);
};

}  // namespace Services
