// The chat's faces: the rows of the open chat (pooled: a full tab's oldest row
// is rebound as its newest) and the ghost lines of the closed chat.
#include <algorithm>

#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "hud/ChatController.h"
#include "hud/ChatMessageRowView.h"
#include "input/mobile/PlatformHud.h"
#include "input/settings/SettingsData.h"
#include "ui/SidePanel.h"

namespace QELT::Hud {

namespace {
using Network::Packets::ChatCategory;
}  // namespace

// --- rows ---------------------------------------------------------------------------

std::vector<ChatMessageRowView*> ChatController::Rows() const {
    std::vector<ChatMessageRowView*> rows;
    // Rows destroyed elsewhere leave empty refs, which are skipped.
    for (const auto& row : _rows)
        if (ChatMessageRowView* r = row.Get()) rows.push_back(r);
    return rows;
}

// Derives all that a row shows from the entry and the current hidden and reported sets, so fresh,
// recycled and rebuilt rows go through the same path.
void ChatController::BindRow(ChatMessageRowView& row, const ChatEntry& entry) {
    const bool author = entry.SenderPlayerId != 0;
    const bool own = IsOwn(entry);
    const bool hidden = IsHidden(entry.MessageId);
    // In the player's own whisper the other party is the addressee: the gem is left out and the
    // profile button leads to the target.
    const bool ownWhisper = own && entry.Category == ChatCategory::Whisper;
    // Lines made on the client have id 0 and nothing to report by; system lines, own lines, admin
    // lines and hidden lines are not offered either.
    const bool offer = author && entry.MessageId != 0 && entry.Category != ChatCategory::System && !own &&
                       !entry.SenderIsAdmin && !hidden;
    engine::ui::SpriteRef gem;
    // Any other faction id leaves gem null, and Bind then hides the image.
    if (author && !ownWhisper) {
        if (entry.SenderFactionId == 1) gem = _gemSapphire;
        if (entry.SenderFactionId == 2) gem = _gemEmerald;
        if (entry.SenderFactionId == 3) gem = _gemRuby;
    }
    const std::int32_t profileTarget = !author ? 0 : ownWhisper ? entry.TargetPlayerId : entry.SenderPlayerId;
    engine::Ref<ChatController> self(this);
    // The id is copied because entry refers to a queue slot that a later message may overwrite,
    // while the callback stays with the row.
    const std::uint64_t id = entry.MessageId;
    row.Bind(
        FormatMeta(entry), FormatBody(entry), gem, profileTarget, inspectPlayer, offer,
        _reportedMessageIds.contains(id), ColorOf(EntryBodyColor(entry, hidden)),
        [self, id] {
            if (ChatController* chat = self.Get()) chat->ReportMessage(id);
        },
        [self](const std::string& link) {
            if (ChatController* chat = self.Get()) chat->OnRowLinkClicked(link);
        });
}

// Adds a row at the bottom, taking the one parked by DropOldestRow if there is one and
// instantiating the template otherwise. For a full tab the drop therefore has to come first, or
// nothing is recycled.
void ChatController::AppendEntryToScrollView(const ChatEntry& entry, bool scrollToBottom) {
    if (!chatMessageRowTemplate) {
        // The flag keeps a missing template from logging again with each message.
        if (!_rowTemplateMissingLogged) {
            engine::Log::Error("[ChatController] The chat message row template is not assigned");
            _rowTemplateMissingLogged = true;
        }
        return;
    }
    engine::ui::RectTransform* content = _content.Get();
    if (!content) return;
    ChatMessageRowView* row = _spareRow.Get();
    _spareRow.Reset();
    if (row) {
        // A recycled row still sits at its old place among the siblings; moving it last keeps the
        // visible order equal to that of _rows.
        row->GetObject().SetAsLastSibling();
    } else {
        engine::Object* made = engine::Instantiate(*chatMessageRowTemplate, &content->GetObject());
        if (!made) return;
        row = made->GetComponent<ChatMessageRowView>();
        if (!row) row = made->AddComponent<ChatMessageRowView>();
    }
    row->GetObject().SetName("MsgRow_" + std::to_string(entry.MessageId));
    BindRow(*row, entry);
    _rows.emplace_back(row);
    if (scrollToBottom) ScrollToBottomNextFrame();
}

// Parks the oldest row for the next append instead of destroying it. It stays a child of the list
// until then, and at most one row is parked, since an earlier spare is destroyed here.
void ChatController::DropOldestRow() {
    // Empty refs go first, so that the front is a live row.
    std::erase_if(_rows, [](const engine::Ref<ChatMessageRowView>& r) { return !r; });
    if (_rows.empty()) return;
    if (ChatMessageRowView* spare = _spareRow.Get()) engine::Destroy(&spare->GetObject());
    _spareRow = _rows.front();
    _rows.erase(_rows.begin());
}

// Fits the rows to the active tab with as little creation as possible. Going from 40 rows to a tab
// of 25 entries destroys 15 and rebinds 25; going back rebinds 25 and makes 15.
void ChatController::RebuildScrollViewContent() {
    std::erase_if(_rows, [](const engine::Ref<ChatMessageRowView>& r) { return !r; });
    // The spare is still a child of the list, so it must be reused or destroyed with the rest, or
    // its old line would linger there.
    if (_spareRow.Get()) {
        _rows.push_back(_spareRow);
        _spareRow.Reset();
    }
    const ChatQueue& queue = _history[static_cast<std::size_t>(_activeTab)];
    // Rows beyond the tab's entries go, last first; the others are bound again in order.
    while (_rows.size() > queue.Size()) {
        if (ChatMessageRowView* row = _rows.back().Get()) engine::Destroy(&row->GetObject());
        _rows.pop_back();
    }
    // _rows starts empty because AppendEntryToScrollView pushes to it as well; both branches below
    // then add in queue order.
    std::vector<engine::Ref<ChatMessageRowView>> kept;
    kept.swap(_rows);
    for (std::size_t i = 0; i < queue.Size(); ++i) {
        if (i < kept.size()) {
            if (ChatMessageRowView* row = kept[i].Get()) {
                row->GetObject().SetAsLastSibling();
                row->GetObject().SetName("MsgRow_" + std::to_string(queue[i].MessageId));
                BindRow(*row, queue[i]);
                _rows.push_back(kept[i]);
                continue;
            }
        }
        // No scroll per row; the single request after the loop covers them all.
        AppendEntryToScrollView(queue[i], false);
    }
    ScrollToBottomNextFrame();
}

void ChatController::ScrollToBottomNextFrame() {
    // Several requests in one frame set the same number and so end in one scroll.
    _scrollFrame = engine::Time::FrameCount() + 1;
}

// --- ghost lines ------------------------------------------------------------------------

std::vector<const ChatEntry*> ChatController::GhostEntries(ChatTab tab) const {
    // The result points into the history queues and holds only until they change.
    const ChatQueue& own = _history[static_cast<std::size_t>(tab)];
    std::vector<const ChatEntry*> out;
    out.reserve(own.Size());
    if (tab == ChatTab::All || tab == ChatTab::System) {
        for (std::size_t i = 0; i < own.Size(); ++i) out.push_back(&own[i]);
        return out;
    }
    // The tab's lines with the system lines that do not show on it, by receive time.
    const ChatQueue& system = _history[static_cast<std::size_t>(ChatTab::System)];
    // The merge relies on both queues being in order of receive time.
    std::size_t s = 0;
    // Moves past entries that are no system lines or that this tab shows by itself, which would
    // otherwise appear twice.
    const auto pendingSystem = [&](std::size_t& at) {
        while (at < system.Size() && (system[at].Category != ChatCategory::System || ShownOn(system[at], tab))) ++at;
        return at < system.Size();
    };
    // At equal times the tab's own line comes first. Own lines at 10 and 20 with system lines at
    // 5, 15, 20 and 25 give 5, 10, 15, own 20, system 20, 25.
    for (std::size_t i = 0; i < own.Size(); ++i) {
        while (pendingSystem(s) && system[s].ReceiveTime < own[i].ReceiveTime) out.push_back(&system[s++]);
        out.push_back(&own[i]);
    }
    while (pendingSystem(s)) out.push_back(&system[s++]);
    return out;
}

// Up to 200 code points the fixed 10 seconds hold; 300 code points get 300 / 20 = 15 seconds.
float ChatController::GhostLifetimeFor(const ChatEntry&, std::string_view displayText) {
    const float reading =
        static_cast<float>(engine::ui::utf8::CodePointCount(displayText)) / GhostReadCharsPerSecond;
    return std::max(GhostLifetime, reading);
}

// The zero end makes UpdateGhostFades pass over the slot.
void ChatController::HideGhostSlot(int slot) {
    const auto i = static_cast<std::size_t>(slot);
    _ghostEnds[i] = 0.0f;
    if (auto* group = _ghostGroups[i].Get()) group->SetAlpha(0.0f);
    if (auto* text = _ghostTexts[i].Get()) text->SetText({});
}

// Lays the lines out afresh, newest in slot 0, each older one offset by the heights before it.
// Once stopped is set, the remaining slots are only cleared.
void ChatController::RefreshGhostDisplay() {
    const std::vector<const ChatEntry*> entries = GhostEntries(_activeTab);
    const float now = engine::Time::UnscaledTime();
    // Half a unit of slack over the container's height. Without a container only slot 0 can be
    // filled.
    float budget = 0.5f;
    if (auto* container = _ghostContainer.Get()) {
        if (auto* rect = container->GetComponent<engine::ui::RectTransform>()) budget += rect->GetRect().height;
    }
    float running = 0.0f;
    bool stopped = !Settings::SettingsData::ChatGhostEnabled();
    std::size_t next = entries.size();  // one past the entry to show next (newest first)
    const int maxEntries = Mobile::PlatformHud::ChatGhostMaxEntries();
    for (int slot = 0; slot < GhostSlotCount; ++slot) {
        const auto i = static_cast<std::size_t>(slot);
        _ghostEnds[i] = 0.0f;
        if (slot >= maxEntries) stopped = true;
        float remaining = 0.0f;
        const ChatEntry* entry = nullptr;
        // Expired lines are skipped rather than ending the search, because an older long line can
        // outlast a newer short one: 400 code points received 15 seconds ago have 5 seconds left,
        // while 100 code points from 12 seconds ago are gone. next is shared by the slots, so no
        // entry is tried twice.
        while (!stopped && next > 0) {
            const ChatEntry* candidate = entries[--next];
            remaining = GhostLifetimeFor(*candidate, GetDisplayText(*candidate)) - (now - candidate->ReceiveTime);
            if (remaining > 0.0f) {
                entry = candidate;
                break;
            }
        }
        engine::ui::Text* text = _ghostTexts[i].Get();
        engine::ui::RectTransform* area = _ghostSlots[i].Get();
        if (stopped || !entry || !text || !area) {
            HideGhostSlot(slot);
            continue;
        }
        text->SetText(FormatGhost(*entry));
        // The height depends on the text and the slot's width, so the text has to be set before
        // measuring.
        const float height = text->PreferredValues(area->GetRect().width).y;
        // The newest line shows even if it is too tall. With a container of 100 the budget is
        // 100.5: lines of 40 go to 0 and 42, and a third at 84 would reach 124 and is hidden.
        if (slot != 0 && running + height > budget) {
            HideGhostSlot(slot);
            // Stopping here keeps a shorter, older line from taking the place of the one that did
            // not fit.
            stopped = true;
            continue;
        }
        text->SetColor(ColorOf(EntryBodyColor(*entry, IsHidden(entry->MessageId))));
        area->SetAnchoredPosition({area->AnchoredPosition().x, running});
        area->SetSizeDelta({area->SizeDelta().x, height});
        // An absolute end lets the fades run without measuring or formatting the entry again.
        _ghostEnds[i] = now + remaining;
        running += height + GhostRowSpacing;
    }
    // Slots reused from a hidden state get their alpha back here.
    UpdateGhostFades();
}

void ChatController::UpdateGhostFades() {
    const float now = engine::Time::UnscaledTime();
    for (int slot = 0; slot < GhostSlotCount; ++slot) {
        const auto i = static_cast<std::size_t>(slot);
        if (_ghostEnds[i] <= 0.0f) continue;
        const float remaining = _ghostEnds[i] - now;
        // Full until the last 1.5 seconds, then linear: 0.75 seconds left give 0.5.
        float alpha = std::clamp(remaining / GhostFadeDuration, 0.0f, 1.0f);
        if (remaining <= 0.0f) {
            alpha = 0.0f;
            _ghostEnds[i] = 0.0f;  // stays invisible until the next layout removes it
        }
        if (auto* group = _ghostGroups[i].Get()) group->SetAlpha(alpha);
    }
}

// Hides the ghost lines through the container's group while a side panel overlaps them. The slots
// keep their own alphas and ends, so lines go on ageing and reappear at their current fade.
void ChatController::UpdateGhostSuppression() {
    engine::Object* container = _ghostContainer.Get();
    engine::ui::CanvasGroup* group = _ghostContainerGroup.Get();
    if (!container || !group) return;
    _ghostSuppressed = UI::SidePanel::AnyOverlaps(container->GetComponent<engine::ui::RectTransform>());
    group->SetAlpha(_ghostSuppressed ? 0.0f : 1.0f);
}

// The slot's own alpha, without the container's suppression; slot must be from 0 to GhostSlotCount
// - 1.
float ChatController::GhostAlpha(int slot) const {
    const auto* group = _ghostGroups[static_cast<std::size_t>(slot)].Get();
    return group ? group->Alpha() : 0.0f;
}

std::string ChatController::GhostText(int slot) const {
    const auto* text = _ghostTexts[static_cast<std::size_t>(slot)].Get();
    return text ? text->GetText() : std::string();
}

}  // namespace QELT::Hud
