/*
 * Builds the guide's step table and looks steps up by key. Authored fills one list through small
 * helpers that make docked beats, tie beats to anchor ids and wrap them under a step key. The
 * order of beats carries meaning, since a later beat whose anchor is on screen wins over an
 * earlier one, so reordering a list changes what the player sees.
 */
#include "guidance/TutorialScript.h"

namespace QELT::Guidance {

// Whole keys are compared and the first match ends the scan, so a second step with the same key is
// never returned. The pointer refers into steps, so the script must stay alive and its list
// unchanged while a caller holds it.
const TutorialStepScript* TutorialScript::Find(std::string_view stepKey) const {
    if (stepKey.empty()) return nullptr;
    for (const TutorialStepScript& step : steps) {
        if (step.stepHintKey == stepKey) return &step;
    }
    return nullptr;
}

namespace {

using Side = TutorialBubbleSide;
using Condition = TutorialBeatCondition;

// anchorId keeps its empty default, which is what marks the beat as docked.
TutorialBeat Docked(std::string textKey, bool wide = false) {
    TutorialBeat beat;
    beat.textKey = std::move(textKey);
    beat.wide = wide;
    return beat;
}

TutorialBeat At(std::string anchorId, std::string textKey, Side side = Side::Auto,
                Condition condition = Condition::None) {
    TutorialBeat beat;
    beat.anchorId = std::move(anchorId);
    beat.textKey = std::move(textKey);
    beat.side = side;
    beat.condition = condition;
    return beat;
}

// A docked text first, so that the step always says something; a beat whose
// anchor is on screen comes later in the list and wins over it.
TutorialStepScript Step(std::string key, std::vector<TutorialBeat> beats, bool showProgress = false) {
    // The members are filled in declaration order, so showProgress goes before beats although this
    // function takes it last.
    return TutorialStepScript{std::move(key), showProgress, std::move(beats)};
}

}  // namespace

TutorialScript TutorialScript::Authored() {
    TutorialScript script;
    auto& s = script.steps;
    // The offline first battle.
    s.push_back(Step("prologue.step.sail", {Docked("tutorial.beat.sail", true)}));
    s.push_back(Step("prologue.step.target", {Docked("tutorial.beat.target"),
                                              At("prologue.pirate", "tutorial.beat.target", Side::Above)}));
    // Order decides between the two anchors: with both on screen skill.attack wins, with just the
    // pirate the bubble goes there, and with neither it docks.
    s.push_back(Step("prologue.step.attack", {Docked("tutorial.beat.attack"),
                                              At("prologue.pirate", "tutorial.beat.attack", Side::Above),
                                              At("skill.attack", "tutorial.beat.attack", Side::Above)}));
    s.push_back(Step("prologue.step.book", {Docked("tutorial.beat.book"),
                                            At("skill.book_range", "tutorial.beat.book", Side::Above)}));
    s.push_back(Step("prologue.step.speed", {Docked("tutorial.beat.speed"),
                                             At("skill.slot_f", "tutorial.beat.speed", Side::Above)}));
    // The text key differs per beat here, so the wording changes as well as the place once the
    // status bar is on screen.
    s.push_back(Step("prologue.step.self_heal", {Docked("tutorial.beat.self_heal"),
                                                 At("hud.status_bar", "tutorial.beat.self_heal_bar", Side::Below)}));
    s.push_back(Step("prologue.step.slow_v", {Docked("tutorial.beat.slow"),
                                              At("skill.slot_v", "tutorial.beat.slow", Side::Above)}));
    s.push_back(Step("prologue.step.book_damage", {Docked("tutorial.beat.book_damage"),
                                                   At("skill.book_damage", "tutorial.beat.book_damage", Side::Above)}));
    s.push_back(Step("prologue.step.finish", {Docked("tutorial.beat.finish"),
                                              At("prologue.pirate", "tutorial.beat.finish", Side::Above)}));
    s.push_back(Step("prologue.step.wreck", {Docked("tutorial.beat.wreck"),
                                             At("prologue.wreck", "tutorial.beat.wreck", Side::Above)}));
    s.push_back(Step("prologue.step.wreck_replay", {Docked("tutorial.beat.wreck_replay"),
                                                    At("prologue.wreck", "tutorial.beat.wreck_replay", Side::Above)}));
    s.push_back(Step("prologue.step.ib_buff", {Docked("tutorial.beat.ib_buff", true)}));
    s.push_back(Step("prologue.step.ib_intro", {Docked("tutorial.beat.ib_intro", true)}));
    s.push_back(Step("prologue.step.ib_retry", {Docked("tutorial.beat.ib_retry", true)}));
    s.push_back(Step("prologue.step.ib_score", {Docked("tutorial.beat.ib_score", true)}));
    // The tutorial missions of the online world: the missions panel, its hint
    // and the sea chart. A collapsed tutorial section is pending, so its beat wins.
    s.push_back(Step("tutorial.step.missions", {Docked("tutorial.beat.open_missions"),
                                                At("missions.tutorial_section", "tutorial.beat.expand_section",
                                                   Side::Left)}));
    // From general to specific: with neither anchor on screen the text asks to open the missions,
    // with just the section to expand it, and with the row to read the hint.
    s.push_back(Step("tutorial.step.hint", {Docked("tutorial.beat.open_missions"),
                                            At("missions.tutorial_section", "tutorial.beat.expand_section", Side::Left),
                                            At("missions.tutorial_row", "tutorial.beat.read_hint", Side::Left)}));
    // The first true makes the beat wide; the second sets showProgress, which no other step here
    // does.
    s.push_back(Step("tutorial.step.map", {Docked("tutorial.beat.map", true)}, true));
    return script;
}

}  // namespace QELT::Guidance
