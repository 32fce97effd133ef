/*
 * Builds the movie list's objects: a single thumbnail panel with its title, and the list itself
 * with two category labels, paging arrows and a return button. The list's builder fills the
 * VRMovieList component as it goes, so the sprites, buttons and containers it needs are reachable
 * from there. Buttons share one pattern, a visible shape, a box collider of the same extent and a
 * VRButton on one object. Thumbnail panels are not created by the list's builder; they come from
 * their own function.
 */
#include "app/templates/movie_list_templates.h"

#include <string>

#include "app/art/app_shaders.h"
#include "app/art/look.h"
#include "app/art/movie_list_art.h"
#include "app/core/utils.h"
#include "app/templates/template_objects.h"
#include "app/ui/dialogs/object_children.h"
#include "app/ui/movie_list/vr_movie_list.h"
#include "app/ui/panels/table_text.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace Scene {
namespace {

using engine::Vec3;
using Types::MovieListCategoryID;

// Everything of the list stands about 5 m from the arc's centre, where the viewer is.
constexpr float kViewDistance = 5.0f;
// A thumbnail: 1.2 m wide (about 14 degrees), 16:9, so neighbours 16 degrees apart leave a gap
// of about 2 degrees.
constexpr float kThumbWidth = 1.2f;
constexpr float kThumbHeight = kThumbWidth * 9.0f / 16.0f;
constexpr float kPagerSize = 0.5f;
// The labels sit over the middle of the arc, a little nearer than the thumbnails.
constexpr float kLabelHeight = 0.78f;
constexpr float kLabelZ = -1.05f;
constexpr float kLabelWidth = 1.1f;
constexpr float kLabelGap = 0.14f;
constexpr float kReturnSize = 0.34f;

using TemplateObjects::Child;

// Sizes are given as angles at kViewDistance, so 1.5 degrees becomes about 13 cm at 5 m. Text
// placed nearer or farther than that looks larger or smaller than the angle asked for.
engine::TextMesh* Text(engine::World& world, const char* name, engine::GameObject* parent, Vec3 at,
                       float degrees, const std::string& text) {
    return TemplateObjects::CentredText(world, name, parent, at, degrees, kViewDistance, text);
}

// A square gaze button on a quad.
UI::VRButton* RoundButton(engine::World& world, const char* name, engine::GameObject* parent,
                          Vec3 at, float size, std::shared_ptr<engine::Texture2D> picture) {
    engine::GameObject* o = Child(world, name, parent, at);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::Mesh::Quad(size, size);
    auto m = engine::Material::Create(Services::ShaderNames::kGazeButton);
    m->renderQueue = engine::Material::kQueueTransparent;
    m->setMainTexture(std::move(picture));
    r->setMaterial(m);
    auto* box = o->AddComponent<engine::BoxCollider>();
    // The collider matches the quad's width and height, so the gaze target is the square that is
    // seen; keep both on the same size.
    box->size = Vec3(size, size, 0.02f);
    return o->AddComponent<UI::VRButton>();
}

engine::GameObject* BuildPanel(engine::World& world) {
    engine::GameObject* root = world.CreateObject("VRMoviePanel");
    auto* children = root->AddComponent<UI::ObjectChildren>();
    engine::GameObject* thumb = Child(world, "Thumbnail", root);
    auto* r = thumb->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::Mesh::Quad(kThumbWidth, kThumbHeight);
    // No picture is set here, so the thumbnail's texture has to be supplied after the panel is
    // built.
    auto m = engine::Material::Create(Services::ShaderNames::kThumbnail);
    m->renderQueue = engine::Material::kQueueTransparent;
    r->setMaterial(m);
    auto* box = thumb->AddComponent<engine::BoxCollider>();
    box->size = Vec3(kThumbWidth, kThumbHeight, 0.02f);
    // Button and collider sit on the thumbnail alone, so the title below it is not part of the
    // target.
    thumb->AddComponent<UI::VRButton>();
    // The title under the picture, one or two lines of Caption size (1.5 degrees) from the arc's
    // centre, so two lines stay within the thumbnail's width.
    engine::TextMesh* title = Text(
        world, "Title", root, Vec3(0, -kThumbHeight * 0.5f - 0.06f, -0.01f), Look::kCaptionDeg, "");
    // Anchored at its top, the title grows downward from y = -0.3375 - 0.06, about -0.4, so a
    // second line never climbs into the picture.
    title->anchor = engine::TextAnchor::UpperCenter;
    children->children = {thumb, &title->gameObject()};
    return root;
}

// Makes one category button and appends two entries to members, the pill and its text. The text is
// listed although it is the pill's child, so the panel that receives members holds both directly.
UI::VRButton* Label(engine::World& world, const char* name, engine::GameObject* parent, float x,
                    const std::shared_ptr<engine::Sprite>& sprite, const char* text, int entry,
                    std::vector<engine::Ref<engine::GameObject>>& members) {
    engine::GameObject* o = Child(world, name, parent, Vec3(x, 0, 0));
    auto* s = o->AddComponent<engine::SpriteRenderer>();
    // The gaze button's look, so the label brightens under the gaze like every other button.
    auto m = engine::Material::Create(Services::ShaderNames::kGazeButton);
    m->renderQueue = engine::Material::kQueueTransparent;
    s->setMaterial(m);
    s->sprite = sprite;
    auto* box = o->AddComponent<engine::BoxCollider>();
    // The height follows a pill of 256 by 80 pixels: 1.1 * 80 / 256 is about 0.34 m. A pill of
    // another shape needs this ratio changed too, or the target no longer matches the picture.
    box->size = Vec3(kLabelWidth, kLabelWidth * 80.0f / 256.0f, 0.02f);
    members.emplace_back(o);
    engine::TextMesh* t = Text(world, "Text", o, Vec3(0, 0, -0.01f), Look::kBodyDeg, text);
    // Ties the text to its entry in the category_labels table; the text passed in above is what
    // the mesh is created with.
    UI::FromTable(t->gameObject(), "category_labels", entry);
    members.emplace_back(&t->gameObject());
    return o->AddComponent<UI::VRButton>();
}

engine::GameObject* BuildList(engine::World& world) {
    engine::GameObject* root = world.CreateObject("VRMovieList");
    auto* list = root->AddComponent<UI::VRMovieList>();
    list->standInThumbnail = Art::ThumbnailStandIn();

    engine::GameObject* labels =
        Child(world, "LabelContainer", root, Vec3(0, kLabelHeight, kLabelZ));
    // Pixels per metre that make a 256 pixel pill exactly kLabelWidth wide: 256 / 1.1 is about
    // 233.
    const float ppu = 256.0f / kLabelWidth;
    // The index ties everything together: colour, both sprites, button, name and the entry in the
    // text table. Reordering the ids means reordering the names and the table as well.
    const MovieListCategoryID ids[2] = {MovieListCategoryID::Clearward, MovieListCategoryID::Fun};
    const char* names[2] = {"Clearward", "Fun"};
    std::vector<engine::Ref<engine::GameObject>> members;
    for (int i = 0; i < 2; ++i) {
        const engine::Color colour = Services::AppUtils::GetCategoryColor(ids[i]);
        list->labelDefaultSprites[static_cast<size_t>(i)] =
            engine::Sprite::Create(Art::LabelPill(colour, false), {}, {0.5f, 0.5f}, ppu);
        list->labelsActiveSprites[static_cast<size_t>(i)] =
            engine::Sprite::Create(Art::LabelPill(colour, true), {}, {0.5f, 0.5f}, ppu);
        // The centres fall at -0.62 and +0.62. With half a label being 0.55, each inner edge is
        // 0.07 from the middle, which gives the gap of 0.14.
        const float x = (i == 0 ? -1.0f : 1.0f) * (kLabelWidth + kLabelGap) * 0.5f;
        list->labelButton[static_cast<size_t>(i)] =
            Label(world, i == 0 ? "LabelClearward" : "LabelFun", labels, x,
                  list->labelDefaultSprites[static_cast<size_t>(i)], names[i], i, members);
    }
    auto* panel = labels->AddComponent<UI::VRPanel>();
    // Assigned after the loop, once both labels have added their pill and text, so the panel
    // receives all four objects.
    panel->children = members;
    list->labelContainer = labels;

    engine::GameObject* nav = Child(world, "Navigations", root);
    // Both arrows are created at the container's origin and would overlap there; the list holds
    // them through prev and next, and their places on the arc are not set here.
    list->prev = RoundButton(world, "Prev", nav, Vec3(0), kPagerSize, Art::PagerArrow(false));
    list->next = RoundButton(world, "Next", nav, Vec3(0), kPagerSize, Art::PagerArrow(true));
    // The mark's centre is at x = 1.1 + 0.07 + 0.17 + 0.12 = 1.46, so its left edge is 0.12 past
    // the right label's edge at 1.17. Its parent is Navigations, not the label container, so it
    // repeats that container's height and z to stand level with the labels, and it is not among
    // the label panel's members.
    list->categoryReturn = RoundButton(
        world, "CategoryReturn", nav,
        Vec3(kLabelWidth + kLabelGap * 0.5f + kReturnSize * 0.5f + 0.12f, kLabelHeight, kLabelZ),
        kReturnSize, Art::ReturnMark());
    list->navigations = nav;
    return root;
}

}  // namespace

engine::GameObject* BuildMoviePanel(engine::World& world) {
    return BuildPanel(world);
}

engine::GameObject* BuildMovieList(engine::World& world) {
    return BuildList(world);
}

}  // namespace Scene
