// The game-wide helpers: how gameplay code reaches the hero, the local player controller, the
// engine object's game-state flags and the player's place in the game, and small level and text
// helpers. None keeps state of its own; each gives a neutral answer (null, 0, FALSE) when what it
// looks for is missing.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnMath.h"
#include "UnName.h"
#include "UnObjBase.h"
#include "UnString.h"

class AActor;
class FMatrix;
class AGloamGameInfo;
class AGloamPawn_Hero;
class AGloamPlayerController;
class UGloamCustomAction;
class ULevelStreaming;
class UObject;
class UWorld;
class USkeletalMeshComponent;
struct FGloamTraversalEdge;

// The level-script globals the game reads, by their full names.
inline constexpr const TCHAR* GLOBALVAR_PlayerOnMission = TEXT("LD_000_Core_GlobalVar.b_Player_OnMission");
inline constexpr const TCHAR* GLOBALVAR_PlayerOnSideQuest = TEXT("LD_000_Core_GlobalVar.b_Player_OnSideQuest");
inline constexpr const TCHAR* GLOBALVAR_PlayerInHub = TEXT("LD_000_Core_GlobalVar.b_Player_InHub");
inline constexpr const TCHAR* GLOBALVAR_PlayerOnTutorial = TEXT("LD_000_Core_GlobalVar.b_Player_OnTutorial");
inline constexpr const TCHAR* GLOBALVAR_PlayerInBossFight = TEXT("LD_000_Core_GlobalVar.b_Player_InBossFight");
// The map a checkpoint taken in the transition map resumes in (text).
inline constexpr const TCHAR* GLOBALVAR_TransitionLoadingMapName =
    TEXT("LD_000_Core_GlobalVar.b_TransitionOfficialLoadingMapName");

// Where the player is in the game (GetPlayerWorldContext).
enum EPlayerWorldContext : INT {
  PWC_Mission = 0,
  PWC_SideQuest = 1,
  PWC_Hub = 2,
  PWC_ChallengeMode = 3,
  PWC_None = 4,
};

// The first controller of the world's controller list that controls a player (bIsPlayer) and is
// the game's player controller; null without a world or such a controller.
AGloamPlayerController* GetLocalGloamPlayerController();
// The hero a controller of the world possesses, else the first pawn of the world that is the hero
// (its class or a subclass); null without one.
AGloamPawn_Hero* GetHeroPawn();
// Called as a hero is made: a remembered miss no longer holds.
void NoteHeroMade();
// The actors the world's levels list (destroyed ones included until their slots go): it changes
// whenever an actor spawns, so a world walk that found nothing need not be repeated until it does.
INT CountWorldActorSlots(const UWorld* _World);

// Set or clear bit _Bit % 32 of the engine object's game-state word _Word + _Bit / 32; nothing when
// the engine object is not the game's.
void SetGloamEngineFlag(INT _Word, DWORD _Bit);
void ClearGloamEngineFlag(INT _Word, DWORD _Bit);

// Whether the running game may be suspended (while its window is in the background): no start-up
// or load-map movie plays, the engine object is the game's, and the platform's user is ready.
// ShouldSuspendInBackground (GloamGamePause.h) adds the window's state.
UBOOL IsGameSuspendable();

// The first that holds: on a mission, on a side quest, in the hub (the level-script globals), in a
// challenge-mode game; else PWC_None. Without a game info, PWC_None.
INT GetPlayerWorldContext(const AGloamGameInfo* _GameInfo);

// The name without the editor's play-in prefix: "UEDPIE", "UED360" and "UEDPS3" (6 characters)
// and "UEDPC" (5), ignoring case; any other name as it is.
FString StripEditorMapPrefix(const FString& _Name);
// The pieces of _Text between the delimiters, in order, the remainder after the last one included
// (also when empty); a text without the delimiter is one part. An empty delimiter splits nothing.
void SplitTextByDelimiter(const FString& _Text, const FString& _Delimiter, TArray<FString>& _Out);
// The pitch of the direction from A to B in radians, through the engine's 16-bit angle; 0 when B
// is not farther than _MinDistance.
FLOAT GetDirectionPitch(const FVector& _A, const FVector& _B, FLOAT _MinDistance);
// "<level>-<index>": the level 0 for the persistent level, else 1 + the index of its streaming
// entry (0 when none); the actor's index in its level (4294967295 when it is not listed).
FString& GetActorIdentityText(FString& _Out, const AActor* _Actor);
// Whether the actor is set and neither deleted nor pending kill.
UBOOL IsLiveActor(const AActor* _Actor);
// The skeletal-mesh actor's component, else a pawn's mesh (which may be null), else the first
// skeletal mesh among the actor's components; null without one.
USkeletalMeshComponent* FindMeshComponentOfActor(AActor* _Actor);
// A custom action of its own made from the template, in the transient package, that remembers
// the template it came from; null when it cannot be made.
UGloamCustomAction* CreateCustomActionInstance(UGloamCustomAction* _Template);
// The name held by the holder's name property of that name, trimmed of leading and trailing blanks
// and tabs (and written back so trimmed); None when the holder has no such property.
FName& ReadTrimmedNameParameter(FName& _Out, FName _Key, UObject* _Holder);
// The game module's step as the engine shuts down, before the objects go: the game's audio device
// plays its closing sound.
void GameModulePreExit();

// Whether the hero holds every item of the list (an item without a name counts as
// "<uninitialized>"); FALSE without a hero or with an empty list.
UBOOL HeroHasAllItems(const TArray<FName>& _Items);
// Whether the item may be used now: it is set, "Consumables_Focus" only while focus is available,
// and the inventory holds every item it requires.
UBOOL CanUseInventoryObject(const class UGloamInventorySystem* _Inventory, const class UGloamInventoryItemSettings* _Item);

// Of the candidates (but the reference itself, and those sharing no bit with a non-zero flag
// filter), the edge whose up vector lies best along the reference's, the dot product within
// [_Lower, _Upper] (and so the direction's with _Direction unless ignored); a later candidate wins a
// tie. Its direction goes to _OutDirection; null, leaving it, when none qualifies.
const FGloamTraversalEdge* FindBestAlignedTraversalEdge(const TArray<FGloamTraversalEdge>& _Candidates,
                                                        const FGloamTraversalEdge& _Reference, const DWORD& _FlagFilter,
                                                        FLOAT _Upper, FLOAT _Lower, const FVector& _Direction,
                                                        FVector& _OutDirection, UBOOL _bIgnoreDirection);
// Rows: the edge's up vector, its direction, its side axis, the origin (w 1).
FMatrix& MakeTraversalEdgeFrame(FMatrix& _Out, const FGloamTraversalEdge& _Edge, const FVector& _Origin);

// The world's streaming levels whose package names are listed, without repeats, in their order;
// the walk stops once as many were found as names were given.
void FindStreamingLevelsByName(TArray<ULevelStreaming*>& _Out, const TArray<FName>& _Names);
ULevelStreaming* FindStreamingLevelByName(FName _Name);

// Makes the generated configuration file of the kind ("Engine", "Game", ...) again from its
// default file.
void RebuildConfigFile(const TCHAR* _Name);
// "Camera", "Input", "Engine", "Game" and "CheatMenuManager", in this order.
void RebuildGameConfigFiles();
// Every object of a configured class in memory reads its configuration again.
void ReloadAllObjectConfigs();

// A key and its value (objectives' identifiers and the like).
struct FGloamStringPair {
  FString Key;
  FString Value;
};
DECLARE_STRUCT(FGloamStringPair)
// The first pair at or after _Start whose key and value both equal the sought ones, without regard
// to case; -1 when none, or when _Start is not below the list's length.
INT FindStringPair(const TArray<FGloamStringPair>& _Pairs, const FGloamStringPair& _Sought, INT _Start);

struct FGloamTessitId;
// The localised text under the content id's section and _Key, in _Package or (none) the current
// map's; the output is left as it is without a world.
void FormatMapQualifiedName(const FGloamTessitId& _Record, FString& _Out, const FString& _Key, const TCHAR* _Package);
// A dialogue line's derived texts from its base key: the sound event ("_snd"), the speaker
// ("_char") and the subtitle ("_txt", else the base key alone when that is empty).
void FillDialogueKeys(FGloamTessitId& _Record, const TCHAR* _Package);
