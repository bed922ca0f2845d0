#pragma once
// SkillTreeMenuController: the skill tree window. One full window on the
// Modal layer in which the player edits a draft of the 64-bit node set of the
// three skill trees; nothing reaches the server before the draft is committed,
// and a commit that gives up a saved node costs gold (after a confirmation).
//
// A single instance made from its template on the first Show; the skill-tree
// station hands over the template (SetPrefab) and opens, closes and asks it
// through the statics. Takes part in ExclusiveWindows.
//
// An awaited commit ends with the next snapshot that carries a result, or
// after the request guard's 5 s with "common.no_response"; a commit that
// cannot leave the client leaves the window idle.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/SkillTreeNodeView.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "state/RequestGuard.h"
#include "state/SkillTreeCatalog.h"
#include "economy/StationWindow.h"
#include "ui/ExclusiveWindows.h"
#include "ui/RectButtonView.h"
#include "ui/UiTabStripUnderline.h"
#include "ui/WindowFrameView.h"

namespace QELT::Input {
enum class GameAction : std::int32_t;
}

namespace QELT::UI::SkillTree {

class SkillTreeMenuController : public engine::Component,
                                public IExclusiveWindow,
                                public StationWindow<SkillTreeMenuController> {
public:
    using SkillTreeId = State::SkillTreeId;
    using SkillTreeArm = State::SkillTreeArm;
    using SkillTreeEffect = State::SkillTreeEffect;
    using NodeState = SkillTreeNodeView::State;

    static constexpr std::string_view MissingPrefabWarning =
        "[SkillTreeMenu] Brak prefabu — przypisz _skillTreeMenuPrefab w SkillTreeInteractionManager (MainScene).";

    struct NodeSlot {
        engine::Ref<SkillTreeNodeView> View;
        std::int32_t Column = 0;
        std::int32_t Depth = 0;
    };
    struct Link {
        engine::Ref<engine::ui::Image> Image;
        std::int32_t Column = 0;
        std::int32_t Depth = 0;
    };
    struct SpecialNode {
        SkillTreeId Tree;
        SkillTreeArm Arm;
        std::int32_t Depth;
    };

    // The arm shown in each column, left to right, per tree (index tree - 1).
    static constexpr std::array<std::array<SkillTreeArm, 4>, 3> Columns{{
        {SkillTreeArm::Up, SkillTreeArm::Right, SkillTreeArm::Left, SkillTreeArm::Down},
        {SkillTreeArm::Left, SkillTreeArm::Up, SkillTreeArm::Right, SkillTreeArm::Down},
        {SkillTreeArm::Up, SkillTreeArm::Down, SkillTreeArm::Left, SkillTreeArm::Right},
    }};
    // Nodes drawn with square frames.
    static constexpr std::array<SpecialNode, 4> SpecialNodes{{
        {SkillTreeId::SlowField, SkillTreeArm::Right, 0},
        {SkillTreeId::SlowField, SkillTreeArm::Right, 2},
        {SkillTreeId::SlowField, SkillTreeArm::Left, 2},
        {SkillTreeId::SelfHeal, SkillTreeArm::Left, 0},
    }};

    std::string_view TypeName() const override { return "SkillTreeMenuController"; }

    // --- authored references (any may be missing) ---
    engine::Ref<engine::Object> _root;
    engine::Ref<WindowFrameView> _frame;
    std::array<engine::Ref<RectButtonView>, 3> _tabs;
    engine::Ref<UiTabStripUnderline> _tabUnderline;
    engine::Ref<engine::ui::RectTransform> _treeArea;
    std::shared_ptr<const engine::Template> _nodePrefab;
    float _rootSize = 112.0f;
    float _rootY = 52.0f;
    float _firstRowY = 160.0f;
    float _rowSpacing = 106.0f;
    float _columnSpacing = 170.0f;
    float _maxTreeScale = 1.35f;
    engine::ui::SpriteRef _linkSprite;
    float _linkWidth = 4.0f;
    engine::Color _linkTaken{0.922f, 0.78f, 0.451f, 1.0f};
    engine::Color _linkIdle{0.89f, 0.722f, 0.38f, 0.35f};
    engine::Color _linkRemoved{0.86f, 0.3f, 0.26f, 0.8f};
    engine::Color _linkPreview{0.922f, 0.78f, 0.451f, 0.7f};
    std::array<engine::ui::SpriteRef, 3> _treeIcons;
    std::array<engine::ui::SpriteRef, 48> _nodeIcons;
    engine::Ref<engine::ui::Text> _titleText;
    engine::Ref<engine::ui::Text> _descriptionText;
    engine::Ref<RectButtonView> _actionButton;
    engine::Ref<engine::ui::Text> _pointsText;
    engine::Ref<engine::ui::Text> _hintText;
    engine::Ref<RectButtonView> _resetButton;
    engine::Ref<RectButtonView> _revertButton;
    engine::Ref<RectButtonView> _commitButton;
    engine::Ref<engine::Object> _commitCost;
    engine::Ref<engine::ui::Text> _commitCostText;
    engine::Ref<engine::ui::Text> _loadingText;
    engine::Ref<engine::Object> _contentRoot;

    // --- the station's entry points ---
    static void Show();
    static void Close();

    void CloseExclusive() override;
    void RequestClose();
    void Render(bool animate);

    // --- mask rules over a tree, a draft and a point budget ---
    static std::uint64_t PathTo(SkillTreeId tree, SkillTreeArm arm, std::int32_t depth);
    static std::uint64_t TailFrom(SkillTreeId tree, SkillTreeArm arm, std::int32_t depth);
    static std::uint64_t AfterTake(SkillTreeId tree, std::uint64_t draft, SkillTreeArm arm, std::int32_t depth);
    static bool CanAfford(SkillTreeId tree, std::uint64_t draft, SkillTreeArm arm, std::int32_t depth,
                          std::int32_t budget);
    static std::int32_t TakeCost(SkillTreeId tree, std::uint64_t draft, SkillTreeArm arm, std::int32_t depth);
    static bool IsExcluded(SkillTreeId tree, std::uint64_t draft, SkillTreeArm arm, std::int32_t depth);
    static std::uint64_t AfterToggle(SkillTreeId tree, std::uint64_t draft, SkillTreeArm arm, std::int32_t depth,
                                     std::int32_t budget);
    static NodeState StateOf(SkillTreeId tree, std::uint64_t draft, std::uint64_t saved, SkillTreeArm arm,
                             std::int32_t depth, std::int32_t budget, bool inRotation);
    // The refusal text when the player has no point for a node.
    static std::string NoPointsText(std::uint64_t draft, std::int32_t budget, std::int32_t level);

    // --- layout ---
    engine::Vector2 NodePosition(std::int32_t column, std::int32_t depth) const;
    static std::int32_t TallestArm();
    float LabelWidth() const;
    void FitTree();
    engine::ui::SpriteRef TreeIcon(SkillTreeId tree) const;
    engine::ui::SpriteRef NodeIcon(SkillTreeId tree, SkillTreeArm arm, std::int32_t depth) const;
    static SkillTreeArm ArmAt(SkillTreeId tree, std::int32_t column);
    static bool IsSpecial(SkillTreeId tree, SkillTreeArm arm, std::int32_t depth);

    // --- texts of the window ---
    static std::string NodeName(SkillTreeId tree, SkillTreeArm arm, std::int32_t depth);
    static std::string NodeKey(SkillTreeId tree, SkillTreeArm arm, std::int32_t depth);
    // "skilltree.result." + the result's key ("failed" for values without one).
    static std::string ResultTextKey(State::SkillTreeResult result);
    static std::string EffectTextKey(SkillTreeEffect effect);
    static std::string TabLabel(SkillTreeId tree, std::uint64_t draft, std::uint64_t saved);
    static Input::GameAction SlotAction(std::int32_t slot);
    static std::string KeyLabel(Input::GameAction action);
    static std::string SlotKeyOf(SkillTreeId tree);
    static std::string EffectKey(SkillTreeEffect effect);
    static std::string EffectText(SkillTreeEffect effect, float value);
    static std::string EffectDescription(SkillTreeId tree, std::uint64_t draft, const State::SkillTreeNode& node);
    static std::string ExclusionText(SkillTreeId tree, std::uint64_t draft, SkillTreeArm arm, std::int32_t depth);

    // --- what the window holds (read by tests and the card) ---
    SkillTreeId Tree() const { return _tree; }
    std::uint64_t Draft() const { return _draft; }
    bool AwaitingResult() const { return _awaitingResult; }
    const std::optional<std::string>& ResultText() const { return _resultText; }
    const std::vector<NodeSlot>& Nodes() const { return _nodes; }
    const std::vector<Link>& Links() const { return _links; }
    engine::Object* TreeContent() const { return _treeContent.Get(); }
    bool IsDirty() const;
    std::int32_t Cost() const;

    // The handlers the parts are wired to.
    void SelectTree(SkillTreeId tree);
    void OnNodeClicked(std::size_t slot);
    void OnNodeRightClicked(std::size_t slot);
    void OnNodeHovered(std::size_t slot, bool entered);
    void OnAction();
    void ResetAll();
    void Revert();
    void OnCommit();

    void Update() override;
    void OnDestroy() override;

private:
    friend class StationWindow<SkillTreeMenuController>;
    void InitOnce();
    void EnsureVisible();
    void HideInternal();
    void ApplyLocalization();
    void OnStateChanged();
    void SendCommit(std::int32_t acceptedCost);
    void Toggle(SkillTreeArm arm, std::int32_t depth, SkillTreeNodeView* view);
    void Refuse(const std::string& text, SkillTreeNodeView* view);
    void BuildNodes();
    void AddLink(engine::Vector2 from, engine::Vector2 to, std::int32_t column, std::int32_t depth);
    void AddNode(engine::Vector2 at, float size, std::int32_t column, std::int32_t depth);
    void RenderNodes(std::uint64_t preview, bool animate);
    void RenderCard();
    void RenderFooter();
    void SubscribePlayer();
    void UnsubscribePlayer();

    SkillTreeArm FocusArm() const;
    std::int32_t FocusDepth() const;
    bool PreviewActive() const;
    std::uint64_t Saved() const;
    std::int32_t Budget() const;

    bool _inited = false;
    engine::Ref<engine::Object> _treeContent;
    std::vector<NodeSlot> _nodes;
    std::vector<Link> _links;
    SkillTreeId _tree = SkillTreeId::SlowField;
    std::uint64_t _draft = 0;
    SkillTreeArm _selArm = SkillTreeArm::Up;
    std::int32_t _selDepth = -1;
    bool _hovering = false;
    SkillTreeArm _hoverArm = SkillTreeArm::Up;
    std::int32_t _hoverDepth = -1;
    bool _previewSuppressed = false;
    bool _awaitingResult = false;
    std::optional<std::string> _resultText;
    bool _closeAfterCommit = false;
    std::int32_t _seenSnapshot = 0;
    State::RequestGuard _commitGuard;
    engine::Vector2 _templateSize{-1.0f, -1.0f};

    engine::EventToken _stateToken{};
    engine::EventToken _playerToken{};
    bool _playerSubscribed = false;
    engine::EventToken _bindingsToken{};
    engine::Ref<engine::Component> _bindingsOwner;
    engine::EventToken _localeToken{};
    bool _localeSubscribed = false;
};

}  // namespace QELT::UI::SkillTree
