#include "app/templates/settings_templates.h"

#include <string>
#include <vector>

#include "app/camera/gear_vr.h"
#include "app/camera/gaze_buttons/vr_button.h"
#include "app/core/app_main.h"
#include "app/core/scenes/scene_manager.h"
#include "app/core/scenes/setting_menu.h"
#include "app/settings/config.h"
#include "app/templates/app_shaders.h"
#include "app/templates/look.h"
#include "app/templates/procedural_art.h"
#include "app/templates/settings_art.h"
#include "app/templates/settings_choices.h"
#include "app/templates/ui2d_builders.h"
#include "app/ui/delete/setting_panel_delete.h"
#include "app/ui/panels/panel.h"
#include "app/ui/panels/vr_panel.h"
#include "app/ui/setting_menu/setting_menu.h"
#include "app/ui/setting_menu/vr_setting_menu.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/ui2d/button.h"
#include "engine/ui2d/rect_transform.h"

namespace UI {
namespace {

using engine::Vec2;
using engine::Vec3;

// --- touch ---------------------------------------------------------------------------------

constexpr float TITLE_Y = 420;
constexpr Vec2 BACK_SIZE{220, 84};
constexpr Vec2 BACK_AT{-780, 420};
constexpr Vec2 ENTRY_SIZE{720, 112};
constexpr float ENTRY_TOP = 200;
constexpr float ENTRY_STEP = 140;
constexpr float HEADING_Y = 250;
constexpr Vec2 THUMB_SIZE{308, 174};
constexpr float ROW_Y = 40;
constexpr Vec2 PAGE_BUTTON_SIZE{160, 84};
constexpr float PAGE_BUTTONS_Y = -190;
constexpr float MESSAGE_Y = -310;

struct TouchPage {
    engine::GameObject* obj = nullptr;
    Panel* panel = nullptr;
};

// A choice button: a light-edged panel shape with its label. The pressed one needs no mark of its
// own: the page closes at once.
engine::Button* ChoiceButton(engine::World& world, TouchPage& page, const std::string& name,
                             const std::string& label, Vec2 size, Vec2 at, bool caption = false) {
    engine::GameObject* obj = Art::Element(world, name, page.obj, size, at);
    Art::AddImage(obj, Art::RoundedRect(static_cast<int>(size.x), static_cast<int>(size.y), size.y * 0.5f,
                                        Look::PanelFill, Look::PanelEdge, 1.5f));
    auto* button = obj->AddComponent<engine::Button>();
    engine::GameObject* labelObj = Art::Stretched(world, name + "Label", obj);
    Art::AddLabel(labelObj, label, caption ? Look::CaptionUnits : Look::BodyUnits, Look::Text);
    page.panel->children.push_back(obj);
    page.panel->children.push_back(labelObj);
    return button;
}

void Heading(engine::World& world, TouchPage& page, const std::string& text) {
    engine::GameObject* obj = Art::Element(world, "Heading", page.obj, {1400, 60}, {0, HEADING_Y});
    Art::AddLabel(obj, text, Look::BodyUnits, Look::TextSecondary);
    page.panel->children.push_back(obj);
}

TouchPage MakeTouchPage(engine::World& world, engine::GameObject* root, const char* name) {
    TouchPage page;
    page.obj = Art::Stretched(world, name, root);
    page.panel = page.obj->AddComponent<Panel>();
    return page;
}

void BuildDeletePage(engine::World& world, TouchPage& page) {
    Heading(world, page, "Stored movies");
    auto* del = page.obj->AddComponent<SettingPanelDelete>();
    engine::GameObject* row = Art::Element(world, "Buttons", page.obj, {1992, THUMB_SIZE.y}, {0, ROW_Y});
    del->buttons = row;
    // Six to a page across 1992 units: the first at the row's left end.
    const float firstX = -SettingPanelDelete::PAGE_WIDTH * 0.5f + SettingPanelDelete::BUTTON_STEP * 0.5f;
    engine::GameObject* thumb = Art::Element(world, "Thumb", row, THUMB_SIZE);
    thumb->transform().setLocalPosition({firstX, 0, 0});
    auto* raw = thumb->AddComponent<engine::RawImage>();
    auto material = engine::Material::Create(Services::ShaderNames::THUMBNAIL);
    material->SetFloat("_FrameWidth", 0.03f);
    raw->material = material;
    del->srcButton = thumb->AddComponent<engine::Button>();
    del->buttonShader = Services::ShaderNames::THUMBNAIL;
    del->missingThumb = Art::MissingThumbnail(308, 174);

    auto pageButton = [&](const char* name, int direction) {
        engine::GameObject* obj = Art::Element(world, name, page.obj, PAGE_BUTTON_SIZE,
                                               {direction * 110.0f, PAGE_BUTTONS_Y});
        Art::AddImage(obj, Art::PageButton(160, 84, direction));
        return obj->AddComponent<engine::Button>();
    };
    del->btnPrev = pageButton("BtnPrev", -1);
    del->btnNext = pageButton("BtnNext", +1);
    engine::GameObject* msg = Art::Element(world, "DeleteMessage", page.obj, {1200, 60}, {0, MESSAGE_Y});
    del->deleteMsg = Art::AddLabel(msg, "", Look::BodyUnits, Look::Text);
}

engine::GameObject* BuildTouch(engine::World& world) {
    // The view sits on the scene's root: the root goes under the canvas and still goes with the
    // scene when the scene is left.
    engine::GameObject* root = world.CreateObject(Scene::SceneName::SettingMenu);
    root->AddComponent<engine::RectTransform>()->StretchToParent();
    root->AddComponent<Scene::SettingMenu>();
    auto* view = root->AddComponent<SettingMenu>();

    engine::GameObject* bg = Art::Stretched(world, "Background", root);
    Art::AddImage(bg, Art::NightBackdrop(480, 270));
    engine::GameObject* title = Art::Element(world, "Title", root, {900, 80}, {0, TITLE_Y});
    Art::AddLabel(title, "Settings", Look::TitleUnits, Look::Text);
    engine::GameObject* line = Art::Element(world, "Hairline", root, {360, 2}, {0, TITLE_Y - 52});
    Art::AddImage(line, nullptr, Look::TextSecondary);

    engine::GameObject* back = Art::Element(world, "BtnBack", root, BACK_SIZE, BACK_AT);
    Art::AddImage(back, Art::RoundedRect(220, 84, 42, Look::ButtonSecondary, Look::PanelEdge.WithAlpha(0.55f), 2));
    view->btnBack = back->AddComponent<engine::Button>();
    engine::GameObject* backLabel = Art::Stretched(world, "BtnBackLabel", back);
    Art::AddLabel(backLabel, "Back", Look::BodyUnits, Look::Text);
    view->children = {bg, title, line, back, backLabel};

    std::vector<TouchPage> pages;
    const char* names[] = {"PanelMenu", "PanelLanguage", "PanelRegion", "PanelLens", "PanelDelete"};
    for (const char* name : names) pages.push_back(MakeTouchPage(world, root, name));

    // First page: the settings, one entry each.
    {
        TouchPage& p = pages[0];
        const char* entries[] = {"Language", "Region", "Viewer lens", "Delete stored movies"};
        std::vector<engine::Button*> buttons;
        for (int i = 0; i < 4; ++i) {
            buttons.push_back(ChoiceButton(world, p, std::string("Entry") + std::to_string(i), entries[i],
                                           ENTRY_SIZE, {0, ENTRY_TOP - ENTRY_STEP * i}));
        }
        AttachMenuChoice(*p.obj, buttons, /*vr=*/false);
    }
    // Language: the names in their own script, in the order of the buttons.
    {
        TouchPage& p = pages[1];
        Heading(world, p, "Language");
        const char* langs[] = {"\xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87",
                               "\xE7\xB9\x81\xE9\xAB\x94\xE4\xB8\xAD\xE6\x96\x87", "English",
                               "Espa\xC3\xB1ol"};
        std::vector<engine::Button*> buttons;
        for (int i = 0; i < 4; ++i)
            buttons.push_back(ChoiceButton(world, p, std::string("Lang") + std::to_string(i), langs[i],
                                           {380, 120}, {-630.0f + 420.0f * i, 40}));
        AttachLanguageChoice(*p.obj, buttons);
    }
    {
        TouchPage& p = pages[2];
        Heading(world, p, "Region");
        std::vector<engine::Button*> buttons = {
            ChoiceButton(world, p, "Region0", "North America", {520, 140}, {-300, 40}),
            ChoiceButton(world, p, "Region1", "Other regions", {520, 140}, {300, 40})};
        AttachRegionChoice(*p.obj, buttons);
    }
    {
        TouchPage& p = pages[3];
        Heading(world, p, "Viewer lens");
        std::vector<engine::Button*> buttons = {
            ChoiceButton(world, p, "Lens0", "Single-lens viewer", {520, 140}, {-300, 40}),
            ChoiceButton(world, p, "Lens1", "Two-lens viewer", {520, 140}, {300, 40})};
        AttachLensChoice(*p.obj, buttons);
    }
    {
        TouchPage& p = pages[4];
        AttachMenuChoice(*p.obj, {}, /*vr=*/false, /*entries=*/false);
        BuildDeletePage(world, p);
    }
    for (auto& p : pages) view->panels.push_back(p.obj);
    return root;
}

// --- VR --------------------------------------------------------------------------------------

constexpr float VR_DISTANCE = 3.0f;
constexpr float VR_DROP = -0.2f;  // a little below eye height, where gaze rests

engine::GameObject* VRChild(engine::World& world, const std::string& name, engine::GameObject* parent,
                            Vec3 at) {
    engine::GameObject* o = world.CreateObject(name, &parent->transform());
    o->transform().setLocalPosition(at);
    return o;
}

engine::GameObject* VRLabel(engine::World& world, const std::string& name, engine::GameObject* parent,
                            Vec3 at, const std::string& text, float degrees, const engine::Color& colour) {
    engine::GameObject* o = VRChild(world, name, parent, at);
    auto* mesh = o->AddComponent<engine::TextMesh>();
    mesh->text = text;
    mesh->fontSize = Look::MeshFontSize;
    mesh->characterSize = Look::CharacterSizeFor(degrees, VR_DISTANCE);
    mesh->anchor = engine::TextAnchor::MiddleCenter;
    mesh->alignment = engine::TextAlignment::Center;
    mesh->color = colour;
    auto m = engine::Material::Create(Services::ShaderNames::UNLIT);
    m->renderQueue = engine::Material::kQueueTransparent + 10;
    mesh->setMaterial(m);
    return o;
}

// A gaze button: a panel-shaped board with a collider and its label just in front.
VRButton* VRChoiceButton(engine::World& world, engine::GameObject* page, VRPanel* panel,
                         const std::string& name, const std::string& label, Vec3 at, float w, float h) {
    engine::GameObject* o = VRChild(world, name, page, at);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::Mesh::Quad(w, h);
    auto m = engine::Material::Create(Services::ShaderNames::GAZE_BUTTON);
    m->renderQueue = engine::Material::kQueueTransparent;
    m->setMainTexture(Art::RoundedRect(static_cast<int>(w * 400), static_cast<int>(h * 400), h * 200,
                                       Look::PanelFill, Look::PanelEdge, 3));
    r->setMaterial(m);
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->size = Vec3(w, h, 0.02f);
    auto* button = o->AddComponent<VRButton>();
    engine::GameObject* text = VRLabel(world, name + "Label", page, at + Vec3(0, 0, -0.01f), label,
                                       Look::BodyDeg, Look::Text);
    if (panel) {
        panel->children.push_back(o);
        panel->children.push_back(text);
    }
    return button;
}

engine::GameObject* BuildVR(engine::World& world) {
    engine::GameObject* root = world.CreateObject(Scene::SceneName::SettingMenu);
    root->AddComponent<Scene::SettingMenu>();
    Vec3 eye(0, 1.7f, 0);
    if (auto* app = Services::AppMain::Origin(); app && app->cameraSet)
        eye = app->cameraSet->transform().position();
    engine::GameObject* viewObj = VRChild(world, "VRSettingMenuView", root, eye + Vec3(0, VR_DROP, VR_DISTANCE));
    auto* view = viewObj->AddComponent<VRSettingMenu>();

    engine::GameObject* bg = VRChild(world, "Backdrop", viewObj, {0, 0.1f, 0.05f});
    auto* bgr = bg->AddComponent<engine::MeshRenderer>();
    bgr->mesh = engine::Mesh::Quad(3.2f, 1.9f);
    auto bgm = engine::Material::Create(Services::ShaderNames::UNLIT);
    bgm->renderQueue = engine::Material::kQueueTransparent - 10;
    bgm->setMainTexture(Art::RoundedRect(640, 380, 380 * Look::CornerShare, Look::PanelFill, Look::PanelEdge, 1.5f));
    bgr->setMaterial(bgm);
    engine::GameObject* title = VRLabel(world, "Title", viewObj, {0, 0.78f, 0}, "Settings", Look::TitleDeg, Look::Text);

    engine::GameObject* backObj = VRChild(world, "BtnBack", viewObj, {-1.2f, 0.78f, -0.01f});
    {
        auto* r = backObj->AddComponent<engine::MeshRenderer>();
        r->mesh = engine::Mesh::Quad(0.5f, 0.22f);
        auto m = engine::Material::Create(Services::ShaderNames::GAZE_BUTTON);
        m->renderQueue = engine::Material::kQueueTransparent;
        m->setMainTexture(Art::RoundedRect(200, 88, 44, Look::ButtonSecondary, Look::PanelEdge.WithAlpha(0.55f), 2));
        r->setMaterial(m);
        auto* box = backObj->AddComponent<engine::BoxCollider>();
        box->size = Vec3(0.5f, 0.22f, 0.02f);
        view->btnBack = backObj->AddComponent<VRButton>();
    }
    engine::GameObject* backLabel =
        VRLabel(world, "BtnBackLabel", viewObj, {-1.2f, 0.78f, -0.02f}, "Back", Look::BodyDeg, Look::Text);
    view->children = {bg, title, backObj, backLabel};

    auto page = [&](const char* name) {
        engine::GameObject* o = VRChild(world, name, viewObj, {0, 0, -0.005f});
        return o;
    };
    // Entries 0.8 m wide at 3 m (15 degrees), 0.3 m high, 0.12 m apart (2.3 degrees).
    engine::GameObject* menu = page("PanelMenu");
    auto* menuPanel = menu->AddComponent<VRPanel>();
    std::vector<VRButton*> entries = {
        VRChoiceButton(world, menu, menuPanel, "Entry0", "Language", {-0.5f, 0.1f, 0}, 0.9f, 0.36f),
        VRChoiceButton(world, menu, menuPanel, "Entry1", "Region", {0.5f, 0.1f, 0}, 0.9f, 0.36f)};
    AttachVRMenuChoice(*menu, entries);

    engine::GameObject* lang = page("PanelLanguage");
    auto* langPanel = lang->AddComponent<VRPanel>();
    const char* langs[] = {"\xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87",
                           "\xE7\xB9\x81\xE9\xAB\x94\xE4\xB8\xAD\xE6\x96\x87", "English", "Espa\xC3\xB1ol"};
    std::vector<VRButton*> langButtons;
    for (int i = 0; i < 4; ++i) {
        langButtons.push_back(VRChoiceButton(world, lang, langPanel, std::string("Lang") + std::to_string(i),
                                             langs[i], {-1.05f + 0.7f * i, 0.1f, 0}, 0.6f, 0.3f));
    }
    AttachVRLanguageChoice(*lang, langButtons);

    engine::GameObject* region = page("PanelRegion");
    auto* regionPanel = region->AddComponent<VRPanel>();
    std::vector<VRButton*> regionButtons = {
        VRChoiceButton(world, region, regionPanel, "Region0", "North America", {-0.5f, 0.1f, 0}, 0.9f, 0.36f),
        VRChoiceButton(world, region, regionPanel, "Region1", "Other regions", {0.5f, 0.1f, 0}, 0.9f, 0.36f)};
    AttachVRRegionChoice(*region, regionButtons);

    view->panels = {menu, lang, region};
    return root;
}

bool HeadMountedRig() {
    auto* app = Services::AppMain::Origin();
    return app && app->cameraSet && app->cameraSet->GetComponent<CameraSet::GearVR>();
}

void RegisterIfMissing(const std::string& path, engine::Templates::Factory factory) {
    if (!engine::Templates::Exists(path)) engine::Templates::Register(path, std::move(factory));
}

}  // namespace

void RegisterSettingTemplates() {
    RegisterIfMissing(SETTING_MENU_TOUCH_TEMPLATE, BuildTouch);
    RegisterIfMissing(SETTING_MENU_VR_TEMPLATE, BuildVR);
    RegisterIfMissing(std::string("Prefabs/") + Scene::SceneName::SettingMenu, [](engine::World& world) {
        return HeadMountedRig() ? BuildVR(world) : BuildTouch(world);
    });
}

}  // namespace UI
