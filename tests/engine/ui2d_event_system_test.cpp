// 2D interface events: ray casts in draw order, the pointer module's clicks, switched-off
// buttons, enter and exit, and the slot for other input modules.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui2d/button.h"
#include "engine/ui2d/canvas.h"
#include "engine/ui2d/event_system.h"
#include "engine/ui2d/graphic.h"
#include "engine/ui2d/input.h"
#include "engine/ui2d/pointer_input_module.h"
#include "engine/ui2d/rect_transform.h"
#include "engine/ui2d/screen.h"
#include "support/test_support.h"

using namespace engine;

namespace {

class Ui2dEvents : public sctest::WorldTest {
  protected:
    Ui2dEvents() {
        Screen::SetSize(800, 600);
        canvas = world->CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* es = world->CreateObject("EventSystem");
        system = es->AddComponent<EventSystem>();
        pointer = es->AddComponent<PointerInputModule>();
    }

    // A 200 x 100 button centred at (cx, cy) in pixels, counting its clicks in clicks[name].
    Button* MakeButton(const std::string& name, Vec2 centre, Transform* parent = nullptr) {
        GameObject* obj = world->CreateObject(name, parent ? parent : &canvas->transform());
        auto* rt = obj->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = centre;
        rt->sizeDelta = {200, 100};
        obj->AddComponent<Image>();
        auto* b = obj->AddComponent<Button>();
        b->onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }

    // One frame with a press and one with a release at p, as the window would deliver them.
    void Tap(Vec2 p) {
        Input::BeginFrame();
        Input::SetMousePosition(p.x, p.y);
        Input::SetMouseButton(0, true);
        world->Step();
        Input::BeginFrame();
        Input::SetMouseButton(0, false);
        world->Step();
        Input::BeginFrame();
    }

    GameObject* canvas = nullptr;
    EventSystem* system = nullptr;
    PointerInputModule* pointer = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(Ui2dEvents, AClickOnOverlappingButtonsReachesTheTopOne) {
    MakeButton("Lower", {400, 300});
    MakeButton("Upper", {450, 300});  // later sibling: drawn on top
    Frames(1);

    auto hits = system->Raycast({420, 300});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->name(), "Upper");
    EXPECT_EQ(hits[1].gameObject->name(), "Lower");

    Tap({420, 300});  // where both overlap
    Tap({320, 300});  // only the lower one
    EXPECT_EQ(clicks, (std::vector<std::string>{"Upper", "Lower"}));
}

TEST_F(Ui2dEvents, AHigherCanvasSortingOrderIsOnTopWhateverTheHierarchy) {
    GameObject* front = world->CreateObject("Front");
    front->AddComponent<Canvas>()->sortingOrder = 5;
    MakeButton("OnFront", {400, 300}, &front->transform());
    MakeButton("OnBack", {400, 300});  // created later, but on the lower canvas
    Frames(1);
    Tap({400, 300});
    EXPECT_EQ(clicks, (std::vector<std::string>{"OnFront"}));
}

TEST_F(Ui2dEvents, SwitchedOffButtonsGetNoClick) {
    Button* lower = MakeButton("Lower", {400, 300});
    Button* upper = MakeButton("Upper", {400, 300});
    Frames(1);

    // The top button's component is off: its image still catches the touch, and the click does
    // not fall through to the button below (as on a touch screen).
    upper->setEnabled(false);
    Tap({400, 300});
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(EventSystem::ClickAt(*world, {400, 300}), nullptr);

    // A non-interactable button takes the touch but does nothing.
    upper->setEnabled(true);
    upper->interactable = false;
    Tap({400, 300});
    EXPECT_TRUE(clicks.empty());

    // Its image no longer a ray-cast target: the touch reaches the lower button.
    upper->image()->raycastTarget = false;
    Tap({400, 300});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Lower"}));

    // Inactive objects are not hit at all.
    upper->image()->raycastTarget = true;
    upper->gameObject().SetActive(false);
    lower->gameObject().SetActive(false);
    EXPECT_TRUE(system->Raycast({400, 300}).empty());
}

TEST_F(Ui2dEvents, ACanvasGroupCanLetTouchesThroughOrStopButtons) {
    MakeButton("Lower", {400, 300});
    GameObject* group = world->CreateObject("Group", &canvas->transform());
    group->AddComponent<RectTransform>()->StretchToParent();
    auto* g = group->AddComponent<CanvasGroup>();
    MakeButton("Grouped", {400, 300}, &group->transform());
    Frames(1);
    Tap({400, 300});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Grouped"}));

    g->interactable = false;
    Tap({400, 300});
    EXPECT_EQ(clicks.size(), 1u);

    g->blocksRaycasts = false;
    Tap({400, 300});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Grouped", "Lower"}));
}

TEST_F(Ui2dEvents, PressingOnOneButtonAndReleasingOnAnotherClicksNeither) {
    MakeButton("A", {200, 300});
    MakeButton("B", {600, 300});
    Frames(1);
    Input::BeginFrame();
    Input::SetMousePosition(200, 300);
    Input::SetMouseButton(0, true);
    world->Step();
    Input::BeginFrame();
    Input::SetMousePosition(600, 300);
    Input::SetMouseButton(0, false);
    world->Step();
    EXPECT_TRUE(clicks.empty());
}

// An input module of another kind, as the gaze rig adds: it points at the screen centre.
class CentreModule : public BaseInputModule {
  public:
    void Process() override {
        data.eventSystem = eventSystem();
        data.position = {static_cast<float>(Screen::width() / 2),
                         static_cast<float>(Screen::height() / 2)};
        results.clear();
        eventSystem()->RaycastAll(data, results);
        HandlePointerExitAndEnter(data, FindFirstRaycast(results).gameObject.get());
    }
    PointerEventData data;
    std::vector<RaycastResult> results;
};

class EnterExitLog : public Component, public IPointerEnterHandler, public IPointerExitHandler {
  public:
    void OnPointerEnter(PointerEventData&) override {
        log->push_back("enter " + gameObject().name());
    }
    void OnPointerExit(PointerEventData&) override {
        log->push_back("exit " + gameObject().name());
    }
    std::vector<std::string>* log = nullptr;
};

TEST_F(Ui2dEvents, OtherInputModulesShareTheRaycastsAndGetEnterAndExit) {
    pointer->setEnabled(false);
    auto* module = system->gameObject().AddComponent<CentreModule>();
    std::vector<std::string> log;
    Button* parentButton = MakeButton("Parent", {400, 300});
    parentButton->gameObject().AddComponent<EnterExitLog>()->log = &log;
    GameObject* child = world->CreateObject("Child", &parentButton->transform());
    auto* rt = child->AddComponent<RectTransform>();
    rt->sizeDelta = {20, 20};
    child->AddComponent<Image>();
    child->AddComponent<EnterExitLog>()->log = &log;

    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"enter Child", "enter Parent"}));
    EXPECT_TRUE(parentButton->hovered());

    // Moving from the child onto the parent leaves the child only.
    child->GetComponent<Image>()->raycastTarget = false;
    log.clear();
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"exit Child"}));

    // Nothing under the centre: everything entered is left.
    parentButton->gameObject().transform().setLocalPosition({300, 0, 0});
    log.clear();
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"exit Parent"}));
    EXPECT_FALSE(parentButton->hovered());
    EXPECT_EQ(system->modules().size(), 1u);
    (void)module;
}

TEST_F(Ui2dEvents, SubmitAndSelectionReachHandlers) {
    Button* b = MakeButton("B", {400, 300});
    Frames(1);
    BaseEventData data(system);
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy<ISubmitHandler>(&b->gameObject(), data,
                                                              &ISubmitHandler::OnSubmit),
              &b->gameObject());
    EXPECT_EQ(clicks, (std::vector<std::string>{"B"}));
    system->SetSelectedGameObject(&b->gameObject());
    EXPECT_EQ(system->currentSelectedGameObject(), &b->gameObject());
    world->Destroy(&b->gameObject());
    Frames(1);
    EXPECT_EQ(system->currentSelectedGameObject(), nullptr);
}

}  // namespace
