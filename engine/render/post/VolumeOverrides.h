#pragma once
// Post-processing overrides: the effects a volume profile carries, each a set of
// parameters with an override flag. Only parameters whose flag is on take part
// when volumes are blended (Volume.h); the others keep the value below them.
//
//   auto profile = std::make_shared<VolumeProfile>("Runtime");
//   auto* bloom = profile->Add<Bloom>();
//   bloom->intensity.Override(0.8f);          // sets the value and the flag
//
// Float parameters with limits clamp every value set on them.
#include <algorithm>
#include <limits>
#include <memory>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "engine/Math.h"

namespace engine {

template <typename T>
class VolumeParameter {
public:
    explicit VolumeParameter(T value, bool overrideState = false) : _value(value), _override(overrideState) {}
    VolumeParameter(T value, T min, T max, bool overrideState = false) requires std::is_floating_point_v<T>
        : _value(std::clamp(value, min, max)), _override(overrideState), _min(min), _max(max) {}

    T Value() const { return _value; }
    void SetValue(T value) { _value = Limit(value); }
    bool OverrideState() const { return _override; }
    void SetOverrideState(bool on) { _override = on; }
    // Sets the value and turns the override on.
    void Override(T value) {
        SetValue(value);
        _override = true;
    }
    // Moves the value towards `to` by t (0..1): floats, colours and vectors by
    // interpolation, other kinds switch to `to` as soon as t is above 0.
    void BlendTowards(T to, float t) {
        if constexpr (std::is_floating_point_v<T>) {
            _value = Limit(Mathf::LerpUnclamped(_value, to, t));
        } else if constexpr (std::is_same_v<T, Color>) {
            _value = Color::LerpUnclamped(_value, to, t);
        } else if constexpr (std::is_same_v<T, Vector2>) {
            _value = Vector2::LerpUnclamped(_value, to, t);
        } else {
            if (t > 0.0f) _value = to;
        }
    }

private:
    T Limit(T value) const {
        if constexpr (std::is_floating_point_v<T>)
            return std::clamp(value, _min, _max);
        else
            return value;
    }

    T _value;
    bool _override = false;
    // Limits of float parameters (unbounded by default).
    T _min = Lowest();
    T _max = Highest();
    static constexpr T Lowest() {
        if constexpr (std::is_floating_point_v<T>)
            return -std::numeric_limits<T>::infinity();
        else
            return T{};
    }
    static constexpr T Highest() {
        if constexpr (std::is_floating_point_v<T>)
            return std::numeric_limits<T>::infinity();
        else
            return T{};
    }
};

using FloatParameter = VolumeParameter<float>;
using BoolParameter = VolumeParameter<bool>;
using ColorParameter = VolumeParameter<Color>;
using Vector2Parameter = VolumeParameter<Vector2>;

// One effect of a profile.
class VolumeComponent {
public:
    virtual ~VolumeComponent() = default;
    virtual std::string_view Name() const = 0;
    // An inactive component takes no part in blending.
    bool Active() const { return _active; }
    void SetActive(bool on) { _active = on; }
    // Turns every parameter's override flag on or off.
    virtual void SetAllOverridesTo(bool on) = 0;
    // Whether any parameter overrides.
    virtual bool AnyOverride() const = 0;
    // Blends this component's overriding parameters into target (the same type)
    // by weight; target's flags of those parameters go on.
    virtual void BlendInto(VolumeComponent& target, float weight) const = 0;
    virtual std::unique_ptr<VolumeComponent> Clone() const = 0;

private:
    bool _active = true;
};

namespace detail {
// The parameter plumbing of an override type: Derived lists its parameters in Parameters().
template <typename Derived>
class VolumeComponentOf : public VolumeComponent {
public:
    void SetAllOverridesTo(bool on) override {
        std::apply([on](auto&... p) { (p.SetOverrideState(on), ...); }, Self().Parameters());
    }
    bool AnyOverride() const override {
        return std::apply([](auto&... p) { return (p.OverrideState() || ...); },
                          const_cast<Derived&>(Self()).Parameters());
    }
    void BlendInto(VolumeComponent& target, float weight) const override {
        auto* other = dynamic_cast<Derived*>(&target);
        if (!other) return;
        auto from = const_cast<Derived&>(Self()).Parameters();
        auto to = other->Parameters();
        BlendEach(from, to, weight, std::make_index_sequence<std::tuple_size_v<decltype(from)>>{});
    }
    std::unique_ptr<VolumeComponent> Clone() const override { return std::make_unique<Derived>(Self()); }

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
    const Derived& Self() const { return static_cast<const Derived&>(*this); }
    template <typename From, typename To, std::size_t... I>
    static void BlendEach(From& from, To& to, float weight, std::index_sequence<I...>) {
        auto one = [weight](auto& src, auto& dst) {
            if (!src.OverrideState()) return;
            dst.BlendTowards(src.Value(), weight);
            dst.SetOverrideState(true);
        };
        (one(std::get<I>(from), std::get<I>(to)), ...);
    }
};
}  // namespace detail

class Bloom : public detail::VolumeComponentOf<Bloom> {
public:
    std::string_view Name() const override { return "Bloom"; }
    FloatParameter intensity{0.0f, 0.0f, std::numeric_limits<float>::infinity()};
    FloatParameter threshold{0.9f, 0.0f, std::numeric_limits<float>::infinity()};
    FloatParameter scatter{0.7f, 0.0f, 1.0f};
    ColorParameter tint{Color::White()};
    auto Parameters() { return std::tie(intensity, threshold, scatter, tint); }
};

enum class DepthOfFieldMode { Off = 0, Gaussian = 1, Bokeh = 2 };

class DepthOfField : public detail::VolumeComponentOf<DepthOfField> {
public:
    std::string_view Name() const override { return "DepthOfField"; }
    VolumeParameter<DepthOfFieldMode> mode{DepthOfFieldMode::Off};
    FloatParameter gaussianStart{10.0f, 0.0f, std::numeric_limits<float>::infinity()};
    FloatParameter gaussianEnd{30.0f, 0.0f, std::numeric_limits<float>::infinity()};
    // Bokeh: distance to the sharp plane, f-number and lens focal length in millimetres.
    FloatParameter focusDistance{10.0f, 0.1f, std::numeric_limits<float>::infinity()};
    FloatParameter aperture{5.6f, 1.0f, 32.0f};
    FloatParameter focalLength{50.0f, 1.0f, 300.0f};
    auto Parameters() { return std::tie(mode, gaussianStart, gaussianEnd, focusDistance, aperture, focalLength); }
};

class ColorAdjustments : public detail::VolumeComponentOf<ColorAdjustments> {
public:
    std::string_view Name() const override { return "ColorAdjustments"; }
    // In exposure values (EV).
    FloatParameter postExposure{0.0f};
    FloatParameter contrast{0.0f, -100.0f, 100.0f};
    ColorParameter colorFilter{Color::White()};
    FloatParameter hueShift{0.0f, -180.0f, 180.0f};
    FloatParameter saturation{0.0f, -100.0f, 100.0f};
    auto Parameters() { return std::tie(postExposure, contrast, colorFilter, hueShift, saturation); }
};

class ChromaticAberration : public detail::VolumeComponentOf<ChromaticAberration> {
public:
    std::string_view Name() const override { return "ChromaticAberration"; }
    FloatParameter intensity{0.0f, 0.0f, 1.0f};
    auto Parameters() { return std::tie(intensity); }
};

class LensDistortion : public detail::VolumeComponentOf<LensDistortion> {
public:
    std::string_view Name() const override { return "LensDistortion"; }
    // Negative: pincushion, positive: barrel.
    FloatParameter intensity{0.0f, -1.0f, 1.0f};
    FloatParameter xMultiplier{1.0f, 0.0f, 1.0f};
    FloatParameter yMultiplier{1.0f, 0.0f, 1.0f};
    Vector2Parameter center{Vector2{0.5f, 0.5f}};
    FloatParameter scale{1.0f, 0.01f, 5.0f};
    auto Parameters() { return std::tie(intensity, xMultiplier, yMultiplier, center, scale); }
};

}  // namespace engine
