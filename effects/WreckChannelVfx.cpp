#include "effects/WreckChannelVfx.h"

#include <optional>
#include <unordered_map>

namespace QELT::Effects {

namespace {

struct State {
    std::shared_ptr<const engine::Template> lineTemplate;
    std::unordered_map<std::int32_t, WreckChannelVfx::Line> lines;
    std::optional<WreckChannelVfx::Line> own;
    int lootedFinishes = 0;
    int plainFinishes = 0;
};

State& S() {
    static State state;
    return state;
}

void DestroyView(WreckChannelVfx::Line& line) {
    if (engine::Object* view = line.view.Get()) engine::Destroy(view);
}

}  // namespace

void WreckChannelVfx::SetLineTemplate(std::shared_ptr<const engine::Template> lineTemplate) {
    S().lineTemplate = std::move(lineTemplate);
}

void WreckChannelVfx::BeginRemote(std::int32_t looterId, engine::Object* wreck, engine::Object* looterShip,
                                  float durationS) {
    State& s = S();
    if (!wreck || !looterShip || !s.lineTemplate) return;
    if (auto it = s.lines.find(looterId); it != s.lines.end()) {
        DestroyView(it->second);
        s.lines.erase(it);
    }
    Line line;
    line.view = engine::Instantiate(*s.lineTemplate, looterShip->Position(), engine::Quaternion{});
    line.wreck = wreck;
    line.looter = looterShip;
    line.durationS = durationS;
    s.lines[looterId] = std::move(line);
}

void WreckChannelVfx::EndRemote(std::int32_t looterId, bool looted) {
    State& s = S();
    auto it = s.lines.find(looterId);
    if (it == s.lines.end()) return;
    DestroyView(it->second);
    s.lines.erase(it);
    ++(looted ? s.lootedFinishes : s.plainFinishes);
}

void WreckChannelVfx::Begin(engine::Object* wreck, engine::Object* ship, float seconds) {
    Stop();
    State& s = S();
    if (!wreck || !s.lineTemplate) return;
    Line line;
    const engine::Vector3 from = ship ? ship->Position() : wreck->Position();
    line.view = engine::Instantiate(*s.lineTemplate, from, engine::Quaternion{});
    line.wreck = wreck;
    line.looter = ship;
    line.durationS = seconds;
    s.own = std::move(line);
}

void WreckChannelVfx::End(bool looted) {
    State& s = S();
    if (!s.own) return;
    DestroyView(*s.own);
    s.own.reset();
    ++(looted ? s.lootedFinishes : s.plainFinishes);
}

void WreckChannelVfx::Stop() {
    State& s = S();
    if (!s.own) return;
    DestroyView(*s.own);
    s.own.reset();
}

const WreckChannelVfx::Line* WreckChannelVfx::OwnLine() { return S().own ? &*S().own : nullptr; }

const WreckChannelVfx::Line* WreckChannelVfx::RunningLine(std::int32_t looterId) {
    auto it = S().lines.find(looterId);
    return it == S().lines.end() ? nullptr : &it->second;
}

int WreckChannelVfx::LootedFinishes() {
    return S().lootedFinishes;
}
int WreckChannelVfx::PlainFinishes() {
    return S().plainFinishes;
}

void WreckChannelVfx::ResetForTests() {
    for (auto& [id, line] : S().lines) DestroyView(line);
    if (S().own) DestroyView(*S().own);
    S() = State{};
}

}  // namespace QELT::Effects
