#pragma once
// The island battle's content: the translucent sea materials of the two sides'
// respawn corners ("Materials/Ocean_ZoneGreen", "Materials/Ocean_ZoneRed"), and
// the finale's outcome title ("UI/IbOutcomeTitle": a full-screen backdrop and
// the title text, drawn by the title and backdrop shaders, with one look per
// verdict).

namespace QELT::Content {

// Registers each path that is absent.
void RegisterIslandBattleTemplates();

}  // namespace QELT::Content
