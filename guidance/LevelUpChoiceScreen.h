#pragma once
// The stat-choice screen: for one bonus tier, its six stat picks with their
// bonus values top to bottom in the tier's display order, the picks already
// owned greyed out with the owned suffix; a pick or a cancel hands the stat
// index (or -1) to the caller's callback, exactly once per opening. One screen
// at a time on the Modal layer, made from "UI/LevelUpChoiceScreen" (loaded
// once and cached). It is not an exclusive window, but ExclusiveWindows counts
// an open screen, and one closed in the current frame, as having taken the
// Escape key.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "state/SkillCatalog.h"
#include "ui/RectButtonView.h"

namespace QELT::Guidance {

class LevelUpChoiceOptionView : public engine::Component {
public:
    std::string_view TypeName() const override { return "LevelUpChoiceOptionView"; }

    engine::Ref<UI::RectButtonView> _view;

    // The label, whether it can be clicked, and (when it can) what a click runs.
    void Bind(std::string_view text, bool interactable, std::function<void()> onClick);

private:
    std::function<void()> _onClick;
    engine::EventToken _clickToken{};
    bool _wired = false;
};

class LevelUpChoiceScreen : public engine::Component {
public:
    static constexpr std::string_view ResourcePath = "UI/LevelUpChoiceScreen";
    static constexpr std::string_view MissingPrefabWarning =
        "[LevelUpChoiceScreen] Missing prefab at Resources/UI/LevelUpChoiceScreen.prefab";
    // Stat indexes top to bottom: when index 1 is crit damage (tiers 1, 2), and when it is speed (tiers 3, 4).
    static constexpr std::array<std::int32_t, 6> DisplayOrderCritDamage{0, 2, 3, 1, 5, 4};
    static constexpr std::array<std::int32_t, 6> DisplayOrderSpeed{0, 2, 3, 5, 4, 1};
    // The order of the stat kinds in the bonus menu's list of owned bonuses.
    static constexpr std::array<State::SkillSlotKind, 7> KindDisplayOrder{
        State::SkillSlotKind::Hp,         State::SkillSlotKind::Damage, State::SkillSlotKind::Crit,
        State::SkillSlotKind::CritDamage, State::SkillSlotKind::Reload, State::SkillSlotKind::Range,
        State::SkillSlotKind::Speed};

    std::string_view TypeName() const override { return "LevelUpChoiceScreen"; }

    // --- the template's parts (any may be missing) ---
    engine::Ref<engine::Object> _overlayRoot;
    engine::Ref<engine::ui::Button> _closeButton;
    engine::Ref<engine::ui::Text> _titleText;
    engine::Ref<engine::ui::Text> _hintText;
    // Element i is the option of stat index i.
    std::vector<engine::Ref<LevelUpChoiceOptionView>> _options;

    // Opens the screen for a tier with the owned-skills mask; the callback gets
    // the chosen stat index or -1. An open screen is cancelled first; without a
    // template or interface manager the callback gets -1 at once.
    static void Show(std::int32_t tier, std::int32_t ownedMask, std::function<void(std::int32_t)> onChoice);
    // Cancel: the callback gets -1; otherwise the screen closes without calling it.
    static void Close(bool cancel);
    // True while a level-up choice screen exists.
    static bool IsOpen();
    static LevelUpChoiceScreen* Instance();
    // The engine frame in which the screen last closed; -1 before.
    static std::int64_t ClosedFrame();
    // "hp", "speed", "damage", "crit", "range", "reload", "crit_dmg" for the kinds 0 to 6; "reload" otherwise.
    static std::string KindKey(State::SkillSlotKind kind);
    // The text key of a pick's label: "skill.t<tier>.<kind key>".
    static std::string LabelKey(std::int32_t tier, std::int32_t statIndex);
    static void ResetForTests();

    std::int32_t Tier() const { return _tier; }
    void Confirm(std::int32_t statIndex);
    void Cancel();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Bind(std::int32_t tier, std::int32_t ownedMask, std::function<void(std::int32_t)> onChoice);
    void ApplyTexts();
    void CloseScreen();

    std::function<void(std::int32_t)> _onChoice;
    std::int32_t _tier = 0;
    std::int32_t _ownedMask = 0;
    bool _bound = false;
    engine::EventToken _closeToken{};
    engine::EventToken _localeToken{};
    bool _subscribed = false;
};

}  // namespace QELT::Guidance
