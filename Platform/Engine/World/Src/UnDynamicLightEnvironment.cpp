// The dynamic light environment: its state's update and the component that drives it.
#include "UnDynamicLightEnvironment.h"

#include "DebugDraw.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnCommandLine.h"
#include "UnCString.h"
#include "UnLentArray.h"
#include "UnObjBase.h"
#include "UnOutputDevice.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

FLightEnvironmentDebugSettings GLightEnvironmentDebug;

// Lets a listener supply its own state object. Attach() stores what it makes and BeginDestroy()
// deletes it, so the object must come from new and belong to one component.
constinit TMulticastHook<bool(UDynamicLightEnvironmentComponent*, FDynamicLightEnvironmentState*&)>
    UDynamicLightEnvironmentComponent::OnCreateState;

namespace {

// The rays of the engine's own visibility test: what blocks a light's rays.
constexpr DWORD VisibilityTraceFlags = TRACE_World | TRACE_ShadowCast;

}  // namespace

FDynamicLightEnvironmentState::~FDynamicLightEnvironmentState() { ClearLights(); }

// The entries own their Data, so it is deleted here before the list goes; emptying the list alone
// would leak it.
void FDynamicLightEnvironmentState::ClearLights() {
  for (FLightEntry& Entry : LightEntries) delete Entry.Data;
  LightEntries.Empty();
}

// A light counts only if it is enabled, is on the dynamic channel and reaches the owner. Without a
// component or an owner no light is relevant, so the next update drops all entries.
UBOOL FDynamicLightEnvironmentState::IsRelevantLight(const ULightComponent* Light) const {
  const AActor* Owner = Component ? Component->GetOwner() : nullptr;
  if (!Light || !Owner || !Light->bEnabled || !(Light->LightingChannels & LIGHTCHANNEL_Dynamic)) return FALSE;
  if (const UPointLightComponent* Point = Cast<UPointLightComponent>(Light)) {
    // In reach of any part of the owner's cylinder.
    const FLOAT Reach = Point->Radius + Owner->GetCylinderExtent().Size();
    // Squared distances are compared, which spares a square root. A light of radius 1000 and an
    // extent of length 50 give a reach of 1050.
    return FDistSquared(Point->GetOrigin(), Owner->Location) <= Reach * Reach;
  }
  return Light->AffectsPoint(Owner->Location);
}

// One sample at the owner's location, or none without an owner. With a single point a
// shadow-casting light is either fully visible or not at all.
void FDynamicLightEnvironmentState::BuildSamplePoints() {
  SamplePoints.Reset();
  if (const AActor* Owner = Component ? Component->GetOwner() : nullptr) SamplePoints.AddItem(Owner->Location);
}

// Brings the entries in line with the lights that reach the owner now, then measures each one's
// visibility. Entries are matched by light, so per-light data lasts for as long as the light stays
// relevant.
void FDynamicLightEnvironmentState::UpdateEnvironment(FLOAT WorldTime) {
  UWorld* World = Component ? Component->GetWorld() : nullptr;
  // The lights that reach the owner now: those already known keep their data and place. The list
  // is lent from a store kept between updates.
  TLentArray<ULightComponent*> Lent(RelevantStore);
  TArray<ULightComponent*>& Relevant = *Lent;
  // Without a world the list stays empty, and the loop below then removes and frees every entry.
  if (World) {
    for (const TArray<ULightComponent*>* List : {&World->StaticLights, &World->DynamicLights}) {
      for (ULightComponent* Light : *List) {
        if (IsRelevantLight(Light)) Relevant.AddItem(Light);
      }
    }
  }
  // Runs backwards, so that removing an entry doesn't shift those still to be visited.
  for (INT Index = LightEntries.Num() - 1; Index >= 0; --Index) {
    // Only the pointer is compared: the light of an old entry may be gone by now and must not be
    // read here.
    if (Relevant.ContainsItem(LightEntries[Index].Light)) continue;
    delete LightEntries[Index].Data;
    LightEntries.Remove(Index);
  }
  for (ULightComponent* Light : Relevant) {
    UBOOL bKnown = FALSE;
    // Entries added by this loop are searched too, so a light that stands in both world lists
    // still gets a single entry.
    for (const FLightEntry& Entry : LightEntries) bKnown |= Entry.Light == Light;
    if (bKnown) continue;
    FLightEntry Entry;
    Entry.Light = Light;
    Entry.Data = CreateLightData();
    LightEntries.AddItem(Entry);
  }
  // Must come before the visibility loop, which traces from these points.
  BuildSamplePoints();
  // Cleared once per update and not per light, so the recorded rays of all lights can be drawn
  // together.
  if (GLightEnvironmentDebug.ShouldRecordTests(Component)) DebugTests.Empty();
  for (FLightEntry& Entry : LightEntries) {
    Entry.Visibility = ComputeLightVisibility(Entry.Light, Entry.Data, WorldTime);
    OnLightTested.Broadcast(Entry.Light, SamplePoints.Num());
  }
}

constinit TMulticastHook<void(ULightComponent*, INT)> FDynamicLightEnvironmentState::OnLightTested;

FLOAT FDynamicLightEnvironmentState::ComputeLightVisibility(ULightComponent* Light, FLightEnvironmentLightData*,
                                                          FLOAT) {
  if (!Light) return 0.f;
  const UBOOL bRecord = GLightEnvironmentDebug.ShouldRecordTests(Component);
  // A light that casts no shadows can't be blocked, so it is fully visible without a trace; when
  // recording, its rays are still kept under a kind of their own.
  if (!(Light->GetLightFlags() & LIGHTFLAG_CastShadows)) {
    if (bRecord) {
      for (const FVector& Point : SamplePoints) {
        DebugTests.AddItem(FLightEnvironmentDebugTest{Point, Light->GetTraceEnd(Point), FLightEnvironmentDebugTest::KIND_NoShadows});
      }
    }
    return 1.f;
  }
  UWorld* World = Component ? Component->GetWorld() : nullptr;
  // With nothing to trace the light counts as hidden. This also keeps the division at the end from
  // dividing by zero.
  if (!World || SamplePoints.Num() == 0) return 0.f;
  INT Clear = 0;
  for (const FVector& Point : SamplePoints) {
    const FVector End = Light->GetTraceEnd(Point);
    FCheckResult Hit;
    // The line runs from the sample towards the light. When it is blocked, Hit.Location is where
    // the recorded ray ends.
    const UBOOL bClear = World->SingleLineCheck(Hit, Component->GetOwner(), End, Point, VisibilityTraceFlags);
    Clear += bClear ? 1 : 0;
    if (bRecord) {
      DebugTests.AddItem(FLightEnvironmentDebugTest{Point, bClear ? End : Hit.Location,
                                                    bClear ? FLightEnvironmentDebugTest::KIND_Reached
                                                           : FLightEnvironmentDebugTest::KIND_Blocked});
    }
  }
  // The share of samples that see the light: 3 clear out of 4 give 0.75.
  return (FLOAT)Clear / (FLOAT)SamplePoints.Num();
}

// Draws the rays kept from the last recorded update, so they stay on view in ticks that don't
// update. Green reached the light, red was blocked, yellow belongs to a light without shadows.
void FDynamicLightEnvironmentState::DrawDebug(FDebugDrawRecorder& Recorder) {
  for (const FLightEnvironmentDebugTest& Test : DebugTests) {
    const FLinearColor Colour = Test.Kind == FLightEnvironmentDebugTest::KIND_Reached   ? FLinearColor(0.f, 1.f, 0.f)
                                : Test.Kind == FLightEnvironmentDebugTest::KIND_Blocked ? FLinearColor(1.f, 0.f, 0.f)
                                                                                        : FLinearColor(1.f, 1.f, 0.f);
    Recorder.DrawLine(Test.Start, Test.End, Colour);
  }
}

IMPLEMENT_CLASS(UDynamicLightEnvironmentComponent) {
  PROPERTY(UpdateInterval, CPF_Edit);
  PROPERTY(LastUpdateTime, CPF_Transient);
  PROPERTY(SettleCount, CPF_Transient);
}

void UDynamicLightEnvironmentComponent::Attach() {
  Super::Attach();
  // The state outlives a detach, so a component that is attached again keeps its light entries and
  // their data.
  if (State) return;
  FDynamicLightEnvironmentState* Made = nullptr;
  // The default state is made also when a listener reports the call as handled but leaves the
  // pointer null.
  if (!OnCreateState.BroadcastUntilHandled(this, Made) || !Made) Made = new FDynamicLightEnvironmentState(this);
  State = Made;
}

// Updates without regard to the interval or bEnabled, and stamps the time so that Tick() counts
// its next interval from here.
void UDynamicLightEnvironmentComponent::UpdateNow() {
  UWorld* World = GetWorld();
  const AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr;
  if (!State || !Info) return;
  LastUpdateTime = Info->TimeSeconds;
  State->UpdateEnvironment(Info->TimeSeconds);
  // Counts updates and holds at 255 instead of growing further.
  if (SettleCount < 255) ++SettleCount;
}

void UDynamicLightEnvironmentComponent::Tick(FLOAT DeltaSeconds) {
  Super::Tick(DeltaSeconds);
  UWorld* World = GetWorld();
  const AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr;
  if (!bEnabled || !State || !Info) return;
  // A negative LastUpdateTime forces an update at once. After that, with an interval of 0.5 and an
  // update at 10.0, the next one comes in the first tick at 10.5 or later.
  if (LastUpdateTime < 0.f || Info->TimeSeconds - LastUpdateTime >= GetEffectiveUpdateInterval()) UpdateNow();
  // World needs no test of its own here, since Info could only come from a valid one.
  if (GLightEnvironmentDebug.ShouldRecordTests(this)) State->DrawDebug(World->DebugDraw.LineBatcher);
}

void UDynamicLightEnvironmentComponent::BeginDestroy() {
  // The global selection is a plain pointer and would otherwise go on pointing at the destroyed
  // component.
  if (GLightEnvironmentDebug.DebugComponent == this) GLightEnvironmentDebug.DebugComponent = nullptr;
  delete State;
  State = nullptr;
  Super::BeginDestroy();
}

// Returns FALSE only when the command isn't LIGHTENV. An unknown word after it prints the usage
// and still counts as handled.
UBOOL ExecLightEnvironmentCommand(const TCHAR* Cmd, FOutputDevice& Ar) {
  const TCHAR* Str = Cmd;
  if (!ParseCommand(&Str, TEXT("LIGHTENV"))) return FALSE;
  if (ParseCommand(&Str, TEXT("Visibility"))) {
    GLightEnvironmentDebug.bShowVisibility = !GLightEnvironmentDebug.bShowVisibility;
    Ar.Logf("Light environment visibility tests: %s", GLightEnvironmentDebug.bShowVisibility ? "shown" : "hidden");
  } else if (ParseCommand(&Str, TEXT("ForceUpdate"))) {
    GLightEnvironmentDebug.bForceUpdate = !GLightEnvironmentDebug.bForceUpdate;
    Ar.Logf("Light environments update %s", GLightEnvironmentDebug.bForceUpdate ? "every tick" : "at their intervals");
  } else if (ParseCommand(&Str, TEXT("Debug"))) {
    // The environment of the owner of that name; none named, or none found, clears the selection.
    const FString OwnerName = ParseToken(Str, FALSE);
    GLightEnvironmentDebug.DebugComponent = nullptr;
    // An empty name ends the loop before its first pass. Names are compared without regard to
    // case, and the first match wins.
    for (TObjectIterator<UDynamicLightEnvironmentComponent> It; It && !OwnerName.IsEmpty(); ++It) {
      const AActor* Owner = It->GetOwner();
      if (!It->IsTemplate() && Owner && appStricmp(*Owner->GetName(), *OwnerName) == 0) {
        GLightEnvironmentDebug.DebugComponent = *It;
        break;
      }
    }
    if (GLightEnvironmentDebug.DebugComponent) Ar.Logf("Debugging the light environment of %s", *OwnerName);
    else Ar.Logf("No light environment of '%s': every environment records its tests", *OwnerName);
  } else {
    Ar.Log(TEXT("LIGHTENV: Visibility, ForceUpdate or Debug <owner>"));
  }
  return TRUE;
}
