#pragma once
// Focus and feedback pieces shared by every login form.
//
// LoginFieldFocus: the automatic move of the keyboard focus to the next field
// after a submit opens a 0.5 s gate (unscaled time) in which a further submit is
// ignored, so one Enter never both moves on and submits. Focus the forms set
// on their own goes through Suggest, which does nothing where text input uses
// an on-screen keyboard; Tab navigation (StepRing) focuses there too.
//
// LoginFeedbackColors: the ink of a feedback line on the dark panels.
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/SceneGraph.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"

namespace QELT::UI {

class LoginFieldFocus {
public:
    static constexpr float SubmitGateSeconds = 0.5f;

    // Within the gate after an automatic move.
    bool Blocked() const;
    // Moves the focus to an active target and opens the gate.
    void Advance(engine::Object* target);

    // Selects the object; an input field there starts editing.
    static void Navigate(engine::Object* target);
    // Navigate, except on soft-keyboard platforms.
    static void Suggest(engine::Object* target);
    static void Suggest(const engine::ui::Selectable* target);

    // Whether a control belongs in a focus ring now: present, active and interactable.
    static bool Focusable(const engine::ui::Selectable* control);
    // Tab (or Shift+Tab) over the ring: the next (previous) entry after the selected
    // one, wrapping; the first (last) when the selection is elsewhere. Nothing for
    // an empty ring. Returns the object navigated to.
    static engine::Object* StepRing(const std::vector<engine::ui::Selectable*>& ring, bool backwards);
    // Tab went down this frame on the attached keyboard (and whether Shift is held).
    static bool TabPressedThisFrame(bool& shift);
    // On Tab this frame, steps the ring of the candidates that are focusable now.
    static void StepRingOnTab(const std::vector<engine::ui::Selectable*>& candidates);

    // Enter along the fields: Enter in one moves the focus to the next one frame
    // later (opening the gate); Enter in the last one, or before a next field that
    // is missing or inactive, submits. Ignored while busy or within the gate. The
    // moves are routines of the host (one at a time).
    void WireEnterChain(engine::Component& host, const std::vector<engine::ui::InputField*>& chain,
                        std::function<bool()> busy, std::function<void()> submit);

private:
    static engine::Routine AdvanceAfterFrame(LoginFieldFocus* focus, engine::Ref<engine::ui::InputField> next,
                                             std::function<bool()> busy);

    double _movedAt = -std::numeric_limits<double>::infinity();
    engine::RoutineHandle _pending;
};

// A login form's text without surrounding white space (e-mails, nicknames,
// codes); passwords are sent as typed.
std::string TrimmedField(std::string_view text);

// The input settings of an e-mail field: any character, e-mail keyboard, one
// line, no rich text, at most 254 characters.
void ConfigureEmailInput(engine::ui::InputField* field);

// The input settings of a password being chosen: hidden, one line, at most
// maxLength characters.
void ConfigurePasswordInput(engine::ui::InputField* field, int maxLength);

class LoginFeedbackColors {
public:
    static engine::Color ColorFor(bool isError);
    // A form's feedback line: the text in its colour, shown; or emptied and hidden.
    static void Show(engine::ui::Text* line, const std::string& message, bool isError);
    static void Hide(engine::ui::Text* line);
};

}  // namespace QELT::UI
