// Small services of the game framework: Steam achievement names, the gameplay mode and the
// look-ups objectives and smart objects use.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnName.h"
#include "UnString.h"

class UObject;
class UGloamMissionData;
class UGloamChallengeData;
class UGSOComponentInstanceDescriptor;
class UGSOComponentInstanceAudioDescriptor;

// The game's achievements are numbered from 0 by their place among the game's names.
enum { GloamAchievementCount = 37 };

// "NEW_ACHIEVEMENT_<position / 32 + 1>_<position % 32>"; FALSE, with _Out untouched, for a negative
// position (-1 names no achievement).
UBOOL GetAchievementApiName(INT _Position, FString& _Out);

// Which code path the player's moves and the pawn physics take; always 1.
INT GetGlobalGameplayMode();

// The first outer of _Object (from its direct outer up) that is mission data; null when none is.
UGloamMissionData* GetOwningMissionData(const UObject* _Object);
// The same for challenge data.
UGloamChallengeData* GetOwningChallengeData(const UObject* _Object);

// The first entry, in list order, whose id is _Id and that is an audio descriptor; entries with
// that id of another class are skipped. Null when none matches.
UGSOComponentInstanceAudioDescriptor* FindAudioDescriptorById(const TArray<UGSOComponentInstanceDescriptor*>& _Instances,
                                                              FName _Id);
