/*
 * Wraps the engine's file calls and does small conversions for textures, colours, angles and
 * times. The functions keep no state between calls. File failures travel back in the result,
 * except in the texture loader, which logs them and returns the texture it already made.
 */
#include "app/core/utils.h"

#include <cmath>

#include "engine/core/files.h"
#include "engine/core/format.h"

namespace Services {

engine::Result<std::vector<uint8_t>> Utils::ReadBinary(const std::string& path) {
    return engine::files::ReadBytes(path);
}

engine::Result<std::string> Utils::ReadString(const std::string& path) {
    return engine::files::ReadText(path);
}

engine::Status Utils::WriteString(const std::string& path, std::string_view data) {
    return engine::files::WriteAtomic(path, data);
}

std::shared_ptr<engine::Texture2D> Utils::TextureLoader(const std::string& path) {
    // The thumbnail views rely on always getting a texture: on failure it stays the 2x2 one.
    auto texture = engine::Texture2D::Create(2, 2);
    texture->setName(engine::files::FileName(path));
    auto bytes = ReadBinary(path);
    if (!bytes) {
        engine::Log::Error(engine::Fmt("TextureLoader {0}: {1}", path, bytes.error()));
        return texture;
    }
    if (!texture->Load(bytes.value()))
        engine::Log::Error(engine::Fmt("TextureLoader {0}: not a picture", path));
    return texture;
}

engine::Color Utils::HexColor(int r, int g, int b) {
    return HexColor(r, g, b, 255);
}

engine::Color Utils::HexColor(int r, int g, int b, int a) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
            static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f};
}

float Utils::AngleNormalize(float angle) {
    // Bounded so a non-finite or huge negative angle cannot loop for ever; fmod handles the rest.
    if (!std::isfinite(angle)) return 0.0f;
    if (angle < 0) {
        // fmod keeps the sign, so the remainder is above -360000 and at most 0. Adding 360000,
        // which is 1000 whole turns, makes it positive without changing the direction: -90 becomes
        // 359910, and the fmod below gives 270.
        angle = std::fmod(angle, 360000.0f) + 360000.0f;
    }
    float r = std::fmod(angle, 360.0f);
    return r >= 360.0f ? 0.0f : r;
}

float Utils::ToAngle(float angle, float toAngle) {
    float a = AngleNormalize(angle);
    float b = AngleNormalize(toAngle);
    float d = b - a;
    // A difference of more than half a turn is replaced by the shorter way round: from 350 to 10,
    // d is -340 and the result is 20. A difference of exactly 180 keeps its sign.
    if (std::fabs(d) > 180.0f) return -(d > 0 ? 1.0f : -1.0f) * (360.0f - std::fabs(d));
    return d;
}

std::tm Utils::FromUnixTime(int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

// duration_cast truncates toward zero, so half a second before the epoch gives 0, not -1.
int64_t Utils::FromDateTime(Clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::seconds>(time - UNIX_EPOCH).count();
}

int64_t Utils::FromDateTime(const std::tm& localTime) {
    // mktime normalises the struct it is given, so it works on a copy and the caller's value stays
    // unchanged.
    std::tm copy = localTime;
    return static_cast<int64_t>(std::mktime(&copy));
}

engine::Color AppUtils::GetCategoryColor(Types::MovieListCategoryID category) {
    switch (category) {
        case Types::MovieListCategoryID::Fun:
            return Utils::HexColor(7, 186, 27);
        case Types::MovieListCategoryID::Clearward:
            return Utils::HexColor(2, 177, 228);
        default:
            break;
    }
    return {0.5f, 0.5f, 0.5f, 1.0f};
}

}  // namespace Services
