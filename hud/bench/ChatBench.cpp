// The chat as the program makes it (its panel template, rows bound from rich
// text) under a stream of lines:
// - a line into the open chat (queues, a row rebound at the full tab, its meta
//   line and body formatted and laid out), against the baseline of the same
//   run: one text given a line of the same markup and laid out;
// - a tab rebuild (the open list of 100 rows bound again for another tab);
// - a flood of 100,000 lines into the open chat: the heap in use after it,
//   against the heap after the first 1,000 (counter heap_growth_bytes; flat
//   means the history and the rows stay at their 100 per tab).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "engine/Engine.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "hud/ChatController.h"
#include "content/ChatTemplates.h"
#include "protocol/ChatPackets.h"
#include "ui/UIManager.h"

namespace {

namespace Packets = QELT::Network::Packets;
using QELT::Hud::ChatController;
using QELT::Hud::ChatTab;

struct ChatScene {
    engine::TestEngine eng;
    ChatController* chat = nullptr;
    std::uint64_t next = 1;
    ChatScene() {
        engine::Object::Create("UIManager")->AddComponent<QELT::UI::UIManager>();
        chat = QELT::Content::MakeChatPanel();
        eng.Step();
    }
    Packets::ChatMessageBroadcast Line(Packets::ChatCategory category = Packets::ChatCategory::Player) {
        Packets::ChatMessageBroadcast line;
        line.MessageId = next++;
        line.SenderPlayerId = 9;
        line.Category = category;
        line.SenderName = "Kapitan";
        line.SenderGuildTag = "TAG";
        line.VisibleText = "Ahoj, załoga! Płyniemy na wyspę " + std::to_string(line.MessageId % 1000);
        line.ServerTimestamp = 1700000000;
        return line;
    }
};

std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

void BM_TextLayoutBaseline(benchmark::State& state) {
    ChatScene scene;
    scene.chat->ReceiveMessage(scene.Line());
    const QELT::Hud::ChatEntry& entry = scene.chat->History(ChatTab::All).Back();
    const std::string meta = scene.chat->FormatMeta(entry);
    const std::string body = scene.chat->FormatBody(entry);
    engine::Object* o = engine::ui::CreateUiObject("Text", nullptr);
    o->GetComponent<engine::ui::RectTransform>()->SetSizeDelta({500, 40});
    auto* text = o->AddComponent<engine::ui::Text>();
    int i = 0;
    for (auto _ : state) {
        text->SetText(((++i & 1) ? meta : body));
        benchmark::DoNotOptimize(text->Layout().lines.size());
    }
}
BENCHMARK(BM_TextLayoutBaseline);

void BM_LineIntoOpenChat(benchmark::State& state) {
    ChatScene scene;
    scene.chat->OpenChat();
    for (int i = 0; i < 100; ++i) scene.chat->ReceiveMessage(scene.Line());  // a full tab: rows are rebound
    for (auto _ : state) scene.chat->ReceiveMessage(scene.Line());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LineIntoOpenChat)->Iterations(10000)->Unit(benchmark::kMicrosecond);

void BM_TabRebuild(benchmark::State& state) {
    ChatScene scene;
    for (int i = 0; i < 100; ++i) scene.chat->ReceiveMessage(scene.Line());
    scene.chat->OpenChat();
    bool system = false;
    for (auto _ : state) {
        system = !system;
        scene.chat->SetTab(system ? ChatTab::Global : ChatTab::All);  // 100 rows bound again each time
    }
}
BENCHMARK(BM_TabRebuild)->Unit(benchmark::kMillisecond);

void BM_FloodOf100000Lines(benchmark::State& state) {
    for (auto _ : state) {
        ChatScene scene;
        scene.chat->OpenChat();
        for (int i = 0; i < 1000; ++i) scene.chat->ReceiveMessage(scene.Line());
        scene.eng.Step();  // rows destroyed so far are freed at the end of a frame
        malloc_trim(0);
        const std::size_t before = HeapInUse();
        for (int i = 0; i < 99000; ++i) {
            scene.chat->ReceiveMessage(scene.Line(i % 3 == 0 ? Packets::ChatCategory::Faction
                                                             : Packets::ChatCategory::Player));
            if (i % 1000 == 0) scene.eng.Step();
        }
        scene.eng.Step();
        malloc_trim(0);
        const std::size_t after = HeapInUse();
        state.counters["heap_after_1000_bytes"] = static_cast<double>(before);
        state.counters["heap_growth_bytes"] =
            static_cast<double>(static_cast<long long>(after) - static_cast<long long>(before));
    }
}
BENCHMARK(BM_FloodOf100000Lines)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

