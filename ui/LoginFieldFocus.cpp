/*
 * Moves keyboard focus between login controls, keeps one Enter press from both moving on and
 * submitting, and sets up the forms' input fields and feedback lines. The Enter handlers queue a
 * routine that waits a frame and then advances, stamping the time that Blocked compares against.
 * Tab handling sets no such stamp: it filters the candidates, finds the selected one and navigates
 * to its neighbour.
 */
#include "ui/LoginFieldFocus.h"

#include <algorithm>

#include "engine/Time.h"
#include "engine/input/Keyboard.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "input/mobile/PlatformHud.h"
#include "ui/UiTypography.h"

namespace QELT::UI {

bool LoginFieldFocus::Blocked() const {
    // The initial minus infinity stays minus infinity after the addition, so nothing is blocked
    // before the first move. After a move at 12.0 s, submits are ignored until 12.5 s.
    return engine::Time::UnscaledTimeAsDouble() < _movedAt + SubmitGateSeconds;
}

void LoginFieldFocus::Advance(engine::Object* target) {
    if (!target || !target->ActiveInHierarchy()) return;
    // Only this path stamps the time; a Tab step or a suggested focus leaves Enter usable at once.
    _movedAt = engine::Time::UnscaledTimeAsDouble();
    Navigate(target);
}

void LoginFieldFocus::Navigate(engine::Object* target) {
    if (!target) return;
    if (engine::ui::EventSystem* events = engine::ui::EventSystem::Current()) events->SetSelected(target);
    if (auto* field = target->GetComponent<engine::ui::InputField>()) field->ActivateInputField();
}

void LoginFieldFocus::Suggest(engine::Object* target) {
    if (!target || Mobile::PlatformHud::SoftKeyboard()) return;
    Navigate(target);
}

void LoginFieldFocus::Suggest(const engine::ui::Selectable* target) {
    Suggest(target ? &target->GetObject() : nullptr);
}

bool LoginFieldFocus::Focusable(const engine::ui::Selectable* control) {
    return control && control->GetObject().ActiveInHierarchy() && control->IsInteractable();
}

engine::Object* LoginFieldFocus::StepRing(const std::vector<engine::ui::Selectable*>& ring, bool backwards) {
    if (ring.empty()) return nullptr;
    engine::ui::EventSystem* events = engine::ui::EventSystem::Current();
    engine::Object* selected = events ? events->CurrentSelected() : nullptr;
    // Entries must be non-null here; StepRingOnTab ensures that by filtering through Focusable. A
    // null selection matches none of them.
    const auto at = std::find_if(ring.begin(), ring.end(),
                                 [selected](const engine::ui::Selectable* s) { return &s->GetObject() == selected; });
    const int count = static_cast<int>(ring.size());
    int next = 0;
    if (at == ring.end()) {
        next = backwards ? count - 1 : 0;
    } else {
        const int index = static_cast<int>(at - ring.begin());
        // Adding count before the modulo keeps the backward step from going negative: in a ring of
        // 3, index 0 gives (0 + 3 - 1) % 3 = 2, and forwards index 2 gives 0.
        next = backwards ? (index + count - 1) % count : (index + 1) % count;
    }
    engine::Object* target = &ring[static_cast<size_t>(next)]->GetObject();
    Navigate(target);
    return target;
}

bool LoginFieldFocus::TabPressedThisFrame(bool& shift) {
    const engine::Keyboard* keyboard = engine::Keyboard::Current();
    if (!keyboard || !keyboard->WasPressedThisFrame(engine::Key::Tab)) return false;
    // A shift that went down and up around the Tab within the frame counts as held.
    shift = false;
    for (engine::Key k : {engine::Key::LeftShift, engine::Key::RightShift}) {
        shift = shift || keyboard->IsPressed(k) || keyboard->WasPressedThisFrame(k);
    }
    return true;
}

void LoginFieldFocus::StepRingOnTab(const std::vector<engine::ui::Selectable*>& candidates) {
    bool shift = false;
    if (!TabPressedThisFrame(shift)) return;
    std::vector<engine::ui::Selectable*> ring;
    for (engine::ui::Selectable* s : candidates) {
        // The ring is rebuilt on each Tab press, so controls hidden or disabled since the last
        // press are skipped.
        if (Focusable(s)) ring.push_back(s);
    }
    StepRing(ring, shift);
}

void LoginFieldFocus::WireEnterChain(engine::Component& host, const std::vector<engine::ui::InputField*>& chain,
                                     std::function<bool()> busy, std::function<void()> submit) {
    for (size_t i = 0; i < chain.size(); ++i) {
        engine::ui::InputField* field = chain[i];
        if (!field) continue;
        // The last field gets an empty reference, which makes its Enter submit; a null entry in
        // the middle does the same for the field before it.
        engine::Ref<engine::ui::InputField> next(i + 1 < chain.size() ? chain[i + 1] : nullptr);
        // Clearing first lets a chain be wired again without stacking handlers, but it also drops
        // other subscribers of this event.
        field->Submitted.Clear();
        field->Submitted.Subscribe([this, &host, next, busy, submit](const std::string&) {
            if (busy() || Blocked()) return;
            engine::ui::InputField* target = next.Get();
            if (!target || !target->GetObject().ActiveInHierarchy()) {
                submit();
                return;
            }
            // A further Enter before the queued move has run replaces that move, so at most one is
            // pending.
            _pending.Stop();
            _pending = host.StartRoutine(AdvanceAfterFrame(this, next, busy));
        });
    }
}

engine::Routine LoginFieldFocus::AdvanceAfterFrame(LoginFieldFocus* focus, engine::Ref<engine::ui::InputField> next,
                                                   std::function<bool()> busy) {
    co_await engine::NextFrame{};
    focus->_pending.Reset();
    // Things may change during the waited frame, so busy is asked again, the reference is resolved
    // only now, and Advance ignores a target that went inactive.
    if (busy()) co_return;
    if (engine::ui::InputField* field = next.Get()) focus->Advance(&field->GetObject());
}

std::string TrimmedField(std::string_view text) {
    // Only these six characters count as white space, whatever the locale; a text made up of them
    // alone becomes empty.
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return std::string(text);
}

void ConfigureEmailInput(engine::ui::InputField* field) {
    if (!field) return;
    field->SetContentType(engine::ui::InputField::ContentType::Custom);
    field->SetKeyboardType(engine::ui::KeyboardType::EmailAddress);
    field->SetValidator({});
    field->SetLineType(engine::ui::InputField::LineType::SingleLine);
    if (engine::ui::Text* text = field->TextComponent()) text->SetRichText(false);
    field->SetCharacterLimit(254);
}

void ConfigurePasswordInput(engine::ui::InputField* field, int maxLength) {
    if (!field) return;
    field->SetContentType(engine::ui::InputField::ContentType::Password);
    field->SetLineType(engine::ui::InputField::LineType::SingleLine);
    field->SetCharacterLimit(maxLength);
}

engine::Color LoginFeedbackColors::ColorFor(bool isError) {
    if (isError) return UiTypography::WarningOn(UiSurface::Dark);
    // White is the fallback when the tone has no colour on this surface.
    return UiTypography::ColorOf(UiTextTone::Ink, UiSurface::Dark).value_or(engine::Color::White());
}

}  // namespace QELT::UI

namespace QELT::UI {

void LoginFeedbackColors::Show(engine::ui::Text* line, const std::string& message, bool isError) {
    if (!line) return;
    line->SetText(message);
    line->SetColor(ColorFor(isError));
    // Activation comes last, so the line does not appear with its previous text or colour.
    line->GetObject().SetActive(true);
}

void LoginFeedbackColors::Hide(engine::ui::Text* line) {
    if (!line) return;
    line->SetText("");
    line->GetObject().SetActive(false);
}

}  // namespace QELT::UI
