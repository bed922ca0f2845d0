#include "effects/ResourceGainFeed.h"

#include "engine/Log.h"

namespace QELT::Effects {
namespace {

struct FeedState {
    std::shared_ptr<const engine::Template> lineTemplate;
    std::size_t maxLines = ResourceGainFeed::DefaultMaxLines;
    std::deque<ResourceGainFeed::Line> lines;
};

FeedState& S() {
    static FeedState state;
    return state;
}

void Dismiss(ResourceGainFeed::Line& line) {
    if (engine::Object* view = line.view.Get()) engine::Destroy(view);
}

}  // namespace

void ResourceGainFeed::SetLineTemplate(std::shared_ptr<const engine::Template> lineTemplate, std::size_t maxLines) {
    S().lineTemplate = std::move(lineTemplate);
    S().maxLines = maxLines == 0 ? 1 : maxLines;
}

void ResourceGainFeed::Push(engine::Object* ship, const std::vector<Gain>& gains) {
    if (!ship || gains.empty()) return;
    FeedState& s = S();
    if (!s.lineTemplate) {
        engine::Log::Error("[ResourceGainFeed] Missing gain settings or line template — nothing shown");
        return;
    }
    while (s.lines.size() >= s.maxLines) {
        Dismiss(s.lines.front());
        s.lines.pop_front();
    }
    s.lines.push_back(Line{engine::Instantiate(*s.lineTemplate, ship), gains});
}

const std::deque<ResourceGainFeed::Line>& ResourceGainFeed::Lines() {
    return S().lines;
}

void ResourceGainFeed::ResetForTests() {
    for (auto& line : S().lines) Dismiss(line);
    S() = FeedState{};
}

}  // namespace QELT::Effects
