/*
 * Lets the player edit a draft of the skill trees and send it to be saved. The draft is one 64-bit
 * mask for all trees, one bit per node; clicks change it through the static mask rules, and Render
 * redraws the window from the draft, the saved mask and a preview of the focused node. SendCommit
 * passes the draft to SkillTreeClientState, and OnStateChanged takes the answer and replaces the
 * draft with the saved mask. Update ends the wait when no answer comes. InitOnce builds one grid
 * of nodes that all trees share, so a slot gets its meaning from _tree.
 */
#include "economy/SkillTreeMenuController.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "economy/SkillTreeText.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/input/Keyboard.h"
#include "input/GameAction.h"
#include "input/KeybindManager.h"
#include "maps/ClusterConfig.h"
#include "maps/MapTileLoader.h"
#include "state/LocalPlayerCache.h"
#include "state/SkillTreeClientState.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/UIManager.h"
#include "ui/UiPointer.h"

namespace QELT::UI::SkillTree {
namespace {

using State::SkillTreeCatalog;
using State::SkillTreeClientState;
using Catalog = State::SkillTreeCatalog;

// Turns a node's place into its single bit, for example bit 5 into 32. A place without a bit in 0
// to 63 gives 0, which tests as not taken and adds nothing when or-ed in; shifting by 64 or more
// would be undefined.
std::uint64_t BitMask(SkillTreeMenuController::SkillTreeId tree, SkillTreeMenuController::SkillTreeArm arm,
                      std::int32_t depth) {
    const std::int32_t bit = Catalog::BitOf(tree, arm, depth);
    return bit >= 0 && bit < 64 ? (1ull << bit) : 0ull;
}

std::string TreeKey(State::SkillTreeId tree) {
    const auto i = static_cast<std::size_t>(tree);
    // Indexed by the enum value itself, unlike the tabs and tree icons, which are shifted by one.
    // An unknown tree gives an empty key.
    return i < Catalog::TreeKeys.size() ? std::string(Catalog::TreeKeys[i]) : std::string();
}

bool InSafeHaven() {
    Maps::MapTileLoader* loader = Maps::MapTileLoader::Instance();
    // Without a map loader the answer is no, and RequestClose then closes without offering to
    // save.
    return loader && Maps::ClusterConfig::IsSafeHaven(loader->GetCurrentMapId());
}

bool HoverMode() {
    // Asked anew on each call and not stored, so focus, preview and the action button follow a
    // change of pointer mode at the next Render.
    return UiPointer::HoverRevealsActions();
}

void SetText(const engine::Ref<engine::ui::Text>& text, const std::string& value) {
    if (engine::ui::Text* t = text.Get()) t->SetText(value);
}

}  // namespace

// --- statics ---------------------------------------------------------------------------------------------

void SkillTreeMenuController::Show() {
    if (SkillTreeMenuController* w = EnsureInstance()) w->EnsureVisible();
}

void SkillTreeMenuController::Close() {
    // Goes through RequestClose, so unsaved changes may bring up the question instead of closing
    // the window.
    if (IsOpen()) Instance()->RequestClose();
}

// --- life ------------------------------------------------------------------------------------------------

void SkillTreeMenuController::InitOnce() {
    if (_inited) return;
    _inited = true;
    if (WindowFrameView* frame = _frame.Get())
        if (engine::ui::Button* close = frame->CloseButton()) close->Clicked.Subscribe([this] { RequestClose(); });
    for (std::size_t i = 0; i < _tabs.size(); ++i) {
        RectButtonView* tab = _tabs[i].Get();
        if (!tab || !tab->Button()) continue;
        // Trees are numbered from 1 and tabs from 0: the first tab selects tree 1. Render uses the
        // same shift when it labels the tabs.
        tab->Button()->Clicked.Subscribe([this, i] { SelectTree(static_cast<SkillTreeId>(i + 1)); });
    }
    if (RectButtonView* b = _resetButton.Get(); b && b->Button())
        b->Button()->Clicked.Subscribe([this] { ResetAll(); });
    if (RectButtonView* b = _revertButton.Get(); b && b->Button()) b->Button()->Clicked.Subscribe([this] { Revert(); });
    if (RectButtonView* b = _commitButton.Get(); b && b->Button())
        b->Button()->Clicked.Subscribe([this] { OnCommit(); });
    if (RectButtonView* b = _actionButton.Get(); b && b->Button())
        b->Button()->Clicked.Subscribe([this] { OnAction(); });

    _stateToken = SkillTreeClientState::Changed.Subscribe([this] { OnStateChanged(); });
    if (Input::KeybindManager* keys = Input::KeybindManager::Instance()) {
        // The manager is remembered so that OnDestroy unsubscribes from the very object that
        // issued the token. A redraw on new bindings is needed because the tab labels contain the
        // slot keys.
        _bindingsOwner = keys;
        _bindingsToken = keys->OnBindingsChanged.Subscribe([this] {
            if (_root.Get() && _root->ActiveSelf()) Render(false);
        });
    }
    engine::Localisation& loc = engine::Localisation::Instance();
    if (_localeSubscribed) loc.OnLocaleChanged.Unsubscribe(_localeToken);
    _localeToken = loc.OnLocaleChanged.Subscribe([this](const std::string&) { ApplyLocalization(); });
    _localeSubscribed = true;
    // The nodes are made once and reused; Render gives them the icons, names and states of the
    // selected tree.
    BuildNodes();
    if (engine::Object* root = _root.Get()) root->SetActive(false);
}

void SkillTreeMenuController::OnDestroy() {
    SkillTreeClientState::Changed.Unsubscribe(_stateToken);
    UnsubscribePlayer();
    if (auto* keys = dynamic_cast<Input::KeybindManager*>(_bindingsOwner.Get()))
        keys->OnBindingsChanged.Unsubscribe(_bindingsToken);
    if (_localeSubscribed) engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
    _localeSubscribed = false;
    ForgetInstance(this);
}

void SkillTreeMenuController::SubscribePlayer() {
    // Dropping the old token first keeps one subscription however often this is called. It lasts
    // from opening to hiding, so a hidden window does not react to player updates.
    UnsubscribePlayer();
    _playerToken = State::LocalPlayerCache::OnUpdated.Subscribe([this] {
        if (_root.Get() && _root->ActiveSelf()) Render(false);
    });
    _playerSubscribed = true;
}

void SkillTreeMenuController::UnsubscribePlayer() {
    // The flag makes this harmless to repeat: hiding and OnDestroy both call it, and the second
    // call finds nothing to drop.
    if (!_playerSubscribed) return;
    State::LocalPlayerCache::OnUpdated.Unsubscribe(_playerToken);
    _playerSubscribed = false;
}

void SkillTreeMenuController::EnsureVisible() {
    // Must be read before the root is switched on. Showing a window that is already open stops at
    // the check below, so the player's draft and selection survive.
    const bool wasHidden = !_root.Get() || !_root->ActiveSelf();
    GetObject().SetAsLastSibling();
    if (engine::Object* root = _root.Get()) root->SetActive(true);
    ExclusiveWindows::NotifyOpening(this);
    if (!wasHidden) return;
    SubscribePlayer();
    // A fresh opening starts from the saved mask, so an abandoned draft is gone and IsDirty is
    // false.
    _draft = Saved();
    // The wait for an earlier commit is forgotten here; if its answer comes later, OnStateChanged
    // treats it as an ordinary snapshot.
    _awaitingResult = false;
    _commitGuard.Reset();
    _closeAfterCommit = false;
    _resultText.reset();
    _hovering = false;
    _previewSuppressed = false;
    // Marks what arrived while the window was hidden as seen, so just a later snapshot counts as
    // new.
    _seenSnapshot = SkillTreeClientState::SnapshotSeq();
    _hoverDepth = -1;
    _selDepth = -1;
    const SkillTreeId first = SkillTreeClientState::TreeInSlot(0);
    // Opens on the tree in the first slot, or on SlowField when that slot is empty.
    _tree = first == SkillTreeId::None ? SkillTreeId::SlowField : first;
    // Ends with the first Render, so the draft, tree and focus above must be set by now.
    ApplyLocalization();
}

void SkillTreeMenuController::ApplyLocalization() {
    if (WindowFrameView* frame = _frame.Get())
        if (engine::ui::Text* title = frame->Title()) title->SetText(Loc::L("skilltree.menu_title"));
    SetText(_loadingText, Loc::L("skilltree.loading"));
    if (RectButtonView* b = _resetButton.Get()) b->SetLabel(Loc::L("skilltree.reset_all"));
    if (RectButtonView* b = _revertButton.Get()) b->SetLabel(Loc::L("skilltree.revert"));
    if (RectButtonView* b = _commitButton.Get()) b->SetLabel(Loc::L("skilltree.commit"));
    Render(false);
}

void SkillTreeMenuController::CloseExclusive() {
    HideInternal();
}

void SkillTreeMenuController::HideInternal() {
    UnsubscribePlayer();
    // Closes this window's own question, whose buttons would otherwise act on a window already
    // hidden. The draft is left as it is, since EnsureVisible overwrites it.
    ConfirmDialog::Close(DialogOwner(this));
    _closeAfterCommit = false;
    _hovering = false;
    _previewSuppressed = false;
    _hoverDepth = -1;
    ExclusiveWindows::NotifyClosed(this);
    if (engine::Object* root = _root.Get()) root->SetActive(false);
}

void SkillTreeMenuController::RequestClose() {
    // There are three outcomes. Unsaved changes in a safe haven bring up the save or discard
    // question; a commit under way in a haven keeps the window open until its answer or timeout;
    // in the other cases the window closes at once, and outside a haven that discards the draft.
    const bool haven = InSafeHaven();
    if (IsDirty() && !_awaitingResult && haven) {
        // Another close request while the question is open changes nothing.
        if (ConfirmDialog::IsOpenFor(DialogOwner(this))) return;
        const std::int32_t cost = Cost();
        const std::string message = cost <= 0 ? Loc::L("skilltree.unsaved") : Loc::L("skilltree.unsaved_paid", cost);
        // The callbacks run later and may outlast the window, so they hold a Ref and check it
        // instead of capturing this.
        engine::Ref<SkillTreeMenuController> self(this);
        ConfirmDialog::ShowChoice(
            message,
            [self, cost] {
                if (SkillTreeMenuController* w = self.Get()) {
                    // Set before sending, because SendCommit reads it: it hides the window if
                    // nothing is left to save and clears the flag if nothing could be sent.
                    w->_closeAfterCommit = true;
                    w->SendCommit(cost);
                }
            },
            [self] {
                if (SkillTreeMenuController* w = self.Get()) w->HideInternal();
            },
            Loc::L("skilltree.save"), Loc::L("skilltree.discard"), DialogOwner(this));
        return;
    }
    if (!_awaitingResult || !haven) HideInternal();
}

void SkillTreeMenuController::Update() {
    if (!_root.Get() || !_root->ActiveSelf()) return;
    // OnStateChanged ends the wait and the guard together, so waiting with an idle guard means the
    // time ran out. The draft is kept, and the player can commit it again.
    if (_awaitingResult && !_commitGuard.InFlight()) {
        // The answer did not come within the guard's time: give the window back.
        _awaitingResult = false;
        // Without this, the result of a later commit could close a window the player has gone on
        // using.
        _closeAfterCommit = false;
        _resultText = Loc::L("common.no_response");
        Render(false);
    }
    const engine::Keyboard* keyboard = engine::Keyboard::Current();
    // Escape belongs to an open confirm dialog, whoever opened it.
    if (keyboard && keyboard->WasPressedThisFrame(engine::Key::Escape) && !ConfirmDialog::IsOpen()) RequestClose();
}

// --- values ----------------------------------------------------------------------------------------------

std::uint64_t SkillTreeMenuController::Saved() const {
    return SkillTreeClientState::Nodes();
}
std::int32_t SkillTreeMenuController::Budget() const {
    return SkillTreeClientState::Points();
}
bool SkillTreeMenuController::IsDirty() const {
    // Compares the masks of all trees, so a change on another tab counts too, while taking a node
    // and removing it again leaves the draft clean.
    return _draft != Saved();
}
std::int32_t SkillTreeMenuController::Cost() const {
    return Catalog::RespecCost(Saved(), _draft);
}

SkillTreeMenuController::SkillTreeArm SkillTreeMenuController::FocusArm() const {
    // Focus is the hovered node in hover mode and the tapped one otherwise. A depth of -1 stands
    // for the tree itself, which the card then describes.
    return HoverMode() ? _hoverArm : _selArm;
}
std::int32_t SkillTreeMenuController::FocusDepth() const {
    return HoverMode() ? _hoverDepth : _selDepth;
}
bool SkillTreeMenuController::PreviewActive() const {
    // In hover mode the preview needs the pointer on a node and pauses after a click. Otherwise a
    // node just taken would at once be previewed as removed. In tap mode it is always on, since a
    // tap merely selects.
    return !HoverMode() || (_hovering && !_previewSuppressed);
}

// --- mask rules ------------------------------------------------------------------------------------------

std::uint64_t SkillTreeMenuController::PathTo(SkillTreeId tree, SkillTreeArm arm, std::int32_t depth) {
    std::uint64_t m = 0;
    // Includes the node and all those before it on the arm: depth 2 gives three nodes, 0, 1 and 2.
    // A negative depth gives an empty mask.
    for (std::int32_t d = 0; d <= depth; ++d) m |= BitMask(tree, arm, d);
    return m;
}

std::uint64_t SkillTreeMenuController::TailFrom(SkillTreeId tree, SkillTreeArm arm, std::int32_t depth) {
    std::uint64_t m = 0;
    // Counts from the node to the end of its arm: on an arm of four, depth 1 gives depths 1, 2 and
    // 3. Removal uses this so that no node stays taken without the ones before it. A negative
    // depth counts as 0 and gives the whole arm.
    for (std::int32_t d = std::max(depth, 0); d < Catalog::DepthOf(tree, arm); ++d) m |= BitMask(tree, arm, d);
    return m;
}

std::uint64_t SkillTreeMenuController::AfterTake(SkillTreeId tree, std::uint64_t draft, SkillTreeArm arm,
                                                 std::int32_t depth) {
    // Missing nodes on the way are taken along with the target. Normalize has the last word on the
    // mask, so callers should keep the returned value and not or in bits themselves.
    return Catalog::Normalize(draft | PathTo(tree, arm, depth));
}

bool SkillTreeMenuController::CanAfford(SkillTreeId tree, std::uint64_t draft, SkillTreeArm arm, std::int32_t depth,
                                        std::int32_t budget) {
    // Weighs the whole resulting mask, all trees included, against the full budget. With a budget
    // of 5, a result that uses 5 points passes and one that uses 6 does not.
    return Catalog::PointsUsed(AfterTake(tree, draft, arm, depth)) <= budget;
}

std::int32_t SkillTreeMenuController::TakeCost(SkillTreeId tree, std::uint64_t draft, SkillTreeArm arm,
                                               std::int32_t depth) {
    // Nodes already in the draft are left out: for depth 2 with depth 0 taken, the nodes at depths
    // 1 and 2 remain to be paid for.
    return Catalog::PointsUsed(PathTo(tree, arm, depth) & ~draft);
}

bool SkillTreeMenuController::IsExcluded(SkillTreeId tree, std::uint64_t draft, SkillTreeArm arm, std::int32_t depth) {
    return (Catalog::ExcludedMask(draft) & BitMask(tree, arm, depth)) != 0;
}

std::uint64_t SkillTreeMenuController::AfterToggle(SkillTreeId tree, std::uint64_t draft, SkillTreeArm arm,
                                                   std::int32_t depth, std::int32_t budget) {
    // The same rules as Toggle, but without messages or changes to the window, for use in
    // previews. A refused take returns the draft unchanged, so the preview shows no difference.
    // Any new rule has to go into both methods, or the preview will promise something the click
    // does not do.
    if (draft & BitMask(tree, arm, depth)) return draft & ~TailFrom(tree, arm, depth);
    if (IsExcluded(tree, draft, arm, depth) || !CanAfford(tree, draft, arm, depth, budget)) return draft;
    return AfterTake(tree, draft, arm, depth);
}

SkillTreeMenuController::NodeState SkillTreeMenuController::StateOf(SkillTreeId tree, std::uint64_t draft,
                                                                    std::uint64_t saved, SkillTreeArm arm,
                                                                    std::int32_t depth, std::int32_t budget,
                                                                    bool inRotation) {
    // The order decides what the player sees. A tree out of rotation is Locked whatever was taken.
    // Next come the differences between draft and saved: taken in the draft alone is Added, in the
    // saved mask alone Removed. For untaken nodes, exclusion is reported before a lack of points.
    if (!inRotation) return NodeState::Locked;
    const std::uint64_t bit = BitMask(tree, arm, depth);
    const bool d = (draft & bit) != 0;
    const bool s = (saved & bit) != 0;
    if (d && s) return NodeState::Saved;
    if (d) return NodeState::Added;
    if (s) return NodeState::Removed;
    if (IsExcluded(tree, draft, arm, depth)) return NodeState::Excluded;
    if (!CanAfford(tree, draft, arm, depth, budget)) return NodeState::NoPoints;
    if (depth == 0) return NodeState::Available;
    if (draft & BitMask(tree, arm, depth - 1)) return NodeState::Available;
    // Affordable, but the node before it is missing; taking this one also takes the path to it.
    return NodeState::Reachable;
}

std::string SkillTreeMenuController::NoPointsText(std::uint64_t draft, std::int32_t budget, std::int32_t level) {
    const std::int32_t next = Catalog::NextPointLevel(level);
    // Names the level of the next point when there is one, nothing is drafted and the budget can
    // still grow. Otherwise the plain message is used, because the player may have points tied up
    // in the draft.
    if (next != 0 && draft == 0 && budget < Catalog::MaxPoints()) return Loc::L("skilltree.points_next", next);
    return Loc::L("skilltree.no_points");
}

// --- input -----------------------------------------------------------------------------------------------

void SkillTreeMenuController::SelectTree(SkillTreeId tree) {
    // The draft stays, since one mask holds all trees. The focus is cleared because the same
    // column can be a different arm in the next tree.
    _tree = tree;
    _hovering = false;
    _previewSuppressed = false;
    _selDepth = -1;
    _hoverDepth = -1;
    Render(false);
}

void SkillTreeMenuController::Refuse(const std::string& text, SkillTreeNodeView* view) {
    if (view) view->Shake();
    // Stored before the redraw, as the footer takes its hint from here. The draft is untouched.
    _resultText = text;
    Render(false);
}

void SkillTreeMenuController::Toggle(SkillTreeArm arm, std::int32_t depth, SkillTreeNodeView* view) {
    if (!SkillTreeClientState::IsInRotation(_tree)) {
        Refuse(Loc::L("skilltree.out_of_rotation_hint"), view);
        return;
    }
    if (_draft & BitMask(_tree, arm, depth)) {
        // Removing comes before the exclusion and points checks, so a taken node can be given back
        // even when the budget is used up.
        _draft &= ~TailFrom(_tree, arm, depth);
        Render(true);
        return;
    }
    if (IsExcluded(_tree, _draft, arm, depth)) {
        std::string trigger;
        // The name of the node that causes the exclusion goes into the message; it stays empty if
        // no such rule is found.
        if (const auto* ex = Catalog::ExclusionOf(_draft, _tree, arm)) trigger = NodeName(ex->Tree, ex->Arm, ex->Depth);
        Refuse(Loc::L("skilltree.excluded", trigger), view);
        return;
    }
    if (CanAfford(_tree, _draft, arm, depth, Budget())) {
        _draft = AfterTake(_tree, _draft, arm, depth);
        Render(true);
        return;
    }
    Refuse(NoPointsText(_draft, Budget(), State::LocalPlayerCache::Level()), view);
}

void SkillTreeMenuController::OnNodeClicked(std::size_t slot) {
    if (slot >= _nodes.size()) return;
    const NodeSlot& n = _nodes[slot];
    // Cleared before Toggle runs, so an old message goes away but a new refusal remains.
    _resultText.reset();
    // The root is no skill: clicking it drops the focus and returns the card to the tree summary.
    if (n.Depth < 0) {
        _selDepth = -1;
        _hoverDepth = -1;
        Render(false);
        return;
    }
    _selArm = ArmAt(_tree, n.Column);
    _selDepth = n.Depth;
    if (HoverMode()) {
        // Set before Toggle because Toggle redraws at once, and that draw must already be without
        // the preview.
        _previewSuppressed = true;
        Toggle(_selArm, _selDepth, n.View.Get());
    } else {
        // In tap mode the node is merely selected here; the action button makes the change through
        // OnAction.
        Render(false);
    }
}

void SkillTreeMenuController::OnNodeRightClicked(std::size_t slot) {
    if (slot >= _nodes.size() || _nodes[slot].Depth < 0) return;
    const NodeSlot& n = _nodes[slot];
    _selArm = ArmAt(_tree, n.Column);
    _selDepth = n.Depth;
    _resultText.reset();
    _previewSuppressed = true;
    // A right click removes the node and those after it, and never takes one. A node that is not
    // taken is selected and the draft stays as it was.
    if (_draft & BitMask(_tree, _selArm, _selDepth)) _draft &= ~TailFrom(_tree, _selArm, _selDepth);
    Render(true);
}

void SkillTreeMenuController::OnNodeHovered(std::size_t slot, bool entered) {
    if (!HoverMode() || slot >= _nodes.size()) return;
    const NodeSlot& n = _nodes[slot];
    _previewSuppressed = false;
    // Leaving a node clears this flag but keeps the arm and depth, so the card goes on describing
    // the last node while its preview disappears.
    _hovering = entered;
    if (entered) {
        _hoverArm = n.Depth < 0 ? SkillTreeArm::Up : ArmAt(_tree, n.Column);
        _hoverDepth = n.Depth < 0 ? -1 : n.Depth;
    }
    Render(false);
}

void SkillTreeMenuController::OnAction() {
    if (_selDepth < 0) return;
    _resultText.reset();
    SkillTreeNodeView* view = nullptr;
    // Looks up the selected node's view so that a refusal can shake it. If none is found, Refuse
    // still shows its message.
    for (const NodeSlot& n : _nodes)
        if (n.Depth == _selDepth && n.Depth >= 0 && ArmAt(_tree, n.Column) == _selArm) view = n.View.Get();
    Toggle(_selArm, _selDepth, view);
}

void SkillTreeMenuController::ResetAll() {
    // Empties the draft in all trees at once. Nothing is sent until the player commits, and Revert
    // brings the saved nodes back.
    _draft = 0;
    _resultText.reset();
    Render(true);
}

void SkillTreeMenuController::Revert() {
    _draft = Saved();
    _resultText.reset();
    Render(false);
}

void SkillTreeMenuController::OnCommit() {
    // A free change is sent at once, one the player can't pay for gets a message, and a paid one
    // is confirmed first. A second press while an answer is awaited does nothing.
    if (!IsDirty() || _awaitingResult) return;
    const std::int32_t c = Cost();
    if (c == 0) {
        SendCommit(0);
        return;
    }
    if (State::LocalPlayerCache::Gold() < c) {
        _resultText = Loc::L("skilltree.result.not_enough_gold");
        Render(false);
        return;
    }
    engine::Ref<SkillTreeMenuController> self(this);
    ConfirmDialog::Show(
        Loc::L("skilltree.confirm_paid", c),
        [self, c] {
            // Sends the price the player saw in the question, not one worked out again after the
            // click.
            if (SkillTreeMenuController* w = self.Get()) w->SendCommit(c);
        },
        Loc::L("skilltree.save"), {}, DialogOwner(this));
}

void SkillTreeMenuController::SendCommit(std::int32_t acceptedCost) {
    // Checked again because a dialog may have been open in between and a new snapshot may have
    // made the draft equal to the saved mask.
    if (IsDirty()) {
        _resultText.reset();
        if (SkillTreeClientState::SendCommit(_draft, acceptedCost)) {
            _awaitingResult = true;
            // Reset first, so the guard's time starts anew for this commit.
            _commitGuard.Reset();
            _commitGuard.TryBegin();
        } else {
            // Nothing left the client, so no answer will come: the window stays idle.
            _closeAfterCommit = false;
        }
        Render(false);
    } else if (_closeAfterCommit) {
        // The player chose to save and close, but there is nothing left to save, so closing is all
        // that remains.
        HideInternal();
    }
}

void SkillTreeMenuController::OnStateChanged() {
    // A hidden window skips the update; EnsureVisible reads the state again when it opens.
    if (!_root.Get() || !_root->ActiveSelf()) return;
    const std::int32_t seq = SkillTreeClientState::SnapshotSeq();
    // Changed can also come without a new snapshot; then the draft is left alone and the window is
    // just redrawn.
    if (seq != _seenSnapshot) {
        _seenSnapshot = seq;
        const bool a = _awaitingResult;
        const auto r = SkillTreeClientState::LastResult();
        // This snapshot is not the answer to a commit. The draft is kept if it still passes with
        // the current slots and budget, and a pending wait goes on; if it fails, it falls back to
        // the saved mask below.
        if (!a || r == State::SkillTreeResult::None) {
            if (Catalog::Validate(_draft, SkillTreeClientState::SlotF(), SkillTreeClientState::SlotV(), Budget()) ==
                State::SkillTreeResult::Ok) {
                Render(false);
                return;
            }
        }
        // Runs after a refusal as well, so a rejected draft is replaced by what is saved.
        _draft = Saved();
        if (a && r != State::SkillTreeResult::None) {
            _awaitingResult = false;
            _commitGuard.Complete();
            _resultText = Loc::L(ResultTextKey(r));
            if (r == State::SkillTreeResult::Ok && _closeAfterCommit) {
                HideInternal();
                return;
            }
            // After a refusal the window stays open to show the reason, so the wish to close is
            // dropped.
            _closeAfterCommit = false;
        }
    }
    Render(false);
}

// --- layout ----------------------------------------------------------------------------------------------

SkillTreeMenuController::SkillTreeArm SkillTreeMenuController::ArmAt(SkillTreeId tree, std::int32_t column) {
    const auto t = static_cast<std::size_t>(tree);
    // Tree numbers start at 1, so tree 1 reads the first entry of Columns. A tree or column out of
    // range gives Up, which keeps the index inside the table.
    if (t < 1 || t > Columns.size() || column < 0 || column > 3) return SkillTreeArm::Up;
    return Columns[t - 1][static_cast<std::size_t>(column)];
}

bool SkillTreeMenuController::IsSpecial(SkillTreeId tree, SkillTreeArm arm, std::int32_t depth) {
    return std::any_of(SpecialNodes.begin(), SpecialNodes.end(),
                       [&](const SpecialNode& n) { return n.Tree == tree && n.Arm == arm && n.Depth == depth; });
}

engine::Vector2 SkillTreeMenuController::NodePosition(std::int32_t column, std::int32_t depth) const {
    // Taking away 1.5 centres the four columns: with a spacing of 100 they lie at -150, -50, 50
    // and 150. Greater depths lie further up.
    return {(static_cast<float>(column) - 1.5f) * _columnSpacing, _firstRowY + _rowSpacing * static_cast<float>(depth)};
}

std::int32_t SkillTreeMenuController::TallestArm() {
    std::int32_t tallest = 1;
    // Looks at all trees, not just the selected one, so the scale does not jump when the tab
    // changes. Depths start at 0, so a deepest node at 3 gives 4.
    for (const auto& node : Catalog::Nodes) tallest = std::max(tallest, node.Depth + 1);
    return tallest;
}

namespace {
engine::ui::RectTransform* AnchorBottom(engine::Object& o, engine::Vector2 at) {
    auto* rt = o.GetComponent<engine::ui::RectTransform>();
    if (!rt) return nullptr;
    // Anchored to the middle of the parent's bottom edge with a centred pivot, so the position
    // given is the element's centre, measured from there.
    rt->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition(at);
    return rt;
}
}  // namespace

void SkillTreeMenuController::BuildNodes() {
    engine::ui::RectTransform* area = _treeArea.Get();
    // Without an area or a template there are no slots, and the node handlers then return at their
    // range checks.
    if (!area || !_nodePrefab) return;
    engine::Object* content = engine::ui::CreateUiObject("TreeContent", &area->GetObject());
    auto* rt = content->GetComponent<engine::ui::RectTransform>();
    rt->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    rt->SetPivot({0.5f, 0.0f});
    rt->SetAnchoredPosition({0, 0});
    // A point without size, standing on the bottom edge. FitTree scales around it, so the tree
    // grows upwards and to both sides while its foot stays in place.
    rt->SetSizeDelta({0, 0});
    _treeContent = content;
    const engine::Vector2 rootAt{0.0f, _rootY};
    // The links are created before the nodes, so the nodes, as later siblings, are drawn over the
    // link ends. The first link of each column starts at the root.
    for (std::int32_t c = 0; c < 4; ++c)
        for (std::int32_t d = 0; d < 4; ++d)
            AddLink(d == 0 ? rootAt : NodePosition(c, d - 1), NodePosition(c, d), c, d);
    // The root takes slot 0 with depth -1, the mark by which the handlers and RenderNodes tell it
    // apart. The other nodes pass size 0 and keep the template's size.
    AddNode(rootAt, _rootSize, 0, -1);
    for (std::int32_t c = 0; c < 4; ++c)
        for (std::int32_t d = 0; d < 4; ++d) AddNode(NodePosition(c, d), 0.0f, c, d);
}

void SkillTreeMenuController::AddLink(engine::Vector2 from, engine::Vector2 to, std::int32_t column,
                                      std::int32_t depth) {
    engine::Object* o = engine::ui::CreateUiObject(
        "Link_c" + std::to_string(column + 1) + "_" + std::to_string(depth + 1), _treeContent.Get());
    const engine::Vector2 delta{to.x - from.x, to.y - from.y};
    auto* rt = AnchorBottom(*o, {(from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f});
    // A link is a flat bar as long as the distance, centred between its ends and turned to their
    // direction. An offset of 30 across and 40 up gives a length of 50 and an angle of about 53
    // degrees.
    rt->SetSizeDelta({std::sqrt(delta.x * delta.x + delta.y * delta.y), _linkWidth});
    const float angle = std::atan2(delta.y, delta.x) * 180.0f / std::numbers::pi_v<float>;
    o->SetLocalRotation(engine::Quaternion::Euler({0.0f, 0.0f, angle}));
    auto* image = o->AddComponent<engine::ui::Image>();
    image->SetSprite(_linkSprite);
    // The bars must not catch the pointer, or they could take clicks and hovers meant for nodes.
    image->SetRaycastTarget(false);
    _links.push_back({image, column, depth});
}

void SkillTreeMenuController::AddNode(engine::Vector2 at, float size, std::int32_t column, std::int32_t depth) {
    engine::Object* o = engine::Instantiate(*_nodePrefab, _treeContent.Get());
    if (!o) return;
    o->SetName(depth < 0 ? std::string("Node_Root")
                         : "Node_c" + std::to_string(column + 1) + "_" + std::to_string(depth + 1));
    auto* rt = AnchorBottom(*o, at);
    if (rt && size > 0.0f) rt->SetSizeDelta({size, size});
    auto* view = o->GetComponent<SkillTreeNodeView>();
    if (!view) view = o->AddComponent<SkillTreeNodeView>();
    // This is the index the push_back below will fill, so nothing may be added in between. The
    // handlers keep the index and not a pointer, because the vector moves its elements as it
    // grows.
    const std::size_t slot = _nodes.size();
    if (engine::ui::Button* b = view->Button()) b->Clicked.Subscribe([this, slot] { OnNodeClicked(slot); });
    if (depth >= 0) view->RightClicked.Subscribe([this, slot] { OnNodeRightClicked(slot); });
    view->Hovered.Subscribe([this, slot](bool entered) { OnNodeHovered(slot, entered); });
    _nodes.push_back({view, column, depth});
}

float SkillTreeMenuController::LabelWidth() const {
    if (!_nodePrefab) return 0.0f;
    engine::Object* probe = engine::Instantiate(*_nodePrefab);
    float width = 0.0f;
    if (probe) {
        engine::Object* badge = probe->FindChild("Badge");
        auto* badgeRect = badge ? badge->GetComponent<engine::ui::RectTransform>() : nullptr;
        auto* own = probe->GetComponent<engine::ui::RectTransform>();
        // The badge's width counts when the template has one, else the node's own; with neither it
        // is 0. The probe is a temporary copy, destroyed right after measuring.
        width = badgeRect ? badgeRect->SizeDelta().x : own ? own->SizeDelta().x : 0.0f;
        engine::Destroy(probe);
    }
    return width;
}

void SkillTreeMenuController::FitTree() {
    engine::Object* content = _treeContent.Get();
    engine::ui::RectTransform* area = _treeArea.Get();
    if (!content || !area || !_nodePrefab) return;
    // A negative width means not measured yet. The template is measured on the first fit and the
    // numbers are kept, so later draws make no more probes.
    if (_templateSize.x < 0.0f) {
        engine::Object* probe = engine::Instantiate(*_nodePrefab);
        if (probe) {
            auto* own = probe->GetComponent<engine::ui::RectTransform>();
            _templateSize.y = own ? own->SizeDelta().y : 0.0f;
            engine::Destroy(probe);
        }
        _templateSize.x = LabelWidth();
    }
    const engine::Vector2 size = area->Size();
    const float h = _templateSize.y;
    const float w = _templateSize.x;
    // Reaches from the foot to the top of the highest node plus a margin of 8. With a first row at
    // 100, spacing 90, four rows and a height of 60, that is 100 + 270 + 30 + 8 = 408; an area 306
    // high then allows a scale of 0.75.
    const float tall = _firstRowY + _rowSpacing * static_cast<float>(TallestArm() - 1) + h * 0.5f + 8.0f;
    float s = _maxTreeScale;
    if (tall > 0.0f) s = std::min(s, size.y / tall);
    // Four columns have three gaps, plus half a node's width at either side. The smaller of the
    // height and width scales wins, capped by _maxTreeScale.
    const float wide = 3.0f * _columnSpacing + w;
    if (wide > 0.0f) s = std::min(s, size.x / wide);
    content->SetLocalScale({s, s, 1.0f});
}

engine::ui::SpriteRef SkillTreeMenuController::TreeIcon(SkillTreeId tree) const {
    const auto t = static_cast<std::size_t>(tree);
    // Icons are stored from tree 1 on. For a tree number of 0 the unsigned subtraction wraps to a
    // huge value, which also fails the range check.
    if (tree == SkillTreeId::None || t - 1 >= _treeIcons.size()) return nullptr;
    return _treeIcons[t - 1];
}

engine::ui::SpriteRef SkillTreeMenuController::NodeIcon(SkillTreeId tree, SkillTreeArm arm, std::int32_t depth) const {
    const std::int32_t bit = Catalog::BitOf(tree, arm, depth);
    // A node without an icon of its own, or beyond the end of the list, shows the icon of its
    // tree.
    if (bit >= 0 && static_cast<std::size_t>(bit) < _nodeIcons.size() && _nodeIcons[static_cast<std::size_t>(bit)])
        return _nodeIcons[static_cast<std::size_t>(bit)];
    return TreeIcon(tree);
}

// --- rendering -------------------------------------------------------------------------------------------

void SkillTreeMenuController::Render(bool animate) {
    // Until data has arrived just the loading text is shown; the code below would draw an empty
    // draft as if it were real.
    if (!SkillTreeClientState::HasData()) {
        if (engine::ui::Text* t = _loadingText.Get()) t->GetObject().SetActive(true);
        if (engine::Object* c = _contentRoot.Get()) c->SetActive(false);
        return;
    }
    if (engine::ui::Text* t = _loadingText.Get()) t->GetObject().SetActive(false);
    if (engine::Object* c = _contentRoot.Get()) c->SetActive(true);
    // Fitted on each draw, as the size of the area may have changed since the last one.
    FitTree();

    for (std::size_t i = 0; i < _tabs.size(); ++i) {
        RectButtonView* tab = _tabs[i].Get();
        if (!tab) continue;
        const auto tree = static_cast<SkillTreeId>(i + 1);
        tab->SetLabel(TabLabel(tree, _draft, Saved()));
        tab->SetSelected(tree == _tree);
        if (tree == _tree)
            if (UiTabStripUnderline* u = _tabUnderline.Get())
                u->Show(tab->GetObject().GetComponent<engine::ui::RectTransform>(), tab->Label(), false);
    }

    const bool inRotation = SkillTreeClientState::IsInRotation(_tree);
    // The draft as it would be after toggling the focused node; without an active preview it
    // equals the draft, and no node is marked as about to change.
    std::uint64_t p = _draft;
    if (FocusDepth() >= 0 && PreviewActive() && inRotation)
        p = AfterToggle(_tree, _draft, FocusArm(), FocusDepth(), Budget());
    RenderNodes(p, animate);
    RenderCard();

    if (RectButtonView* action = _actionButton.Get()) {
        // Needed in tap mode only, where a tap selects; in hover mode the click itself makes the
        // change.
        const bool visible = !HoverMode() && inRotation && _selDepth >= 0;
        action->GetObject().SetActive(visible);
        if (visible) {
            if (_draft & BitMask(_tree, _selArm, _selDepth)) {
                // Counts the nodes that would really go: with depths 0 to 2 taken and depth 1
                // selected, the label says 2.
                action->SetLabel(
                    Loc::L("skilltree.remove", std::popcount(_draft & TailFrom(_tree, _selArm, _selDepth))));
                action->SetInteractable(true);
            } else {
                action->SetLabel(Loc::L("skilltree.take", TakeCost(_tree, _draft, _selArm, _selDepth)));
                action->SetInteractable(!IsExcluded(_tree, _draft, _selArm, _selDepth) &&
                                        CanAfford(_tree, _draft, _selArm, _selDepth, Budget()));
            }
        }
    }
    RenderFooter();
}

void SkillTreeMenuController::RenderNodes(std::uint64_t p, bool animate) {
    const bool inRotation = SkillTreeClientState::IsInRotation(_tree);
    const std::uint64_t saved = Saved();
    for (const NodeSlot& n : _nodes) {
        SkillTreeNodeView* view = n.View.Get();
        if (!view) continue;
        if (n.Depth < 0) {
            view->SetIcon(TreeIcon(_tree));
            view->SetLabel("");
            view->SetState(inRotation ? NodeState::Saved : NodeState::Locked, false);
            // The root appears selected when no node has the focus, matching the card, which then
            // describes the whole tree.
            view->SetSelected(FocusDepth() < 0, false);
            view->SetSquare(false);
            continue;
        }
        const SkillTreeArm arm = ArmAt(_tree, n.Column);
        const bool active = n.Depth < Catalog::DepthOf(_tree, arm);
        // The grid is four by four for all trees, so places beyond an arm's end are hidden: an arm
        // of three hides its node at depth 3.
        view->GetObject().SetActive(active);
        if (!active) continue;
        const std::uint64_t bit = BitMask(_tree, arm, n.Depth);
        view->SetIcon(NodeIcon(_tree, arm, n.Depth));
        view->SetLabel(NodeName(_tree, arm, n.Depth));
        view->SetSquare(IsSpecial(_tree, arm, n.Depth));
        view->SetState(StateOf(_tree, _draft, saved, arm, n.Depth, Budget(), inRotation), animate);
        const bool selected = FocusDepth() >= 0 && arm == FocusArm() && n.Depth == FocusDepth();
        // The second value marks each node whose bit the preview would flip, so the whole path
        // lights up before a take and the whole tail before a removal.
        view->SetSelected(selected, ((_draft ^ p) & bit) != 0);
    }
    for (const Link& l : _links) {
        engine::ui::Image* image = l.Image.Get();
        if (!image) continue;
        const SkillTreeArm arm = ArmAt(_tree, l.Column);
        const bool active = l.Depth < Catalog::DepthOf(_tree, arm);
        image->GetObject().SetActive(active);
        if (!active) continue;
        const std::uint64_t bit = BitMask(_tree, arm, l.Depth);
        engine::Color c = _linkIdle;
        // Removal is tested first: a link that the preview would remove, or that is saved but no
        // longer drafted, gets that colour. Then come drafted links, then those the preview would
        // add, and the rest are idle.
        if ((_draft & ~p & bit) || (saved & ~_draft & bit))
            c = _linkRemoved;
        else if (_draft & bit)
            c = _linkTaken;
        else if (p & ~_draft & bit)
            c = _linkPreview;
        image->SetColor(c);
    }
}

void SkillTreeMenuController::RenderCard() {
    std::string title;
    std::string text;
    std::string changes;
    std::string header;
    const std::int32_t depth = FocusDepth();
    if (depth < 0) {
        title = SkillTreeText::Name(_tree);
        text = SkillTreeText::Summary(_tree, _draft);
        // For the tree the card compares saved with draft; for a node, further down, it compares
        // the draft with the draft after a click.
        changes = SkillTreeText::Changes(_tree, Saved(), _draft);
        header = "skilltree.changes_header";
    } else {
        const SkillTreeArm arm = FocusArm();
        title = Loc::L("skilltree.node_title", NodeName(_tree, arm, depth), depth + 1, Catalog::DepthOf(_tree, arm));
        if (const State::SkillTreeNode* node = Catalog::NodeAt(_tree, arm, depth))
            text = EffectDescription(_tree, _draft, *node);
        text += ExclusionText(_tree, _draft, arm, depth);
        // Says nothing about the outcome of a click when the tree is out of rotation or the
        // preview is inactive, as in PreviewActive, so the card and the node marks agree.
        const bool alone =
            !SkillTreeClientState::IsInRotation(_tree) || (HoverMode() && (!_hovering || _previewSuppressed));
        if (!alone) {
            // If the node can't be taken, AfterToggle returns the draft itself, and the comparison
            // is between two equal masks.
            changes = SkillTreeText::Changes(_tree, _draft, AfterToggle(_tree, _draft, arm, depth, Budget()));
            header = (_draft & BitMask(_tree, arm, depth)) ? "skilltree.after_remove" : "skilltree.after_take";
        }
    }
    if (!changes.empty()) text += "\n\n" + Loc::L(header) + "\n" + changes;
    SetText(_titleText, title);
    SetText(_descriptionText, text);
}

void SkillTreeMenuController::RenderFooter() {
    const std::uint64_t saved = Saved();
    const std::int32_t budget = Budget();
    const std::int32_t cost = Cost();
    // Held at 0, because a budget that has shrunk can be below what the draft uses: 3 points with
    // 5 used would otherwise show -2.
    std::string points = Loc::L("skilltree.points", std::max(0, budget - Catalog::PointsUsed(_draft)), budget);
    if (IsDirty()) {
        // Added nodes first, then removed ones. With saved 0011 and draft 0110, bit 2 is new and
        // bit 0 is gone, which gives 1 and 1.
        points += "   " + Loc::L("skilltree.changes", std::popcount(_draft & ~saved), std::popcount(saved & ~_draft));
    }
    SetText(_pointsText, points);

    std::string hint;
    // One line serves all messages, so the order is the priority: a running save hides an older
    // result, and a result hides the standing hints about rotation, points and price.
    if (_awaitingResult)
        hint = Loc::L("skilltree.saving");
    else if (_resultText)
        hint = *_resultText;
    else if (!SkillTreeClientState::IsInRotation(_tree))
        hint = Loc::L("skilltree.out_of_rotation_hint");
    else if (!IsDirty())
        hint = budget != 0 ? Loc::L("skilltree.hint") : NoPointsText(_draft, budget, State::LocalPlayerCache::Level());
    else if (cost <= 0)
        hint = Loc::L("skilltree.free_hint");
    else
        hint = Loc::L("skilltree.cost_hint", cost);
    SetText(_hintText, hint);

    // Reset, revert and commit are locked while an answer is awaited, so no second commit can
    // start from here.
    if (RectButtonView* b = _resetButton.Get()) b->SetInteractable(_draft != 0 && !_awaitingResult);
    if (RectButtonView* b = _revertButton.Get()) b->SetInteractable(IsDirty() && !_awaitingResult);
    if (RectButtonView* b = _commitButton.Get()) b->SetInteractable(IsDirty() && !_awaitingResult);
    if (engine::Object* c = _commitCost.Get()) c->SetActive(cost > 0);
    SetText(_commitCostText, std::to_string(cost));
}

// --- texts of the window ---------------------------------------------------------------------------------

std::string SkillTreeMenuController::NodeKey(SkillTreeId tree, SkillTreeArm arm, std::int32_t depth) {
    const auto a = static_cast<std::size_t>(arm);
    const std::string armKey = a < Catalog::ArmKeys.size() ? std::string(Catalog::ArmKeys[a]) : std::string();
    // Depth counts from 0 in code and from 1 in the text keys, so the first node of an arm ends in
    // ".1".
    return "skilltree.node." + TreeKey(tree) + "." + armKey + "." + std::to_string(depth + 1);
}

std::string SkillTreeMenuController::NodeName(SkillTreeId tree, SkillTreeArm arm, std::int32_t depth) {
    return Loc::L(NodeKey(tree, arm, depth));
}

std::string SkillTreeMenuController::ResultTextKey(State::SkillTreeResult result) {
    // The position in the list is the number of the result, so the order must follow the enum.
    // Numbers past the end get the general failure text.
    static constexpr std::array<std::string_view, 10> Keys{
        "failed",        "ok",     "not_in_safe_haven", "too_many_points", "out_of_rotation",
        "not_connected", "failed", "excluded",          "not_enough_gold", "price_changed"};
    const auto index = static_cast<std::size_t>(result);
    return "skilltree.result." + std::string(index < Keys.size() ? Keys[index] : std::string_view("failed"));
}

std::string SkillTreeMenuController::EffectTextKey(SkillTreeEffect effect) {
    return "skilltree.effect." + EffectKey(effect);
}

Input::GameAction SkillTreeMenuController::SlotAction(std::int32_t slot) {
    // The key belongs to the slot and not to the tree in it: slot 0 uses the SlowField action
    // whichever tree it holds.
    return slot == 0 ? Input::GameAction::SlowField : Input::GameAction::Invisibility;
}

std::string SkillTreeMenuController::KeyLabel(Input::GameAction action) {
    const Input::KeybindManager* keys = Input::KeybindManager::Instance();
    return keys ? keys->GetKeyLabel(action) : std::string();
}

std::string SkillTreeMenuController::SlotKeyOf(SkillTreeId tree) {
    const std::int32_t slot = SkillTreeClientState::SlotOf(tree);
    // A tree without a slot has no key, and its label is empty.
    return slot < 0 ? std::string() : KeyLabel(SlotAction(slot));
}

std::string SkillTreeMenuController::TabLabel(SkillTreeId tree, std::uint64_t draft, std::uint64_t saved) {
    std::string label = SkillTreeText::Name(tree);
    if (SkillTreeClientState::SlotOf(tree) >= 0) label = Loc::L("skilltree.tab_slot", label, SlotKeyOf(tree));
    const std::uint64_t mask = Catalog::TreeMask(tree);
    // The number on the tab counts this tree's nodes in the draft and is left out at 0. The dot
    // after it marks a tree whose draft differs from what is saved, so changes on other tabs stay
    // noticeable.
    const int n = std::popcount(draft & mask);
    if (n > 0) label += "  " + std::to_string(n);
    if ((draft & mask) != (saved & mask)) label += " \u2022";
    return label;
}

std::string SkillTreeMenuController::EffectKey(SkillTreeEffect effect) {
    // Ordered by the enum's numbers, so a new effect needs its key at the same position. The three
    // cooldown effects share one text.
    static constexpr std::array<std::string_view, 15> Keys{
        "slow_field_radius",           "slow_field_heal",         "cooldown",
        "slow_field_duration",         "slow_field_linger",       "invisibility_debuff_time",
        "invisibility_debuff_percent", "invisibility_first_shot", "cooldown",
        "invisibility_duration",       "self_heal_amount",        "cooldown",
        "self_heal_slow_resist",       "self_heal_counter",       "slow_field_ally_heal"};
    const auto i = static_cast<std::size_t>(effect);
    return i < Keys.size() ? std::string(Keys[i]) : std::string();
}

std::string SkillTreeMenuController::EffectText(SkillTreeEffect effect, float value) {
    const std::string key = EffectTextKey(effect);
    // The sign is dropped, so the wording has to say whether the value goes up or down. Times come
    // in milliseconds and are shown in seconds: -1500 becomes 1.5.
    const double v = std::fabs(static_cast<double>(value));
    using E = SkillTreeEffect;
    switch (effect) {
    case E::SlowFieldRadius:
        return Loc::L(key, SkillTreeText::OneDecimal(v));
    case E::SlowFieldHealPerSec:
    case E::InvisibilityDebuffPercent:
    case E::SelfHealAmount:
        return Loc::L(key, SkillTreeText::Whole(v));
    case E::SlowFieldCooldownMs:
    case E::SlowFieldDurationMs:
    case E::SlowFieldLingerMs:
    case E::InvisibilityDebuffMs:
    case E::InvisibilityCooldownMs:
    case E::InvisibilityDurationMs:
    case E::SelfHealCooldownMs:
        return Loc::L(key, SkillTreeText::OneDecimal(v / 1000.0));
    case E::SelfHealSlowTakenPercent:
        return Loc::L(key, SkillTreeText::Whole(v), SkillTreeText::OneDecimal(5));
    case E::SelfHealCounterPercent:
        return Loc::L(key, SkillTreeText::Whole(v), SkillTreeText::OneDecimal(4));
    case E::InvisibilityNoPenalty:
    case E::SlowFieldAllyHeal:
    default:
        // These effects, and unknown ones, have a text without a number.
        return Loc::L(key);
    }
}

std::string SkillTreeMenuController::EffectDescription(SkillTreeId tree, std::uint64_t draft,
                                                       const State::SkillTreeNode& node) {
    const std::string base = EffectText(node.Effect, node.Value);
    int count = 0;
    float sum = 0.0f;
    for (const State::SkillTreeNode& n : Catalog::NodesOf(tree)) {
        // Adds up the nodes of this tree with the same effect that are in the draft; count also
        // includes those not taken.
        if (n.Effect != node.Effect) continue;
        ++count;
        if (Catalog::Has(draft, n.Bit())) sum += n.Value;
    }
    const bool own = Catalog::Has(draft, node.Bit());
    // The total is left out when it would tell nothing new: one node has the effect, none is
    // taken, or this node alone makes up the sum. With nodes worth 1 and 2 both taken, either card
    // adds a total of 3; if just the other node is taken, its value is the total shown.
    if (count <= 1 || sum == 0.0f || (own && engine::Mathf::Approximately(sum, node.Value))) return base;
    return base + "\n\n" + Loc::L("skilltree.total", EffectText(node.Effect, sum));
}

std::string SkillTreeMenuController::ExclusionText(SkillTreeId tree, std::uint64_t draft, SkillTreeArm arm,
                                                   std::int32_t depth) {
    // An arm already shut off names the node responsible, and that comes first. Otherwise, a node
    // that would shut off another arm lists the names of all nodes there, so the player knows the
    // price before taking it.
    if (const auto* ex = Catalog::ExclusionOf(draft, tree, arm))
        return "\n\n" + Loc::L("skilltree.excluded", NodeName(ex->Tree, ex->Arm, ex->Depth));
    for (const auto& ex : Catalog::Exclusions) {
        if (ex.Tree != tree || ex.Arm != arm || ex.Depth != depth) continue;
        std::string names;
        for (std::int32_t d = 0; d < Catalog::DepthOf(tree, ex.ExcludedArm); ++d) {
            if (!names.empty()) names += ", ";
            names += NodeName(tree, ex.ExcludedArm, d);
        }
        return "\n\n" + Loc::L("skilltree.excludes", names);
    }
    return {};
}

}  // namespace QELT::UI::SkillTree
