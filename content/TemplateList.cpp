/*
 * Fills the engine's template registry for the whole client from one call. RegisterAllTemplates
 * runs the registration function of each content family in turn, then those of the login, loading
 * and logout screens and the dialog, and finishes with the audio content. It keeps no state of its
 * own and returns nothing; what it leaves behind is found later by path through engine::Resources.
 */
#include "content/TemplateList.h"

#include "content/AudioContent.h"
#include "content/BankTemplates.h"
#include "content/ChartTemplates.h"
#include "content/ChatTemplates.h"
#include "content/ConfirmDialogTemplate.h"
#include "content/EconomyTemplates.h"
#include "content/EmoteTemplates.h"
#include "content/GuidanceTemplates.h"
#include "content/GuildTemplates.h"
#include "content/HudTemplates.h"
#include "content/IslandBattleTemplates.h"
#include "content/JournalTemplates.h"
#include "content/LevelUpTemplates.h"
#include "content/LootEffectTemplates.h"
#include "content/MapTemplates.h"
#include "content/MobileHudTemplates.h"
#include "content/ProfileTemplates.h"
#include "content/RankingTemplates.h"
#include "content/SettingsTemplates.h"
#include "content/ShipTemplate.h"
#include "content/ShopTemplates.h"
#include "content/StationTemplates.h"
#include "content/TimedEventTemplates.h"
#include "content/WorldTemplates.h"
#include "session/screens/LoginScreenController.h"
#include "ui/LoadingScreenController.h"
#include "ui/LogoutScreenController.h"

namespace QELT::Content {

// The order matters where two families would claim one path: a family that checks first, as the
// world and timed event ones do, leaves the earlier registration in place. The world family
// borrows the timed event family's decal builder as a plain function, so it can run first.
void RegisterAllTemplates() {
    RegisterShipTemplates();
    RegisterWorldTemplates();
    RegisterHudTemplates();
    RegisterStationTemplates();
    RegisterMapTemplates();
    RegisterChartTemplates();
    RegisterIslandBattleTemplates();
    RegisterEconomyTemplates();
    RegisterBankTemplates();
    RegisterShopTemplates();
    RegisterTimedEventTemplates();
    RegisterGuidanceTemplates();
    RegisterLevelUpTemplates();
    RegisterChatTemplates();
    RegisterEmoteTemplates();
    RegisterLootEffectTemplates();
    RegisterProfileTemplates();
    RegisterRankingTemplates();
    RegisterJournalTemplates();
    RegisterGuildTemplates();
    RegisterSettingsTemplates();
    RegisterMobileTemplates();
    UI::LoginScreenController::RegisterDefaultTemplates();
    UI::LoadingScreenController::RegisterDefaultTemplate();
    UI::LogoutScreenController::RegisterDefaultTemplate();
    UI::DialogTemplate::Register();
    RegisterAudioContent();
}

}  // namespace QELT::Content
