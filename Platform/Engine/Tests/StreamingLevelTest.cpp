// Streaming levels: loaded in the background over several ticks, put into play, taken out, let go.
#include "EngineTestSupport.h"

#include "LoadingProgressTracker.h"

namespace {

// Tests call Engine->Init() before they add levels, since the helper works on the world that
// GWorld points to. Ticks drive everything after that: a request is only noted when made and acted
// on in a later TickFrames.
class StreamingLevelTest : public FEngineTest {
protected:
  // Builds a streaming object of the kind given by T inside the world information and appends it
  // to the list the world streams from. Being appended last, it can be found with Last() even when
  // the map lists levels of its own.
  template <class T> T* AddStreamingLevel(const TCHAR* PackageName) {
    T* Streaming = ConstructObject<T>(GWorld->GetWorldInfo());
    Streaming->PackageName = FName(PackageName);
    GWorld->GetWorldInfo()->StreamingLevels.AddItem(Streaming);
    return Streaming;
  }
};

TEST_F(StreamingLevelTest, AScriptedLevelLoadsOverSeveralTicksWithRisingProgressAndBecomesVisible) {
  ASSERT_TRUE(Engine->Init());
  ULevelStreamingKismet* Streaming = AddStreamingLevel<ULevelStreamingKismet>(TEXT("EngineTestStreamed"));
  const FName Package(TEXT("EngineTestStreamed"));
  TickFrames(2);
  EXPECT_EQ(Streaming->LoadedLevel, nullptr) << "nothing asked for yet";
  // The loader answers -1 for a package that is not being loaded, which keeps that state apart
  // from a load standing at 0 percent.
  EXPECT_EQ(FAsyncPackageLoader::Get().GetAsyncLoadPercentage(Package), -1.f);

  EXPECT_EQ((INT)Streaming->GetStatus(), (INT)LEVEL_Unloaded);
  Streaming->SetShouldBeLoaded(TRUE);
  Streaming->bShouldBeVisible = 1;
  // Starts below zero so that the first reading passes the rising check even if it is 0.
  FLOAT LastPercent = -1.f;
  INT Frames = 0;
  // The frame limit ends the loop if the level never arrives; the assertion after it then reports
  // the failure instead of a hang.
  while (!Streaming->LoadedLevel && Frames < 20) {
    TickFrames(1);
    ++Frames;
    const FLOAT Percent = FAsyncPackageLoader::Get().GetAsyncLoadPercentage(Package);
    // The percentage and the loading status only mean something while the load is going on, so the
    // frame that finishes it skips these checks.
    if (Streaming->LoadedLevel) break;
    EXPECT_EQ((INT)Streaming->GetStatus(), (INT)LEVEL_Loading);
    EXPECT_GT(Percent, LastPercent) << "frame " << Frames;
    EXPECT_LT(Percent, 100.f);
    LastPercent = Percent;
  }
  ASSERT_NE(Streaming->LoadedLevel, nullptr);
  // Guards the test itself: if the load finished in one tick, the loop would have checked no
  // progress at all.
  EXPECT_GE(Frames, 3) << "the load took several ticks";
  EXPECT_GT(LastPercent, 0.f);
  EXPECT_FALSE(Streaming->bHasLoadRequestPending);
  // The tick's streaming update comes after its loading pass: the level is in play at once.
  EXPECT_EQ((INT)Streaming->GetStatus(), (INT)LEVEL_Visible);
  TickFrames(1);
  // The map's own entries come first; the test's is the last.
  TArray<FLevelStreamingStatus> Status;
  ULevelStreaming::GetLevelStreamingStatus(GWorld, Status);
  // The report has one entry for each listed streaming level, in the same order, which is why the
  // last entry belongs to this test.
  ASSERT_EQ(Status.Num(), GWorld->GetWorldInfo()->StreamingLevels.Num());
  EXPECT_EQ(Status.Last().PackageName, Package);
  EXPECT_EQ((INT)Status.Last().Status, (INT)LEVEL_Visible);
  EXPECT_GE(FAsyncPackageLoader::Get().GetPackageLoadTime(Package), 0.f);
  ASSERT_TRUE(GWorld->ContainsLevel(Streaming->LoadedLevel));
  EXPECT_TRUE(Streaming->bIsVisible);
  AActor* Streamed = FindActorNamed(GWorld, TEXT("Streamed"));
  ASSERT_NE(Streamed, nullptr);
  EXPECT_EQ(Streamed->GetLevel(), Streaming->LoadedLevel);
  FCheckResult Hit;
  // FALSE means that the line was blocked. It spans X from 0 to 900 and is stopped at 300, where
  // the streamed wall stands.
  EXPECT_FALSE(GWorld->SingleLineCheck(Hit, nullptr, FVector(900, 0, 100), FVector(0, 0, 100), TRACE_Level));
  EXPECT_NEAR(Hit.Location.X, 300.f, 0.5f) << "the level's wall is in the checks";

  // Hidden: out of play but kept; shown again: the same actors, not a second set.
  Streaming->bShouldBeVisible = 0;
  TickFrames(1);
  EXPECT_FALSE(GWorld->ContainsLevel(Streaming->LoadedLevel));
  EXPECT_EQ(FindActorNamed(GWorld, TEXT("Streamed")), nullptr);
  // With the level hidden its wall must no longer block. Either nothing is hit, or the location
  // lies beyond the 900 that the line spans.
  EXPECT_TRUE(GWorld->SingleLineCheck(Hit, nullptr, FVector(900, 0, 100), FVector(0, 0, 100), TRACE_Level) ||
              Hit.Location.X > 900.f);
  Streaming->bShouldBeVisible = 1;
  TickFrames(1);
  // Compares the pointer with the one found before hiding, so a new actor of the same name would
  // fail.
  EXPECT_EQ(FindActorNamed(GWorld, TEXT("Streamed")), Streamed);
  INT Count = 0;
  for (FActorIterator It(GWorld); It; ++It) Count += It->GetName() == TEXT("Streamed") ? 1 : 0;
  EXPECT_EQ(Count, 1);

  // Unloaded: out of play, let go, collected.
  Streaming->SetShouldBeLoaded(FALSE);
  TickFrames(1);
  EXPECT_EQ(Streaming->LoadedLevel, nullptr);
  EXPECT_FALSE(Streaming->bIsVisible);
  // Dropping the reference does not destroy the level at once. The status tells a level still
  // waiting for garbage collection from one that is gone, and the collection below moves it from
  // the first to the second.
  EXPECT_EQ((INT)Streaming->GetStatus(), (INT)LEVEL_UnloadedButStillAround);
  UObject::CollectGarbage();
  EXPECT_EQ((INT)Streaming->GetStatus(), (INT)LEVEL_Unloaded);
  EXPECT_EQ(FindActorNamed(GWorld, TEXT("Streamed")), nullptr);
  // Only the map's own level is left.
  EXPECT_EQ(GWorld->Levels.Num(), 1);
}

TEST_F(StreamingLevelTest, KindsDecideFromTheirRulesAndAreKeptBackWhenDisabled) {
  ASSERT_TRUE(Engine->Init());
  // The level's origin is 5000 units from the view at the world origin, far outside the 1000
  // allowed. The location added further down at 4500 is 500 away and brings it into range.
  ULevelStreamingDistance* Distance = AddStreamingLevel<ULevelStreamingDistance>(TEXT("EngineTestStreamed"));
  Distance->Origin = FVector(5000, 0, 0);
  Distance->MaxDistance = 1000.f;
  ULevelStreamingAlwaysLoaded* Always = AddStreamingLevel<ULevelStreamingAlwaysLoaded>(TEXT("EngineTestMapB"));
  // Lets the loader do much more work in each tick, so three ticks are enough and the test can
  // look at the rules instead of the progress.
  FAsyncPackageLoader::Get().StepsPerPass = 100;

  TickFrames(3);
  EXPECT_EQ(Distance->LoadedLevel, nullptr) << "the view is at the origin, far away";
  ASSERT_NE(Always->LoadedLevel, nullptr);
  EXPECT_TRUE(GWorld->ContainsLevel(Always->LoadedLevel));

  Engine->StreamingViewLocations.AddItem(FVector(4500, 0, 0));
  TickFrames(3);
  ASSERT_NE(Distance->LoadedLevel, nullptr);
  EXPECT_TRUE(GWorld->ContainsLevel(Distance->LoadedLevel));

  // Held back while disabled or while streaming is not allowed, whatever the kind says.
  Distance->SetEnabled(FALSE);
  Always->SetStreamingAllowed(FALSE);
  TickFrames(1);
  EXPECT_EQ(Distance->LoadedLevel, nullptr);
  EXPECT_EQ(Always->LoadedLevel, nullptr);
  EXPECT_EQ(GWorld->Levels.Num(), 1);
  Always->SetStreamingAllowed(TRUE);
  // Streaming is allowed again by now, so this explicit unload request is the only thing that
  // keeps the level out.
  Always->SetShouldBeLoaded(FALSE);
  TickFrames(2);
  EXPECT_EQ(Always->LoadedLevel, nullptr) << "an unload was asked for";

  // A scripted level forgets its requests when streaming is not allowed.
  ULevelStreamingKismet* Scripted = AddStreamingLevel<ULevelStreamingKismet>(TEXT("EngineTestMapB"));
  Scripted->SetShouldBeLoaded(TRUE);
  Scripted->bShouldBeVisible = 1;
  Scripted->bShouldBlockOnLoad = 1;
  Scripted->SetStreamingAllowed(FALSE);
  // Checked without a tick in between: SetStreamingAllowed clears the three requests itself, so
  // they do not come back when streaming is allowed again.
  EXPECT_FALSE(Scripted->bShouldBeLoaded || Scripted->bShouldBeVisible || Scripted->bShouldBlockOnLoad);
}

TEST_F(StreamingLevelTest, ABlockingLoadIsInBeforeTheFrameAndTheFlagsKeepTheirBits) {
  ASSERT_TRUE(Engine->Init());
  ULevelStreamingKismet* Streaming = AddStreamingLevel<ULevelStreamingKismet>(TEXT("EngineTestStreamed"));
  Streaming->SetShouldBeLoaded(TRUE);
  Streaming->bShouldBeVisible = 1;
  Streaming->bShouldBlockOnLoad = 1;
  // Code outside reads the flag word by bit.
  DWORD Word = 0;
  // Copies the four bytes directly behind the LoadedLevel pointer, so the flag word has to follow
  // that member without a gap. Adding a member between them or reordering the bit fields breaks
  // code that reads the word this way.
  appMemcpy(&Word, reinterpret_cast<const BYTE*>(&Streaming->LoadedLevel) + sizeof(ULevel*), sizeof(Word));
  // Only four bits are compared: 12, 13 and 14 must be set after the requests above, and 18 must
  // be clear. The mask leaves the other flags free to have any value.
  EXPECT_EQ(Word & ((1u << 12) | (1u << 13) | (1u << 14) | (1u << 18)), (1u << 12) | (1u << 13) | (1u << 14));
  // A single tick is enough although the loader's default pace is kept, which needs several ticks
  // for this same package in the first test.
  TickFrames(1);
  ASSERT_NE(Streaming->LoadedLevel, nullptr);
  EXPECT_TRUE(GWorld->ContainsLevel(Streaming->LoadedLevel));
  EXPECT_FALSE(IsAsyncLoading());
}

// The game's override rule, as its streaming hook would apply it.
void ApplyVisibilityOverride(ULevelStreaming* Streaming, UBOOL& bLoaded, UBOOL& bVisible) {
  // Forces both answers, so the level is loaded even if its kind did not ask for it.
  if (Streaming->VisibilityOverride == 1) bLoaded = bVisible = TRUE;
  // Takes away visibility only. bLoaded keeps the answer of the kind, and any value other than 1
  // or 2 changes nothing.
  if (Streaming->VisibilityOverride == 2) bVisible = FALSE;
}

TEST_F(StreamingLevelTest, TheStateHookHasTheLastWordOverTheKindsRules) {
  ASSERT_TRUE(Engine->Init());
  FAsyncPackageLoader::Get().StepsPerPass = 100;
  ULevelStreamingKismet* Streaming = AddStreamingLevel<ULevelStreamingKismet>(TEXT("EngineTestStreamed"));
  FHookRegistration Overrides = GLevelStreamingStateHook.Add(&ApplyVisibilityOverride);
  Streaming->VisibilityOverride = 1;
  TickFrames(3);
  ASSERT_NE(Streaming->LoadedLevel, nullptr) << "shown although nothing asked for it";
  EXPECT_TRUE(GWorld->ContainsLevel(Streaming->LoadedLevel));
  Streaming->VisibilityOverride = 2;
  // The scripted level now asks to be loaded and visible. The hook leaves the first answer alone
  // and overrules the second, so the level ends up loaded but out of play.
  Streaming->SetShouldBeLoaded(TRUE);
  Streaming->bShouldBeVisible = 1;
  TickFrames(1);
  ASSERT_NE(Streaming->LoadedLevel, nullptr);
  EXPECT_FALSE(GWorld->ContainsLevel(Streaming->LoadedLevel)) << "kept loaded, never shown";
  EXPECT_EQ((INT)Streaming->GetStatus(), (INT)LEVEL_Loaded);
}

TEST_F(StreamingLevelTest, AStreamingLevelOfAMissingPackageLoadsNothing) {
  ASSERT_TRUE(Engine->Init());
  ULevelStreamingKismet* Streaming = AddStreamingLevel<ULevelStreamingKismet>(TEXT("NoSuchLevel"));
  Streaming->SetShouldBeLoaded(TRUE);
  Streaming->bShouldBeVisible = 1;
  TickFrames(3);
  EXPECT_EQ(Streaming->LoadedLevel, nullptr);
  // A failed load has to clear the pending flag as well, or the level would look as if it were
  // loading for ever.
  EXPECT_FALSE(Streaming->bHasLoadRequestPending);
  EXPECT_EQ(GWorld->Levels.Num(), 1);
}

TEST_F(StreamingLevelTest, ALoadMapWhileALevelLoadsDropsTheLoad) {
  ASSERT_TRUE(Engine->Init());
  ULevelStreamingKismet* Streaming = AddStreamingLevel<ULevelStreamingKismet>(TEXT("EngineTestStreamed"));
  Streaming->SetShouldBeLoaded(TRUE);
  TickFrames(1);
  // One tick at the default pace leaves the load unfinished. This is asserted because the rest of
  // the test proves nothing if the load is already over.
  ASSERT_TRUE(IsAsyncLoading());
  FString Error;
  ASSERT_TRUE(Engine->LoadMap(FURL(TEXT("EngineTestMapB")), nullptr, Error));
  EXPECT_FALSE(IsAsyncLoading());
  // Extra ticks give a load that was not really dropped the chance to finish and add its level to
  // the new world.
  TickFrames(3);
  EXPECT_EQ(GWorld->Levels.Num(), 1);
}

}  // namespace

namespace {

// A map wholly in content: its world information lists a level to stream, whose own content is a
// floor and a named actor.
TEST_F(StreamingLevelTest, AContentMapStreamsTheLevelsItsWorldInformationLists) {
  // The registry outlives the test, so the two packages defined here are removed by name at the
  // end.
  FContentRegistry& Registry = FContentRegistry::Get();
  FContentPackage& Map = Registry.DefinePackage(TEXT("ContentStreamingMap"));
  Map.AddObject(TEXT("LevelStreamingAlwaysLoaded"), TEXT("Annex")).Set(TEXT("PackageName"), TEXT("ContentStreamingAnnex"));
  // The world information names the streaming object by package and object name, which ties the
  // map to the annex without any code.
  Map.AddObject(TEXT("WorldInfo"), TEXT("Info"))
      .Set(TEXT("Title"), TEXT("Streams"))
      .Set(TEXT("StreamingLevels"), TEXT("(ContentStreamingMap.Annex)"));
  Map.AddObject(TEXT("Model"), TEXT("Floor"))
      .Set(TEXT("Boxes"), TEXT("((Min=(X=-500,Y=-500,Z=-16),Max=(X=500,Y=500,Z=0),IsValid=1))"));
  FContentPackage& Annex = Registry.DefinePackage(TEXT("ContentStreamingAnnex"));
  // The marker stands at X=700, over the annex floor that spans X from 500 to 900.
  Annex.AddObject(TEXT("EngineTest.TestActor"), TEXT("AnnexMarker")).Set(TEXT("Location"), TEXT("(X=700,Y=0,Z=50)"));
  Annex.AddObject(TEXT("Model"), TEXT("Floor"))
      .Set(TEXT("Boxes"), TEXT("((Min=(X=500,Y=-200,Z=-16),Max=(X=900,Y=200,Z=0),IsValid=1))"));

  ASSERT_TRUE(Engine->Init());
  FString Error;
  ASSERT_TRUE(Engine->LoadMap(FURL(TEXT("ContentStreamingMap")), nullptr, Error)) << *Error;
  AWorldInfo* Info = GWorld->GetWorldInfo();
  EXPECT_EQ(Info->Title, "Streams");
  ASSERT_EQ(Info->StreamingLevels.Num(), 1);
  ULevelStreaming* Streaming = Info->StreamingLevels[0];
  EXPECT_TRUE(Streaming->IsA(ULevelStreamingAlwaysLoaded::StaticClass()));
  // The outer shows that the world information got an instance of its own, so changing it in play
  // leaves the content definition as it was.
  EXPECT_EQ(Streaming->GetOuter(), Info) << "the level's own copy, not the content's";
  for (INT Frames = 0; Frames < 20 && !Streaming->bIsVisible; ++Frames) TickFrames(1);
  ASSERT_TRUE(Streaming->bIsVisible);
  AActor* Marker = FindActorNamed(GWorld, TEXT("AnnexMarker"));
  ASSERT_NE(Marker, nullptr) << "an actor keeps its content name";
  EXPECT_EQ(Marker->GetLevel(), Streaming->LoadedLevel);
  FCheckResult Hit;
  // X=0 lies on the map's floor, which ends at X=500. X=800 in the next check lies only on the
  // annex floor, so that hit must come from the streamed level.
  EXPECT_FALSE(GWorld->SingleLineCheck(Hit, nullptr, FVector(0, 0, -100), FVector(0, 0, 100), TRACE_Level));
  EXPECT_FALSE(GWorld->SingleLineCheck(Hit, nullptr, FVector(800, 0, -100), FVector(800, 0, 100), TRACE_Level))
      << "the streamed level's floor";
  Registry.RemovePackageDefinition(TEXT("ContentStreamingMap"));
  Registry.RemovePackageDefinition(TEXT("ContentStreamingAnnex"));
}

}  // namespace
