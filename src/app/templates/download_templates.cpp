#include "app/templates/download_templates.h"

#include <memory>
#include <string>

#include "app/art/app_shaders.h"
#include "app/art/look.h"
#include "app/art/movie_list_art.h"
#include "app/art/procedural_art.h"
#include "app/art/tutorial_art.h"
#include "app/settings/lang_manager.h"
#include "app/templates/template_objects.h"
#include "app/ui/download/vr_disclaimer.h"
#include "app/ui/download/vr_download.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace UI {
namespace {

using engine::Vec3;

// Where the turned camera stands in the panels' space, and how far ahead the panels are: near
// enough to stay clear of the car on the turntable (its ends reach 2.6 m from the centre).
constexpr float kEyeY = 1.7f;
constexpr float kCameraZ = -4.5f;
constexpr float kDistance = 1.8f;
constexpr float kPanelZ = kCameraZ + kDistance;
// Pictures are painted at this many pixels a metre.
constexpr float kPixelsPerMetre = 400;
// A hair behind the content, so frames never cover what stands on them.
constexpr float kBehind = 0.015f;

// The download panel comes down from above and rises out again while the disclaimer stays, so
// it stands above the disclaimer: on its way it never passes over it.
//
// Disclaimer, its middle a little below eye height (about -6 degrees): Body text (6.3 cm at
// 1.8 m) in lines of 1.16 m (36 degrees), about 30 characters a line, seven lines a page; longer
// pages are cut to fit.
constexpr float kDisclaimerY = kEyeY - 0.2f;
constexpr float kDisclaimerW = 1.4f;
constexpr float kDisclaimerH = 0.86f;
constexpr float kTextWidth = 1.16f;
constexpr float kTextTop = kDisclaimerH * 0.5f - 0.07f;  // from the frame's centre
constexpr float kAcceptY = -kDisclaimerH * 0.5f + 0.095f;
constexpr float kAcceptW = 0.36f;  // about 11 degrees wide
constexpr float kAcceptH = 0.115f;
constexpr float kDotsY = kAcceptY + 0.115f;
constexpr float kDotSize = 0.026f;
// The text's lowest line stays this far above the dots.
constexpr float kTextBottom = kDotsY + 0.035f;
constexpr float kTextLineSpacing = 1.2f;
// The dot row stays within the panel with a margin of 0.2 m each side (13 dots).
constexpr float kMaxDotRow = kDisclaimerW - 0.4f;
constexpr float kArrowSize = 0.17f;  // about 5.4 degrees
constexpr float kArrowX = kDisclaimerW * 0.5f + 0.14f;

// Download panel, over the disclaimer with a gap of 5 cm (about +12 degrees).
constexpr float kDownloadW = 0.94f;
constexpr float kDownloadH = 0.22f;
constexpr float kDownloadY = kDisclaimerY + kDisclaimerH * 0.5f + 0.05f + kDownloadH * 0.5f;
constexpr float kLabelY = 0.04f;
constexpr float kBarY = -0.05f;
constexpr float kBarW = 0.8f;
constexpr float kBarH = 0.022f;

int Pixels(float metres) {
    return static_cast<int>(metres * kPixelsPerMetre + 0.5f);
}

using TemplateObjects::Child;

std::shared_ptr<engine::Material> Look(const char* shader,
                                       std::shared_ptr<engine::Texture2D> picture) {
    auto m = engine::Material::Create(shader);
    m->renderQueue = engine::Material::kQueueTransparent;
    if (picture) m->setMainTexture(std::move(picture));
    m->SetFloat("_Alpha", 1);
    return m;
}

engine::GameObject* Quad(engine::World& world, const char* name, engine::GameObject* parent,
                         Vec3 at, float w, float h, std::shared_ptr<engine::Texture2D> picture,
                         int order) {
    engine::GameObject* o = Child(world, name, parent, at);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::Mesh::Quad(w, h);
    r->setMaterial(Look(Services::ShaderNames::kUnlit, std::move(picture)));
    r->sortingOrder = order;
    return o;
}

// A dark rounded panel with a light edge, opaque: the lit stage behind would show through text.
engine::GameObject* Frame(engine::World& world, engine::GameObject* parent, Vec3 at, float w,
                          float h) {
    const int pw = Pixels(w), ph = Pixels(h);
    const float radius = static_cast<float>(std::min(pw, ph)) * ::Look::kCornerShare;
    return Quad(
        world, "Frame", parent, at, w, h,
        Art::RoundedRect(pw, ph, radius, ::Look::kPanelFill.WithAlpha(1), ::Look::kPanelEdge, 1.5f),
        0);
}

UI::VRButton* Button(engine::World& world, const char* name, engine::GameObject* parent, Vec3 at,
                     float w, float h, std::shared_ptr<engine::Texture2D> picture) {
    engine::GameObject* o = Child(world, name, parent, at);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::Mesh::Quad(w, h);
    r->setMaterial(Look(Services::ShaderNames::kGazeButton, std::move(picture)));
    r->sortingOrder = 1;
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->size = Vec3(w, h, 0.02f);
    return o->AddComponent<UI::VRButton>();
}

engine::TextMesh* Text(engine::World& world, const char* name, engine::GameObject* parent, Vec3 at,
                       float degrees, const std::string& text) {
    engine::TextMesh* t =
        TemplateObjects::CentredText(world, name, parent, at, degrees, kDistance, text);
    t->sortingOrder = 2;
    return t;
}

// The two page dots of the sheet side by side: frame 0 (left) the page shown, frame 1 the others.
std::shared_ptr<engine::Texture2D> DotSheet(int size) {
    auto on = Scene::TutorialArt::Dot(size, true);
    auto off = Scene::TutorialArt::Dot(size, false);
    auto sheet = engine::Texture2D::Create(size * 2, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            sheet->SetPixel(x, y, on->GetPixel(x, y));
            sheet->SetPixel(size + x, y, off->GetPixel(x, y));
        }
    }
    sheet->setName("disclaimer_dots");
    sheet->Apply();
    return sheet;
}

// Entry index of the download texts in the active language, or the English words without a table.
std::string DownloadText(int index, const char* fallback) {
    const Services::LangManager* texts = Services::LangManager::Origin();
    auto found = texts ? texts->GetText("download", index) : std::nullopt;
    return found ? *found : std::string(fallback);
}

}  // namespace

engine::GameObject* BuildDownloader(engine::World& world) {
    engine::GameObject* root = world.CreateObject("VRDownloader");
    engine::GameObject* body = Child(world, "Body", root, Vec3(0, kDownloadY, kPanelZ));
    engine::GameObject* frame = Frame(world, body, Vec3(0, 0, kBehind), kDownloadW, kDownloadH);

    engine::TextMesh* downloading =
        Text(world, "DownloadLabel", body, Vec3(0, kLabelY, 0), ::Look::kBodyDeg,
             DownloadText(0, "Downloading the movie…"));
    engine::TextMesh* unpacking = Text(world, "UnpackLabel", body, Vec3(0, kLabelY, 0),
                                       ::Look::kBodyDeg, DownloadText(1, "Unpacking the movie…"));
    unpacking->gameObject().SetActive(false);

    const int bw = Pixels(kBarW), bh = std::max(Pixels(kBarH), 4);
    engine::GameObject* track =
        Quad(world, "Track", body, Vec3(0, kBarY, kBehind * 0.5f), kBarW, kBarH,
             Art::RoundedRect(bw, bh, bh * 0.5f, ::Look::kTrack, ::Look::kTrack, 0), 1);
    // The pivot stands at the bar's left end: scaling it in x grows the fill to the right.
    engine::GameObject* bar = Child(world, "ProgressBar", body, Vec3(-kBarW * 0.5f, kBarY, 0));
    engine::GameObject* fill =
        Quad(world, "Fill", bar, Vec3(kBarW * 0.5f, 0, 0), kBarW, kBarH,
             Art::RoundedRect(bw, bh, bh * 0.5f, ::Look::Text, ::Look::Text, 0), 2);

    auto* view = root->AddComponent<UI::VRDownload>();
    view->children = {frame, track, fill, &downloading->gameObject(), &unpacking->gameObject()};
    view->_downloadLabel = &downloading->gameObject();
    view->_unpackLabel = &unpacking->gameObject();
    view->_progressBar = bar;
    view->_downlaodLavel = downloading;
    return root;
}

engine::GameObject* BuildDisclaimer(engine::World& world) {
    engine::GameObject* root = world.CreateObject("VRDisclaimer");
    engine::GameObject* body = Child(world, "Body", root, Vec3(0, kDisclaimerY, kPanelZ));
    engine::GameObject* frame = Frame(world, body, Vec3(0, 0, kBehind), kDisclaimerW, kDisclaimerH);

    engine::TextMesh* text =
        Text(world, "Text", body, Vec3(-kTextWidth * 0.5f, kTextTop, 0), ::Look::kBodyDeg, "");
    text->anchor = engine::TextAnchor::UpperLeft;
    text->alignment = engine::TextAlignment::Left;
    text->lineSpacing = kTextLineSpacing;
    text->wrapWidth = kTextWidth;
    text->setMaterial(Look(Services::ShaderNames::kUnlit, nullptr));
    // The lines that fit between the text's top and the dots: the first a line high, each
    // further one a line and its spacing.
    const float lineHeight = ::Look::TextHeight(::Look::kBodyDeg, kDistance);
    const float lines = ((kTextTop - kTextBottom) / lineHeight - 1.0f) / kTextLineSpacing + 1.0f;

    // The dots' row sits half a spacing left of the first dot's x, whatever the count: starting
    // half a spacing right of the middle centres it on the panel.
    engine::GameObject* dotObject =
        Quad(world, "Pager", body, Vec3(UI::VRDisclaimer::kDotSpacing * 0.5f, kDotsY, 0), kDotSize,
             kDotSize, DotSheet(32), 1);
    dotObject->GetComponent<engine::MeshRenderer>()->sharedMaterial()->SetTextureScale(
        "_MainTex", {0.5f, 1.0f});
    auto* dot = dotObject->AddComponent<UI::VRSprite>();
    dot->col = 2;
    dot->row = 1;
    dot->total = 2;
    engine::TextMesh* pageLabel =
        Text(world, "PageNumber", body, Vec3(0, kDotsY, 0), ::Look::kCaptionDeg, "");
    pageLabel->gameObject().SetActive(false);

    UI::VRButton* accept = Button(world, "Accept", body, Vec3(0, kAcceptY, 0), kAcceptW, kAcceptH,
                                  Scene::TutorialArt::OkButton(Pixels(kAcceptW), Pixels(kAcceptH)));
    UI::VRButton* prev = Button(world, "Prev", body, Vec3(-kArrowX, 0, 0), kArrowSize, kArrowSize,
                                Art::PagerArrow(false));
    UI::VRButton* next = Button(world, "Next", body, Vec3(kArrowX, 0, 0), kArrowSize, kArrowSize,
                                Art::PagerArrow(true));

    auto* view = root->AddComponent<UI::VRDisclaimer>();
    // The text takes the panel's alpha in its colour, so it is not a member as well.
    view->children = {frame, dotObject, &accept->gameObject(), &prev->gameObject(),
                      &next->gameObject()};
    view->text = text;
    view->pager = dot;
    view->btnAccept = accept;
    view->btnPrev = prev;
    view->btnNext = next;
    view->textArea = {kTextWidth / lineHeight, static_cast<int>(lines)};
    view->maxDotRowWidth = kMaxDotRow;
    view->pageLabel = pageLabel;
    return root;
}

}  // namespace UI
