// The player options the game's rules can overrule: whether the focus ability and the NPC-indicator
// and hero-voice options are in force, whether the settings screens may change them, and the
// current difficulty's two perception delays. The profile, the custom hardest mode, the current
// difficulty and the hero's upgrades each have a say; without a running game only the profile does.
#pragma once

#include "CoreTypes.h"

// The focus option is on; with a running game its custom hardest mode leaves focus; with a hero,
// he owns the focus upgrade.
UBOOL IsFocusAvailable();
// Stores the focus option; the focus gauge then shows as the profile's default while focus is
// available, else hidden (2).
void SetFocusOption(UBOOL _bOn);

// How the weapon selector's bar shows (0 to 3), the HUD settings' value 5; 0 without a profile.
INT GetSelectorHUDDisplayMode();

// FALSE while the running game's rules fix the option.
UBOOL CanChangeFocusOption();
UBOOL CanChangeHeroVoiceOption();
UBOOL CanChangeNpcIndicatorOption();

// The profile's option is on and the running game's rules leave it.
UBOOL IsHeroVoiceOptionInForce();
UBOOL IsNpcIndicatorOptionInForce();

// Seconds: when an NPC acts on a deferred notice, and when it drops it (8 and 30 without a running
// game's difficulty).
FLOAT GetDifficultyShortDelay();
FLOAT GetDifficultyLongDelay();

// The HUD settings' names for the NPC-indicator option: its value in force, and whether the
// running game's difficulty leaves it to the player.
inline UBOOL GetHudNPCIndicatorSetting() { return IsNpcIndicatorOptionInForce(); }
inline UBOOL IsHudNPCIndicatorSettingAvailable() { return CanChangeNpcIndicatorOption(); }
