#pragma once
// The stage's pictures, made in code: shutter slats, signal lamps (off in the left half, on in
// the right), the domes' skies, glows, the room window's night view, the stage buttons' icons.
#include <cstdint>
#include <memory>

#include "engine/render/color.h"
#include "engine/render/texture2d.h"

namespace StageArt {

std::shared_ptr<engine::Texture2D> ShutterSlats(int width, int height);
std::shared_ptr<engine::Texture2D> SignalLamp(int size);
// Night air: light at the horizon (v = 0) rising into deep blue at the top (v = 1).
std::shared_ptr<engine::Texture2D> DomeSky(int width, int height);
// A star field with a faint milky band, for the inside of a dome (v = 0 at the horizon).
std::shared_ptr<engine::Texture2D> StarSky(int width, int height, uint32_t seed);
// Sparse bright stars on transparent, the twinkling layer.
std::shared_ptr<engine::Texture2D> TwinkleStars(int width, int height, uint32_t seed);
// A round soft glow of colour, transparent at the rim.
std::shared_ptr<engine::Texture2D> Glow(int size, const engine::Color& colour);
// A shooting star's streak: bright head at the right, tail fading to the left.
std::shared_ptr<engine::Texture2D> Streak(int width, int height);
// The city at night seen through the room window (an emission map).
std::shared_ptr<engine::Texture2D> CityNight(int width, int height, uint32_t seed);
// The turntable's top: brushed metal with concentric grooves.
std::shared_ptr<engine::Texture2D> TurntableTop(int size);

enum class Icon { Setting, Tutorial, Planeta };
// A round dark badge with a light edge and a white icon.
std::shared_ptr<engine::Texture2D> ButtonIcon(Icon icon, int size);

// Every picture the stage uses, drawn once per world: the stage is built again each time the
// player returns to the menu, and drawing them takes far longer than building the meshes.
struct Pictures {
    std::shared_ptr<engine::Texture2D> slats, lamp, domeSky, starSky, twinkle, warmGlow, coolGlow,
        starGlow, planetaGlow, streak, city, turntable, iconSetting, iconTutorial, iconPlaneta;
};
const Pictures& StagePictures();
// Draws the next picture not drawn yet, so the start-up can spread them over frames; true once
// all are there.
bool DrawStagePicturesStep();

}  // namespace StageArt
