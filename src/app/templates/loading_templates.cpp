/*
 * Builds two start-up loading views, one of meshes placed in metres before the eye and one of 2D
 * canvas elements. Each builder creates a root with its view component, makes the backdrop, the
 * name and a progress shape, and last hands the view the parts it is to drive. Progress starts
 * empty and transparent in both, while backdrop and name start visible. Neither root gets a parent
 * here, so the caller has to hang it where its positions make sense.
 */
#include "app/templates/loading_templates.h"

#include "app/art/look.h"
#include "app/art/procedural_art.h"
#include "app/templates/template_objects.h"
#include "app/templates/ui2d_builders.h"
#include "app/ui/loading/first_loading.h"
#include "app/ui/loading/vr_first_loading.h"
#include "engine/core/templates.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace UI {
namespace {

// The shaders these views draw with (the renderer's names).
constexpr const char* kUnlitShader = "Spherecast/Unlit";
constexpr const char* kRingShader = "Spherecast/ProgressRing";

// The view hangs on the board, but its parts stand nearer the eye than anything of the stage can
// (the floor is 1.7 m below the eye), so nothing of the scene cuts into it while it covers the
// view.
constexpr float kBackdropEyeDistance = 1.1f;
// The wordmark's character size follows this distance, but the ring, the hairline and the heights
// are plain metres chosen for 1 m. Changing it alone alters how large those look.
constexpr float kContentEyeDistance = 1.0f;
// The parts' z is relative to the board, so the eye distance loses the board's 2.5 m: the backdrop
// lands at -1.4 and the content at -1.5, 10 cm nearer the eye. The sums hold only while the board
// really stands at kLoadingBoardDistance.
constexpr float kBackdropZ = kBackdropEyeDistance - kLoadingBoardDistance;
constexpr float kContentZ = kContentEyeDistance - kLoadingBoardDistance;
// Covers about 70 degrees each side of the middle, past the edge of either lens.
constexpr float kBackdropWidth = 6.4f;
constexpr float kBackdropHeight = 5.0f;
constexpr float kRingRadius = 0.068f;  // about 7.8 degrees across
constexpr float kRingWidth = 0.009f;
constexpr float kWordmarkY = 0.21f;  // about 12 degrees above the middle
// The ring's top edge is at -0.032 + 0.068 = 0.036, which leaves about 0.12 m below the hairline
// at 0.154.
constexpr float kRingY = -0.032f;

using TemplateObjects::Child;

engine::GameObject* BuildVR(engine::World& world) {
    engine::GameObject* root = world.CreateObject("VRFirstLoading");
    auto* view = root->AddComponent<VRFirstLoading>();

    engine::GameObject* bg = Child(world, "Background", root, {0, 0, kBackdropZ});
    auto* bgRenderer = bg->AddComponent<engine::MeshRenderer>();
    bgRenderer->mesh = engine::Mesh::Quad(kBackdropWidth, kBackdropHeight);
    auto bgMaterial = engine::Material::Create(kUnlitShader);
    bgMaterial->setMainTexture(Art::NightBackdrop(512, 384));
    bgMaterial->SetFloat("_Alpha", 1);
    bgRenderer->setMaterial(bgMaterial);

    const float distance = kContentEyeDistance;
    engine::GameObject* mark = Child(world, "Wordmark", root, {0, kWordmarkY, kContentZ});
    auto* text = mark->AddComponent<engine::TextMesh>();
    text->text = "S P H E R E C A S T";
    text->fontSize = Look::kMeshFontSize;
    text->characterSize = Look::CharacterSizeFor(Look::kTitleDeg, distance);
    text->anchor = engine::TextAnchor::MiddleCenter;
    text->alignment = engine::TextAlignment::Center;
    text->color = Look::Text;
    // Name, hairline, backdrop and ring each get a material of their own, so setting _Alpha on one
    // leaves the others as they are.
    auto markMaterial = engine::Material::Create(kUnlitShader);
    markMaterial->SetFloat("_Alpha", 1);
    text->setMaterial(markMaterial);

    // A hairline under the name, like a showroom's lettering on glass.
    engine::GameObject* line = Child(world, "Hairline", root, {0, kWordmarkY - 0.056f, kContentZ});
    auto* lineRenderer = line->AddComponent<engine::MeshRenderer>();
    lineRenderer->mesh = engine::Mesh::Quad(0.36f, 0.0018f);
    auto lineMaterial = engine::Material::Create(kUnlitShader);
    lineMaterial->setColor(Look::kTextSecondary.WithAlpha(0.45f));
    lineMaterial->SetFloat("_Alpha", 1);
    lineRenderer->setMaterial(lineMaterial);

    engine::GameObject* ring = Child(world, "ProgCircle", root, {0, kRingY, kContentZ});
    auto* ringRenderer = ring->AddComponent<engine::MeshRenderer>();
    // The width is taken inward from the outer radius: the band runs from 0.059 to 0.068 m, and a
    // wider ring does not grow outward.
    ringRenderer->mesh = engine::Mesh::Ring(kRingRadius - kRingWidth, kRingRadius, 96);
    auto ringMaterial = engine::Material::Create(kRingShader);
    ringMaterial->setColor(Look::Text);
    ringMaterial->SetColor("_BackColor", Look::kTrack);
    ringMaterial->SetFloat("_Progress", 0);
    // Unlike the other parts the ring starts at alpha 0, and at progress 0, so neither the ring
    // nor its track shows until the alpha is raised.
    ringMaterial->SetFloat("_Alpha", 0);
    ringRenderer->setMaterial(ringMaterial);

    view->background = bg;
    view->progCircle = ring;
    view->decorations = {text, lineRenderer};
    return root;
}

engine::GameObject* Build2D(engine::World& world) {
    engine::GameObject* root = world.CreateObject("FirstLoading");
    root->AddComponent<engine::RectTransform>()->StretchToParent();
    auto* view = root->AddComponent<FirstLoading>();

    engine::GameObject* splash = Art::Stretched(world, "Splash", root);
    engine::Image* splashImage = Art::AddImage(splash, Art::NightBackdrop(512, 288));

    engine::GameObject* title = Art::Element(world, "Wordmark", root, {1200, 90}, {0, 120});
    Art::AddLabel(title, "S P H E R E C A S T", Look::kTitleUnits, Look::Text);

    // Track and bar share this size and the same position, so the filled part covers the track
    // exactly. Their corner radius of 4 is half the height, which rounds the ends.
    constexpr engine::Vec2 kBar{520, 8};
    engine::GameObject* base = Art::Element(world, "LoaderBase", root, kBar, {0, -40});
    engine::Image* baseImage =
        Art::AddImage(base, Art::RoundedRect(520, 8, 4, Look::kTrack, Look::kTrack, 0),
                      engine::Color(1, 1, 1, 0));
    engine::GameObject* bar = Art::Element(world, "Loader", root, kBar, {0, -40});
    engine::Image* barImage = Art::AddImage(
        bar, Art::RoundedRect(520, 8, 4, Look::Text, Look::Text, 0), engine::Color(1, 1, 1, 0));
    // The bar grows by revealing its picture from one side, not by scaling, so the rounded end is
    // not stretched: an amount of 0.5 shows 260 of the 520 units. Its colour also starts at alpha
    // 0, so raising the amount alone shows nothing.
    barImage->type = engine::ImageType::Filled;
    barImage->fillMethod = engine::FillMethod::Horizontal;
    barImage->setFillAmount(0);

    view->splashImage = splashImage;
    view->loader = barImage;
    view->loaderBase = baseImage;
    return root;
}

}  // namespace

engine::GameObject* BuildVRFirstLoading(engine::World& world) {
    return BuildVR(world);
}

engine::GameObject* BuildFirstLoading(engine::World& world) {
    return Build2D(world);
}

}  // namespace UI
