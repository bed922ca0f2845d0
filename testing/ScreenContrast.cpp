/*
 * Measures how well each visible text stands out from its ground, using the canvases' draw lists
 * instead of rendered pixels. A first pass walks the items in paint order, recording painted
 * shapes and blending those already recorded under each text. A second pass lays the shapes
 * painted later over each text, drops the texts that are mostly hidden and computes the ratio for
 * the rest.
 */
#include "testing/ScreenContrast.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestDriver.h"

namespace QELT::Testing {

namespace {

double Linear(float c) {
    const double v = std::clamp(static_cast<double>(c), 0.0, 1.0);
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

engine::Color Over(engine::Color under, engine::Color top, float alpha) {
    const float a = std::clamp(top.a * alpha, 0.0f, 1.0f);
    return {under.r + (top.r - under.r) * a, under.g + (top.g - under.g) * a, under.b + (top.b - under.b) * a, 1.0f};
}

// The text itself is rarely the control, so the parents are searched too: one switched-off control
// anywhere above is enough.
bool Disabled(const engine::Object& o) {
    for (const engine::Object* p = &o; p; p = p->Parent()) {
        if (auto* s = p->GetComponent<engine::ui::Selectable>(); s && s->IsActiveAndEnabled() && !s->IsInteractable())
            return true;
    }
    return false;
}

struct Painted {
    engine::ui::Rect rect;
    bool clipped;
    engine::ui::Rect clip;
    engine::Color color;
    float alpha;
};

}  // namespace

double RelativeLuminance(engine::Color c) {
    return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

double ContrastRatio(engine::Color a, engine::Color b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<TextContrast> VisibleTextContrasts(engine::Color base) {
    using namespace engine::ui;
    // Brings layout and meshes up to date before rects and colours are read.
    Canvas::ForceUpdateCanvases();
    std::vector<Canvas*> roots = Canvas::DrawingRootsByOrder();
    // The loop below needs the bottom canvas first, since a text's ground is built from what is
    // already recorded.
    std::reverse(roots.begin(), roots.end());
    const Rect screen{0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    std::vector<Painted> painted;
    struct Pending {
        TextContrast contrast;
        engine::Vector2 centre;
        // Splits the painted list for this text: entries before this index lie under it, those
        // from it on lie over it.
        std::size_t paintedBefore;
    };
    std::vector<Pending> texts;
    std::vector<TextContrast> out;
    for (Canvas* canvas : roots) {
        for (const DrawItem& item : canvas->DrawList()) {
            if (!item.visible || item.alpha <= 0.0f || !item.graphic || !item.graphic->Rect()) continue;
            const Rect r = item.graphic->Rect()->ScreenRect();
            if (!r.Overlaps(screen) || (item.clipped && !item.clip.Overlaps(r))) continue;
            auto* text = dynamic_cast<Text*>(item.graphic);
            if (!text) {
                const UiMesh& mesh = item.graphic->Mesh();
                // The first vertex's colour stands for the whole item.
                if (!mesh.vertices.empty())
                    painted.push_back({r, item.clipped, item.clip, mesh.vertices[0].color, item.alpha});
                continue;
            }
            const std::string shown = text->VisibleText();
            if (shown.empty() || text->GetColor().a <= 0.0f || Disabled(text->GetObject())) continue;
            const engine::Vector2 centre = r.Center();
            engine::Color under = base;
            for (const Painted& p : painted) {
                if (!p.rect.Contains(centre) || (p.clipped && !p.clip.Contains(centre))) continue;
                under = Over(under, p.color, p.alpha);
            }
            TextContrast c;
            c.path = UiTestDriver::PathOf(text->GetObject());
            c.text = shown;
            c.under = under;
            c.ink = Over(under, text->GetColor(), item.alpha);
            texts.push_back({std::move(c), centre, painted.size()});
        }
    }
    // What is drawn over a text dims its ink and its ground alike; a text more
    // than half covered lies behind a window or a modal's dimming and is left out.
    for (Pending& t : texts) {
        // The share of the text still showing. Two covers of 0.3 leave 0.7 * 0.7 = 0.49, so the
        // text is dropped; a single cover of 0.5 leaves exactly 0.5 and it stays.
        float clear = 1.0f;
        for (std::size_t i = t.paintedBefore; i < painted.size(); ++i) {
            const Painted& p = painted[i];
            if (!p.rect.Contains(t.centre) || (p.clipped && !p.clip.Contains(t.centre))) continue;
            t.contrast.ink = Over(t.contrast.ink, p.color, p.alpha);
            t.contrast.under = Over(t.contrast.under, p.color, p.alpha);
            clear *= 1.0f - std::clamp(p.color.a * p.alpha, 0.0f, 1.0f);
        }
        if (clear < 0.5f) continue;
        t.contrast.ratio = ContrastRatio(t.contrast.ink, t.contrast.under);
        out.push_back(std::move(t.contrast));
    }
    return out;
}

}  // namespace QELT::Testing
