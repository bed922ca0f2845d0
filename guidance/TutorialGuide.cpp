/*
 * Shows the current tutorial step as a bubble with a tail and a pulsing ring on the element it
 * speaks of. An external step, set through static calls, takes precedence over the first open
 * tutorial mission; UpdateStep copies either into one entry when an event reports a change. Each
 * frame Update picks the beat to show, renders its texts, adjusts the canvas order, places the
 * bubble and animates it. Texts come before placement because placement reads the size they give
 * the bubble. A step that changes while the bubble is up triggers a short done flash first.
 */
#include "guidance/TutorialGuide.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Localisation.h"
#include "engine/Time.h"
#include "engine/ui/Graphic.h"
#include "guidance/GuidanceSession.h"
#include "guidance/TutorialAnchor.h"
#include "guidance/TutorialHintPresenter.h"
#include "input/audio/Sfx.h"
#include "input/mobile/SoftKeyboardArea.h"
#include "maps/ClusterConfig.h"
#include "maps/MapTileLoader.h"
#include "state/LocalMissionCache.h"
#include "ui/Loc.h"
#include "ui/LocArgTokens.h"
#include "ui/UiShaderEffects.h"

namespace QELT::Guidance {

using engine::Vector2;
using engine::ui::Rect;
using engine::ui::RectTransform;

namespace {

struct ExternalStep {
    std::optional<std::string> key;
    int step = 0;
    int stepCount = 0;
    engine::Event<> changed;
};

// One record for the whole process, created on first use, so a step can be set before a guide
// exists and is picked up when one is enabled.
ExternalStep& External() {
    static ExternalStep external;
    return external;
}

// Unscaled time keeps the flash and the fade running while game time is slowed or stopped.
double Now() {
    return engine::Time::UnscaledTimeAsDouble();
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

void SetActive(engine::Object* o, bool active) {
    if (o && o->ActiveSelf() != active) o->SetActive(active);
}

engine::Object* ObjectOf(engine::Component* c) {
    return c ? &c->GetObject() : nullptr;
}

void SetAnchored(RectTransform* rt, Vector2 position) {
    if (rt && !(rt->AnchoredPosition() == position)) rt->SetAnchoredPosition(position);
}

void SetSize(RectTransform* rt, Vector2 size) {
    if (rt && !(rt->SizeDelta() == size)) rt->SetSizeDelta(size);
}

void SetScale(engine::Object* o, float s) {
    const engine::Vector3 scale{s, s, s};
    if (o && !(o->LocalScale() == scale)) o->SetLocalScale(scale);
}

void SetAlpha(engine::ui::CanvasGroup* group, float alpha) {
    if (group && group->Alpha() != alpha) group->SetAlpha(alpha);
}

std::uint64_t& LocaleVersion() {
    static std::uint64_t version = 1;
    return version;
}

}  // namespace

// --- TutorialPulseMarker ----------------------------------------------------------------------

void TutorialPulseMarker::Awake() {
    for (engine::ui::Graphic* g : GetObject().GetComponentsInChildren<engine::ui::Graphic>(true)) {
        engine::Color c = g->GetColor();
        g->SetColor({color.r, color.g, color.b, c.a});
        // Without this the marker could catch the tap meant for the element beneath it.
        g->SetRaycastTarget(false);
    }
}

void TutorialPulseMarker::Restart() {
    if (UI::UiPulseRingGraphic* r = ring.Get()) r->Restart();
}

// --- the external step ------------------------------------------------------------------------

void TutorialGuide::ShowExternalStep(std::string_view stepKey, int step, int stepCount) {
    ExternalStep& e = External();
    // The sound marks a new key, or the first one after a clear; the same key with another step
    // number updates the header silently.
    if (!e.key || *e.key != stepKey) Audio::Sfx::Play(Audio::SfxId::TutorialStep);
    e.key = std::string(stepKey);
    e.step = step;
    e.stepCount = stepCount;
    e.changed.Raise();
}

void TutorialGuide::ClearExternalStep() {
    ExternalStep& e = External();
    if (!e.key) return;
    e.key.reset();
    e.changed.Raise();
}

bool TutorialGuide::HasExternal() {
    return External().key.has_value();
}

// The view points into the stored key and is valid only until the next ShowExternalStep or
// ClearExternalStep; it is empty when no external step is set.
std::string_view TutorialGuide::ExternalKey() {
    const ExternalStep& e = External();
    return e.key ? std::string_view(*e.key) : std::string_view();
}

int TutorialGuide::ExternalStepNumber() {
    return External().key ? External().step : 0;
}

engine::Event<>& TutorialGuide::ExternalChanged() {
    return External().changed;
}

// --- life ---------------------------------------------------------------------------------------

void TutorialGuide::Awake() {
    _root = GetComponent<RectTransform>();
    if (engine::ui::Button* help = helpButton.Get()) {
        help->Clicked.Subscribe([] { TutorialHintPresenter::ShowLast(); });
    }
    HideAll();
}

void TutorialGuide::OnEnable() {
    // These handlers hold this, so OnDisable must drop each token before the guide can go away.
    _missionsToken = State::LocalMissionCache::OnUpdated.Subscribe([this] { UpdateStep(); });
    _externalToken = ExternalChanged().Subscribe([this] { UpdateStep(); });
    _localeToken = engine::Localisation::Instance().OnLocaleChanged.Subscribe([this](const std::string&) {
        ++LocaleVersion();
        _renderedSignature.clear();
    });
    UpdateStep();
}

void TutorialGuide::OnDisable() {
    State::LocalMissionCache::OnUpdated.Unsubscribe(_missionsToken);
    ExternalChanged().Unsubscribe(_externalToken);
    engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
}

bool TutorialGuide::IsFlashingDone() const {
    return Now() < _doneUntil;
}

// Rebuilds the entry from the external step or, failing that, from the first mission in cache
// order that is a tutorial and not completed. It must run after a change to either source, because
// Update works only from the copy made here.
void TutorialGuide::UpdateStep() {
    _hasStep = false;
    const ExternalStep& e = External();
    if (e.key) {
        _entry = Network::Packets::MissionEntry{};
        _entry.HintKey = *e.key;
        _entry.Stage = static_cast<std::uint8_t>(e.step);
        _entry.StageCount = static_cast<std::uint8_t>(e.stepCount);
        _hasStep = true;
    } else {
        for (const Network::Packets::MissionEntry& m : State::LocalMissionCache::Missions()) {
            if (m.Period == PeriodTutorial && m.Status < StatusCompleted) {
                _entry = m;
                _hasStep = true;
                break;
            }
        }
    }
    std::optional<std::string> key;
    if (_hasStep) key = _entry.HintKey;
    const engine::Object* bubbleObject = ObjectOf(bubble.Get());
    // The flash needs a previous key, a different key now (or none) and a bubble that is switched
    // on. An update that only moves the progress count keeps the key and so does not flash.
    if (_lastStepKey && _lastStepKey != key && bubbleObject && bubbleObject->ActiveSelf()) {
        _doneUntil = Now() + DoneFlashTime;
    }
    _lastStepKey = key;
    _step = (_hasStep && script) ? script->Find(*key) : nullptr;
    // The stage numbers are not in the signature, so clearing it is what brings a changed header
    // onto the screen.
    _renderedSignature.clear();
}

// --- every frame ------------------------------------------------------------------------------

void TutorialGuide::Update() {
    if (!GuidanceSession::InWorld() && !HasExternal()) {
        HideAll();
        return;
    }
    const double now = Now();
    // The flash comes before the step test, because finishing the last step leaves no step behind
    // and the bubble would otherwise vanish without it.
    if (now < _doneUntil) {
        ShowDoneFlash(now);
        return;
    }
    if (!_step) {
        HideAll();
        return;
    }
    TutorialAnchor* anchor = nullptr;
    Rect rect{};
    const int index = PickBeat(anchor, rect);
    if (index < 0) {
        HideAll();
        return;
    }
    // HideAll and the flash set the index to -1, so a beat that returns after either also fades in
    // anew and restarts the ring.
    if (index != _beatIndex) {
        _beatIndex = index;
        _renderedSignature.clear();
        _beatShownAt = now;
        if (TutorialPulseMarker* marker = pulse.Get()) marker->Restart();
    }
    const TutorialBeat& beat = _step->beats[static_cast<std::size_t>(index)];
    RenderTexts(beat);
    FollowLayer(anchor);
    PlaceBubble(anchor, rect, beat);
    Animate(now);
}

bool TutorialGuide::ConditionHolds(TutorialBeatCondition condition) const {
    if (condition == TutorialBeatCondition::None) return true;
    const Maps::MapTileLoader* loader = Maps::MapTileLoader::Instance();
    // With no loader there is no map to ask about, so only the negative condition holds.
    if (!loader) return condition == TutorialBeatCondition::NotInSafeHaven;
    const bool safe = Maps::ClusterConfig::IsSafeHaven(loader->GetCurrentMapId());
    return condition == TutorialBeatCondition::InSafeHaven ? safe : !safe;
}

// Returns the index of the beat to show, or -1 if none qualifies; _step must not be null. The last
// qualifying beat wins, so a script lists its fallback first and its most specific beat last. A
// beat whose anchor is pending wins at once, even over later ones. With beat 0 unanchored, beat 1
// visible and beat 2 not found, the result is 1; were beat 2 visible as well, it would be 2,
// unless beat 1 is pending.
int TutorialGuide::PickBeat(TutorialAnchor*& anchor, Rect& rect) const {
    int chosen = -1;
    anchor = nullptr;
    rect = Rect{};
    const auto& beats = _step->beats;
    for (std::size_t i = 0; i < beats.size(); ++i) {
        const TutorialBeat& beat = beats[i];
        if (!ConditionHolds(beat.condition)) continue;
        TutorialAnchor* found = nullptr;
        Rect foundRect{};
        if (!beat.anchorId.empty()) {
            found = TutorialAnchor::Find(beat.anchorId, foundRect);
            if (!found) continue;
            if (found->IsPending()) {
                anchor = found;
                rect = foundRect;
                return static_cast<int>(i);
            }
        }
        chosen = static_cast<int>(i);
        anchor = found;
        rect = foundRect;
    }
    return chosen;
}

void TutorialGuide::RenderTexts(const TutorialBeat& beat) {
    ProgressCache& progress = _progress;
    const bool external = HasExternal();
    const bool showProgress = !external && _step->showProgress && _entry.Target > 1;
    if (showProgress && (progress.current != _entry.Current || progress.target != _entry.Target ||
                         progress.locale != LocaleVersion())) {
        progress.current = _entry.Current;
        progress.target = _entry.Target;
        progress.locale = LocaleVersion();
        progress.text = UI::Loc::L("tutorial.bubble.progress", _entry.Current, _entry.Target);
    }
    const std::string_view progressText = showProgress ? std::string_view(progress.text) : std::string_view();

    // "{key}|{beat}|{progress}", built in a reused buffer.
    std::string& sig = _signatureScratch;
    sig.clear();
    sig += _entry.HintKey;
    sig += '|';
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", _beatIndex);
    sig.append(digits, static_cast<std::size_t>(std::max(0, n)));
    sig += '|';
    sig += progressText;
    // Step, beat and progress match what is on the screen, so the text layout below is skipped.
    // The flash stores a signature without separators, so it never matches one built here.
    if (sig == _renderedSignature) return;
    _renderedSignature = sig;

    const std::vector<engine::FormatArg> args = UI::LocArgTokens::Resolve(beat.textArgs);
    const std::string body = args.empty() ? UI::Loc::L(beat.textKey) : UI::Loc::LArgs(beat.textKey, args);
    const int stage = _entry.Stage, stageCount = _entry.StageCount;
    const std::string header = external ? UI::Loc::L("prologue.header", stage, stageCount)
                                        : UI::Loc::L("tutorial.header", stage, stageCount);
    SetTexts(header, body, progressText, !external, beat.wide ? WideTextWidth : MaxTextWidth);
}

void TutorialGuide::SetTexts(std::string_view header, std::string_view body, std::string_view progress,
                             bool showHelp, float maxWidth) {
    engine::ui::Text* texts[3] = {headerText.Get(), bodyText.Get(), progressText.Get()};
    const std::string_view values[3] = {header, body, progress};
    for (int i = 0; i < 3; ++i) {
        if (texts[i]) texts[i]->SetText(std::string(values[i]));
    }
    if (texts[2]) SetActive(&texts[2]->GetObject(), !progress.empty());
    SetActive(ObjectOf(helpButton.Get()), showHelp);

    auto takesPart = [&](int i) {
        return texts[i] && texts[i]->GetObject().ActiveSelf() && !values[i].empty();
    };
    float column = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // The column is the widest natural width, capped at maxWidth: widths of 80, 400 and 60
        // with a cap of 300 give 300. The heights below are measured at that width.
        if (takesPart(i)) column = std::max(column, std::min(texts[i]->PreferredWidth(), maxWidth));
    }
    float y = 0.0f;
    float content = 0.0f;
    int parts = 0;
    for (int i = 0; i < 3; ++i) {
        if (!takesPart(i)) continue;
        RectTransform* rt = texts[i]->GetComponent<RectTransform>();
        const float height = texts[i]->PreferredValues(column).y;
        if (rt) {
            rt->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
            rt->SetPivot({0.0f, 1.0f});
            SetAnchored(rt, {padding.x, -(padding.y + y)});
            SetSize(rt, {column, height});
        }
        y += height + 2.0f;
        // Gaps count only between parts: heights of 20, 30 and 10 give 20 + 32 + 12 = 64, while y
        // ends at 66.
        content += height + (parts > 0 ? 2.0f : 0.0f);
        ++parts;
    }
    SetSize(bubble.Get(), {column + 2.0f * padding.x, content + 2.0f * padding.y});
}

void TutorialGuide::FollowLayer(const TutorialAnchor* anchor) {
    // _layerSet lets the first call through even for a null anchor; afterwards the order is worked
    // out only when the anchor changes.
    if (_layerSet && _layerAnchor.Get() == anchor) return;
    _layerSet = true;
    _layerAnchor = const_cast<TutorialAnchor*>(anchor);
    if (!_layerCanvasLooked) {
        _layerCanvasLooked = true;
        if (engine::ui::Canvas* near = GetObject().GetComponentInParent<engine::ui::Canvas>(true)) {
            _layerCanvas = near->RootCanvas() ? near->RootCanvas() : near;
        }
    }
    engine::ui::Canvas* canvas = _layerCanvas.Get();
    if (!canvas) return;
    int order = LayerOrder;
    if (anchor) {
        if (const engine::ui::Canvas* above = anchor->GetObject().GetComponentInParent<engine::ui::Canvas>(true)) {
            const engine::ui::Canvas* root = above->RootCanvas() ? above->RootCanvas() : above;
            // One above the anchor's root canvas keeps the bubble in front of it. The guide's own
            // canvas is left out, or its order could climb by one with each change of anchor.
            if (root != canvas) order = std::max(LayerOrder, root->SortingOrder() + 1);
        }
    }
    if (canvas->SortingOrder() != order) canvas->SetSortingOrder(order);
}

bool TutorialGuide::ToLocal(Vector2 screen, Vector2& local) const {
    return _root && RectTransform::ScreenPointToLocalPoint(*_root, screen, local);
}

void TutorialGuide::PlaceBubble(const TutorialAnchor* anchor, const Rect& screenRect, const TutorialBeat& beat) {
    RectTransform* b = bubble.Get();
    if (!b || !_root) return;
    SetActive(&b->GetObject(), true);
    Rect area = _root->GetRect();
    if (const float keyboard = Mobile::SoftKeyboardArea::HeightPx(); keyboard > 0.0f) {
        Vector2 edge{};
        if (ToLocal({0.0f, keyboard}, edge)) {
            // An open keyboard lifts the lower edge of the usable area; the clamp keeps the area
            // from turning inside out when the keyboard edge lies beyond it.
            const float bottom = std::clamp(edge.y, area.YMin(), area.YMax());
            area = Rect::MinMax(area.XMin(), bottom, area.XMax(), area.YMax());
        }
    }
    const Vector2 half = b->SizeDelta() * 0.5f;
    TutorialPulseMarker* marker = pulse.Get();
    RectTransform* ringRect = marker ? marker->GetComponent<RectTransform>() : nullptr;
    RectTransform* tails[2] = {tail.Get(), tailFill.Get()};

    if (!anchor) {
        _pointed = nullptr;
        if (marker) SetActive(&marker->GetObject(), false);
        for (RectTransform* t : tails) SetActive(ObjectOf(t), false);
        SetAnchored(b, {0.0f, area.YMax() - DockedTop - half.y});
        return;
    }
    _pointed = const_cast<TutorialAnchor*>(anchor);
    Vector2 lo{}, hi{};
    ToLocal(screenRect.Min(), lo);
    ToLocal(screenRect.Max(), hi);
    const Rect target = Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
    const Vector2 c = target.Center();
    if (marker) {
        SetActive(&marker->GetObject(), anchor->Pulse());
        SetAnchored(ringRect, c);
        SetSize(ringRect, target.Size());
    }
    // The ring and the tail follow the target itself, while the bubble stands off from this
    // rectangle, which the anchor may replace with another.
    Rect avoid = target;
    Rect avoidScreen{};
    if (anchor->TryGetBubbleAvoidRect(avoidScreen)) {
        Vector2 alo{}, ahi{};
        ToLocal(avoidScreen.Min(), alo);
        ToLocal(avoidScreen.Max(), ahi);
        avoid = Rect::MinMax(alo.x, alo.y, ahi.x, ahi.y);
    }
    struct Candidate {
        Vector2 centre;
        Vector2 direction;
    };
    // Below, above, left and right of the avoid rectangle, in that order. The direction points
    // from the bubble towards the target and later selects the edge for the tail.
    Candidate candidates[4] = {
        {{c.x, avoid.YMin() - Gap - half.y}, {0.0f, 1.0f}},
        {{c.x, avoid.YMax() + Gap + half.y}, {0.0f, -1.0f}},
        {{avoid.XMin() - Gap - half.x, c.y}, {1.0f, 0.0f}},
        {{avoid.XMax() + Gap + half.x, c.y}, {-1.0f, 0.0f}},
    };
    const int side = static_cast<int>(beat.side);
    // Sides 1 to 4 number the candidates in the order above, and the preferred one swaps places
    // with the first: side 3 gives left, above, below, right. Another value keeps the default
    // order.
    if (side >= 1 && side <= 4) std::swap(candidates[side - 1], candidates[0]);
    const Candidate* pick = &candidates[0];
    for (const Candidate& candidate : candidates) {
        const bool vertical = candidate.direction.x == 0.0f;
        // Only the axis on which the bubble stands off is tested, as the clamp below can shift it
        // along the other. If no candidate fits, the first stays picked and the clamp may push it
        // over the target.
        const bool fits = vertical ? candidate.centre.y - half.y >= area.YMin() + ScreenMargin &&
                                         candidate.centre.y + half.y <= area.YMax() - ScreenMargin
                                   : candidate.centre.x - half.x >= area.XMin() + ScreenMargin &&
                                         candidate.centre.x + half.x <= area.XMax() - ScreenMargin;
        if (fits) {
            pick = &candidate;
            break;
        }
    }
    // Clamped so that the bubble keeps the margin; a bubble larger than the area keeps the lower bound.
    auto clampAxis = [](float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); };
    const Vector2 centre{clampAxis(pick->centre.x, area.XMin() + ScreenMargin + half.x, area.XMax() - ScreenMargin - half.x),
                         clampAxis(pick->centre.y, area.YMin() + ScreenMargin + half.y, area.YMax() - ScreenMargin - half.y)};
    SetAnchored(b, centre);
    Vector2 tailAt{};
    if (pick->direction.x == 0.0f) {
        // The tail follows the target but stays 18 units from the corners: with half.x at 100 and
        // a target 150 to the right of the bubble's centre, it stops at 82.
        tailAt = {clampAxis(c.x - centre.x, 18.0f - half.x, half.x - 18.0f), pick->direction.y * half.y};
    } else {
        tailAt = {pick->direction.x * half.x, clampAxis(c.y - centre.y, 18.0f - half.y, half.y - 18.0f)};
    }
    for (RectTransform* t : tails) {
        SetActive(ObjectOf(t), true);
        SetAnchored(t, tailAt);
    }
}

void TutorialGuide::Animate(double now) {
    const double elapsed = now - _beatShownAt;
    const float t = elapsed < 0.0 ? 0.0f : Clamp01(static_cast<float>(elapsed / AppearTime));
    // Eases out, fast then slow: halfway through, t = 0.5 gives an alpha of 0.75 and a scale of
    // 0.98.
    const float alpha = 1.0f - (1.0f - t) * (1.0f - t);
    SetAlpha(bubbleGroup.Get(), alpha);
    SetScale(ObjectOf(bubble.Get()), 0.92f + 0.08f * alpha);
}

void TutorialGuide::ShowDoneFlash(double now) {
    if (TutorialPulseMarker* marker = pulse.Get()) SetActive(&marker->GetObject(), false);
    _beatIndex = -1;
    if (_renderedSignature != "done") {
        _renderedSignature = "done";
        SetTexts({}, UI::Loc::L("tutorial.bubble.done"), {}, false, MaxTextWidth);
    }
    const float r = static_cast<float>((_doneUntil - now) / DoneFlashTime);
    // r falls from 1 to 0. Alpha holds at 1 until half the time is left, then fades: r = 0.25
    // gives 0.5. The scale meanwhile grows from 1 towards 1.08.
    SetAlpha(bubbleGroup.Get(), Clamp01(2.0f * r));
    SetScale(ObjectOf(bubble.Get()), 1.0f + 0.08f * (1.0f - r));
}

void TutorialGuide::HideAll() {
    FollowLayer(nullptr);
    if (TutorialPulseMarker* marker = pulse.Get()) SetActive(&marker->GetObject(), false);
    SetActive(ObjectOf(bubble.Get()), false);
    _beatIndex = -1;
    _pointed = nullptr;
}

}  // namespace QELT::Guidance
