/*
 * Turns a room's Model into what its card shows. Awake stores the label colours, and Bind then
 * writes the model into whichever elements exist, hiding those with nothing to show. Because Bind
 * sets visibility both ways, one card can be bound again and again without leftovers from the
 * previous model.
 */
#include "maps/chart/MapChartRegionView.h"

#include "engine/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Utf8.h"

namespace QELT::Maps {

namespace {

char32_t UpperOf(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 32;
    // U+00F7 is the division sign, which sits among the lowercase letters but has no capital.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    // Latin Extended-A pairs upper then lower, with the odd stretches
    // U+0139..U+0148 and U+0179..U+017E that pair the other way round.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c & 1) ? c - 1 : c;
    // Here the odd code is the capital: U+0142 (ł) is even and becomes U+0141 (Ł).
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
    return c;
}

void Show(engine::Object& o, bool shown) {
    if (o.ActiveSelf() != shown) o.SetActive(shown);
}

}  // namespace

// Must run before the first Bind, which overwrites these colours: captured after a fogged bind, a
// half-bright colour would be dimmed again to a quarter.
void MapChartRegionView::Awake() {
    if (engine::ui::Text* t = _code.Get()) _codeColor = t->GetColor();
    if (engine::ui::Text* t = _name.Get()) _nameColor = t->GetColor();
}

engine::Color MapChartRegionView::Dim(engine::Color c, bool fogged) {
    return fogged ? engine::Color{c.r * FogDim, c.g * FogDim, c.b * FogDim, c.a} : c;
}

std::string MapChartRegionView::UpperInvariant(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Next moves i past the character it decodes, so the loop has no step of its own.
    for (std::size_t i = 0; i < text.size();) engine::ui::utf8::Append(out, UpperOf(engine::ui::utf8::Next(text, i)));
    return out;
}

engine::ui::RectTransform* MapChartRegionView::Icon() const {
    engine::ui::Image* icon = _icon.Get();
    return icon ? icon->GetObject().GetComponent<engine::ui::RectTransform>() : nullptr;
}

void MapChartRegionView::Bind(const Model& m) {
    if (engine::ui::Image* icon = _icon.Get()) {
        Show(icon->GetObject(), m.Icon != nullptr);
        if (m.Icon) {
            icon->SetSprite(m.Icon);
            icon->SetColor(Dim(m.IconColor, m.Fogged));
        }
    }
    if (engine::ui::Text* code = _code.Get()) {
        code->SetText(m.Code);
        code->SetColor(Dim(_codeColor, m.Fogged));
    }
    if (engine::ui::Text* name = _name.Get()) {
        Show(name->GetObject(), !m.Name.empty());
        if (!m.Name.empty()) {
            name->SetText(UpperInvariant(m.Name));
            name->SetColor(Dim(_nameColor, m.Fogged));
        }
    }
    // An absent text and an empty one both hide the row; the old text stays in the hidden label.
    const bool hasInfo = m.Info && !m.Info->empty();
    if (engine::Object* row = _infoRow.Get()) Show(*row, hasInfo);
    if (engine::ui::Text* info = _info.Get(); info && hasInfo) {
        info->SetText(*m.Info);
        info->SetColor(m.InfoColor);
    }
    // The lock follows Locked alone, not hasInfo, and shares the information line's colour.
    if (engine::ui::Image* lock = _lockIcon.Get()) {
        Show(lock->GetObject(), m.Locked);
        if (m.Locked) lock->SetColor(m.InfoColor);
    }
    if (engine::ui::Text* owner = _owner.Get()) {
        const bool has = m.Owner && !m.Owner->empty();
        Show(owner->GetObject(), has);
        if (has) {
            owner->SetText(*m.Owner);
            owner->SetColor(m.OwnerColor);
        }
    }
    if (engine::ui::Text* live = _live.Get()) {
        const bool has = m.Live && !m.Live->empty();
        Show(live->GetObject(), has);
        if (has) live->SetText(*m.Live);
    }
}

}  // namespace QELT::Maps
