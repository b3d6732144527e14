/*
 * Free functions used across the game: finding the player's controller and the hero, reading game
 * state, splitting and trimming text, looking up streaming levels and localized dialogue,
 * rebuilding configuration files, checking items and choosing traversal edges. Most start from a
 * global such as GWorld, GEngine or GConfig and give a null, false or neutral answer when it isn't
 * there. The hero lookup keeps state between calls: it remembers a failed search of the world, and
 * NoteHeroMade has to be called when a hero is made so that this memory ends.
 */
#include "GloamHelpers.h"

#include "GloamAIManager.h"
#include "GloamCustomHardestModeManager.h"
#include "GloamAudioDevice.h"
#include "GloamCustomAction.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamGamePause.h"
#include "GloamTessitId.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamPlayerOptions.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamTraversalEdge.h"
#include "UnCString.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnConfig.h"
#include "UnFile.h"
#include "UnLevel.h"
#include "UnLocalize.h"
#include "UnMoviePlayer.h"
#include "UnObjPackage.h"
#include "UnProp.h"
#include "UnSkeletalMeshActor.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStreaming.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <atomic>

AGloamPlayerController* GetLocalGloamPlayerController() {
  if (!GWorld) return nullptr;
  for (AController* Controller : AController::GetControllerList(GWorld)) {
    if (!Controller || !Controller->bIsPlayer || Controller->IsPendingKillActor()) continue;
    if (AGloamPlayerController* Player = Cast<AGloamPlayerController>(Controller)) return Player;
  }
  return nullptr;
}

// Counts list slots, empty ones included, so no actor has to be visited. GetHeroPawn uses the
// number as a cheap sign that the world has changed.
INT CountWorldActorSlots(const UWorld* _World) {
  INT Count = 0;
  if (_World) {
    for (const ULevel* Level : _World->Levels) Count += Level ? Level->Actors.Num() : 0;
  }
  return Count;
}

namespace {
// The last world walk that found no hero: not repeated while the world's actors stay the same and
// no hero has been made since. The slot count alone comes back (slots compacted, then a spawn; a new
// world at a freed one's address), so every hero made ends the miss.
const UWorld* GHeroMissWorld = nullptr;
// No real count is -1, so the first lookup can't match a miss that never happened.
INT GHeroMissActorSlots = -1;
std::atomic<DWORD> GHeroesMade{0};
DWORD GHeroMissHeroesMade = 0;
}  // namespace

// Only the change of the number matters and no other data is published with it, so relaxed
// ordering is enough.
void NoteHeroMade() { GHeroesMade.fetch_add(1, std::memory_order_relaxed); }

// Goes from cheap to costly: the players' controllers, then the AI manager's hero, then a walk
// over the world's actors. The walk is skipped while the last one's failure still holds.
AGloamPawn_Hero* GetHeroPawn() {
  if (!GWorld) return nullptr;
  // Asked every frame by the smart objects' conditions: the hero is played, so the players'
  // controllers find him before the world's actors are walked. A player joins after the map's AI
  // has started: from the list's end.
  const TArray<AController*>& Controllers = AController::GetControllerList(GWorld);
  for (INT Index = Controllers.Num() - 1; Index >= 0; --Index) {
    const AController* Controller = Controllers(Index);
    if (!Controller || !Controller->bIsPlayer) continue;
    if (AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(Controller->Pawn)) return Hero;
  }
  // Not played: the AI manager knows him from his entering play.
  const AGloamGameInfo* Game = GCurrentGameInfo;
  AGloamPawn_Hero* Known = Game && Game->AIManager ? Game->AIManager->mHero : nullptr;
  // The manager's pointer may outlast a world change or the hero's destruction, so both are
  // checked before it is used.
  if (Known && Known->GetWorld() == GWorld && !Known->IsPendingKillActor()) return Known;
  const INT Slots = CountWorldActorSlots(GWorld);
  // Read before the walk, so a hero made meanwhile leaves the stored number behind and the next
  // call searches again.
  const DWORD HeroesMade = GHeroesMade.load(std::memory_order_relaxed);
  // All three must match. A miss noted at 500 slots and 2 heroes made is reused until, say, a
  // spawn gives 501 slots or a new hero raises the number to 3.
  if (GHeroMissWorld == GWorld && GHeroMissActorSlots == Slots && GHeroMissHeroesMade == HeroesMade) return nullptr;
  for (FActorIterator It(GWorld, TRUE); It; ++It) {
    if (AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(*It)) {
      // Ends any older miss, so that it can't be matched once this hero is gone.
      GHeroMissWorld = nullptr;
      return Hero;
    }
  }
  GHeroMissWorld = GWorld;
  GHeroMissActorSlots = Slots;
  GHeroMissHeroesMade = HeroesMade;
  return nullptr;
}

void SetGloamEngineFlag(INT _Word, DWORD _Bit) {
  // With an engine of another class the flag change is silently dropped; the same goes for
  // clearing.
  if (UGloamEngine* Engine = Cast<UGloamEngine>(GEngine)) Engine->SetGameStateFlag(_Word, _Bit);
}

void ClearGloamEngineFlag(INT _Word, DWORD _Bit) {
  if (UGloamEngine* Engine = Cast<UGloamEngine>(GEngine)) Engine->ClearGameStateFlag(_Word, _Bit);
}

UBOOL IsGameSuspendable() {
  // Startup and map loading movies rule out suspending, and so does the lack of a movie player.
  if (!GFullScreenMovie || GFullScreenMovie->IsMoviePlaying(MM_Startup) || GFullScreenMovie->IsMoviePlaying(MM_LoadMap) ||
      GFullScreenMovie->IsPlayingStartupSequence()) {
    return FALSE;
  }
  return Cast<UGloamEngine>(GEngine) && IsPlatformUserReady();
}

// The first match wins, so the order is the priority: with both the mission and the hub variable
// set, the answer is the mission. Challenge mode counts only when none of the three is set.
INT GetPlayerWorldContext(const AGloamGameInfo* _GameInfo) {
  if (!_GameInfo) return PWC_None;
  const FLevelScriptGlobalStore& Globals = _GameInfo->mLevelScriptGlobals;
  if (Globals.GetValue(GLOBALVAR_PlayerOnMission)) return PWC_Mission;
  if (Globals.GetValue(GLOBALVAR_PlayerOnSideQuest)) return PWC_SideQuest;
  if (Globals.GetValue(GLOBALVAR_PlayerInHub)) return PWC_Hub;
  return _GameInfo->IsChallengeModeGame() ? PWC_ChallengeMode : PWC_None;
}

// Cuts one editor prefix from the front: "UEDPIETown" and "UEDPCTown" both become "Town". The
// five-letter prefix is handled apart because the cut is a fixed length.
FString StripEditorMapPrefix(const FString& _Name) {
  static const TCHAR* const SixLetterPrefixes[] = {TEXT("UEDPIE"), TEXT("UED360"), TEXT("UEDPS3")};
  for (const TCHAR* Prefix : SixLetterPrefixes) {
    if (_Name.StartsWith(Prefix)) return _Name.Mid(6);
  }
  if (_Name.StartsWith(TEXT("UEDPC"))) return _Name.Mid(5);
  return _Name;
}

void SplitTextByDelimiter(const FString& _Text, const FString& _Delimiter, TArray<FString>& _Out) {
  _Out.Empty();
  // An empty delimiter would never move the search forward, so the whole text is returned as one
  // piece.
  if (_Delimiter.IsEmpty()) {
    _Out.AddItem(_Text);
    return;
  }
  INT Start = 0;
  // Empty pieces are kept. For "a,,b" the delimiter is found at 1 and 2, giving "a", an empty
  // piece and "b"; a delimiter at the very end adds an empty last piece.
  for (INT Found = _Text.InStr(_Delimiter, FALSE, FALSE, Start); Found != INDEX_NONE;
       Found = _Text.InStr(_Delimiter, FALSE, FALSE, Start)) {
    _Out.AddItem(_Text.Mid(Start, Found - Start));
    Start = Found + _Delimiter.Len();
  }
  _Out.AddItem(_Text.Mid(Start));
}

FLOAT GetDirectionPitch(const FVector& _A, const FVector& _B, FLOAT _MinDistance) {
  // Two pi divided by the 65536 units of a full turn.
  constexpr FLOAT RadiansPerAngleUnit = 9.58738e-5f;
  const FVector Direction = _B - _A;
  // Written as a negation so that a distance that is not a number also gives 0, like points too
  // close together.
  if (!(Direction.Size() > _MinDistance)) return 0.f;
  // The 16-bit cast makes the angle signed: 49152 becomes -16384, a quarter turn down, or about
  // -1.57 radians.
  const SWORD Pitch = (SWORD)(Direction.Rotation().Pitch & 0xFFFF);
  return Pitch * RadiansPerAngleUnit;
}

// Builds "level-slot". Level 0 is the persistent level, or one not found among the streaming
// levels; the others count from 1. Slot 12 in the third streaming level gives "3-12", and a null
// actor gives "0-4294967295". The slot is the actor's present place in its level's list, so the
// text holds only while that place does.
FString& GetActorIdentityText(FString& _Out, const AActor* _Actor) {
  DWORD LevelNumber = 0;
  DWORD ActorIndex = 0xFFFFFFFFu;
  if (_Actor) {
    ULevel* Level = _Actor->GetLevel();
    UWorld* World = _Actor->GetWorld();
    const AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr;
    if (World && Level != World->PersistentLevel && Info) {
      for (INT Index = 0; Index < Info->StreamingLevels.Num(); ++Index) {
        const ULevelStreaming* Streaming = Info->StreamingLevels[Index];
        if (Streaming && Level && Streaming->LoadedLevel == Level) {
          LevelNumber = (DWORD)Index + 1;
          break;
        }
      }
    }
    if (Level) {
      const INT Found = Level->Actors.FindItemIndex(const_cast<AActor*>(_Actor));
      if (Found != INDEX_NONE) ActorIndex = (DWORD)Found;
    }
  }
  _Out = FString::Printf(TEXT("%u-%u"), LevelNumber, ActorIndex);
  return _Out;
}

UBOOL IsLiveActor(const AActor* _Actor) { return _Actor && !_Actor->IsPendingKillActor(); }

USkeletalMeshComponent* FindMeshComponentOfActor(AActor* _Actor) {
  if (const ASkeletalMeshActor* MeshActor = Cast<ASkeletalMeshActor>(_Actor)) return MeshActor->SkeletalMeshComponent;
  // A pawn's answer is final: if its Mesh is null, its other components are not searched.
  if (const APawn* Pawn = Cast<APawn>(_Actor)) return Pawn->Mesh;
  if (!_Actor) return nullptr;
  for (UActorComponent* Component : _Actor->Components) {
    if (USkeletalMeshComponent* Mesh = Cast<USkeletalMeshComponent>(Component)) return Mesh;
  }
  return nullptr;
}

// The template serves as the source of the new object's property values and is remembered in it;
// without one, a plain base action is made. The object lives in the transient package with no
// flags to keep it, so the caller must hold a reference that garbage collection sees.
UGloamCustomAction* CreateCustomActionInstance(UGloamCustomAction* _Template) {
  UClass* Class = _Template ? _Template->GetClass() : UGloamCustomAction::StaticClass();
  UGloamCustomAction* Action =
      ConstructObject<UGloamCustomAction>(Class, UObject::GetTransientPackage(), NAME_None, RF_NoFlags, _Template);
  if (Action) Action->Template = _Template;
  return Action;
}

FName& ReadTrimmedNameParameter(FName& _Out, FName _Key, UObject* _Holder) {
  _Out = NAME_None;
  // The property must really be a name, since its memory is read as an FName below. Anything else,
  // or a null holder, yields NAME_None.
  UNameProperty* Property = _Holder ? Cast<UNameProperty>(_Holder->GetClass()->FindPropertyByName(_Key)) : nullptr;
  if (!Property) return _Out;
  FName* Value = static_cast<FName*>(Property->ContainerPtrToValuePtr(_Holder));
  FString Text = Value->ToString();
  INT First = 0, Last = Text.Len();
  while (First < Last && (Text[First] == ' ' || Text[First] == '\t')) ++First;
  while (Last > First && (Text[Last - 1] == ' ' || Text[Last - 1] == '\t')) --Last;
  // The trimmed name is written back into the holder, not just returned: " Door " becomes "Door"
  // there, and later reads find nothing to trim.
  if (First > 0 || Last < Text.Len()) *Value = FName(*Text.Mid(First, Last - First));
  _Out = *Value;
  return _Out;
}

void GameModulePreExit() {
  if (UGloamAudioDevice* Audio = GEngine ? Cast<UGloamAudioDevice>(GEngine->GetAudioDevice()) : nullptr) {
    Audio->RunExitStep();
  }
}

UBOOL HeroHasAllItems(const TArray<FName>& _Items) {
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  // An empty list counts as not fulfilled rather than as trivially true.
  if (!Hero || _Items.Num() == 0) return FALSE;
  static const FName Uninitialized(TEXT("<uninitialized>"));
  for (const FName& Item : _Items) {
    // An unset name is looked up under this placeholder instead of being passed over, so it is an
    // item the hero must have like the others.
    const FName Name = Item.IsNone() ? Uninitialized : Item;
    if (!Hero->mInventory || Hero->mInventory->GetItemCount(Name) <= 0) return FALSE;
  }
  return TRUE;
}

// Each check can only forbid. Whether the item itself is owned is not tested, and a null inventory
// matters only when the item requires others.
UBOOL CanUseInventoryObject(const UGloamInventorySystem* _Inventory, const UGloamInventoryItemSettings* _Item) {
  if (!_Item) return FALSE;
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (Game && Game->CustomHardestModeManager && !Game->CustomHardestModeManager->IsItemAllowed(_Item)) return FALSE;
  static const FName FocusPotion(TEXT("Consumables_Focus"));
  if (_Item->GetFName() == FocusPotion && !IsFocusAvailable()) return FALSE;
  TArray<FName> Required;
  _Item->GetRequiredItemNames(Required);
  for (const FName& Name : Required) {
    if (!_Inventory || !_Inventory->HasItem(Name)) return FALSE;
  }
  return TRUE;
}

void FindStreamingLevelsByName(TArray<ULevelStreaming*>& _Out, const TArray<FName>& _Names) {
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  if (!Info) return;
  for (ULevelStreaming* Streaming : Info->StreamingLevels) {
    // Stops once there are as many results as names. Entries already in the output count too, so
    // callers should pass an empty array. Results come in the world's streaming order, not in that
    // of the names.
    if (_Out.Num() >= _Names.Num()) return;
    if (Streaming && _Names.ContainsItem(Streaming->PackageName)) _Out.AddUniqueItem(Streaming);
  }
}

ULevelStreaming* FindStreamingLevelByName(FName _Name) {
  TArray<FName> Names;
  Names.AddItem(_Name);
  TArray<ULevelStreaming*> Found;
  FindStreamingLevelsByName(Found, Names);
  return Found.Num() ? Found[0] : nullptr;
}

void RebuildConfigFile(const TCHAR* _Name) {
  if (!GConfig) return;
  // The generated files live in the configuration folder (with its subfolder), beside the
  // default files they are made from.
  const FString Folder = FFilename(GEngineIni).GetPath();
  // For "Input" the pair is DefaultInput.ini and GloamInput.ini.
  const FString DefaultFile = Folder + TEXT("/Default") + _Name + TEXT(".ini");
  const FString GeneratedFile = Folder + TEXT("/Gloam") + _Name + TEXT(".ini");
  // Flushing with TRUE also drops the cached copies, so the check below works from the files on
  // disk.
  GConfig->Flush(TRUE, *DefaultFile);
  GConfig->Flush(TRUE, *GeneratedFile);
  // The generation decides by the files' versions whether the generated file is made again.
  GConfig->CheckIniForOutdatedness(*GeneratedFile, *DefaultFile, INICHECK_Default);
}

// Renews the files only; existing objects take up the values through ReloadAllObjectConfigs.
void RebuildGameConfigFiles() {
  static const TCHAR* const Kinds[] = {TEXT("Camera"), TEXT("Input"), TEXT("Engine"), TEXT("Game"),
                                       TEXT("CheatMenuManager")};
  for (const TCHAR* Kind : Kinds) RebuildConfigFile(Kind);
}

void ReloadAllObjectConfigs() {
  for (TObjectIterator<UObject> It; It; ++It) {
    UObject* Object = *It;
    // Loading overwrites config properties changed at run time, so values not saved before are
    // lost.
    if (Object->GetClass()->HasAnyClassFlags(CLASS_Config) && !Object->IsPendingKill()) Object->LoadConfig();
  }
}

// Picks the candidate whose Up axis agrees best with the reference's, within _Lower.._Upper. With
// a range of 0.5 to 1 and scores of 0.6, 0.9 and 0.7, the second wins. If none fits, the result is
// null and _OutDirection stays as it was. The result points into _Candidates and lasts no longer
// than that array's contents.
const FGloamTraversalEdge* FindBestAlignedTraversalEdge(const TArray<FGloamTraversalEdge>& _Candidates,
                                                        const FGloamTraversalEdge& _Reference, const DWORD& _FlagFilter,
                                                        FLOAT _Upper, FLOAT _Lower, const FVector& _Direction,
                                                        FVector& _OutDirection, UBOOL _bIgnoreDirection) {
  constexpr FLOAT SameEdgeTolerance = 0.0001f;
  FLOAT BestScore = _Lower - 0.0001f;
  const FGloamTraversalEdge* Best = nullptr;
  FVector BestDirection;
  for (const FGloamTraversalEdge& Candidate : _Candidates) {
    // Leaves out the reference edge itself when it is among the candidates.
    if (FGloamGuidancePoint::IsNear(Candidate, _Reference, SameEdgeTolerance)) continue;
    // A zero filter lets all edges through; otherwise one shared bit is enough, so filter 6
    // accepts flags 2.
    if (_FlagFilter && !(_FlagFilter & Candidate.Flags)) continue;
    const FVector Direction = Candidate.GetDirection();
    if (!_bIgnoreDirection) {
      const FLOAT Along = Direction | _Direction;
      // The same limits apply to the edge's direction here and to its Up axis below.
      if (Along < _Lower || Along > _Upper) continue;
    }
    const FLOAT Score = Candidate.Up | _Reference.Up;
    // An equal score is not skipped, so of two equally good edges the later one wins.
    if (Score < _Lower || Score > _Upper || Score < BestScore) continue;
    BestScore = Score;
    Best = &Candidate;
    BestDirection = Direction;
  }
  if (Best) _OutDirection = BestDirection;
  return Best;
}

// The rows are the local axes: X is the edge's Up, Y its direction and Z its side axis, so local
// (1, 0, 0) lands at the origin plus Up. Nothing is normalized here; the frame is only as
// orthogonal as the edge's own vectors.
FMatrix& MakeTraversalEdgeFrame(FMatrix& _Out, const FGloamTraversalEdge& _Edge, const FVector& _Origin) {
  _Out = FMatrix(FPlane(_Edge.Up, 0.f), FPlane(_Edge.GetDirection(), 0.f), FPlane(_Edge.SideAxis, 0.f),
                 FPlane(_Origin, 1.f));
  return _Out;
}

IMPLEMENT_STRUCT(FGloamStringPair, GloamGame) {
  PROPERTY(Key, CPF_Edit);
  PROPERTY(Value, CPF_Edit);
}

INT FindStringPair(const TArray<FGloamStringPair>& _Pairs, const FGloamStringPair& _Sought, INT _Start) {
  // Passing the last result plus 1 finds the next match; a negative start means the beginning, and
  // one past the end gives -1.
  for (INT Index = Max(_Start, 0); Index < _Pairs.Num(); ++Index) {
    const FGloamStringPair& Pair = _Pairs(Index);
    if (Pair.Key.Equals(_Sought.Key) && Pair.Value.Equals(_Sought.Value)) {
      return Index;
    }
  }
  return -1;
}

void FormatMapQualifiedName(const FGloamTessitId& _Record, FString& _Out, const FString& _Key, const TCHAR* _Package) {
  // Without a world the output keeps its old text.
  if (!GWorld) return;
  FString Package;
  if (_Package) {
    Package = _Package;
  } else if (GWorld->PersistentLevel) {
    // Cutting the prefix lets a map played from the editor find the same localization entries as
    // the map itself.
    Package = StripEditorMapPrefix(GWorld->PersistentLevel->GetOutermost()->GetName());
  }
  // Optional: a missing entry reads as no text rather than as the key.
  _Out = Localize(*_Record.mSection, *_Key, *Package, nullptr, TRUE);
}

// Fills the three texts from keys derived from one: "Greet" is looked up as "Greet_snd",
// "Greet_char" and "Greet_txt".
void FillDialogueKeys(FGloamTessitId& _Record, const TCHAR* _Package) {
  FormatMapQualifiedName(_Record, _Record.mSoundText, FString::Printf(TEXT("%s%s"), *_Record.mKey, TEXT("_snd")), _Package);
  FormatMapQualifiedName(_Record, _Record.mCharacterText, FString::Printf(TEXT("%s%s"), *_Record.mKey, TEXT("_char")),
                         _Package);
  FormatMapQualifiedName(_Record, _Record.mText, FString::Printf(TEXT("%s%s"), *_Record.mKey, TEXT("_txt")), _Package);
  // Falls back to the bare key when the suffixed one gives no text; sound and character have no
  // such second try.
  if (_Record.mText.Len() == 0) FormatMapQualifiedName(_Record, _Record.mText, _Record.mKey, _Package);
}
