/*
 * Answers size and colour questions for interface text from one shared asset. Lookups go through
 * Values(), which asks Instance() for the asset and uses a default-built one when there is none.
 * Instance() fills the slot held by Loaded(), and ResetForTests() empties it so that the next
 * lookup loads again.
 */
#include "ui/UiTypography.h"

#include <cmath>
#include <cstdio>

#include "engine/Resources.h"

namespace QELT::UI {

namespace {

std::shared_ptr<const UiTypographyAsset>& Loaded() {
    static std::shared_ptr<const UiTypographyAsset> asset;
    return asset;
}

// The reference outlives the local pointer because the slot in Loaded() is a second owner. It must
// not be kept across ResetForTests(), which drops that owner.
const UiTypographyAsset& Values() {
    static const UiTypographyAsset defaults;
    const auto asset = UiTypography::Instance();
    return asset ? *asset : defaults;
}

}  // namespace

std::shared_ptr<const UiTypographyAsset> UiTypography::Instance() {
    if (!Loaded()) Loaded() = engine::Resources::Load<UiTypographyAsset>(ResourcePath);
    return Loaded();
}

float UiTypography::SizeOf(UiTextRole role) {
    const UiTypographyAsset& v = Values();
    switch (role) {
    case UiTextRole::Caption:
        return v._caption;
    case UiTextRole::Small:
        return v._small;
    case UiTextRole::Button:
        return v._button;
    case UiTextRole::Heading:
        return v._heading;
    case UiTextRole::Title:
        return v._title;
    case UiTextRole::Micro:
        return v._micro;
    case UiTextRole::Tiny:
        return v._tiny;
    // Body shares the final return with role values outside the enum, so an unknown role gets the
    // body size.
    case UiTextRole::Body:
        break;
    }
    return v._body;
}

std::optional<engine::Color> UiTypography::ColorOf(UiTextTone tone, UiSurface surface) {
    const UiTypographyAsset& v = Values();
    const bool dark = surface == UiSurface::Dark;
    switch (tone) {
    case UiTextTone::Ink:
        return dark ? v._darkInk : v._ink;
    case UiTextTone::Muted:
        return dark ? v._darkInkMuted : v._inkMuted;
    case UiTextTone::Placeholder:
        return dark ? v._darkInkPlaceholder : v._inkPlaceholder;
    case UiTextTone::Keep:
        break;
    }
    return std::nullopt;
}

std::string UiTypography::Hex(engine::Color c) {
    const auto channel = [](float f) {
        // Rounds, then clamps to 0..255: 0.5 gives 128 and prints 80, 1.2 gives 306 and prints FF.
        // The clamp holds each channel to two digits, so the text fits the buffer.
        const long v = std::lround(f * 255.0f);
        return static_cast<unsigned>(v < 0 ? 0 : (v > 255 ? 255 : v));
    };
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", channel(c.r), channel(c.g), channel(c.b));
    return buffer;
}

std::string UiTypography::MutedHexOn(UiSurface surface) {
    // The dereference relies on Muted having an ink on both surfaces; Keep would yield an empty
    // optional.
    return Hex(*ColorOf(UiTextTone::Muted, surface));
}

engine::Color UiTypography::WarningOn(UiSurface surface) {
    const UiTypographyAsset& v = Values();
    return surface == UiSurface::Dark ? v._darkInkWarning : v._inkWarning;
}

std::string UiTypography::WarningHexOn(UiSurface surface) {
    return Hex(WarningOn(surface));
}

engine::Event<>& UiTypography::Changed() {
    static engine::Event<> changed;
    return changed;
}

void UiTypography::ResetForTests() {
    Loaded().reset();
}

}  // namespace QELT::UI
