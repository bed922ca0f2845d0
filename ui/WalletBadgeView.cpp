/*
 * Shows three currency amounts and offers the uncut number on hover. Awake hooks the pointer
 * callbacks to each text's parent object, and Render later fills both the texts and the _full
 * entries those callbacks read. While enabled, the view renders again on each player cache update.
 */
#include "ui/WalletBadgeView.h"

#include "engine/ui/Graphic.h"
#include "net/NetworkClient.h"
#include "state/LocalPlayerCache.h"
#include "ui/UiFormat.h"
#include "ui/UiTooltip.h"

namespace QELT::UI {

engine::ui::Text* WalletBadgeView::TextOf(int c) const {
    switch (c) {
    case GoldBadge:
        return goldText.Get();
    case SilverBadge:
        return silverText.Get();
    default:
        return shardsText.Get();
    }
}

void WalletBadgeView::Awake() {
    for (int c = 0; c < 3; ++c) {
        engine::ui::Text* text = TextOf(c);
        if (!text || !text->GetObject().Parent()) continue;
        engine::Object* badge = text->GetObject().Parent();
        // The image has to be a raycast target for the pointer to hit the badge.
        if (auto* image = badge->GetComponent<engine::ui::Image>()) image->SetRaycastTarget(true);
        auto* trigger = badge->GetComponent<UiPointerTrigger>();
        if (!trigger) trigger = badge->AddComponent<UiPointerTrigger>();
        if (!trigger) continue;
        // The callbacks live on the badge, which may outlast this view, so they hold a Ref and
        // check it. The plain trigger pointer is enough because the trigger itself stores them.
        engine::Ref<WalletBadgeView> self(this);
        trigger->onEnter = [self, trigger, c](engine::ui::PointerEventData& e) {
            if (WalletBadgeView* view = self.Get()) UiTooltip::Request(trigger, view->_full[c].value_or(""), &e);
        };
        trigger->onExit = [trigger](engine::ui::PointerEventData&) { UiTooltip::Cancel(trigger); };
    }
}

void WalletBadgeView::OnEnable() {
    _token = State::LocalPlayerCache::OnUpdated.Subscribe([this] { Render(); });
    // Updates raised while disabled were not received, so the view catches up here.
    Render();
}

void WalletBadgeView::OnDisable() {
    State::LocalPlayerCache::OnUpdated.Unsubscribe(_token);
}

void WalletBadgeView::Render() {
    const Network::NetworkClient* client = Network::NetworkClient::Instance();
    const bool authenticated = client && client->IsAuthenticated();
    if (engine::Object* c = content.Get(); c && c->ActiveSelf() != authenticated) c->SetActive(authenticated);
    // Logged out, the texts and _full keep their last values behind the hidden content.
    if (!authenticated) return;
    const std::int64_t amounts[3] = {State::LocalPlayerCache::Gold(), State::LocalPlayerCache::Silver(),
                                     State::LocalPlayerCache::Shards()};
    for (int c = 0; c < 3; ++c) {
        engine::ui::Text* text = TextOf(c);
        if (!text) continue;
        std::string compact = UiFormat::Compact(amounts[c]);
        std::string full = UiFormat::Thousands(amounts[c]);
        // Comparing the two formatted strings, not the number against a threshold, ties the
        // tooltip to whatever Compact really shortened.
        _full[c] = full == compact ? std::nullopt : std::optional<std::string>(std::move(full));
        text->SetText(std::move(compact));
    }
}

}  // namespace QELT::UI
