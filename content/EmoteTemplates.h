#pragma once
// The emote family, built in code: the wheel "UI/EmoteWheel" (ring, disc and
// rim, five slots, four separators, the half ring's marks, the hint), the popup
// over a ship, and the catalogue "EmoteDatabase" the client ships (the five
// emotes of the first pack).
namespace QELT::Content {

// Registers each template and asset of the family that is absent.
void RegisterEmoteTemplates();

}  // namespace QELT::Content
