#pragma once
// The bank window: turns carried silver into vault gold at 10 silver for 1
// gold, only in a safe haven. Three balance cards (carried silver, vault gold,
// shards), an amount picker in steps of 10 with four quick picks, a preview,
// the deposit button and a button to the shop's cosmetics. The sale goes
// through BankClientState (one at a time, its answer is DepositResult); the
// new balances come with the wallet update of LocalPlayerCache, and the
// shown silver and gold count up to them over CountUpSec of unscaled time.
// The bank station hands over the template and opens, closes and asks the
// window through the statics; one instance made on the first Show; takes part
// in ExclusiveWindows.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "economy/StationWindow.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "protocol/SessionPackets.h"
#include "ui/AmountSliderView.h"
#include "ui/ExclusiveWindows.h"
#include "ui/RectButtonView.h"
#include "ui/UiHeroCardView.h"
#include "ui/WindowFrameView.h"

namespace QELT::Economy {

class BankMenuController : public engine::Component,
                           public UI::IExclusiveWindow,
                           public UI::StationWindow<BankMenuController> {
public:
    // The code-built template the window falls back to when none was handed over.
    static constexpr std::string_view ResourcePath = "UI/BankMenu";
    static constexpr std::string_view MissingPrefabWarning =
        "[BankMenu] Brak prefabu — przypisz _bankMenuPrefab w BankInteractionManager (MainScene).";
    static constexpr std::int64_t Rate = 10;
    static constexpr std::array<std::int32_t, 4> QuickPercents{25, 50, 75, 100};
    static constexpr float CountUpSec = 0.4f;

    std::string_view TypeName() const override { return "BankMenuController"; }

    // --- the template's parts (any may be missing) ---
    engine::Ref<engine::Object> _root;
    engine::Ref<UI::WindowFrameView> _frame;
    engine::Ref<UI::UiHeroCardView> _carriedCard, _vaultCard, _shardsCard;
    engine::ui::SpriteRef _silverIcon, _goldIcon, _shardsIcon;
    engine::Color _carriedAccent{0.62f, 0.62f, 0.62f, 1.0f};
    engine::Color _vaultAccent{0.922f, 0.78f, 0.451f, 1.0f};
    engine::Color _shardsAccent{0.471f, 0.784f, 1.0f, 1.0f};
    engine::Ref<UI::RectButtonView> _shopButton;
    engine::Ref<engine::ui::Text> _riskText, _safeText, _rateText, _amountLabel, _previewText, _emptyText;
    engine::Ref<engine::Object> _exchangeRoot;
    engine::Ref<engine::Object> _emptyNote;
    engine::Ref<UI::AmountSliderView> _slider;
    std::vector<engine::Ref<UI::RectButtonView>> _quickButtons = std::vector<engine::Ref<UI::RectButtonView>>(4);
    engine::Ref<UI::RectButtonView> _depositButton;

    static void Show();
    static void Close();
    using StationWindow::IsOpen;
    using StationWindow::SetPrefab;

    void CloseExclusive() override;

    // Carried silver rounded down to a multiple of Rate, and whether that is at least Rate.
    static std::int64_t MaxDeposit();
    static bool CanDeposit();
    // The scene's map loader holds a safe-haven map.
    static bool InSafeHaven();

    // The quick pick of a percentage (the quick buttons' action).
    void PickPercent(std::int32_t percent);
    // The deposit button's action.
    void Deposit();

    std::int64_t ShownSilver() const { return _shownSilver; }
    std::int64_t ShownGold() const { return _shownGold; }
    bool SliderReady() const { return _sliderReady; }
    bool CountingUp() const { return static_cast<bool>(_countUp); }

    void Update() override;
    void OnDestroy() override;

private:
    friend class UI::StationWindow<BankMenuController>;
    void InitOnce();
    void EnsureVisible();
    void HideInternal();
    void ApplyLocalization();
    void ResetSlider();
    void KeepSlider();
    void RenderPreview();
    void RenderDepositState();
    void Render();
    void AnimateBalances(std::int64_t silver, std::int64_t gold);
    void SetBalanceTexts(std::int64_t silver, std::int64_t gold);
    engine::Routine CountUp(std::int64_t fromSilver, std::int64_t fromGold, std::int64_t toSilver, std::int64_t toGold);
    void OnWalletChanged();
    void OnDepositResult(const Network::Packets::ActionResult& result);
    void OnLocaleChanged();

    bool _inited = false;
    std::int64_t _shownSilver = -1;
    std::int64_t _shownGold = -1;
    std::string _carriedLabel, _vaultLabel, _shardsLabel;
    engine::RoutineHandle _countUp;
    bool _sliderReady = false;
    engine::EventToken _walletToken{}, _resultToken{}, _localeToken{}, _pickerToken{};
    bool _subscribed = false;
};

}  // namespace QELT::Economy
