/*
 * Answers debug console commands that change what a viewport draws, choose actors whose touching
 * volumes are listed, and refresh room components. ListenToDebugConsoleCommands hooks the handlers
 * into the viewport client and the engine, and each handler returns whether it took the command.
 * Settings live in function-local statics and in the viewport client, where
 * DrawTouchingVolumeOverlay and IsShowFlagSet read them back. The show flags are 128 bits in four
 * words, filled from the defaults before the first change.
 */
#include "DebugConsoleCommands.h"

#include "EngineExtensionsPrivate.h"
#include "UnCanvas.h"
#include "UnClass.h"
#include "UnCommandLine.h"
#include "UnController.h"
#include "UnControllerPlayer.h"
#include "UnCoreGlobals.h"
#include "UnEngine.h"
#include "UnGameViewportClient.h"
#include "UnLocalPlayer.h"
#include "UnObject.h"
#include "UnOutputDevice.h"
#include "UnPawn.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStreaming.h"
#include "UnVolume.h"
#include "UnWorld.h"

namespace {

// Maps a keyword to its bit number, from 0 to 127. Several keywords may share a bit, as
// SKELETALMESHES, SKELMESHES and SKELMESH do with 39. The listing that ExecShow prints follows
// this order.
const FShowFlagEntry ShowFlagEntries[] = {
    {TEXT("BOUNDS"), 35},           {TEXT("BSP"), 38},
    {TEXT("BSPSPLIT"), 6},          {TEXT("CAMFRUSTUMS"), 56},
    {TEXT("COLLISION"), 32},        {TEXT("CONSTRAINTS"), 40},
    {TEXT("COVER"), 64},            {TEXT("DECALINFO"), 2},
    {TEXT("DECALS"), 1},            {TEXT("DYNAMICSHADOWS"), 5},
    {TEXT("FOG"), 41},              {TEXT("FOGINDOOR"), 42},
    {TEXT("FOGLOCALIZED"), 43},     {TEXT("FOLIAGE"), 44},
    {TEXT("HITPROXIES"), 51},       {TEXT("LENSFLARES"), 22},
    {TEXT("LEVELCOLORATION"), 9},   {TEXT("LODCOLORATION"), 23},
    {TEXT("MESHEDGES"), 47},        {TEXT("MISSINGCOLLISION"), 0},
    {TEXT("NAVNODES"), 57},         {TEXT("PARTICLES"), 58},
    {TEXT("FLAMES"), 59},           {TEXT("LIGHTGLOWS"), 60},
    {TEXT("PATHS"), 46},            {TEXT("VERTEXCOLORS"), 29},
    {TEXT("SCENECAPTURE"), 7},      {TEXT("SHADOWFRUSTUMS"), 52},
    {TEXT("SKELETALMESHES"), 39},   {TEXT("SKELMESHES"), 39},
    {TEXT("SKELMESH"), 39},         {TEXT("GLOAMDYNAMICMESHES"), 76},
    {TEXT("GLOAMDYNMESHES"), 76},   {TEXT("GLOAMDYNMESH"), 76},
    {TEXT("SPEEDTREES"), 21},       {TEXT("SPLINES"), 28},
    {TEXT("SPRITES"), 8},           {TEXT("STATICMESHES"), 36},
    {TEXT("INSTANCEDSTATICMESHES"), 19}, {TEXT("TERRAIN"), 37},
    {TEXT("TERRAINPATCHES"), 63},   {TEXT("UNLITTRANSLUCENCY"), 49},
    {TEXT("TRANSLUCENCYDOF"), 50},  {TEXT("VOLUMES"), 55},
    {TEXT("HIGHRESTRANSLUCENCY"), 66}, {TEXT("ELEMENTS"), 67},
    {TEXT("SCREENDOOR"), 68},       {TEXT("CLOUDS"), 69},
    {TEXT("SHROUD"), 70},           {TEXT("MIAV"), 71},
    {TEXT("MIAVGRIDS"), 72},        {TEXT("IAVStaticMeshes"), 73},
    {TEXT("OCCLUSION"), 74},        {TEXT("LIGHTBOUNDS"), 75},
    {TEXT("LIGHTSHAFTS"), 77},      {TEXT("POSTPROCESS"), 78},
    {TEXT("FXAA"), 80},             {TEXT("BLOOM"), 87},
    {TEXT("PHONGTESS"), 88},        {TEXT("PROXYLIGHT"), 86},
    {TEXT("SSAO"), 81},             {TEXT("DOF"), 82},
    {TEXT("RADIALBLUR"), 89},       {TEXT("LENS"), 83},
    {TEXT("COLORCORRECT"), 84},     {TEXT("MOTIONBLUR"), 85},
    {TEXT("DITHER"), 90},           {TEXT("SSR"), 91},
    {TEXT("IBR"), 92},              {TEXT("CHS"), 94},
    {TEXT("SKYBOX"), 99},           {TEXT("SKYBOXCULLING"), 100},
    {TEXT("POM"), 97},              {TEXT("ROPE"), 98},
};

// Flags 1, 5, 7, 8, 11, 12, 19, 21, 22, 31, 36-39, 41-45, 49, 50, 58-60, 68-71, 73, 76-78, 80-92,
// 94, 97-100.
constexpr DWORD DefaultShowFlags[4] = {
    (1u << 1) | (1u << 5) | (1u << 7) | (1u << 8) | (1u << 11) | (1u << 12) | (1u << 19) | (1u << 21) | (1u << 22) |
        (1u << 31),
    (0xFu << (36 - 32)) | (0x1Fu << (41 - 32)) | (1u << (49 - 32)) | (1u << (50 - 32)) | (0x7u << (58 - 32)),
    (0xFu << (68 - 64)) | (1u << (73 - 64)) | (0x7u << (76 - 64)) | (0x1FFFu << (80 - 64)) | (1u << (94 - 64)),
    (0xFu << (97 - 96)),
};

const TCHAR* const RoomRebuildMessage = TEXT("To recompute geometry for the RoomRenderingComponent");

// Runs its copy once per client, so later calls do not undo the changes made by SHOW.
void EnsureShowFlags(UGameViewportClient* _Client) {
  if (_Client->bShowFlagsSet) return;
  for (INT Word = 0; Word < 4; ++Word) _Client->ShowFlags[Word] = DefaultShowFlags[Word];
  _Client->bShowFlagsSet = TRUE;
}

UBOOL NameMatches(const UObject* _Object, const FString& _Name) { return _Object && _Object->GetName().Equals(_Name); }

// Works in two modes. With a pawn filter, only components directly inside a pawn of that name have
// their bone display flipped, and the chosen bones are stored for them. Without one, every
// component of the world takes bShowAllBones. In both modes the pre-physics setting is copied and
// a reattach is requested.
void ApplyBoneDisplay(UWorld* _World) {
  FShowDebugState& State = GetShowDebugState();
  for (TObjectIterator<USkeletalMeshComponent> It; It; ++It) {
    USkeletalMeshComponent* Component = *It;
    if (Component->IsTemplate() || Component->GetWorld() != _World) continue;
    const FString Key = Component->GetName();
    // Keys and values are parallel arrays, so an entry must leave both at the same index. Removing
    // before adding keeps a single entry for each component name.
    auto RemoveEntry = [&State, &Key]() {
      const INT Index = State.BoneMapKeys.FindItemIndex(Key);
      if (Index != INDEX_NONE) {
        State.BoneMapKeys.Remove(Index);
        State.BoneMapValues.Remove(Index);
      }
    };
    if (!State.PawnFilter.IsEmpty()) {
      const APawn* Pawn = Cast<APawn>(Component->GetOuter());
      if (Pawn && NameMatches(Pawn, State.PawnFilter)) {
        RemoveEntry();
        Component->bDisplayBones = !Component->bDisplayBones;
        TArray<INT> Indices;
        // The bone names are resolved per component, as an index belongs to one skeleton. Without
        // a Bones= list an empty array is stored.
        for (const FName Bone : State.BoneNames) Indices.AddItem(Component->MatchRefBone(Bone));
        State.BoneMapKeys.AddItem(Key);
        State.BoneMapValues.AddItem(Indices);
      }
    } else {
      RemoveEntry();
      Component->bDisplayBones = State.bShowAllBones;
    }
    Component->bDisplayBonesPrePhysics = State.bPrePhysicsBones;
    Component->BeginDeferredReattach();
  }
}

// Tries the special words first and the flag table after them. Str moves past each word that
// ParseCommand matches, so every test sees only what is left of the command.
UBOOL ExecShow(UGameViewportClient* _Client, const TCHAR* _Str, FOutputDevice& _Ar) {
  const TCHAR* Str = _Str;
  FShowDebugState& State = GetShowDebugState();
  UWorld* World = GWorld;
  if (ParseCommand(&Str, TEXT("ORIENTATION"))) {
    // The filter is shared with BONES, so it is emptied before parsing. If Pawn= is missing it
    // stays empty, and all pawns are flipped.
    State.PawnFilter.Empty();
    Parse(Str, TEXT("Pawn="), State.PawnFilter);
    for (TObjectIterator<APawn> It; It; ++It) {
      APawn* Pawn = *It;
      if (Pawn->IsTemplate() || Pawn->IsPendingKill()) continue;
      if (!State.PawnFilter.IsEmpty() && !NameMatches(Pawn, State.PawnFilter)) continue;
      Pawn->bDebugShowOrientation = !Pawn->bDebugShowOrientation;
    }
  }
  UBOOL bBones = FALSE;
  if (ParseCommand(&Str, TEXT("BONES"))) {
    State.PawnFilter.Empty();
    State.BoneNames.Empty();
    if (Parse(Str, TEXT("Pawn="), State.PawnFilter) && !State.PawnFilter.IsEmpty()) {
      FString Bones;
      // The last argument keeps Parse from stopping at a comma, which is needed to get the whole
      // list.
      if (Parse(Str, TEXT("Bones="), Bones, FALSE)) {
        FString Rest = Bones;
        // Takes one name per pass and skips empty ones: "Head,,Spine" gives Head, then an empty
        // piece, then Spine. The last piece has no comma, so it is taken whole and the emptied
        // Right ends the loop.
        while (!Rest.IsEmpty()) {
          FString Left, Right;
          if (!Rest.Split(TEXT(","), &Left, &Right)) {
            Left = Rest;
            Right.Empty();
          }
          // A bone name too long for a name matches no bone.
          if (!Left.IsEmpty() && FName::IsValidNameText(*Left)) State.BoneNames.AddItem(FName(*Left));
          Rest = Right;
        }
      }
    } else {
      // Without a pawn name the command flips one switch for all components; the emptied filter
      // makes ApplyBoneDisplay use it.
      State.bShowAllBones = !State.bShowAllBones;
    }
    bBones = TRUE;
  } else if (ParseCommand(&Str, TEXT("PREPHYSBONES"))) {
    State.bPrePhysicsBones = !State.bPrePhysicsBones;
    bBones = TRUE;
  } else if (ParseCommand(&Str, TEXT("PHYSICREACTION"))) {
    if (World) {
      // The list holds controllers of other kinds too, so those that fail the cast are passed
      // over.
      for (AController* Controller : AController::GetControllerList(World)) {
        APlayerController* Player = Cast<APlayerController>(Controller);
        if (!Player) continue;
        Player->ConsoleCommand(FString(TEXT("viewmode custom")));
        Player->ConsoleCommand(FString(TEXT("customview {, (1,0,0), bDebugCanBePushed } {, (0,1,0), bDebugCanBreak } "
                                             "{, (0,0,1), bDebugCanBeMonostatic }")));
      }
    }
    return TRUE;
  }
  if (bBones) {
    ApplyBoneDisplay(World);
    return TRUE;
  }

  // The words must be filled before a bit is changed, because IsShowFlagSet ignores them until
  // bShowFlagsSet is true.
  EnsureShowFlags(_Client);
  for (const FShowFlagEntry& Entry : ShowFlagEntries) {
    if (!ParseCommand(&Str, Entry.Keyword)) continue;
    // Outside the editor the flags the game renders by default stay as they are.
    if (!GIsEditor && IsDefaultShowFlag(Entry.Flag)) continue;
    // The flag number splits into a word and a bit: VOLUMES is 55, so it is bit 23 of word 1.
    DWORD& Word = _Client->ShowFlags[Entry.Flag / 32];
    const DWORD Bit = 1u << (Entry.Flag % 32);
    // A following 1 sets the flag and 0 clears it; with neither, the flag is flipped.
    if (ParseCommand(&Str, TEXT("1"))) Word |= Bit;
    else if (ParseCommand(&Str, TEXT("0"))) Word &= ~Bit;
    else Word ^= Bit;
    // "SHOW ELEMENTS" goes on to the game's own handler.
    return Entry.Flag != 67;
  }
  // Reached when no flag was changed, for example by a bare SHOW. It prints each keyword with its
  // default state, not the viewport's current one.
  for (const FShowFlagEntry& Entry : ShowFlagEntries) {
    _Ar.Logf("%s : %s", Entry.Keyword, IsDefaultShowFlag(Entry.Flag) ? "TRUE" : "FALSE");
  }
  return TRUE;
}

// Naming an actor works as a switch: a watched name is dropped and a new one is added, with HERO
// standing in when no name is given. HIDE turns off the overlay but leaves the list alone, so the
// same names return when it is shown again.
UBOOL ExecShowTouchingVolumes(UGameViewportClient* _Client, const TCHAR* _Cmd) {
  _Client->bShowTouchingVolumes = 1;
  if (ParseParam(_Cmd, TEXT("HIDE"))) {
    _Client->bShowTouchingVolumes = 0;
    return TRUE;
  }
  FString Name;
  if (!Parse(_Cmd, TEXT("ACTOR="), Name) || Name.IsEmpty()) Name = TEXT("HERO");
  TArray<FString>& Watched = GetTouchingVolumeWatchList();
  UBOOL bWatched = FALSE;
  // Walking backwards keeps a removal from shifting entries that are still to be checked.
  for (INT Index = Watched.Num() - 1; Index >= 0; --Index) {
    if (Watched(Index).Equals(Name)) {
      Watched.Remove(Index);
      bWatched = TRUE;
    }
  }
  if (!bWatched) Watched.AddItem(Name);
  return TRUE;
}

UBOOL ExecViewportCommand(UGameViewportClient* _Client, const TCHAR* _Cmd, FOutputDevice& _Ar) {
  const TCHAR* Str = _Cmd;
  // SHOW can be tested first because ParseCommand matches whole words, so it does not take
  // SHOWTOUCHINGVOLUMES.
  if (ParseCommand(&Str, TEXT("SHOW"))) return ExecShow(_Client, Str, _Ar);
  if (ParseCommand(&Str, TEXT("SHOWTOUCHINGVOLUMES"))) return ExecShowTouchingVolumes(_Client, Str);
  return FALSE;
}

// The preparing command is sent first and in every mode, while the rooms are refreshed only in the
// editor with a world loaded. Once the keyword matches, the result is TRUE even if no room is
// found.
UBOOL ExecRoomRebuild(UEngine* _Engine, const TCHAR* _Cmd) {
  const TCHAR* Str = _Cmd;
  if (!ParseCommand(&Str, TEXT("KYNAPSE_REBUILD"))) return FALSE;
  _Engine->Exec(TEXT("GLOAM_PRE_KYNAPSE_REBUILD"), *GLog);
  if (!GIsEditor || !GWorld) return TRUE;
  debugf(TEXT("KYNAPSE_REBUILD: %s"), RoomRebuildMessage);
  // Rooms are known by their class's name, so the engine needs no link to the game's class.
  const FName RoomClassName(TEXT("GloamKynapseRoom"));
  for (FActorIterator It(GWorld, TRUE); It; ++It) {
    // Climbing the superclasses also finds actors of classes derived from the room class. The
    // break moves on to the next actor after a match.
    for (const UClass* Class = It->GetClass(); Class; Class = Class->GetSuperClass()) {
      if (Class->GetFName() == RoomClassName) {
        It->ForceUpdateComponents(FALSE);
        break;
      }
    }
  }
  return TRUE;
}

}  // namespace

// The table is copied from the array on the first call, and later calls return that same copy.
const TArray<FShowFlagEntry>& GetShowFlagTable() {
  static const TArray<FShowFlagEntry> Table(ShowFlagEntries, ARRAY_COUNT(ShowFlagEntries));
  return Table;
}

// The range is tested before the array is indexed. Flag 41 is bit 9 of word 1, inside the run 41
// to 45, so it is a default; flag 40 is bit 8 and is not.
UBOOL IsDefaultShowFlag(INT _Flag) {
  return _Flag >= 0 && _Flag < 128 && (DefaultShowFlags[_Flag / 32] & (1u << (_Flag % 32))) != 0;
}

// Until SHOW has filled the client's words, the defaults answer for it. A null client or a number
// outside 0 to 127 gives FALSE.
UBOOL IsShowFlagSet(const UGameViewportClient* _Client, INT _Flag) {
  if (!_Client || _Flag < 0 || _Flag >= 128) return FALSE;
  if (!_Client->bShowFlagsSet) return IsDefaultShowFlag(_Flag);
  return (_Client->ShowFlags[_Flag / 32] & (1u << (_Flag % 32))) != 0;
}

FShowDebugState& GetShowDebugState() {
  static FShowDebugState State;
  return State;
}

TArray<FString>& GetTouchingVolumeWatchList() {
  static TArray<FString> Watched;
  return Watched;
}

// Keeps what the overlay listed last. The overlay only compares these pointers with the new list
// and does not follow them.
TArray<AActor*>& GetPreviouslyListedVolumes() {
  static TArray<AActor*> Listed;
  return Listed;
}

// Lays the text out in rows 20 units apart, with Line running on across all watched actors. For
// one actor touching two volumes, its name is at 20, the volumes at 40 and 60, and the closing
// rule at 80.
void DrawTouchingVolumeOverlay(UGameViewportClient* _Client, FViewport* /*_Viewport*/, FCanvas* _Canvas) {
  const TArray<FString>& Watched = GetTouchingVolumeWatchList();
  if (!_Client || !_Client->bShowTouchingVolumes || !_Canvas || Watched.Num() == 0) return;
  FString Hyphens;
  for (INT Index = 0; Index < 85; ++Index) Hyphens += TEXT("-");
  const FLinearColor Yellow(FColor(255, 255, 0));
  const FLinearColor Magenta(FColor(255, 0, 255));
  const FLinearColor White(FColor(255, 255, 255));
  DrawString(_Canvas, 10.f, 0.f, *Hyphens, nullptr, Yellow);
  INT Line = 1;
  for (const FString& Name : Watched) {
    const UBOOL bHero = Name.Equals(TEXT("HERO"));
    AActor* Actor = nullptr;
    // HERO is not an object name but means the pawn of the first local player, so it follows a
    // change of pawn. Other names are searched for in all packages on each draw.
    if (bHero) {
      const ULocalPlayer* Player = _Client->GamePlayers.Num() > 0 ? _Client->GamePlayers(0) : nullptr;
      Actor = Player && Player->Actor ? Player->Actor->Pawn : nullptr;
    } else {
      Actor = Cast<AActor>(UObject::StaticFindObject(AActor::StaticClass(), ANY_PACKAGE, *Name));
    }
    // A name with no actor at the moment takes up no row and stays watched.
    if (!Actor) continue;
    DrawString(_Canvas, 10.f, 20.f * Line++, *Actor->GetFullName(), nullptr, bHero ? Magenta : Yellow);
    TArray<AActor*> Listed;
    // The view can be inside a streaming volume that the pawn does not touch, so those volumes are
    // added for HERO.
    if (bHero) {
      for (ALevelStreamingVolume* Volume : ULevelStreaming::GetVolumesContainingView()) Listed.AddItem(Volume);
    }
    for (AActor* Touched : Actor->Touching) {
      if (Touched && Touched->IsA(AVolume::StaticClass())) Listed.AddItem(Touched);
    }
    TArray<AActor*>& Previous = GetPreviouslyListedVolumes();
    for (AActor* Volume : Listed) {
      // The log gets a volume only if the previous listing lacks it, while the screen shows the
      // full list on each draw.
      if (!Previous.ContainsItem(Volume)) debugf(TEXT("SHOWTOUCHINGVOLUME: %s: %s"), *Name, *Volume->GetFullName());
      DrawString(_Canvas, 30.f, 20.f * Line++, *Volume->GetFullName(), nullptr, White);
    }
    DrawString(_Canvas, 10.f, 20.f * Line++, *Hyphens, nullptr, Yellow);
    Previous = Listed;
  }
}

// Commands reach the handlers above only after this has run. The handlers return UBOOL, so each
// lambda compares with FALSE to give the delegate a plain bool.
void ListenToDebugConsoleCommands() {
  UGameViewportClient::OnExec.AddPermanent(
      [](UGameViewportClient* _Client, const TCHAR* _Cmd, FOutputDevice& _Ar) {
        return ExecViewportCommand(_Client, _Cmd, _Ar) != FALSE;
      });
  UEngine::OnExecEngineCommand.AddPermanent(
      [](UEngine* _Engine, const TCHAR* _Cmd, FOutputDevice&) { return ExecRoomRebuild(_Engine, _Cmd) != FALSE; });
}
