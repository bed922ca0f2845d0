#pragma once
// The common shape of the speed-trail and teleport-channel catalogues: per
// design id an effect template, a display name and a thumbnail.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Resources.h"
#include "engine/render/Texture.h"
#include "world/DesignCatalogue.h"

namespace QELT::World {

class EffectDesignCatalogue {
public:
    static constexpr std::int32_t DefaultDesignId = 1;

    struct DesignEntry {
        std::int32_t designId = 0;
        std::string displayName;
        std::shared_ptr<const engine::Template> effectPrefab;
        std::shared_ptr<engine::Sprite> thumbnail;
    };

    // The rows in authored order; windows walk them to list the designs.
    std::vector<DesignEntry> designs;

    // The first row with that id, or nullptr.
    const DesignEntry* Find(std::int32_t designId) const { return DesignCatalogue::FindFirst(designs, designId); }
    // A row with that id and a template exists.
    bool Has(std::int32_t designId) const {
        const DesignEntry* row = Find(designId);
        return row && row->effectPrefab;
    }

protected:
    std::shared_ptr<const engine::Template> PrefabWithFallback(std::int32_t designId,
                                                               const DesignCatalogue::FallbackTexts& texts,
                                                               bool warnOnFallback) const {
        return DesignCatalogue::TemplateWithFallback(
            designs, designId, [](const DesignEntry& row) { return row.effectPrefab; }, texts, warnOnFallback);
    }
    std::string NameOr(std::int32_t designId, std::string_view fallbackFormat) const {
        const DesignEntry* row = Find(designId);
        return DesignCatalogue::NameOr(row ? &row->displayName : nullptr, fallbackFormat, designId);
    }
};

}  // namespace QELT::World
