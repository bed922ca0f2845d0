/*
 * Blanks the canvas groups of five interface layers and restores them when the last holder lets
 * go. Hide finds or makes a shared record per layer in a static table, counts itself in and keeps
 * a pointer to it in _state. Show walks _state, counts itself out and, at zero, empties the table
 * slot and undoes the change. Destruction and move assignment go through Show too, so the counts
 * stay balanced.
 */
#include "maps/battle/HudBlackout.h"

#include <utility>

#include "engine/Ref.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Canvas.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"

namespace QELT::Maps {

using UI::UILayer;

const std::array<UILayer, 5> HudBlackout::HiddenLayers = {UILayer::World, UILayer::Hud, UILayer::Overlay,
                                                          UILayer::Tutorial, UILayer::Scoreboard};

// One layer root's values before the first hide, shared by every instance that
// holds the root.
struct HudBlackout::Remembered {
    engine::Ref<engine::Object> root;
    engine::Ref<engine::ui::CanvasGroup> group;
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool interactable = true;
    // True when Hide had to create the group; Show then destroys it instead of writing values
    // back.
    bool added = false;
    // The number of instances whose _state holds this record. With two, the first Show goes from 2
    // to 1 and leaves the layer blank.
    int holders = 0;
};

namespace {

// The live hold per hidden layer (index into HiddenLayers); empty when none.
std::array<std::shared_ptr<HudBlackout::Remembered>, 5>& Holds() {
    static std::array<std::shared_ptr<HudBlackout::Remembered>, 5> holds;
    return holds;
}

void Blank(engine::ui::CanvasGroup& group) {
    group.SetAlpha(0.0f);
    group.SetBlocksRaycasts(false);
    group.SetInteractable(false);
}

}  // namespace

HudBlackout::~HudBlackout() {
    Show();
}

HudBlackout::HudBlackout(HudBlackout&& other) noexcept : _state(std::move(other._state)) {
    // Hidden() is judged by emptiness, and a source that kept its entries would count the same
    // holds down a second time when it is destroyed.
    other._state.clear();
}

HudBlackout& HudBlackout::operator=(HudBlackout&& other) noexcept {
    if (this != &other) {
        // The old holds must be given back before _state is overwritten, or their counts would
        // never reach zero.
        Show();
        _state = std::move(other._state);
        other._state.clear();
    }
    return *this;
}

void HudBlackout::Hide() {
    if (Hidden()) return;
    UI::UIManager* manager = UI::UIManager::Instance();
    if (!manager) return;
    for (std::size_t i = 0; i < HiddenLayers.size(); ++i) {
        engine::Object* root = manager->GetLayerRoot(HiddenLayers[i]);
        if (!root) continue;
        std::shared_ptr<Remembered>& hold = Holds()[i];
        // A hold on a root or group that has gone since (a scene load) is left
        // to its holders; this root starts a hold of its own.
        if (!hold || hold->root.Get() != root || !hold->group) {
            hold = std::make_shared<Remembered>();
            hold->root = root;
            engine::ui::CanvasGroup* group = root->GetComponent<engine::ui::CanvasGroup>();
            if (!group) {
                group = root->AddComponent<engine::ui::CanvasGroup>();
                hold->added = true;
            }
            hold->group = group;
            // Read before Blank runs and only for a new record; a second holder reading here would
            // remember the blanked values as the ones to restore.
            hold->alpha = group->Alpha();
            hold->blocksRaycasts = group->BlocksRaycasts();
            hold->interactable = group->Interactable();
        }
        ++hold->holders;
        Blank(*hold->group);
        _state.push_back(hold);
    }
}

void HudBlackout::Show() {
    for (const std::shared_ptr<Remembered>& entry : _state) {
        if (--entry->holders > 0) continue;
        for (std::shared_ptr<Remembered>& hold : Holds()) {
            // Compared by pointer because the slot may by now hold a newer record, made for a
            // replacement root, which must stay.
            if (hold == entry) hold.reset();
        }
        engine::ui::CanvasGroup* group = entry->group.Get();
        if (!group) continue;
        if (entry->added) {
            engine::Destroy(group);
        } else {
            group->SetAlpha(entry->alpha);
            group->SetBlocksRaycasts(entry->blocksRaycasts);
            group->SetInteractable(entry->interactable);
        }
    }
    _state.clear();
}

}  // namespace QELT::Maps
