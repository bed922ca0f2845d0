#pragma once
// The tutorial guide's script: per step (a tutorial mission's hint key, or an
// external step key of the first battle) the beats the bubble may show, each a
// text tied to one anchor id (empty: docked at the top of the screen).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace QELT::Guidance {

enum class TutorialBeatCondition : std::int32_t { None = 0, InSafeHaven = 1, NotInSafeHaven = 2 };

// Where the bubble sits relative to its target.
enum class TutorialBubbleSide : std::int32_t { Auto = 0, Below = 1, Above = 2, Left = 3, Right = 4 };

struct TutorialBeat {
    std::string anchorId;
    std::string textKey;
    std::vector<std::string> textArgs;
    TutorialBeatCondition condition = TutorialBeatCondition::None;
    TutorialBubbleSide side = TutorialBubbleSide::Auto;
    bool wide = false;
};

struct TutorialStepScript {
    std::string stepHintKey;
    bool showProgress = false;
    std::vector<TutorialBeat> beats;
};

struct TutorialScript {
    static constexpr std::string_view ResourcePath = "Tutorial/GuideScript";

    std::vector<TutorialStepScript> steps;

    // The first step serving the key; nullptr for an empty key or none.
    const TutorialStepScript* Find(std::string_view stepKey) const;

    // The script the client ships: the first battle's steps and the tutorial missions.
    static TutorialScript Authored();
};

}  // namespace QELT::Guidance
