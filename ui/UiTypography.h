#pragma once
// The vocabulary of interface text: a role fixes the size, a fit how a text
// behaves when it does not fit its box, a tone its ink, resolved against the
// surface it sits on (light parchment or dark panels). The sizes and inks live
// in one data asset at "UI/UiTypography"; without it the defaults below hold.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/Event.h"
#include "engine/Math.h"

namespace QELT::UI {

enum class UiTextRole : std::int32_t {
    Caption = 0,
    Small = 1,
    Body = 2,
    Button = 3,
    Heading = 4,
    Title = 5,
    Micro = 6,
    Tiny = 7
};
enum class UiTextFit : std::int32_t { Line = 0, Paragraph = 1, Label = 2, ParagraphInBox = 3, ParagraphClamp = 4 };
enum class UiTextTone : std::int32_t { Keep = 0, Ink = 1, Muted = 2, Placeholder = 3 };
enum class UiSurface : std::int32_t { Parchment = 0, Dark = 1 };

// The data asset (values a new asset starts with).
struct UiTypographyAsset {
    float _micro = 10, _tiny = 12, _caption = 14, _small = 16, _body = 18, _button = 20, _heading = 24, _title = 32;
    engine::Color _ink{46 / 255.0f, 33 / 255.0f, 18 / 255.0f, 1};
    engine::Color _inkMuted{90 / 255.0f, 73 / 255.0f, 52 / 255.0f, 1};
    engine::Color _inkPlaceholder{142 / 255.0f, 124 / 255.0f, 98 / 255.0f, 1};
    engine::Color _inkWarning{154 / 255.0f, 42 / 255.0f, 26 / 255.0f, 1};
    engine::Color _darkInk{238 / 255.0f, 214 / 255.0f, 177 / 255.0f, 1};
    engine::Color _darkInkMuted{179 / 255.0f, 154 / 255.0f, 120 / 255.0f, 1};
    engine::Color _darkInkPlaceholder{125 / 255.0f, 106 / 255.0f, 82 / 255.0f, 1};
    engine::Color _darkInkWarning{226 / 255.0f, 122 / 255.0f, 94 / 255.0f, 1};
};

class UiTypography {
public:
    static constexpr std::string_view ResourcePath = "UI/UiTypography";

    // The asset, loaded on first use; while it is missing each access tries again.
    static std::shared_ptr<const UiTypographyAsset> Instance();
    static float SizeOf(UiTextRole role);
    // The ink of a tone on a surface; none for Keep and unknown tones.
    static std::optional<engine::Color> ColorOf(UiTextTone tone, UiSurface surface = UiSurface::Parchment);
    // Six upper-case hex digits (RRGGBB) for rich-text colour tags.
    static std::string MutedHexOn(UiSurface surface);
    static std::string MutedHex() { return MutedHexOn(UiSurface::Parchment); }
    static engine::Color WarningOn(UiSurface surface);
    static std::string WarningHexOn(UiSurface surface);
    static std::string WarningHex() { return WarningHexOn(UiSurface::Parchment); }
    static std::string Hex(engine::Color color);

    static engine::Event<>& Changed();
    // Forgets the loaded asset (tests).
    static void ResetForTests();
};

}  // namespace QELT::UI
