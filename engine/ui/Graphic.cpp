/*
 * Builds the meshes that UI graphics are drawn with and answers their hit tests. Setters that
 * alter the look store the value, mark the mesh dirty and tell the toolkit through
 * detail::MarkGraphicsChanged; no geometry is made at that point. The next call to Mesh runs the
 * virtual PopulateMesh, then the enabled mesh modifiers on the same object, then AfterMeshBuilt.
 * Image and RawImage override PopulateMesh to turn their rect into quads or a triangle fan, always
 * in the object's own space. The RectTransform and the canvas are looked up on demand and cached.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/ui/Canvas.h"

namespace engine::ui {

SpriteRef MakeSprite(std::string name, Vector2 size, Vector4 border) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->size = size;
    s->border = border;
    return s;
}

// No border is passed on, so an Image of type Sliced draws such a sprite as one plain quad.
SpriteRef MakeSprite(const engine::Sprite& picture) {
    const RenderRect rect = picture.GetRect();
    return MakeSprite(picture.Name(), {rect.width, rect.height});
}

void UiMesh::AddQuad(Vector2 min, Vector2 max, Color color, Vector2 uvMin, Vector2 uvMax) {
    // Taken before the vertices are added, so that the indices point at the new ones. A second
    // quad in a mesh starts at 4 and gets the indices 4, 5, 6, 6, 7, 4.
    auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({Vector3{min.x, min.y, 0.0f}, color, {uvMin.x, uvMin.y}, {}});
    vertices.push_back({Vector3{min.x, max.y, 0.0f}, color, {uvMin.x, uvMax.y}, {}});
    vertices.push_back({Vector3{max.x, max.y, 0.0f}, color, {uvMax.x, uvMax.y}, {}});
    vertices.push_back({Vector3{max.x, min.y, 0.0f}, color, {uvMax.x, uvMin.y}, {}});
    for (std::uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) indices.push_back(base + i);
}

void UiMesh::AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
    auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    for (std::uint32_t i : {0u, 1u, 2u}) indices.push_back(base + i);
}

// --- Graphic ------------------------------------------------------------------

void Graphic::Changed() {
    // Marked here as well as in SetVerticesDirty, which returns without marking when the mesh is
    // already dirty, as it is from construction until the first build.
    detail::MarkGraphicsChanged();
    SetVerticesDirty();
}

void Graphic::SetColor(Color c) {
    if (c.r == _color.r && c.g == _color.g && c.b == _color.b && c.a == _color.a) return;
    _color = c;
    Changed();
}
void Graphic::SetRaycastTarget(bool v) {
    if (_raycastTarget == v) return;
    _raycastTarget = v;
    // The mesh does not depend on this flag, so it stays valid and only the graphics are marked.
    // SetMaskable does the same.
    detail::MarkGraphicsChanged();
}
void Graphic::SetMaskable(bool v) {
    if (_maskable == v) return;
    _maskable = v;
    detail::MarkGraphicsChanged();
}

// Looks the component up on first use and again once the cached one is destroyed. Callers must
// handle null, which is what an object without a RectTransform gives.
RectTransform* Graphic::Rect() const {
    if (!_rect || _rect->IsDestroyed()) _rect = GetComponent<RectTransform>();
    return _rect;
}

// A failed search is cached too: _canvasKnown tells "no canvas above" from "not searched yet". A
// null result therefore stays until OnEnable or OnTransformParentChanged clears the flag.
Canvas* Graphic::GetCanvas() const {
    if (!_canvasKnown || (_canvas && _canvas->IsDestroyed())) {
        _canvas = GetComponentInParent<Canvas>(true);
        _canvasKnown = true;
    }
    return _canvas;
}

// Returns a reference to the member, so the contents change with the next rebuild. A caller that
// needs them for longer must copy them.
const UiMesh& Graphic::Mesh() {
    if (_meshDirty) {
        // Cleared before the build, so that a SetVerticesDirty called by PopulateMesh or a
        // modifier is kept and leads to another rebuild on the next call.
        _meshDirty = false;
        ++_meshRebuilds;
        _mesh.Clear();
        PopulateMesh(_mesh);
        Object& o = GetObject();
        // Modifiers run in component order and each gets the mesh as the one before left it, so
        // reordering components can change the result.
        for (size_t i = 0; i < o.ComponentCount(); ++i) {
            Component* c = o.GetComponentAt(i);
            if (!c->IsActiveAndEnabled()) continue;
            if (auto* m = dynamic_cast<IMeshModifier*>(c)) m->ModifyMesh(_mesh);
        }
        AfterMeshBuilt(_mesh);
    }
    return _mesh;
}

// Sets the dirty flag so that Mesh takes its rebuild path; a mesh that is already dirty was
// waiting for that anyway.
void Graphic::RebuildMeshNow() {
    if (!_meshDirty) {
        _meshDirty = true;
        detail::MarkGraphicsChanged();
    }
    Mesh();
}

void Graphic::SetVerticesDirty() {
    if (_meshDirty) return;
    _meshDirty = true;
    detail::MarkGraphicsChanged();
}

void Graphic::PopulateMesh(UiMesh& mesh) {
    RectTransform* rt = Rect();
    if (!rt) return;
    // The type is written in full because inside these classes the plain name Rect finds the
    // method Graphic::Rect.
    engine::ui::Rect r = rt->GetRect();
    mesh.AddQuad(r.Min(), r.Max(), _color);
}

bool Graphic::Raycast(Vector2 screenPoint) const {
    RectTransform* rt = Rect();
    if (!rt) return false;
    Vector2 local;
    if (!RectTransform::ScreenPointToLocalPoint(*rt, screenPoint, local)) return false;
    engine::ui::Rect r = rt->GetRect();
    // Padding is added at the low sides and taken off at the high ones. For a rect from 0 to 100
    // in x, a left padding of 10 and a right padding of -5 give a hit range from 10 to 105.
    engine::ui::Rect hit = Rect::MinMax(r.XMin() + _raycastPadding.x, r.YMin() + _raycastPadding.y,
                                        r.XMax() - _raycastPadding.z, r.YMax() - _raycastPadding.w);
    return hit.Contains(local);
}

void Graphic::Awake() {
    Rect();
}
void Graphic::OnEnable() {
    // The cached canvas is dropped, so the next GetCanvas searches the parents afresh.
    _canvasKnown = false;
    Changed();
    if (auto* rt = Rect()) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}
void Graphic::OnDisable() {
    detail::MarkGraphicsChanged();
    // Without this reset Depth would go on reporting the old place in the draw order while the
    // graphic is disabled.
    _depth = -1;
    if (auto* rt = Rect(); rt && !rt->IsDestroyed()) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}
void Graphic::OnTransformParentChanged() {
    _canvasKnown = false;
    detail::MarkGraphicsChanged();
}

// --- Image ----------------------------------------------------------------------

void Image::SetSprite(SpriteRef sprite) {
    // Compares pointers, not contents: another Sprite object with equal fields counts as a change.
    if (sprite == _sprite) return;
    _sprite = std::move(sprite);
    Changed();
    // The preferred size comes from the sprite's size, so the layout has to be worked out again as
    // well as the mesh.
    if (auto* rt = Rect()) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}
void Image::SetType(Type t) {
    if (_type == t) return;
    _type = t;
    Changed();
}
void Image::SetFillMethod(FillMethod m) {
    if (_fillMethod == m) return;
    _fillMethod = m;
    Changed();
}
void Image::SetFillAmount(float v) {
    // Clamped before the comparison, so setting 1.5 on an image that is already full changes
    // nothing.
    v = std::clamp(v, 0.0f, 1.0f);
    if (_fillAmount == v) return;
    _fillAmount = v;
    Changed();
}
void Image::SetFillClockwise(bool v) {
    if (_fillClockwise == v) return;
    _fillClockwise = v;
    Changed();
}
void Image::SetFillOrigin(int v) {
    if (_fillOrigin == v) return;
    _fillOrigin = v;
    Changed();
}
void Image::SetPreserveAspect(bool v) {
    if (_preserveAspect == v) return;
    _preserveAspect = v;
    Changed();
}

void Image::SetPixelsPerUnitMultiplier(float m) {
    // The floor also catches zero and negative values. TileSize and AddSlices divide by
    // PixelsPerUnit, which this factor must keep above zero.
    m = std::max(m, 0.01f);
    if (_pixelsPerUnitMultiplier == m) return;
    _pixelsPerUnitMultiplier = m;
    Changed();
}

// A sprite with 200 pixels per unit under a reference of 100 gives 2, so 64 sprite pixels cover 32
// units. The scaler is looked for on the root canvas, not on a nested one; a missing or
// non-positive value on either side counts as 100.
float Image::PixelsPerUnit() const {
    float spritePpu = _sprite && _sprite->pixelsPerUnit > 0.0f ? _sprite->pixelsPerUnit : 100.0f;
    float reference = 100.0f;
    if (Canvas* c = GetCanvas()) {
        if (Canvas* root = c->RootCanvas()) {
            if (auto* scaler = root->GetComponent<CanvasScaler>(); scaler && scaler->ReferencePixelsPerUnit() > 0.0f)
                reference = scaler->ReferencePixelsPerUnit();
        }
    }
    return spritePpu / reference * _pixelsPerUnitMultiplier;
}

Vector2 Image::TileSize() const {
    if (!_sprite) return {};
    float ppu = PixelsPerUnit();
    return {_sprite->size.x / ppu, _sprite->size.y / ppu};
}

void Image::AddTiles(UiMesh& mesh, engine::ui::Rect r) const {
    Vector2 tile = TileSize();
    // An empty tile would mean a division by zero below, so the whole rect gets one stretched
    // quad.
    if (tile.x <= 0.0f || tile.y <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) {
        mesh.AddQuad(r.Min(), r.Max(), _color);
        return;
    }
    // A rect of 250 by 100 with tiles of 100 by 100 gives 3 columns and 1 row; the last tile runs
    // from 200 to 250 and shows u from 0 to 0.5. The counts stay in double until the limit is
    // checked, so a huge count is never converted to int.
    double columns = std::ceil(r.width / tile.x), rows = std::ceil(r.height / tile.y);
    // Past this many tiles one quad with repeating coordinates draws the same.
    constexpr double MaxTiles = 16384.0;
    if (columns * rows > MaxTiles) {
        mesh.AddQuad(r.Min(), r.Max(), _color, {0.0f, 0.0f}, {r.width / tile.x, r.height / tile.y});
        return;
    }
    for (int j = 0; j < static_cast<int>(rows); ++j) {
        float y0 = r.y + tile.y * static_cast<float>(j);
        float y1 = std::min(y0 + tile.y, r.YMax());
        for (int i = 0; i < static_cast<int>(columns); ++i) {
            float x0 = r.x + tile.x * static_cast<float>(i);
            float x1 = std::min(x0 + tile.x, r.XMax());
            // A cut tile shows the matching part of the sprite.
            mesh.AddQuad({x0, y0}, {x1, y1}, _color, {0.0f, 0.0f}, {(x1 - x0) / tile.x, (y1 - y0) / tile.y});
        }
    }
}

// Needs a sprite, which PopulateMesh checks before the call.
void Image::AddSlices(UiMesh& mesh, engine::ui::Rect r) const {
    // Nine quads: the corners keep their pixel size, the edges stretch along
    // one axis and the centre along both. Borders wider than the rect shrink
    // in proportion so that the two sides meet.
    const float ppu = PixelsPerUnit();
    const Vector4 b = _sprite->border;
    float left = b.x / ppu, bottom = b.y / ppu, right = b.z / ppu, top = b.w / ppu;
    // With left and right borders of 30 in a rect 40 wide, k is 40 / 60 and both become 20. The
    // middle column then has no width.
    if (left + right > r.width && left + right > 0.0f) {
        const float k = r.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.height && bottom + top > 0.0f) {
        const float k = r.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const Vector2 size = _sprite->size;
    const float xs[4] = {r.x, r.x + left, r.XMax() - right, r.XMax()};
    const float ys[4] = {r.y, r.y + bottom, r.YMax() - top, r.YMax()};
    // Texture coordinates use the full border even when the drawn one was shrunk, so a squeezed
    // corner still shows its whole picture. A sprite 90 wide with borders of 30 is cut at 1/3 and
    // 2/3.
    const float us[4] = {0.0f, size.x > 0 ? b.x / size.x : 0.0f, size.x > 0 ? 1.0f - b.z / size.x : 1.0f, 1.0f};
    const float vs[4] = {0.0f, size.y > 0 ? b.y / size.y : 0.0f, size.y > 0 ? 1.0f - b.w / size.y : 1.0f, 1.0f};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // Columns or rows without extent, from a zero border or from borders that meet, add no
            // quad.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            mesh.AddQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, _color, {us[i], vs[j]}, {us[i + 1], vs[j + 1]});
        }
    }
}

// One sprite pixel becomes one unit here; PixelsPerUnit plays no part.
void Image::SetNativeSize() {
    RectTransform* rt = Rect();
    if (!rt || !_sprite) return;
    rt->SetSizeWithCurrentAnchors(Axis::Horizontal, _sprite->size.x);
    rt->SetSizeWithCurrentAnchors(Axis::Vertical, _sprite->size.y);
}

Rect Image::DrawRect() const {
    RectTransform* rt = Rect();
    if (!rt) return {};
    engine::ui::Rect r = rt->GetRect();
    if (!_preserveAspect || !_sprite || _sprite->size.x <= 0.0f || _sprite->size.y <= 0.0f || r.width <= 0.0f ||
        r.height <= 0.0f)
        return r;
    float spriteRatio = _sprite->size.x / _sprite->size.y;
    float rectRatio = r.width / r.height;
    Vector2 pivot = rt->Pivot();
    // The sprite is wider in shape than the rect, so the full width is kept. A 200 by 100 sprite
    // in a 100 by 100 rect gets a height of 50, and the free 50 is split by the pivot: at 0.5 the
    // picture starts 25 up.
    if (spriteRatio > rectRatio) {
        float h = r.width / spriteRatio;
        return {r.x, r.y + (r.height - h) * pivot.y, r.width, h};
    }
    float w = r.height * spriteRatio;
    return {r.x + (r.width - w) * pivot.x, r.y, w, r.height};
}

// Tiled and Sliced need a sprite, and Sliced a border too; otherwise they end up as the plain
// quad. An empty fill leaves the mesh without vertices.
void Image::PopulateMesh(UiMesh& mesh) {
    engine::ui::Rect r = DrawRect();
    if (_type == Type::Tiled && _sprite) {
        AddTiles(mesh, r);
        return;
    }
    if (_type == Type::Sliced && _sprite && _sprite->border != Vector4{}) {
        AddSlices(mesh, r);
        return;
    }
    if (_type != Type::Filled || _fillAmount >= 1.0f) {
        mesh.AddQuad(r.Min(), r.Max(), _color);
        return;
    }
    if (_fillAmount <= 0.0f) return;
    if (_fillMethod == FillMethod::Horizontal) {
        // Rect and texture are cut by the same share, so the picture is uncovered and not
        // squeezed. A quarter of a 200 wide rect filled from the right covers x from 150 to 200
        // with u from 0.75 to 1. Any origin other than 1 fills from the left.
        float w = r.width * _fillAmount;
        if (_fillOrigin == 1)
            mesh.AddQuad({r.XMax() - w, r.y}, r.Max(), _color, {1.0f - _fillAmount, 0.0f});
        else
            mesh.AddQuad(r.Min(), {r.x + w, r.YMax()}, _color, {0.0f, 0.0f}, {_fillAmount, 1.0f});
        return;
    }
    if (_fillMethod == FillMethod::Vertical) {
        float h = r.height * _fillAmount;
        if (_fillOrigin == 1)
            mesh.AddQuad({r.x, r.YMax() - h}, r.Max(), _color, {0.0f, 1.0f - _fillAmount});
        else
            mesh.AddQuad(r.Min(), {r.XMax(), r.y + h}, _color, {0.0f, 0.0f}, {1.0f, _fillAmount});
        return;
    }
    AddRadial(mesh, r);
}

void Image::AddRadial(UiMesh& mesh, engine::ui::Rect r) const {
    // A fan around the fill centre, cut to the rect; 64 steps over a full turn.
    float turn = _fillMethod == FillMethod::Radial360 ? 1.0f : _fillMethod == FillMethod::Radial180 ? 0.5f : 0.25f;
    Vector2 centre = r.Center();
    if (_fillMethod == FillMethod::Radial90) centre = r.Min();
    // Each origin step is a quarter turn: 0 gives -90 degrees (down), 1 gives 0 (right), 2 gives
    // 90 (up) and 3 gives 180 (left). A clockwise fill makes the sweep negative, since angles grow
    // counter-clockwise with y pointing up.
    float startAngle = (_fillOrigin % 4) * 0.5f * std::numbers::pi_v<float> - 0.5f * std::numbers::pi_v<float>;
    float sweep = 2.0f * std::numbers::pi_v<float> * turn * _fillAmount * (_fillClockwise ? -1.0f : 1.0f);
    // A full turn filled to one half takes 32 triangles; the lower bound keeps a tiny fill from
    // dividing by zero steps.
    int steps = std::max(1, static_cast<int>(std::ceil(64.0f * turn * _fillAmount)));
    // The rect's diagonal is at most about 1.41 times its longer side, so a ray of twice that side
    // ends outside and is then cut back to the edge.
    float radius = std::max(r.width, r.height) * 2.0f;
    auto at = [&](float a) {
        Vector2 p{centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius};
        // Clamp the ray end to the rect: a simple cut that keeps the fan inside.
        float tx = 1.0f, ty = 1.0f;
        Vector2 d = p - centre;
        // Each axis gives the share of the ray that fits, and the smaller one wins. An axis the
        // ray does not move along keeps 1 and sets no limit.
        if (d.x > 0)
            tx = (r.XMax() - centre.x) / d.x;
        else if (d.x < 0)
            tx = (r.XMin() - centre.x) / d.x;
        if (d.y > 0)
            ty = (r.YMax() - centre.y) / d.y;
        else if (d.y < 0)
            ty = (r.YMin() - centre.y) / d.y;
        float t = std::min(tx, ty);
        Vector2 q = centre + d * t;
        // Texture coordinates follow from the position in the rect, so the picture stays in place
        // while the fan grows over it.
        UiVertex v{Vector3{q.x, q.y, 0.0f},
                   _color,
                   {r.width > 0 ? (q.x - r.x) / r.width : 0.0f, r.height > 0 ? (q.y - r.y) / r.height : 0.0f},
                   {}};
        return v;
    };
    UiVertex c{Vector3{centre.x, centre.y, 0.0f},
               _color,
               {r.width > 0 ? (centre.x - r.x) / r.width : 0.0f, r.height > 0 ? (centre.y - r.y) / r.height : 0.0f},
               {}};
    for (int i = 0; i < steps; ++i) {
        // Angles are computed from the index and not summed up, so one triangle's end is exactly
        // the next one's start and no gap opens.
        float a0 = startAngle + sweep * static_cast<float>(i) / static_cast<float>(steps);
        float a1 = startAngle + sweep * static_cast<float>(i + 1) / static_cast<float>(steps);
        mesh.AddTriangle(c, at(a0), at(a1));
    }
}

// --- RawImage -------------------------------------------------------------------

void RawImage::SetTexture(std::shared_ptr<engine::Texture> texture) {
    if (texture == _texture) return;
    _texture = std::move(texture);
    Changed();
}

void RawImage::SetUvRect(engine::ui::Rect r) {
    if (r == _uvRect) return;
    _uvRect = r;
    Changed();
}

void RawImage::SetNativeSize() {
    RectTransform* rt = Rect();
    if (!rt || !_texture) return;
    // A negative width in the uv rect mirrors the picture, hence the absolute value. A 256 pixel
    // wide texture with a uv width of 0.5 gives 128.
    rt->SetSizeWithCurrentAnchors(Axis::Horizontal, static_cast<float>(_texture->Width()) * std::abs(_uvRect.width));
    rt->SetSizeWithCurrentAnchors(Axis::Vertical, static_cast<float>(_texture->Height()) * std::abs(_uvRect.height));
}

void RawImage::PopulateMesh(UiMesh& mesh) {
    RectTransform* rt = Rect();
    if (!rt) return;
    engine::ui::Rect r = rt->GetRect();
    mesh.AddQuad(r.Min(), r.Max(), _color, {_uvRect.x, _uvRect.y},
                 {_uvRect.x + _uvRect.width, _uvRect.y + _uvRect.height});
}

void Mask::SetShowMaskGraphic(bool v) {
    if (_showGraphic == v) return;
    _showGraphic = v;
    detail::MarkGraphicsChanged();
}

}  // namespace engine::ui
