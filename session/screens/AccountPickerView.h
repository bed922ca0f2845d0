#pragma once
// The accounts remembered on this device as tiles, most recently used first:
// name, level, ship thumbnail and a details line (masked e-mail, server, last
// seen). A tap on a tile logs in with that account's device token; the forget
// button removes the account from the device after a confirmation and asks
// the account's own server to revoke its token. Two link buttons under the list
// lead to the form for another account and to registration. The list shows
// up to three and a half tiles and scrolls beyond that.
//
// The picker owns no session logic: the login screen supplies what choosing,
// the link buttons and forgetting the last account do, and tells which
// servers the client can reach.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "session/RememberedAccountsStore.h"

namespace QELT::World {
class ShipDesignDatabase;
}

namespace QELT::UI {

class UiHoverFx;

class AccountTileView : public engine::Component,
                        public engine::ui::ISelectHandler,
                        public engine::ui::IDeselectHandler {
public:
    engine::Ref<engine::ui::Button> button;
    engine::Ref<UiHoverFx> fx;
    engine::Ref<engine::ui::Image> thumbnail;
    engine::Ref<engine::ui::Text> title;
    engine::Ref<engine::ui::Text> level;
    engine::Ref<engine::ui::Text> details;
    engine::Ref<engine::ui::Button> forgetButton;

    std::string_view TypeName() const override { return "AccountTileView"; }
    engine::ui::Button* Button() const { return button.Get(); }
    engine::ui::Button* ForgetButton() const { return forgetButton.Get(); }

    void Bind(const std::string& titleText, const std::optional<std::string>& levelText, const std::string& detailsText,
              engine::ui::SpriteRef picture, bool reachable, std::function<void()> onLogin,
              std::function<void()> onForget);
    void SetInteractable(bool interactable, bool reachable);

    void OnSelect(engine::ui::BaseEventData& e) override;
    void OnDeselect(engine::ui::BaseEventData& e) override;

private:
    bool _hasLogin = false;
};

class AccountPickerView : public engine::Component {
public:
    static constexpr std::string_view TilePath = "UI/AccountTile";
    static constexpr float MaxVisibleTiles = 3.5f;
    static constexpr float ScrollbarGutter = 12.0f;
    // Server address -> display label; none for a server the client does not know.
    using ServerLabelFn = std::function<std::optional<std::string>(const std::string&)>;

    engine::Ref<engine::ui::Text> titleLabel;
    engine::Ref<engine::ui::LayoutElement> scrollLayout;
    engine::Ref<engine::Object> content;
    std::shared_ptr<const engine::Template> tilePrefab;
    engine::Ref<engine::Object> linksRow;
    engine::Ref<engine::ui::Button> otherAccountButton;
    engine::Ref<engine::ui::Button> registerButton;
    // The ship designs whose thumbnails the tiles show; none: no thumbnails.
    std::shared_ptr<const World::ShipDesignDatabase> designs;

    std::string_view TypeName() const override { return "AccountPickerView"; }
    static void RegisterDefaultTemplates();

    // "j***@example.com": the first character, "***", the domain part.
    static std::string MaskEmail(const std::string& email);
    // Calendar days (UTC) between the last use and now, never below 0.
    static int DaysSince(std::int64_t lastUsedAtMs, std::int64_t nowMs);
    std::string DetailsLine(const Network::RememberedAccount& account, const std::optional<std::string>& serverLabel,
                            std::int64_t nowMs) const;

    void Init(ServerLabelFn serverLabel, std::int32_t serverPort,
              std::function<void(const Network::RememberedAccount&)> onChoose, std::function<void()> onEmptied,
              std::function<void()> onOtherAccount, std::function<void()> onRegister);
    void ApplyLabels();
    void SetVisible(bool visible);
    void Rebuild();
    int Count() const { return static_cast<int>(_tiles.size()); }
    engine::ui::Button* FirstTile() const;
    void CollectFocusables(std::vector<engine::ui::Selectable*>& out) const;
    void SetInteractable(bool interactable);
    AccountTileView* TileAt(int index) const;
    // The confirmed forget of one account (the tile's forget button asks first).
    void Forget(const Network::RememberedAccount& account);

    void OnDestroy() override;

private:
    void ConfirmForget(const Network::RememberedAccount& account);
    void DestroyTiles();
    void FitListHeight();

    std::vector<std::pair<engine::Ref<AccountTileView>, bool>> _tiles;
    ServerLabelFn _serverLabel;
    std::int32_t _serverPort = 0;
    std::function<void(const Network::RememberedAccount&)> _onChoose;
    std::function<void()> _onEmptied;
};

}  // namespace QELT::UI
