#pragma once
// Lines: a polyline drawn as a ribbon (LineRenderer) and the trail a moving
// object leaves behind (TrailRenderer).
#include <span>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

enum class LineAlignment { View = 0, TransformZ = 1 };
enum class LineTextureMode { Stretch = 0, Tile = 1, DistributePerSegment = 2, RepeatPerSegment = 3 };

// Width and colour of a ribbon from its start to its end.
struct RibbonStyle {
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    float widthMultiplier = 1.0f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    LineAlignment alignment = LineAlignment::View;
    LineTextureMode textureMode = LineTextureMode::Stretch;
    int numCornerVertices = 0;
    int numCapVertices = 0;
    // The width at t in 0..1 along the ribbon (times the multiplier).
    float WidthAt(float t) const { return (startWidth + (endWidth - startWidth) * t) * widthMultiplier; }
    float MaxWidth() const { return (startWidth > endWidth ? startWidth : endWidth) * widthMultiplier; }
};

class LineRenderer : public Renderer {
public:
    RendererKind Kind() const override { return RendererKind::Line; }

    int PositionCount() const { return static_cast<int>(_positions.size()); }
    // Grows with zero points or drops the last ones (negative: 0).
    void SetPositionCount(int count);
    // Out of range: ignored / the zero vector.
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::span<const Vector3> positions);
    const std::vector<Vector3>& Positions() const { return _positions; }
    // Points in world space (true) or in the object's local space (false).
    bool UseWorldSpace() const { return _useWorldSpace; }
    void SetUseWorldSpace(bool world) { _useWorldSpace = world; }
    // Closed into a loop (the last point joins the first).
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    RibbonStyle& Style() { return _style; }
    const RibbonStyle& Style() const { return _style; }
    float WidthMultiplier() const { return _style.widthMultiplier; }
    void SetWidthMultiplier(float m) { _style.widthMultiplier = m; }

    // The points' box grown by half the widest width.
    Bounds LocalBounds() const override;
    Bounds WorldBounds() const override;

private:
    std::vector<Vector3> _positions;
    bool _useWorldSpace = true;
    bool _loop = false;
    RibbonStyle _style;
};

// Records the object's world position while emitting: a point is added when the
// object has moved at least MinVertexDistance from the last one; points older
// than Time seconds (game time) drop off. Runs after every other LateUpdate.
class TrailRenderer : public Renderer {
public:
    static constexpr int ExecutionOrder = 31000;
    struct Point {
        Vector3 position;
        float bornAt = 0.0f;  // game time
    };

    RendererKind Kind() const override { return RendererKind::Trail; }
    float TrailTime() const { return _time; }
    void SetTrailTime(float seconds) { _time = seconds; }
    float MinVertexDistance() const { return _minVertexDistance; }
    void SetMinVertexDistance(float d) { _minVertexDistance = d; }
    bool Emitting() const { return _emitting; }
    void SetEmitting(bool on) { _emitting = on; }
    bool Autodestruct() const { return _autodestruct; }
    void SetAutodestruct(bool on) { _autodestruct = on; }
    RibbonStyle& Style() { return _style; }
    const RibbonStyle& Style() const { return _style; }
    // Drops every point.
    void Clear() { _points.clear(); }
    int PositionCount() const { return static_cast<int>(_points.size()); }
    Vector3 GetPosition(int index) const;
    // Oldest first.
    const std::vector<Point>& Points() const { return _points; }
    // In world space; the points and the object's position, grown by half the width.
    Bounds LocalBounds() const override;
    Bounds WorldBounds() const override;

    void LateUpdate() override;

private:
    std::vector<Point> _points;
    float _time = 5.0f;
    float _minVertexDistance = 0.1f;
    bool _emitting = true;
    bool _autodestruct = false;
    RibbonStyle _style;
};

}  // namespace engine
