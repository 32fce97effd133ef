#include "app/templates/stage_car.h"

#include "app/art/stage_art.h"
#include "app/art/stage_meshes.h"

namespace StageArt {
namespace {

using engine::Color;
using engine::Vec3;

}  // namespace

std::shared_ptr<engine::Material> SlatsMaterial() {
    auto m = Lit(Color(0.5f, 0.53f, 0.6f, 1), 0.5f);
    m->setMainTexture(StagePictures().slats);
    m->SetFloat("_Specular", 0.35f);
    m->SetFloat("_Shininess", 32);
    return m;
}

void BuildCoupe(StageBuilder& b, engine::GameObject* model) {
    // Deep red metallic paint: a strong highlight and the room in its reflection.
    auto paint = Lit(Color(0.46f, 0.02f, 0.035f, 1), 0.6f);
    paint->SetFloat("_Specular", 0.55f);
    paint->SetFloat("_Shininess", 90);
    auto glass = Lit(Color(0.02f, 0.03f, 0.05f, 1), 1.0f);
    glass->SetFloat("_Specular", 1.2f);
    glass->SetFloat("_Shininess", 140);
    auto trim = Lit(Color(0.03f, 0.03f, 0.035f, 1), 0.4f);
    trim->SetFloat("_Specular", 0.3f);
    auto tyre = Lit(Color(0.035f, 0.035f, 0.04f, 1), 0.2f);
    auto chrome = Lit(Color(0.7f, 0.72f, 0.76f, 1), 1.0f);
    chrome->SetFloat("_Specular", 1.0f);
    chrome->SetFloat("_Shininess", 60);
    auto head = Lit(Color(0.3f, 0.3f, 0.3f, 1), 0.5f);
    head->EnableKeyword("_EMISSION");
    head->SetColor("_EmissionColor", Color(0.95f, 0.97f, 1.0f, 1));
    auto tail = Lit(Color(0.2f, 0.0f, 0.0f, 1), 0.5f);
    tail->EnableKeyword("_EMISSION");
    tail->SetColor("_EmissionColor", Color(1.0f, 0.06f, 0.04f, 1));

    // Side profile of the body (z forward, y up): low nose, long hood, short rear deck. The
    // sides lean in a little towards the shoulder.
    const float w = 0.95f, s = 0.9f;
    b.Mesh("Body", model,
           Extrude({{2.30f, 0.24f, w * 0.96f},
                    {2.40f, 0.45f, w * 0.97f},
                    {2.28f, 0.66f, w * s},
                    {1.25f, 0.86f, w * s},
                    {-1.70f, 0.93f, w * s},
                    {-2.28f, 0.84f, w * s},
                    {-2.38f, 0.55f, w},
                    {-2.26f, 0.24f, w * 0.97f}}),
           paint, {0, 0, 0});
    // The cabin: raked screen, short roof, fastback into the deck, narrower than the body.
    b.Mesh("Cabin", model,
           Extrude({{1.22f, 0.85f, 0.78f},
                    {0.18f, 1.30f, 0.6f},
                    {-0.75f, 1.32f, 0.6f},
                    {-1.72f, 0.92f, 0.8f}}),
           glass, {0, 0, 0});
    // The roof panel and pillars in paint over the glass.
    b.Mesh("Roof", model,
           Extrude({{0.12f, 1.315f, 0.57f},
                    {-0.72f, 1.335f, 0.57f},
                    {-0.8f, 1.30f, 0.62f},
                    {0.05f, 1.28f, 0.62f}}),
           paint, {0, 0.01f, 0});
    // The pillars behind the doors, leaning in with the cabin's sides, and the mirrors.
    for (float side : {-1.0f, 1.0f}) {
        engine::GameObject* pillar = b.Mesh("Pillar", model, Box({0.03f, 0.47f, 0.16f}), paint,
                                            {side * 0.7f, 1.08f, -0.42f});
        pillar->transform().setLocalEulerAngles({0, 0, side * 21.0f});
        b.Mesh("Mirror", model, Box({0.16f, 0.08f, 0.12f}), paint, {side * 0.87f, 0.97f, 0.98f});
    }
    // Sills and bumpers in dark trim, which also ground the silhouette.
    b.Mesh("Sill", model, Box({1.86f, 0.1f, 3.9f}), trim, {0, 0.27f, -0.05f});
    b.Mesh("FrontLip", model, Box({1.7f, 0.08f, 0.2f}), trim, {0, 0.25f, 2.3f});
    b.Mesh("Grille", model, Box({1.0f, 0.12f, 0.04f}), trim, {0, 0.4f, 2.39f});
    // Head lights: two slim glowing blades; tail light: one red bar across the back.
    for (float x : {-0.62f, 0.62f}) {
        engine::GameObject* l =
            b.Mesh("HeadLight", model, Box({0.5f, 0.07f, 0.12f}), head, {x, 0.62f, 2.3f});
        l->transform().setLocalEulerAngles({0, x > 0 ? 14.0f : -14.0f, 0});
    }
    b.Mesh("TailLight", model, Box({1.6f, 0.07f, 0.06f}), tail, {0, 0.74f, -2.3f});
    // Wheels with spoked rims on their outer faces.
    const float radius = 0.36f, width = 0.27f;
    for (float z : {1.45f, -1.42f})
        for (float x : {-0.84f, 0.84f}) {
            engine::GameObject* wheel =
                b.Mesh("Wheel", model, Wheel(radius, width, 36), tyre, {x, radius, z});
            const float face = x > 0 ? width / 2 + 0.004f : -width / 2 - 0.004f;
            b.Mesh("Rim", wheel, Rim(radius * 0.78f, 5, x > 0), chrome, {face, 0, 0});
        }
}

}  // namespace StageArt
