/*
 * Implements debug console commands along with the queries and parsers behind them. Commands reach
 * their targets through the local player, the current game info or the world, and quietly do
 * nothing when one of these is absent. Pawn selection runs in two stages: a text of ids is parsed
 * into ids per level, then registered pawns are matched by their level and the number their name
 * ends with. The light listing works across frames: the command arms a capture, and a hook called
 * by the light environments prints during the one frame it settles on.
 */
#include "GloamCheatManager.h"
#include "GloamMathHelpers.h"

#include "3C/Gloam3CComponentManager.h"
#include "GloamAchievements.h"
#include "GloamActionMapManager.h"
#include "GloamCamera.h"
#include "GloamDebugBoneDisplay.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPCInterface.h"
#include "GloamPlayerController.h"
#include "GloamSmartObjectInterface.h"
#include "PlatformManagerPC.h"
#include "StatsOverlay.h"
#include "UnClass.h"
#include "UnCString.h"
#include "UnCoreGlobals.h"
#include "UnClassBuilder.h"
#include "UnDynamicLightEnvironment.h"
#include "UnEngine.h"
#include "UnLevel.h"
#include "UnLightComponent.h"
#include "UnOutputDevice.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStreaming.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <cmath>

IMPLEMENT_CLASS(UGloamCheatManager) {
  CONFIG(Engine);
  // The stored camera and the hitch threshold are transient, so they are not saved with the
  // object.
  PROPERTY(mStoredCameraLocation, CPF_Transient);
  PROPERTY(mStoredCameraRotation, CPF_Transient);
  PROPERTY_BOOL(mbCameraStored, CPF_Transient);
  PROPERTY(mHitchThresholdMs, CPF_Transient);
  NATIVE(SimulHitReceived, FUNC_Exec);
  NATIVE(DumpSpatializationInfo, FUNC_Exec);
  NATIVE(TogglePOIDebugDisplay, FUNC_Exec);
  NATIVE(ShowSODebugDisplay, FUNC_Exec);
  NATIVE(HideSODebugDisplay, FUNC_Exec);
  NATIVE(ListExpensiveLights, FUNC_Exec);
  NATIVE(StoreCameraFile, FUNC_Exec);
  NATIVE(LoadCameraFile, FUNC_Exec);
  // Registered without FUNC_Exec, unlike its neighbours: it can be called from script but is not a
  // console command.
  NATIVE(ParsePawnIDsStringInputPawnsOut);
  NATIVE(EnableScreenMessages, FUNC_Exec);
  NATIVE(DisplayCurveBoneByID, FUNC_Exec);
  NATIVE(ClearCurveBone, FUNC_Exec);
  NATIVE(StatTicking, FUNC_Exec);
  NATIVE(StatTickingLog, FUNC_Exec);
  NATIVE(UnlockAchievement, FUNC_Exec);
  NATIVE(UnlockAllAchievements, FUNC_Exec);
  NATIVE(UnlockActionGroup, FUNC_Exec);
  NATIVE(DebugAnim2D, FUNC_Exec);
  NATIVE(DebugAnim2DWithHistory, FUNC_Exec);
  NATIVE(DebugAnim3D, FUNC_Exec);
  NATIVE(DebugAnimInput, FUNC_Exec);
}

// Holds -1 until the first listing is asked for, then the earliest frame that may be captured, and
// once the capture has begun the frame being printed.
INT ExpensiveLightsCaptureFrame = -1;

namespace {

// Set by the command until a frame at or after the capture frame tests a light: the hero's
// lights are not tested every frame, so the capture waits for the first frame that tests them.
UBOOL GExpensiveLightsArmed = FALSE;

// Not empty, first "-", "." or a digit, then digits, with at most one "." in all.
UBOOL IsNumericPart(const FString& _Part) {
  if (_Part.IsEmpty()) return FALSE;
  const TCHAR First = _Part[0];
  if (First != '-' && First != '.' && !(First >= '0' && First <= '9')) return FALSE;
  // A leading dot counts towards the limit, so ".5" passes and ".5.1" does not.
  INT Dots = First == '.' ? 1 : 0;
  for (INT Index = 1; Index < _Part.Len(); ++Index) {
    const TCHAR Char = _Part[Index];
    if (Char == '.') ++Dots;
    else if (Char < '0' || Char > '9') return FALSE;
  }
  return Dots <= 1;
}

// Its leading digits as a decimal number (reading stops at the first other character).
INT ReadDecimal(const FString& _Part) {
  INT Value = 0;
  for (INT Index = 0; Index < _Part.Len() && _Part[Index] >= '0' && _Part[Index] <= '9'; ++Index) {
    // The cap is applied before the multiplication, so INT cannot overflow: 214748363 * 10 + 9 is
    // 2147483639, the largest result. A part such as "12.7" passes IsNumericPart and is read as
    // 12, since reading stops at the dot.
    Value = Min(Value, (0x7FFFFFFF - 9) / 10) * 10 + (_Part[Index] - '0');
  }
  return Value;
}

void SplitDroppingEmpty(const FString& _Text, const TCHAR* _Delimiter, TArray<FString>& _Out) {
  TArray<FString> Parts;
  SplitTextByDelimiter(_Text, FString(_Delimiter), Parts);
  _Out.Empty();
  for (const FString& Part : Parts) {
    // Repeated, leading or trailing delimiters thus add nothing: "12--3" gives the same parts as
    // "12-3", and "-5" gives the single part "5".
    if (!Part.IsEmpty()) _Out.AddItem(Part);
  }
}

void AddPawnId(TMap<ULevel*, TArray<INT>>& _Out, ULevel* _Level, INT _Id) {
  // An id given twice for a level is kept once.
  if (TArray<INT>* Ids = _Out.Find(_Level)) Ids->AddUniqueItem(_Id);
  else _Out.Set(_Level, TArray<INT>({_Id}));
}

}  // namespace

void UGloamCheatManager::ParsePawnIDsString(const FString& _Input, TMap<ULevel*, TArray<INT>>& _Out) {
  // Results are added to _Out, which is not emptied here; without a persistent level it is left as
  // it was.
  if (!GWorld || !GWorld->PersistentLevel) return;
  const AWorldInfo* Info = GWorld->GetWorldInfo();
  const TArray<ULevelStreaming*> NoLevels;
  // NoLevels is a named local because Streaming is a reference: it stands in for the list when
  // there is no world info and must live as long as the loop.
  const TArray<ULevelStreaming*>& Streaming = Info ? Info->StreamingLevels : NoLevels;
  TArray<FString> Tokens;
  SplitDroppingEmpty(_Input, TEXT(" "), Tokens);
  for (const FString& Token : Tokens) {
    TArray<FString> Parts;
    SplitDroppingEmpty(Token, TEXT("-"), Parts);
    // A bare id applies to the persistent level and to each streaming level now loaded. With "7
    // 12-0 5-2", 7 goes to all of these, 12 to the persistent level only, and 5 to the second
    // streaming level. Tokens of other shapes are skipped without stopping the rest.
    if (Parts.Num() == 1 && IsNumericPart(Parts[0])) {
      const INT Id = ReadDecimal(Parts[0]);
      AddPawnId(_Out, GWorld->PersistentLevel, Id);
      for (const ULevelStreaming* Level : Streaming) {
        if (Level && Level->LoadedLevel) AddPawnId(_Out, Level->LoadedLevel, Id);
      }
    } else if (Parts.Num() == 2 && IsNumericPart(Parts[0]) && IsNumericPart(Parts[1])) {
      const INT Id = ReadDecimal(Parts[0]);
      const INT LevelNumber = ReadDecimal(Parts[1]);
      ULevel* Level = nullptr;
      // Level 0 is the persistent one and streaming levels count from 1, hence the -1 in the
      // index. ReadDecimal never returns a negative number, so the index cannot fall below 0. A
      // number past the list, or a level that isn't loaded, drops the token.
      if (LevelNumber == 0) Level = GWorld->PersistentLevel;
      else if (LevelNumber <= Streaming.Num() && Streaming[LevelNumber - 1]) Level = Streaming[LevelNumber - 1]->LoadedLevel;
      if (Level) AddPawnId(_Out, Level, Id);
    }
  }
}

void UGloamCheatManager::StoreCamera() {
  const APlayerController* Player = GetOuterAPlayerController();
  // Without a player, the view stored earlier and its flag stay as they are.
  if (!Player) return;
  Player->GetPlayerViewPoint(mStoredCameraLocation, mStoredCameraRotation);
  mbCameraStored = TRUE;
}

UBOOL UGloamCheatManager::CheckHitch(FLOAT _DeltaSeconds) {
  const FLOAT Ms = _DeltaSeconds * 1000.f;
  // A threshold of zero or less turns the check off. The comparison is strict: with a threshold of
  // 50, a frame of 60 ms is logged and one of exactly 50 ms is not.
  if (mHitchThresholdMs <= 0.f || Ms <= mHitchThresholdMs) return FALSE;
  debugf(NAME_Log, TEXT("Hitch: %.1f ms (over %.1f ms)"), Ms, mHitchThresholdMs);
  return TRUE;
}

// -- Console commands ---------------------------------------------------------------------------

namespace {

AGloamPawn_Hero* LocalHero() {
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  return Player ? Player->GetHero() : nullptr;
}

void SetSODebugDisplay(const FString& _Filter, UBOOL _bEnable) {
  if (!GWorld) return;
  for (FActorIterator It(GWorld, TRUE); It; ++It) {
    AActor* Actor = *It;
    // An empty filter takes in all actors; otherwise the whole name must match, ignoring case.
    if (!Actor || (!_Filter.IsEmpty() && appStricmp(*Actor->GetName(), *_Filter) != 0)) continue;
    if (IGloamSmartObjectInterface* SmartObject = InterfaceCast<IGloamSmartObjectInterface>(Actor)) {
      SmartObject->SetDebuggingMode(_bEnable);
    }
  }
}

// The light listing's hook, registered once with the light environments.
void OnLightTested(ULightComponent* _Light, INT _NumSamplePoints) {
  // A test without sample points neither prints nor starts a capture.
  if (_NumSamplePoints == 0 || !_Light) return;
  const INT Frame = (INT)GFrameCounter;
  // Asked for in frame 100, the capture may start from 101. If the first test comes in frame 103,
  // the capture frame moves to 103 and the request is disarmed, so the other tests of frame 103
  // print too and those of 104 do not.
  if (GExpensiveLightsArmed && ExpensiveLightsCaptureFrame >= 0 && Frame >= ExpensiveLightsCaptureFrame) {
    ExpensiveLightsCaptureFrame = Frame;
    GExpensiveLightsArmed = FALSE;
  }
  if (GExpensiveLightsArmed || Frame != ExpensiveLightsCaptureFrame) return;
  debugf(NAME_Log, TEXT("%s%s"), *_Light->GetPathName(), *DescribeExpensiveLight(_Light));
}

// The decimal number the name ends with; FALSE when it ends in no digit or the number does not
// fit (such a name is never one an id can select).
UBOOL GetTrailingNumber(const FString& _Name, INT& _OutNumber) {
  // Walks back over the digits at the end: "Guard_12" gives 12, and "Guard_007" gives 7.
  INT Start = _Name.Len();
  while (Start > 0 && _Name[Start - 1] >= '0' && _Name[Start - 1] <= '9') --Start;
  if (Start == _Name.Len()) return FALSE;
  SQWORD Value = 0;
  for (INT Index = Start; Index < _Name.Len(); ++Index) {
    Value = Value * 10 + (_Name[Index] - '0');
    // Checked after each digit, so the 64-bit value never gets far beyond the INT range before the
    // loop gives up, however long the name is.
    if (Value > 0x7FFFFFFF) return FALSE;
  }
  _OutNumber = (INT)Value;
  return TRUE;
}

ULevel* GetLevelOf(const UObject* _Object) {
  // The search starts at the outer, so a level passed in is not returned as its own level. A null
  // result matches no ids later, because ids are only stored under real levels.
  for (UObject* Outer = _Object ? _Object->GetOuter() : nullptr; Outer; Outer = Outer->GetOuter()) {
    if (ULevel* Level = Cast<ULevel>(Outer)) return Level;
  }
  return nullptr;
}

}  // namespace

FString DescribeExpensiveLight(const ULightComponent* _Light) {
  FString Text;
  if (!_Light) return Text;
  // Each piece begins with a space because the text is appended straight to the light's path name,
  // as in " numVolumes=2 radius=512.00".
  if (_Light->GetLightFlags() & LIGHTFLAG_UseVolumes) Text += FString::Printf(TEXT(" numVolumes=%d"), _Light->NumVolumes);
  const UPointLightComponent* Point = Cast<UPointLightComponent>(_Light);
  if (Point && !Point->HasAnyFlags(RF_ClassDefaultObject)) Text += FString::Printf(TEXT(" radius=%.2f"), Point->Radius);
  return Text;
}

void UGloamCheatManager::SimulHitReceived(UObject* /*_Unused*/, AActor* _Target, INT _HitKind) {
  IGloamHitReactionSystemInterface* Receiver = InterfaceCast<IGloamHitReactionSystemInterface>(_Target);
  if (!Receiver) return;
  FGloamHitDescription Hit;
  // The hero is the source, and may be null; the target itself is the instigator. The hit lies at
  // the target's location and runs along its facing, with the normal pointing the opposite way.
  Hit.Source = LocalHero();
  Hit.mInstigator = _Target;
  Hit.SetHitTypes((DWORD)_HitKind);
  Hit.HitLocation = _Target->Location;
  Hit.HitDirection = _Target->Rotation.Vector();
  Hit.HitNormal = -Hit.HitDirection;
  Hit.Impulse = 1.f;
  Receiver->OnHitReceived(Hit);
}

void UGloamCheatManager::DumpSpatializationInfo() {}

void UGloamCheatManager::TogglePOIDebugDisplay() {
  AGloamPawn_Hero* Hero = LocalHero();
  if (!Hero || !Hero->m3CComponentManager) return;
  Hero->m3CComponentManager->mPOIDebugDisplay = Hero->m3CComponentManager->mPOIDebugDisplay ? 0 : 1;
}

void UGloamCheatManager::ShowSODebugDisplay(const FString& _Filter) { SetSODebugDisplay(_Filter, TRUE); }
void UGloamCheatManager::HideSODebugDisplay(const FString& _Filter) { SetSODebugDisplay(_Filter, FALSE); }

void UGloamCheatManager::ListExpensiveLights() {
  // The static's initialiser runs once, so repeated commands don't register the hook again and
  // print each light several times.
  static const bool bHooked = [] {
    FDynamicLightEnvironmentState::OnLightTested.AddPermanent(&OnLightTested);
    return true;
  }();
  (void)bHooked;
  // Starting with the next frame gives a whole frame: lights already tested in the current one
  // would be missing from the list. A second command before the capture starts just moves the
  // frame on.
  ExpensiveLightsCaptureFrame = (INT)GFrameCounter + 1;
  GExpensiveLightsArmed = TRUE;
}

void UGloamCheatManager::StoreCameraFile() {
  if (GEngine) GEngine->Exec(TEXT("StoreCamera"), *GLog);
}

void UGloamCheatManager::LoadCameraFile(const FString& /*_FileName*/) {}

void UGloamCheatManager::ParsePawnIDsStringInputPawnsOut(const FString& _Ids, TArray<APawn*>& _Pawns) {
  TMap<ULevel*, TArray<INT>> IdsByLevel;
  ParsePawnIDsString(_Ids, IdsByLevel);
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (!Game) return;
  // Matches are appended to _Pawns in the order of registration, not in the order of the ids.
  for (APawn* Pawn : Game->mRegisteredPawns) {
    if (!Pawn || !Pawn->IsA(AGloamPawn_NPCInterface::StaticClass())) continue;
    const TArray<INT>* Ids = IdsByLevel.Find(GetLevelOf(Pawn));
    INT Number = 0;
    // The level and the number must both agree: "3-0" picks an NPC whose name ends in 3 in the
    // persistent level, but not one of the same number in a streaming level.
    if (Ids && GetTrailingNumber(Pawn->GetName(), Number) && Ids->ContainsItem(Number)) _Pawns.AddItem(Pawn);
  }
}

void UGloamCheatManager::EnableScreenMessages(UBOOL _bEnable) { GAreScreenMessagesEnabled = _bEnable ? TRUE : FALSE; }

FColor GetCurveBoneColour(const APawn* _Pawn, INT _BoneIndex) {
  // The seed is the sum of the pawn's object index and the bone index, so pawn 40 with bone 3 and
  // pawn 41 with bone 2 both start from 43. A missing pawn counts as 0.
  DWORD Seed = (DWORD)((_Pawn ? (SQWORD)_Pawn->GetIndex() : 0) + _BoneIndex);
  const FLOAT Blue = NextGameStreamFraction(Seed) * 128.f;
  const FLOAT Green = NextGameStreamFraction(Seed) * 255.f;
  const FLOAT Red = NextGameStreamFraction(Seed) * 255.f;
  return FColor((BYTE)Red, (BYTE)Green, (BYTE)Blue, 255);
}

void UGloamCheatManager::DisplayCurveBoneByID(APawn* _Pawn, INT _BoneIndex, FLOAT _Duration) {
  if (!_Pawn || !_Pawn->Mesh) return;
  // Zero and NaN both become -1. NaN needs its own test because it compares unequal to everything,
  // zero included.
  const FLOAT Duration = (_Duration == 0.f || std::isnan(_Duration)) ? -1.f : _Duration;
  const FColor Colour = GetCurveBoneColour(_Pawn, _BoneIndex);
  AddBoneTrail(_Pawn->Mesh, _BoneIndex, Duration, Colour, Colour);
}

void UGloamCheatManager::ClearCurveBone() { ClearBoneTrails(); }

void UGloamCheatManager::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  // The bone trails are kept outside this object's properties, so their references are reported
  // here for the garbage collector to see.
  AddBoneTrailReferences(ObjectArray);
}

void UGloamCheatManager::StatTicking() {}
void UGloamCheatManager::StatTickingLog() {}

void UGloamCheatManager::UnlockAchievement(FName _Achievement) {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (!Game || !Game->Achievements) return;
  // Without its condition: the cheat unlocks what it names.
  if (const UGloamAchievement* Achievement = Game->Achievements->FindAchievement(_Achievement)) Game->Achievements->Unlock(Achievement);
}

void UGloamCheatManager::UnlockAllAchievements() {
  // Each name is looked up separately, so one that finds no achievement doesn't stop those after
  // it.
  for (INT Position = 0; Position < PC_NumAchievements; ++Position) UnlockAchievement(FName(GetAchievementName(Position)));
}

INT FindLockLevelBySuffix(const FString& _Text) {
  if (_Text.IsEmpty()) return -1;
  const UEnum* Levels = FindObject<UEnum>(ANY_PACKAGE, TEXT("ELockLevel"));
  if (!Levels) return -1;
  const INT TextLength = _Text.Len();
  // The last entry is left out: in an Unreal enum it is the generated maximum, not a real level.
  for (INT Index = 0; Index < Levels->NumEnums() - 1; ++Index) {
    FString Name = Levels->GetDisplayNameMetaData(Index);
    // The display name is preferred, and the raw enum name is used only when there is none.
    if (Name.IsEmpty()) Name = Levels->GetEnum(Index).ToString();
    // The length test comes first because the pointer is moved on by the difference: for a name of
    // 9 characters and a text of 4, the comparison starts at character 5. Case is ignored, and the
    // first entry with that ending wins, so a short text can match earlier than intended.
    if (Name.Len() >= TextLength && appStricmp(*Name + (Name.Len() - TextLength), *_Text) == 0) return Index;
  }
  return -1;
}

void UGloamCheatManager::UnlockActionGroup(FName _Group, const FString& _LockLevel) {
  const INT Level = FindLockLevelBySuffix(_LockLevel);
  const AGloamPlayerController* Player = Cast<AGloamPlayerController>(GetOuterAPlayerController());
  // A negative level has to be turned away before the cast below, where -1 would become 255.
  if (Level < 0 || !Player || !Player->mActionMapManager) return;
  Player->mActionMapManager->UnlockGroup(_Group, (BYTE)Level);
}

void UGloamCheatManager::DebugAnim2D() {}
void UGloamCheatManager::DebugAnim2DWithHistory() {}
void UGloamCheatManager::DebugAnim3D() {}
void UGloamCheatManager::DebugAnimInput() {}

UBOOL UGloamCheatManager::IsDebuggingCamera() {
  const AGloamPlayerController* Player = Cast<AGloamPlayerController>(GetOuterAPlayerController());
  const AGloamCamera* Camera = Player ? Cast<AGloamCamera>(Player->PlayerCamera) : nullptr;
  // The answer is FALSE when there is no player or its camera is of another class.
  return Camera && (Camera->mCameraFlags & AGloamCamera::CAMFLAG_Debug) != 0;
}
