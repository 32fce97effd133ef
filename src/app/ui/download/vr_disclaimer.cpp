/*
 * Drives a paged text panel: cuts the text block into pages, moves through them on button presses
 * and dispatches Complete on accept. SetUp does the one-time work and is reached from Start and
 * from both fades, whichever comes first. The press handlers change _current, the dots or page
 * number and the buttons' visibility at once, while ChangeText swaps the words later, between two
 * fades. The text's alpha is the product of the panel's alpha and the page fade's share, and
 * _fadeSerial lets the end of a fade-in tell whether a fade-out has begun since.
 */
#include "app/ui/download/vr_disclaimer.h"

#include "app/settings/lang_manager.h"
#include "app/ui/tutorial/tutorial_steps.h"
#include "engine/core/log.h"
#include "engine/core/tween.h"

namespace UI {

namespace {

void SetObjectActive(VRButton* button, bool active) {
    if (button) button->gameObject().SetActive(active);
}

}  // namespace

void VRDisclaimer::OnEnable() {
    VREventPanel::OnEnable();
}

void VRDisclaimer::Start() {
    SetUp();
}

// Start can come after a fade has begun: the flag then keeps this from setting the alpha back to 0
// and the buttons off in the middle of that fade, and from adding the press listeners twice.
void VRDisclaimer::SetUp() {
    if (_setUp) return;
    _setUp = true;
    setAlpha(0);
    // Nothing is pressable before the first fade-in has ended.
    setButtonEnabled(false);

    const Services::LangManager* texts = Services::LangManager::Origin();
    const Services::LangManager::Texts* block = texts ? texts->GetBlock(kTextBlock) : nullptr;
    if (block && !block->empty()) {
        _textPages = FitPages(*block, textArea);
        // FitPages drops pieces of nothing but spaces and line breaks, so a block of overlong
        // blank pages can come back empty; _textPages[0] below and ChangeText need at least one
        // page.
        if (_textPages.empty()) _textPages.assign(1, std::string());
    } else {
        // Accepting must stay possible: one empty page, no paging.
        engine::Log::Error("VRDisclaimer: no disclaimer text for this language");
        _textPages.assign(1, std::string());
    }
    _current = 0;
    if (engine::TextMesh* t = text.get()) t->text = _textPages[0];

    SetPageNavigation();
    if (VRButton* accept = btnAccept.get())
        accept->AddEventListener(Types::VRButtonEventType::Press,
                                 VRButton::Delegate::Bind(this, &VRDisclaimer::PressAccept));
}

void VRDisclaimer::SetPageNavigation() {
    const int n = static_cast<int>(_textPages.size());
    SetObjectActive(btnPrev.get(), false);
    if (engine::TextMesh* label = pageLabel.get()) label->gameObject().SetActive(false);
    if (n < 2) {
        SetObjectActive(btnNext.get(), false);
        if (VRSprite* dot = pager.get()) dot->gameObject().SetActive(false);
        return;
    }
    if (VRButton* next = btnNext.get())
        next->AddEventListener(Types::VRButtonEventType::Press,
                               VRButton::Delegate::Bind(this, &VRDisclaimer::PressNext));
    if (VRButton* prev = btnPrev.get())
        prev->AddEventListener(Types::VRButtonEventType::Press,
                               VRButton::Delegate::Bind(this, &VRDisclaimer::PressPrev));

    VRSprite* first = pager.get();
    if (!first) return;
    // With a limit of 0.5, six dots (0.45) still fit and seven (0.525) do not. _pagerList then
    // stays empty, which the press handlers allow for.
    if (maxDotRowWidth > 0 && kDotSpacing * static_cast<float>(n) > maxDotRowWidth) {
        // A row of that many dots would run past the panel: the page number says it instead.
        first->gameObject().SetActive(false);
        if (engine::TextMesh* label = pageLabel.get()) label->gameObject().SetActive(true);
        ShowPageNumber();
        return;
    }
    // Read before the loop, which moves the first dot too. The offsets start at minus half of n
    // spacings: with four pages the dots land at -0.15, -0.075, 0 and 0.075 from this place.
    const engine::Vec3 p0 = first->gameObject().transform().localPosition();
    std::vector<engine::GameObject*> objects = MakePageDots(first->gameObject(), n);
    _pagerList.clear();
    for (int i = 0; i < n; ++i) {
        engine::GameObject* object = objects[static_cast<size_t>(i)];
        VRSprite* dot = i == 0 ? first : object->AddComponent<VRSprite>();
        if (i > 0) {
            dot->col = first->col;
            dot->row = first->row;
            dot->total = first->total;
        }
        const float step = kDotSpacing * static_cast<float>(i);
        const float half = kDotSpacing * static_cast<float>(n) * 0.5f;
        object->transform().setLocalPosition(engine::Vec3(p0.x + step - half, p0.y, p0.z));
        dot->setCurrent(i == 0 ? 0 : 1);
        // SetUp set the panel's alpha while _pagerList was still empty, so the new dots take it
        // over here; later changes reach them through setAlpha.
        dot->setAlpha(_alpha);
        _pagerList.emplace_back(dot);
    }
}

void VRDisclaimer::PressNext(const VRButton::Event&) {
    const int n = static_cast<int>(_textPages.size());
    if (_current + 1 >= n) return;
    auto dotAt = [this](int i) -> VRSprite* {
        return i < static_cast<int>(_pagerList.size()) ? _pagerList[static_cast<size_t>(i)].get()
                                                       : nullptr;
    };
    if (VRSprite* dot = dotAt(_current)) dot->setCurrent(1);
    // With two pages, a press on the first brings the previous button up here and takes the next
    // button away below.
    if (_current == 0) SetObjectActive(btnPrev.get(), true);
    ++_current;
    if (VRSprite* dot = dotAt(_current)) dot->setCurrent(0);
    if (_current == n - 1) SetObjectActive(btnNext.get(), false);
    ShowPageNumber();
    ChangeText();
}

void VRDisclaimer::PressPrev(const VRButton::Event&) {
    const int n = static_cast<int>(_textPages.size());
    if (_current - 1 < 0) return;
    auto dotAt = [this](int i) -> VRSprite* {
        return i < static_cast<int>(_pagerList.size()) ? _pagerList[static_cast<size_t>(i)].get()
                                                       : nullptr;
    };
    if (VRSprite* dot = dotAt(_current)) dot->setCurrent(1);
    if (_current == n - 1) SetObjectActive(btnNext.get(), true);
    --_current;
    if (VRSprite* dot = dotAt(_current)) dot->setCurrent(0);
    if (_current == 0) SetObjectActive(btnPrev.get(), false);
    ShowPageNumber();
    ChangeText();
}

void VRDisclaimer::PressAccept(const VRButton::Event&) {
    DispatchEvent(EventType::Complete);
}

void VRDisclaimer::ChangeText() {
    engine::Ref<VRDisclaimer> self(this);
    engine::Tween::Value(gameObject(), 1, 0, kTextFadeSeconds)
        .OnUpdate([self](float v) {
            if (VRDisclaimer* p = self.get()) p->SetTextAlpha(v);
        })
        .OnComplete([self] {
            VRDisclaimer* p = self.get();
            if (!p) return;
            // The page shown when the old one has faded: a quick second press lands here too.
            if (engine::TextMesh* t = p->text.get())
                t->text = p->_textPages[static_cast<size_t>(p->_current)];
            engine::Tween::Value(p->gameObject(), 0, 1, kTextFadeSeconds).OnUpdate([self](float v) {
                if (VRDisclaimer* q = self.get()) q->SetTextAlpha(v);
            });
        });
}

void VRDisclaimer::SetTextAlpha(float value) {
    // Kept so that setAlpha can apply it again when the panel's alpha changes during a page fade:
    // with the panel at 0.5 and the page at 0.5 the text gets 0.25.
    _textAlpha = value;
    // The page fade works inside the panel's own fade, so the text never outshines the panel.
    if (engine::TextMesh* t = text.get()) t->color = engine::Color::white.WithAlpha(_alpha * value);
}

void VRDisclaimer::ShowPageNumber() {
    engine::TextMesh* label = pageLabel.get();
    if (!label) return;
    label->text = std::to_string(_current + 1) + " / " + std::to_string(_textPages.size());
}

void VRDisclaimer::setAlpha(float value) {
    VREventPanel::setAlpha(value);
    if (engine::TextMesh* label = pageLabel.get()) label->color = label->color.WithAlpha(value);
    for (const auto& ref : _pagerList)
        if (VRSprite* dot = ref.get()) dot->setAlpha(value);
    SetTextAlpha(_textAlpha);
}

void VRDisclaimer::setButtonEnabled(bool enabled) {
    // The colliders change on all three, hidden buttons too, so one that paging shows later
    // already has the right state.
    for (const auto* ref : {&btnAccept, &btnPrev, &btnNext})
        if (VRButton* b = ref->get()) b->setColliderEnabled(enabled);
    _buttonEnabled = enabled;
}

void VRDisclaimer::FadeIn(float time, FadeCallback callback) {
    SetUp();
    engine::Ref<VRDisclaimer> self(this);
    // FadeOut raises the serial: a fade-in started at 0 that ends at 1 leaves the buttons off but
    // still runs its callback. A fade-in started after that fade-out takes 1 and switches them on
    // as usual.
    const unsigned serial = _fadeSerial;
    VREventPanel::FadeIn(time, [self, serial, callback = std::move(callback)] {
        // A fade-out that began meanwhile has switched the buttons off for good.
        if (VRDisclaimer* p = self.get(); p && p->_fadeSerial == serial) {
            p->setButtonEnabled(true);
            engine::Log::Info("VRDisclaimer shown");
        }
        if (callback) callback();
    });
}

void VRDisclaimer::FadeOut(float time, FadeCallback callback) {
    SetUp();
    ++_fadeSerial;
    setButtonEnabled(false);
    VREventPanel::FadeOut(time, std::move(callback));
}

}  // namespace UI
