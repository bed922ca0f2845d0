/*
 * Turns resource changes into stacked lines of text and icons over a ship. Push sums the changes
 * into segments, makes room in the one list of lines shared by all ships, has
 * ResourceGainPopup::Show build a line, and then gives every listed line its slot. From there each
 * popup moves and fades itself in LateUpdate and destroys its own object, so the feed holds only
 * Refs and filters out those that have become empty. Build and Place rely on the icon spacing and
 * colour that Awake reads from the template's parts.
 */
#include "effects/ResourceGainFeed.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"
#include "ui/Loc.h"

namespace QELT::Effects {

using Network::Packets::ResourceId;

namespace {

// The settings are held weakly, so the feed does not keep the asset loaded. The segments are a
// scratch buffer that Push clears and refills, which reuses its memory.
struct FeedState {
    std::weak_ptr<const ResourceGainSettings> settings;
    std::vector<engine::Ref<ResourceGainPopup>> lines;
    std::vector<ResourceGainPopup::Segment> segments;
};

FeedState& S() {
    static FeedState state;
    return state;
}

// Returns an owning pointer, which keeps the settings alive for the whole of the caller's work. A
// failed load leaves the weak pointer empty, so the next call tries again.
std::shared_ptr<const ResourceGainSettings> Settings() {
    std::shared_ptr<const ResourceGainSettings> held = S().settings.lock();
    if (!held) {
        held = engine::Resources::Load<ResourceGainSettings>(ResourceGainSettings::ResourcePath);
        S().settings = held;
    }
    return held;
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Push also drops dismissed lines, which are fading and should take no slot; IsShowing drops only
// those whose object is gone.
void DropGone(std::vector<engine::Ref<ResourceGainPopup>>& lines, bool dismissedToo) {
    std::erase_if(lines, [&](const engine::Ref<ResourceGainPopup>& line) {
        const ResourceGainPopup* popup = line.Get();
        return !popup || (dismissedToo && popup->IsDismissed());
    });
}

float AnchoredX(const engine::Component* c) {
    const auto* rt = c ? c->GetComponent<engine::ui::RectTransform>() : nullptr;
    return rt ? rt->AnchoredPosition().x : 0.0f;
}

void SetAnchoredX(engine::Component* c, float x) {
    auto* rt = c ? c->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!rt) return;
    engine::Vector2 p = rt->AnchoredPosition();
    p.x = x;
    rt->SetAnchoredPosition(p);
}

}  // namespace

// --- the feed ---------------------------------------------------------------------------------

std::string ResourceGainFeed::SegmentText(ResourceId resource, std::int64_t sum) {
    // A sum of 150 silver gives "+150" and -20 gives "-20"; only the two point resources get a
    // localized suffix, as the others are told apart by their icon.
    std::string text = sum > 0 ? "+" : "";
    text += std::to_string(sum);  // plain digits, an ASCII minus before a loss
    if (resource == ResourceId::LevelPoints) text += " " + UI::Loc::L("gain.lp");
    if (resource == ResourceId::BattlePoints) text += " " + UI::Loc::L("gain.bp");
    return text;
}

void ResourceGainFeed::Push(engine::Object* ship, ResourceId resource, std::int64_t delta) {
    Push(ship, std::vector<Gain>{{resource, delta}});
}

void ResourceGainFeed::Push(engine::Object* ship, const std::vector<Gain>& changes) {
    if (!ship || ship->IsDestroyed() || changes.empty()) return;
    std::shared_ptr<const ResourceGainSettings> settings = Settings();
    if (!settings || !settings->popupPrefab) {
        engine::Log::Error(std::string(MissingSettingsError));
        return;
    }
    FeedState& s = S();
    s.segments.clear();
    // Looping over Order fixes the sequence of the segments whatever the order of the changes.
    // Repeated resources add up, so silver +100 and -100 cancel out and leave no segment; a
    // resource that is not in Order is not shown.
    for (ResourceId resource : Order) {
        std::int64_t sum = 0;
        for (const Gain& change : changes) {
            if (change.first == resource) sum += change.second;
        }
        if (sum == 0) continue;
        engine::ui::SpriteRef icon;
        if (resource == ResourceId::Silver) icon = settings->silverIcon;
        if (resource == ResourceId::Gold) icon = settings->goldIcon;
        if (resource == ResourceId::Shards) icon = settings->shardsIcon;
        s.segments.push_back({SegmentText(resource, sum), icon, sum < 0 ? settings->lossColor : settings->gainColor});
    }
    if (s.segments.empty()) return;

    DropGone(s.lines, true);
    const auto maxLines = static_cast<std::size_t>(settings->MaxLines());
    // Leaves one place free for the new line: with a limit of 5 and 5 live lines, one is dismissed
    // and 4 remain. MaxLines is at least 1, so the list is never empty when front is read. A
    // dismissed line leaves the list at once but fades out by itself.
    while (s.lines.size() >= maxLines) {
        if (ResourceGainPopup* oldest = s.lines.front().Get()) oldest->Dismiss();
        s.lines.erase(s.lines.begin());
    }
    ResourceGainPopup* line = ResourceGainPopup::Show(*settings->popupPrefab, ship, s.segments);
    if (!line) return;
    s.lines.emplace_back(line);
    const std::size_t n = s.lines.size();
    // The newest line gets slot 0 and older ones move up: three lines at spacing 1.6 get the
    // targets 3.2, 1.6 and 0.
    for (std::size_t i = 0; i < n; ++i) {
        if (ResourceGainPopup* popup = s.lines[i].Get()) popup->SetSlot(static_cast<int>(n - 1 - i), settings->lineSpacing);
    }
}

bool ResourceGainFeed::IsShowing() {
    DropGone(S().lines, false);
    return !S().lines.empty();
}

const std::vector<engine::Ref<ResourceGainPopup>>& ResourceGainFeed::Lines() {
    return S().lines;
}

void ResourceGainFeed::Init() {
    // Only forgets the lines, without destroying their objects; the next Push locks no settings
    // and loads them again.
    S().lines.clear();
    S().settings.reset();
}

// --- one line ---------------------------------------------------------------------------------

ResourceGainPopup* ResourceGainPopup::Show(const engine::Template& source, engine::Object* ship,
                                           const std::vector<Segment>& segments) {
    if (!ship) return nullptr;
    engine::Object* made = engine::Instantiate(source);
    if (!made) return nullptr;
    made->SetName(source.name);
    auto* popup = made->GetComponent<ResourceGainPopup>();
    if (!popup) {
        engine::Log::Error("[ResourceGainFeed] Szablon linii bez ResourceGainPopup: " + source.path);
        engine::Destroy(made);
        return nullptr;
    }
    popup->_ship = ship;
    popup->_anchor = ship->Position();
    popup->_born = engine::Time::ScaledTime();
    popup->Build(segments);
    // Runs after Build because it colours the parts made there. Age 0 and frame time 0 give the
    // starting pose: full punch scale, startHeight, and no slot movement.
    popup->Place(popup->_born, 0.0f);
    return popup;
}

void ResourceGainPopup::Awake() {
    // Kept as the unfaded colour, since Place overwrites the image's colour with a faded one every
    // frame.
    if (engine::ui::Image* i = icon.Get()) _iconColor = i->GetColor();
    // The template's distance from label to icon becomes the gap used throughout the line. It has
    // to be measured before Build moves either of them.
    _iconSpacing = AnchoredX(label.Get()) - AnchoredX(icon.Get());
}

void ResourceGainPopup::Dismiss() {
    // Only the first call counts; a later one would restart the fade.
    if (_dismissedAt < 0.0f) _dismissedAt = engine::Time::ScaledTime();
}

void ResourceGainPopup::Build(const std::vector<Segment>& segments) {
    engine::ui::Text* baseLabel = label.Get();
    engine::ui::Image* baseIcon = icon.Get();
    if (!baseLabel || !baseIcon) return;
    _parts.clear();
    float x = 0.0f;
    float right = 0.0f;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        engine::ui::Text* text = baseLabel;
        engine::ui::Image* image = baseIcon;
        // The first segment uses the template's own label and icon. Further ones get new objects
        // under the same parents, which take over only the name, font size, icon size and icon
        // scale, so any other styling needed on them must be copied here.
        if (i > 0) {
            engine::Object* labelCopy = engine::Object::Create(baseLabel->GetObject().Name(), baseLabel->GetObject().Parent());
            text = labelCopy->AddComponent<engine::ui::Text>();
            text->SetFontSize(baseLabel->FontSize());
            engine::Object* iconCopy = engine::Object::Create(baseIcon->GetObject().Name(), baseIcon->GetObject().Parent());
            image = iconCopy->AddComponent<engine::ui::Image>();
            if (auto* from = baseIcon->GetComponent<engine::ui::RectTransform>()) {
                if (auto* to = image->GetComponent<engine::ui::RectTransform>()) to->SetSizeDelta(from->SizeDelta());
            }
            image->GetObject().SetLocalScale(baseIcon->GetObject().LocalScale());
        }
        SetAnchoredX(text, x);
        text->SetText(segments[i].Text);
        text->ForceMeshUpdate();
        const float w = segments[i].Text.empty() ? 0.0f : text->PreferredWidth();
        x += w;
        right = x;
        if (segments[i].Icon) {
            image->SetEnabled(true);
            image->SetSprite(segments[i].Icon);
            x += _iconSpacing;
            SetAnchoredX(image, x);
            // x is the icon's centre, so the line's edge lies half a scaled icon width further.
            // With text 2 wide, a gap of 0.5 and an icon 0.6 wide, the icon sits at 2.5, right is
            // 2.8 and the next label starts at 3.
            right = x + segments[i].Icon->size.x * 0.5f * image->GetObject().LocalScale().x;
        } else {
            image->SetEnabled(false);
        }
        _parts.push_back({text, image, segments[i].Color});
        x += _iconSpacing;
    }
    for (Part& part : _parts) {
        // Centres the line by shifting every part left by half its width; a right of 2.8 moves all
        // parts by 1.4. It needs the final right, hence the second pass.
        SetAnchoredX(part.label.Get(), AnchoredX(part.label.Get()) - right / 2.0f);
        SetAnchoredX(part.icon.Get(), AnchoredX(part.icon.Get()) - right / 2.0f);
    }
}

void ResourceGainPopup::LateUpdate() {
    Place(engine::Time::ScaledTime(), engine::Time::DeltaTime());
}

void ResourceGainPopup::Place(float now, float frameTime) {
    const float age = now - _born;
    const float k = IsDismissed() ? (now - _dismissedAt) / DismissDuration : 0.0f;
    if (k >= 1.0f || age >= lifetime) {
        engine::Destroy(&GetObject());
        return;
    }
    const engine::Camera* cam = _cam.Get();
    // The camera is looked up again only when the kept one is gone or inactive; without one the
    // line keeps its rotation.
    if (!cam || !cam->IsActiveAndEnabled()) {
        _cam = engine::Camera::Main();
        cam = _cam.Get();
    }
    // Exponential smoothing closes the same share of the gap per second at any frame rate: about
    // 18% in a frame of 1/60 s, since 1 - exp(-12 / 60) is 0.18.
    _slotHeight += (_slotTarget - _slotHeight) * Clamp01(1.0f - std::exp(-SlotSmoothing * frameTime));
    // When the ship is gone or inactive, the line finishes its life at the last known position.
    if (const engine::Object* ship = _ship.Get(); ship && ship->ActiveInHierarchy()) _anchor = ship->Position();

    const float u = lifetime > 0.0f ? age / lifetime : 1.0f;
    // The rise slows towards its end: at half the lifetime 75% is done, which is 1.65 of 2.2
    // units.
    const float lift = rise * (1.0f - (1.0f - u) * (1.0f - u)) + startHeight + _slotHeight;
    engine::Object& self = GetObject();
    self.SetPosition(_anchor + engine::Vector3::Up() * lift);
    if (cam) self.SetRotation(cam->GetObject().Rotation());

    const float q = punchDuration > 0.0f ? Clamp01(age / punchDuration) : 1.0f;
    const float e = 1.0f - (1.0f - q) * (1.0f - q);
    // Shrinks from punchScale to 1, fast at first: from 1.5 it is down to 1.125 halfway through
    // the punch.
    const float scale = punchScale + (1.0f - punchScale) * e;
    self.SetLocalScale({scale, scale, scale});

    // Opaque for the first 55% of the lifetime, then linear to zero, so u = 0.775 gives 0.5. A
    // dismissal multiplies its own fade on top: halfway through it, that 0.5 becomes 0.25.
    float factor = u < 0.55f ? 1.0f : 1.0f - (u - 0.55f) / 0.45f;
    if (IsDismissed()) factor *= 1.0f - k;
    for (Part& part : _parts) {
        if (engine::ui::Text* text = part.label.Get()) {
            engine::Color c = part.color;
            c.a *= factor;
            text->SetColor(c);
        }
        if (engine::ui::Image* image = part.icon.Get()) {
            engine::Color c = _iconColor;
            c.a *= factor;
            image->SetColor(c);
        }
    }
}

}  // namespace QELT::Effects
