#pragma once
// The level-up bonus menu, the upgrade platform's window: the own ship with
// its name and level, one row per stat kind of the bonuses already owned, and
// one claim button per tier with picks waiting (LocalPlayerCache::PendingTier).
// A claim button opens the stat-choice screen for its tier; the chosen stat is
// sent as ClaimBonus and the menu closes; the server's progression update then
// changes what the menu shows. Made from "UI/LevelUpBonusMenu" (loaded once
// and cached) on the Modal layer for each opening and destroyed when it
// closes; takes part in ExclusiveWindows.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "state/SkillCatalog.h"
#include "ui/ExclusiveWindows.h"
#include "ui/RectButtonView.h"
#include "ui/WindowFrameView.h"

namespace QELT::World {
class ShipDesignDatabase;
}

namespace QELT::Guidance {

class BonusRowView : public engine::Component {
public:
    std::string_view TypeName() const override { return "BonusRowView"; }

    engine::Ref<engine::ui::Text> _label;

    void Bind(std::string_view text);
};

class LevelUpBonusMenu : public engine::Component, public UI::IExclusiveWindow {
public:
    static constexpr std::string_view ResourcePath = "UI/LevelUpBonusMenu";
    static constexpr std::string_view MissingPrefabWarning =
        "[LevelUpBonusMenu] Missing prefab at Resources/UI/LevelUpBonusMenu.prefab";

    std::string_view TypeName() const override { return "LevelUpBonusMenu"; }

    // --- the template's parts (any may be missing) ---
    engine::Ref<engine::Object> _overlayRoot;
    engine::Ref<UI::WindowFrameView> _frame;
    engine::Ref<engine::ui::Image> _shipPreviewImage;
    engine::Ref<engine::ui::Text> _shipNameText;
    engine::Ref<engine::ui::Text> _levelText;
    engine::Ref<engine::ui::Text> _ownedHeader;
    engine::Ref<engine::ui::RectTransform> _bonusRowsRoot;
    std::shared_ptr<const engine::Template> _bonusRowPrefab;
    engine::Ref<engine::ui::Text> _claimHeader;
    engine::Ref<engine::ui::Text> _claimNoneText;
    // Element i is the claim button of tier i + 1.
    std::vector<engine::Ref<UI::RectButtonView>> _claimButtons;

    // Opens the menu (an open one is closed first) with the design database for the ship's name and picture.
    static void Show(const World::ShipDesignDatabase* designs);
    static void Close();
    static bool IsOpen();
    static LevelUpBonusMenu* Instance();
    static void ResetForTests();

    // A stat bonus as the menu and the stat-choice screen write it: hit points
    // and damage whole, crit chance in whole percent points, range with one
    // decimal, the others with two; in the current culture.
    static std::string FormatDelta(State::SkillSlotKind kind, float value);
    // The text key of an owned-bonus row: "bonus.row." and the kind's key.
    static std::string RowKey(State::SkillSlotKind kind);

    void CloseExclusive() override;
    void Refresh();

    const std::vector<engine::Ref<BonusRowView>>& Rows() const { return _rows; }

    void Update() override;
    void OnDestroy() override;

private:
    void Bind();
    void RefreshRows();
    void RefreshShip();
    bool RefreshClaimButton(UI::RectButtonView* view, std::int32_t tier, std::int32_t count);
    void AddRow(const std::string& text);

    std::vector<engine::Ref<BonusRowView>> _rows;
    const World::ShipDesignDatabase* _designDatabase = nullptr;
    engine::EventToken _playerToken{}, _localeToken{}, _closeToken{};
    // The menu's own click listener on each claim button (index as _claimButtons).
    std::vector<engine::EventToken> _claimTokens;
    bool _subscribed = false;
};

}  // namespace QELT::Guidance
