// Small questions the game asks in many places about how it was started: demo, challenge-mode
// kind, the member-account service, the title identifier, the shader generation and the near
// clipping distance; and the class redirects read from the engine configuration.
#pragma once

#include "CoreTypes.h"
#include "UnHook.h"

// The switch "DEMO", read on the first call and kept.
bool IsDemoMode();
// 0 for "CM=Chain", 1 "CM=Ghost", 2 "CM=Endurance", 3 "CM=Timer", the first of them present in
// that order. Without any, the answer of the last call that found one (-1 before that). The
// command line is read on every call.
int32 GetChallengeModeKindSwitch();
// The switch "NOHLM" (the member-account service is off), read on the first call and kept.
bool IsMemberServiceDisabled();
// The store's application identifier of the game.
int32 GetTitleId();

// 5 for the shader platforms of the Direct3D 11 generation (codes 4 to 8, Mantle included), else 1.
// The active platform's is PdShaderPlatform.h's GetShaderGenerationNumber(): the renderer keeps it.
float GetShaderGenerationNumber(int32 _ShaderPlatform);

// 4 while the full-screen mode spans several monitors or stereoscopic 3D is on, else 5. The port
// layer, which owns those settings, listens on gNearClipReducedHook: the clip is reduced when a
// listener answers true. Asked from any thread.
extern TThreadSafeMulticastHook<bool()> gNearClipReducedHook;
float GetNearClipDistance();

// Fills the package loader's class-redirect maps from the "mActiveClassRedirects" keys of the
// section "Engine.Engine" of the given configuration file (through GConfig), in file order:
// "(InstanceOnly=True,OldClassName=A,NewClassName=B)" goes to the instance-only map, an entry with
// "ObjectName=" to the object map, any other to the class map. Entries that name no source
// (old class or object) are skipped with a warning. Returns how many redirects were added.
int32 BuildClassRedirects(const TCHAR* _ConfigFile);

// Forgets the kept answers, so that tests can read the switches again.
void ResetCoreSwitches();
