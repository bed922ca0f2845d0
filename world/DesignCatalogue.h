#pragma once
// Lookups shared by the design catalogues (hulls, projectiles, speed trails,
// teleport channels): the first row with an id in list order, display names
// that fall back to a formatted text, and the template lookup that falls back
// to the default design with a log line.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace QELT::World::DesignCatalogue {

using TemplatePtr = std::shared_ptr<const engine::Template>;

// Empty, or only spaces, tabs and line breaks.
bool IsBlank(std::string_view text);

// The first row whose designId is id, or nullptr.
template <typename Row>
const Row* FindFirst(const std::vector<Row>& rows, std::int32_t id) {
    for (const Row& row : rows) {
        if (row.designId == id) return &row;
    }
    return nullptr;
}

// The row's name when it has one, else the fallback text filled with the id.
inline std::string NameOr(const std::string* name, std::string_view fallbackFormat, std::int32_t id) {
    if (name && !IsBlank(*name)) return *name;
    return engine::Format(fallbackFormat, id);
}

// How one catalogue words the two failures of its template lookup.
struct FallbackTexts {
    std::string_view missingDefaultError;  // {0}: the default id
    std::string_view fallbackWarning;      // {0}: the id asked for, {1}: the default id
};

constexpr std::int32_t DefaultDesignId = 1;

// The template of a design, or of the default design (with a warning) when
// the design has no row or no template; none, with an error, when the default
// lacks one too. warnOnFallback false skips the warning (a teleport design of
// 0 or less is the default on purpose).
template <typename Row, typename TemplateOf>
TemplatePtr TemplateWithFallback(const std::vector<Row>& rows, std::int32_t id, TemplateOf templateOf,
                                 const FallbackTexts& texts, bool warnOnFallback = true) {
    if (const Row* row = FindFirst(rows, id)) {
        if (TemplatePtr found = templateOf(*row)) return found;
    }
    if (id == DefaultDesignId) {
        engine::Log::Error(engine::Format(texts.missingDefaultError, DefaultDesignId));
        return nullptr;
    }
    if (warnOnFallback) engine::Log::Warning(engine::Format(texts.fallbackWarning, id, DefaultDesignId));
    return TemplateWithFallback(rows, DefaultDesignId, templateOf, texts, warnOnFallback);
}

}  // namespace QELT::World::DesignCatalogue
