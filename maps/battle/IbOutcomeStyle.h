#pragma once
// IbOutcomeStyle: the look of the island battle's outcome title for each
// verdict: the two materials the title and its backdrop are drawn with (copied
// per use), the title's size and spacing, and the strength of the colour
// grade, the lens punch and the camera shake the finale plays at the title's
// impact.
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/Math.h"

namespace engine {
class Material;
}

namespace QELT::Maps {

struct IbOutcomeStyle {
    enum class Verdict : std::uint8_t { Won = 0, Lost = 1, NoResult = 2 };

    struct Look {
        std::shared_ptr<engine::Material> title;
        std::shared_ptr<engine::Material> backdrop;
        float heightFraction = 0.13f;   // font size as a share of the view's height
        float characterSpacing = 8.0f;  // in the text's spacing units
        float saturation = 0.0f;
        float contrast = 0.0f;
        float exposure = 0.0f;
        engine::Color colorFilter{1.0f, 1.0f, 1.0f, 1.0f};
        float aberrationPunch = 0.0f;
        float distortionPunch = 0.0f;  // may be negative
        float shake = 0.0f;
        float punchSeconds = 0.45f;  // the punch falls to exp(-3) of its value after this long
    };

    Look won;
    Look lost;
    Look noResult;

    // `lost` for Lost, `won` for Won, `noResult` for every other value.
    const Look& For(Verdict verdict) const {
        switch (verdict) {
        case Verdict::Won:
            return won;
        case Verdict::Lost:
            return lost;
        default:
            return noResult;
        }
    }
};

std::string_view EnumName(IbOutcomeStyle::Verdict verdict);

}  // namespace QELT::Maps
