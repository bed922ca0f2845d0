#pragma once
// The guild window against the local server on loopback: the whole client
// (the development account) driven through the window with the test driver,
// with the English texts, and a scripted client as the second account.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssetsDir.h"
#include "engine/Localisation.h"
#include "engine/SceneGraph.h"
#include "engine/ui/UiTestDriver.h"
#include "guild/GuildMenuController.h"
#include "server/tests/TwoPlayerEndToEnd.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/RectButtonView.h"
#include "ui/ResultDialog.h"

namespace QELT::Testing::TestSupport {

class GuildWindowEndToEndTest : public TwoPlayerEndToEndTest {
protected:
    using Tab = Guild::GuildMenuController::Tab;
    engine::ui::UiTestDriver ui{eng};

    void TearDown() override {
        UI::ResultDialog::Clear();
        TwoPlayerEndToEndTest::TearDown();
    }

    Guild::GuildMenuController* Window() { return Guild::GuildMenuController::Instance(); }
    // Clicks a button that shows and takes clicks.
    void Click(engine::ui::Button* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->GetObject().ActiveInHierarchy()) << engine::ui::UiTestDriver::PathOf(button->GetObject());
        ASSERT_TRUE(button->IsInteractable()) << engine::ui::UiTestDriver::PathOf(button->GetObject());
        ui.Click(button->GetObject());
    }
    void ClickTab(Tab tab) { Click(Window()->_tabs[static_cast<std::size_t>(tab)]->Button()); }
    // Waits for the dialog with this text and closes it with its button.
    void Answer(const std::string& text) {
        ASSERT_TRUE(Until([] { return UI::ConfirmDialog::IsOpen(); })) << text << log.AllText();
        EXPECT_EQ(UI::ConfirmDialog::Live()->messageText->GetText(), text);
        Click(UI::ConfirmDialog::Live()->confirmButton.Get());
        ASSERT_TRUE(Until([] { return !UI::ConfirmDialog::IsOpen(); }));
    }
    template <class Row>
    std::vector<Row*> Rows(engine::Object* root) {
        return root ? root->GetComponentsInChildren<Row>() : std::vector<Row*>{};
    }
    // The second player's request and the reply to it (earlier replies of that type are dropped).
    template <class Reply, class Request>
    Reply SecondAsks(Network::PacketType type, const Request& request, Network::PacketType replyType) {
        while (second.TakeMessage(static_cast<std::uint16_t>(replyType))) {
        }
        second.Send(type, request);
        EXPECT_TRUE(Until([&] { return second.HasReceived(replyType); }));
        return second.Take<Reply>(replyType).value_or(Reply{});
    }
};

}  // namespace QELT::Testing::TestSupport
