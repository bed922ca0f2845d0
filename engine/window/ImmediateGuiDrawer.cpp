// The window's drawing of the immediate-mode interface (engine/gui/ImmediateGui.h):
// the controls of this frame's pass over everything else, in the order issued,
// as plain rects and glyphs of the atlas (one batch with the canvases' items).
#include <algorithm>
#include <cmath>

#include "engine/gui/ImmediateGui.h"
#include "engine/ui/Font.h"
#include "engine/ui/Utf8.h"
#include "engine/window/FrameRenderer.h"
#include "engine/window/Gl.h"

namespace engine::window {

namespace {

// Text height in pixels for a control of scale 1; scale 1.5 gives 19.5, which the text step rounds
// to 20.
constexpr float BaseTextSize = 13.0f;
constexpr float Padding = 4.0f;
constexpr Color BoxColor{0.08f, 0.09f, 0.11f, 0.78f};
constexpr Color ButtonColor{0.26f, 0.28f, 0.32f, 0.96f};
constexpr Color ButtonOnColor{0.36f, 0.46f, 0.64f, 0.98f};
constexpr Color EdgeColor{0.55f, 0.58f, 0.64f, 1.0f};
constexpr Color TextColor{0.94f, 0.95f, 0.97f, 1.0f};

// Maps (0, 0) to (-1, 1) and (width, height) to (1, -1), so for 800 x 600 the point (400, 300)
// lands on (0, 0). The second row is negated because clip space has y upwards. Both sizes are
// divisors, so the caller must have ruled out zero.
Matrix4x4 TopDownPixels(int width, int height) {
    // Pixels from the top left, y down, to clip space.
    Matrix4x4 m = Matrix4x4::Identity();
    m.m[0][0] = 2.0f / static_cast<float>(width);
    m.m[1][1] = -2.0f / static_cast<float>(height);
    m.m[0][3] = -1.0f;
    m.m[1][3] = 1.0f;
    return m;
}

}  // namespace

void FrameRenderer::DrawImmediateGui(int width, int height) {
    // Leaves before any state is touched when the pass is not current, and keeps a zero size away
    // from the divisions in TopDownPixels.
    if (!Gui::PassIsCurrent() || width <= 0 || height <= 0) return;
    SetClip(nullptr);
    SetMatrix(TopDownPixels(width, height));
    _snapGlyphs = true;
    const auto font = ui::Font::Default();
    const ui::FontFace& face = font->Face(ui::FontStyle::Regular);
    // Solid quads pass this one point for both texture corners, so their whole area samples the
    // texel that is fully set and the colour comes out unchanged.
    const Vector2 solidUv{GlyphAtlas::SolidU, GlyphAtlas::SolidV};
    UploadAtlas();
    SetState(Mode::Glyph, _atlas->Texture());

    // y grows downwards here: a quad's "lower" corners have the larger y.
    auto rect = [&](GuiRect r, Color c) {
        Quad({r.x, r.y + r.height, 0}, {r.x, r.y, 0}, {r.x + r.width, r.y, 0}, {r.x + r.width, r.y + r.height, 0}, c,
             solidUv, solidUv);
    };
    // Four strips one pixel thick, laid inside the rect so that the border does not enlarge the
    // control. They overlap at the corners, which does not show because EdgeColor is opaque.
    auto frame = [&](GuiRect r, Color c) {
        const float t = 1.0f;
        rect({r.x, r.y, r.width, t}, c);
        rect({r.x, r.y + r.height - t, r.width, t}, c);
        rect({r.x, r.y, t, r.height}, c);
        rect({r.x + r.width - t, r.y, t, r.height}, c);
    };
    // One line of text in the rect: centred or from the left, centred in height
    // (a box's title at its top).
    auto text = [&](GuiRect r, const std::string& s, float scale, bool centred, bool top) {
        if (s.empty() || !face.Valid()) return;
        // The clamp keeps to the sizes GlyphAtlas::Find accepts. The rounded size serves both
        // measuring and rendering, so advances fit the glyphs drawn.
        const int px = std::clamp(static_cast<int>(std::lround(BaseTextSize * std::max(scale, 0.1f))), 1, 256);
        const float size = static_cast<float>(px);
        const std::u32string cps = ui::utf8::Decode(s);
        // The width is needed before the first glyph can be placed. This loop must add up the same
        // advances and kerning as the drawing loop below, or centred text drifts.
        float advance = 0.0f;
        for (std::size_t i = 0; i < cps.size(); ++i) {
            advance += face.Advance(cps[i], size);
            if (i + 1 < cps.size()) advance += face.Kerning(cps[i], cps[i + 1], size);
        }
        const float pad = Padding * std::max(scale, 0.1f);
        float pen = centred ? r.x + (r.width - advance) * 0.5f : r.x + pad;
        const float ascent = face.Ascender(size), descent = face.Descender(size);
        // With height 20, ascent 12 and descent -3 the baseline is 14.5 below the top, leaving 2.5
        // free above and below the line.
        const float baseline =
            top ? r.y + pad + ascent : r.y + (r.height + ascent + descent) * 0.5f;  // descent is negative
        pen = std::round(pen);
        const float line = std::round(baseline);
        for (std::size_t i = 0; i < cps.size(); ++i) {
            const char32_t cp = cps[i];
            const ui::GlyphBox box = face.Box(cp, size);
            // Find may start a full atlas over and void earlier regions, so the region is used at
            // once and not kept for a later glyph.
            const GlyphRegion g = _atlas->Find(ui::FontStyle::Regular, px, cp);
            if (!g.empty && box.width > 0.0f && box.height > 0.0f) {
                // Find may have just rendered this glyph, so its texels must reach the texture
                // before the quad that samples them is drawn.
                UploadAtlas();
                SetState(Mode::Glyph, _atlas->Texture());
                // Each glyph is rounded on its own while the pen keeps its fractions, so rounding
                // errors do not add up along the line.
                const float x0 = std::round(pen + box.bearingX), y0 = line - box.bearingY;
                const float x1 = x0 + box.width, y1 = y0 + box.height;
                Quad({x0, y1, 0}, {x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, TextColor, {g.u0, g.v1}, {g.u1, g.v0});
            }
            pen += face.Advance(cp, size);
            if (i + 1 < cps.size()) pen += face.Kerning(cp, cps[i + 1], size);
        }
    };

    for (const GuiControl& c : Gui::Controls()) {
        switch (c.kind) {
        case GuiControlKind::Box:
            rect(c.rect, BoxColor);
            text(c.rect, c.text, c.scale, true, true);
            break;
        case GuiControlKind::Label:
            text(c.rect, c.text, c.scale, false, false);
            break;
        case GuiControlKind::Button:
            rect(c.rect, ButtonColor);
            frame(c.rect, EdgeColor);
            text(c.rect, c.text, c.scale, true, false);
            break;
        case GuiControlKind::Toggle:
            if (c.style == GuiToggleStyle::Button) {
                rect(c.rect, c.on ? ButtonOnColor : ButtonColor);
                frame(c.rect, EdgeColor);
                text(c.rect, c.text, c.scale, true, false);
            } else {
                // A check square at the left, filled while on, and the caption beside it.
                const float side = std::min(c.rect.height, 14.0f * std::max(c.scale, 0.1f));
                // In a row 20 high at scale 1 the square is 14 wide and starts 3 below the top;
                // the caption then starts at 14 plus the padding of 4.
                const GuiRect check{c.rect.x, c.rect.y + (c.rect.height - side) * 0.5f, side, side};
                rect(check, ButtonColor);
                frame(check, EdgeColor);
                if (c.on) rect({check.x + 3, check.y + 3, check.width - 6, check.height - 6}, ButtonOnColor);
                text({c.rect.x + side, c.rect.y, c.rect.width - side, c.rect.height}, c.text, c.scale, false, false);
            }
            break;
        }
        // Counts controls, not quads: a button with its border and text adds one.
        ++_stats.uiItems;
    }
    // Flushed while the pixel matrix and glyph state set above are still in force.
    Flush();
}

}  // namespace engine::window
