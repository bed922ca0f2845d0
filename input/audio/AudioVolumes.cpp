/*
 * Turns slider percentages into a gain by squaring, so the low end of a slider changes the gain in
 * smaller steps.
 */
#include "input/audio/AudioVolumes.h"

#include <algorithm>

#include "engine/Application.h"
#include "input/settings/SettingsData.h"

namespace QELT::Audio {

float AudioVolumes::SliderGain(int percent) {
    const float p = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
    return p * p;
}

float AudioVolumes::Gain(AudioCategory category) {
    if (Settings::SettingsData::MuteInBackground() && !engine::Application::IsFocused()) return 0.0f;
    const auto& volumes = Settings::SettingsData::Volumes();
    const int index = static_cast<int>(category);
    // An unknown category reads as 0 and is silent. Master 80 and category 50 give 0.64 * 0.25 =
    // 0.16.
    const int c = index >= 0 && index < AudioCategoryCount ? volumes[static_cast<size_t>(index)] : 0;
    return SliderGain(volumes[static_cast<size_t>(AudioCategory::Master)]) * SliderGain(c);
}

}  // namespace QELT::Audio
