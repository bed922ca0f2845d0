// The auctions tab of the shop window: the rows of the running auction, the
// countdown in the header, the 5 s poll while the tab is shown, and bids.
#include "economy/AuctionLotRowView.h"
#include "economy/ShopMenuController.h"
#include "engine/Format.h"
#include "engine/SceneGraph.h"
#include "net/NetworkTime.h"
#include "state/AuctionClientState.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/LocArgTokens.h"
#include "ui/UiHeaderView.h"

namespace QELT::UI::Shop {

using Network::AuctionClientState;
using Network::Packets::AuctionBidReason;
using Network::Packets::AuctionLotState;

// Lot indices joined with a comma after each, in list order, so lots 1 and 12 give "1,12," and
// cannot be confused with 11 and 2, which give "11,2,". Reordered lots also give a new signature.
// Bids, leaders and texts are left out on purpose of the comparison: a change in them alone does
// not rebuild the rows.
std::string ShopMenuController::RowSignature(const std::vector<AuctionLotState>& lots) {
    std::string signature;
    for (const AuctionLotState& lot : lots) signature += std::to_string(lot.LotIndex) + ",";
    return signature;
}

void ShopMenuController::RebuildAuctionRowsIfNeeded() {
    engine::Object* parent = _auctionRoot.Get();
    // Returns before the signature is stored, so a call made without a root or template does not
    // count as built and a later one can still create the rows.
    if (!parent || !_auctionLotRowPrefab) return;
    const auto& lots = AuctionClientState::Lots();
    std::string signature = RowSignature(lots);
    if (signature == _auctionRowsSignature) return;
    _auctionRowsSignature = std::move(signature);
    // Destroys the row's whole object, not only the view component on it.
    for (const engine::Ref<AuctionLotRowView>& row : _auctionRows)
        if (row.Get()) engine::Destroy(&row->GetObject());
    _auctionRows.clear();
    for (const AuctionLotState& lot : lots) {
        engine::Object* o = engine::Instantiate(*_auctionLotRowPrefab, parent);
        auto* row = o ? o->GetComponent<AuctionLotRowView>() : nullptr;
        if (o) o->SetName(engine::Format("AuctionLotRow_{0}", lot.LotIndex));
        if (row) BindAuctionRow(*row, lot);
        // A lot whose row could not be made still gets an entry, a null one, because RenderAuction
        // pairs rows and lots by position.
        _auctionRows.emplace_back(row);
    }
}

// The bid callback holds this controller, so it must not run once the controller is gone. The
// leader and the player's own bid are not set here; RenderAuction fills them in on each redraw.
void ShopMenuController::BindAuctionRow(AuctionLotRowView& row, const AuctionLotState& lot) {
    row.Bind(lot.LotIndex, AuctionIconFor(lot.LotIndex), Loc::L(lot.NameLocKey),
             Loc::L(lot.DescLocKey, lot.PrizeHp, lot.PrizeDays), Loc::L("shop.auction_bid"),
             Loc::L("shop.auction_amount_placeholder"),
             [this](std::uint8_t lotIndex, std::int64_t amount) { OnBidRequested(lotIndex, amount); });
}

engine::ui::SpriteRef ShopMenuController::AuctionIconFor(std::uint8_t lotIndex) const {
    return lotIndex < _auctionIcons.size() ? _auctionIcons[lotIndex] : nullptr;
}

void ShopMenuController::RenderAuction() {
    std::string status;
    if (!AuctionClientState::HasState()) {
        status = Loc::L("loading_text");
    } else if (AuctionClientState::IsLive()) {
        status = Loc::L("shop.auction_ends_in",
                        Hms(AuctionClientState::State().EndsAtMs - Network::NetworkTime::ServerNowMs()));
    } else {
        status = Loc::L("shop.auction_none");
    }
    // The header is updated even when there are no rows, so the loading and no-auction texts need
    // no row template.
    if (UiHeaderView* header = _auctionsHeader.Get()) header->SetTitle(Loc::L("shop.tab_auctions") + " \u2014 " + status);
    const auto& lots = AuctionClientState::Lots();
    for (std::size_t i = 0; i < _auctionRows.size() && i < lots.size(); ++i)
        if (AuctionLotRowView* row = _auctionRows[i].Get()) row->SetMeta(MetaLine(lots[i]));
}

// Whole seconds, rounded down, with hours left unwrapped: 3725000 ms gives 1, 62 % 60 = 2 and 3725
// % 60 = 5, shown as 01:02:05, and 25 hours stay 25. A time already past counts as zero.
std::string ShopMenuController::Hms(std::int64_t ms) {
    if (ms < 0) ms = 0;
    return engine::Format("{0:00}:{1:00}:{2:00}", ms / 3600000, (ms / 60000) % 60, (ms / 1000) % 60);
}

std::string ShopMenuController::MetaLine(const AuctionLotState& lot) {
    std::string line;
    // Puts the separator only between parts, so a line without an own bid does not start with a
    // dot. The leader part is added in either case, so the line has at least one part.
    const auto add = [&line](const std::string& part) {
        if (!line.empty()) line += " \u00B7 ";
        line += part;
    };
    if (lot.MyBid > 0) add(Loc::L("shop.auction_my_bid_row", lot.MyBid));
    add(lot.LeaderNick.empty() ? Loc::L("shop.auction_no_leader")
                               : Loc::L("shop.auction_leader", LocArgTokens::NoParse(lot.LeaderNick)));
    if (lot.HasPrevResult)
        add(lot.PrevWinnerNick.empty()
                ? Loc::L("shop.auction_prev_no_winner")
                : Loc::L("shop.auction_prev_winner_row", LocArgTokens::NoParse(lot.PrevWinnerNick)));
    return line;
}

std::string ShopMenuController::LotName(std::uint8_t lotIndex) {
    for (const AuctionLotState& lot : AuctionClientState::Lots())
        if (lot.LotIndex == lotIndex) return Loc::L(lot.NameLocKey);
    return {};
}

// Resetting the drawn version to -1 makes the next PollAuction take its full path for any other
// data version, even within the same second.
void ShopMenuController::RestartAuctionPoll() {
    _auctionRefresh.Restart();
    _auctionDrawnVersion = -1;
    RebuildAuctionRowsIfNeeded();
    RenderAuction();
}

void ShopMenuController::PollAuction() {
    if (_auctionRefresh.Due()) AuctionClientState::Request();
    const std::int64_t second = Network::NetworkTime::ServerNowMs() / 1000;
    const std::int32_t version = AuctionClientState::DataVersion();
    // Redraws when new data has arrived or the server clock has moved to another second; the
    // second case keeps the countdown running between answers. Other calls stop here.
    if (version == _auctionDrawnVersion && second == _auctionDrawnSec) return;
    // The rows must match the new lots before RenderAuction pairs them by index.
    if (version != _auctionDrawnVersion) RebuildAuctionRowsIfNeeded();
    _auctionDrawnVersion = version;
    _auctionDrawnSec = second;
    RenderAuction();
}

// --- bids -------------------------------------------------------------------------------------

void ShopMenuController::OnBidRequested(std::uint8_t lotIndex, std::int64_t amount) {
    if (amount <= 0) {
        Feedback(Loc::L("shop.auction_result_invalid"));
        return;
    }
    if (!AuctionClientState::IsLive()) {
        Feedback(Loc::L("shop.auction_result_no_auction"));
        return;
    }
    // The dialog text also gets half of the amount, rounded down: a bid of 101 passes 50. The
    // confirm action captures only the two values, so it does not depend on this controller or on
    // the row still existing.
    ConfirmDialog::Show(
        Loc::L("shop.auction_confirm", amount, LotName(lotIndex), amount / 2),
        [lotIndex, amount] { AuctionClientState::SendBid(lotIndex, amount); }, Loc::L("shop.auction_bid"),
        Loc::L("common.cancel"));
}

AuctionLotRowView* ShopMenuController::RowFor(std::uint8_t lotIndex) const {
    for (const engine::Ref<AuctionLotRowView>& row : _auctionRows)
        if (row.Get() && row->LotIndex == lotIndex) return row.Get();
    return nullptr;
}

// Ok is tested first, so the reason of a successful answer is ignored. The reason arrives as a
// plain number, and the default case gives a text to values the enum does not name.
std::string ShopMenuController::BidResultMessage(const Network::Packets::AuctionBidResponse& response) {
    if (response.Ok) return Loc::L("shop.auction_result_leading");
    switch (static_cast<AuctionBidReason>(response.Reason)) {
    case AuctionBidReason::NoAuction: return Loc::L("shop.auction_result_no_auction");
    case AuctionBidReason::NotEnoughGold: return Loc::L("shop.auction_result_no_gold");
    case AuctionBidReason::TooLow: return Loc::L("shop.auction_result_too_low", response.Refunded);
    case AuctionBidReason::AlreadyLeading: return Loc::L("shop.auction_result_already_leading");
    case AuctionBidReason::ServerError: return Loc::L("shop.auction_result_error");
    default: return Loc::L("shop.auction_result_invalid");
    }
}

void ShopMenuController::OnBidResult(const Network::Packets::AuctionBidResponse& response) {
    Feedback(BidResultMessage(response));
    if (!response.Ok) return;
    // The field is cleared only after an accepted bid; a refused amount stays there for the player
    // to correct.
    if (AuctionLotRowView* row = RowFor(response.LotIndex)) row->ClearInput();
    // Asks for the new standing at once instead of waiting for the poll, but only while this tab
    // is on screen.
    if (RootShown() && _active == Tab::Auctions) {
        AuctionClientState::Request();
        _auctionRefresh.Restart();
    }
}

}  // namespace QELT::UI::Shop
