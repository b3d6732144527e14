// The built-in map's guard perceives the hero: on its vision-pass frames the hero stands in its
// senses and a sighting with the sensed strength reaches its event manager through the STAGE;
// hidden from the AI the hero leaves no trace; his footsteps in the guard's room are heard at the
// guard's next hearing tick.
#include "GloamAIEventManager.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamSoundManager.h"
#include "GloamSurfaceTypes.h"
#include "TestMapSupport.h"
#include "UnAnimBlackboard.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnPhysMaterial.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <vector>

// What the guard's event manager receives.
class UGuardStimulusRecorder : public UObject {
  DECLARE_CLASS(UGuardStimulusRecorder, UObject, 0, TestMapGuardPerceptionTest)

public:
  std::vector<UGloamAIEventStimulus*> mStimuli;
  SCRIPT_NATIVE(void, Heard, (UGloamAIEventStimulus * _Stimulus, APawn* _Pawn))
};
IMPLEMENT_CLASS(UGuardStimulusRecorder) { NATIVE(Heard); }
void UGuardStimulusRecorder::Heard(UGloamAIEventStimulus* _Stimulus, APawn* /*_Pawn*/) { mStimuli.push_back(_Stimulus); }

namespace {

constexpr FLOAT FrameTime = 1.f / 30.f;

class TestMapGuardPerceptionTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!UObject::IsNativePackageRegistered(TEXT("TestMapGuardPerceptionTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("TestMapGuardPerceptionTest"),
                                           [](FNativePackageContents& P) { P.Class<UGuardStimulusRecorder>(); });
    }
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    SavedFrame = GFrameCounter;
  }
  void TearDown() override { GFrameCounter = SavedFrame; }

  // The map's game info is its world's game, as in a run; the hero, in play before it was, registers
  // with it as he would have then.
  static void BeginPlay(FTestMapWithHero& _Map) {
    _Map.Level.GetWorld()->GetWorldInfo()->Game = _Map.Game;
    _Map.Game->RegisterPawn(_Map.Hero);
    _Map.Level.BeginPlay();
  }
  // One frame of the map, counted as the engine counts them.
  void Tick(FTestMapWithHero& _Map) {
    _Map.Level.Tick(FrameTime);
    ++GFrameCounter;
  }
  // The spawner's guard, once its controller has set it up (at most a second).
  AGloamPawn_NPC* TickUntilGuard(FTestMapWithHero& _Map) {
    AWaypointNPCSpawner* Spawner = _Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
    for (INT Frame = 0; Spawner && Frame < 30; ++Frame) {
      Tick(_Map);
      for (AActor* Actor : _Map.Level.GetLevel()->Actors) {
        auto* NPC = Cast<AGloamPawn_NPC>(Actor);
        if (NPC && !NPC->IsPendingKillActor() && NPC->Owner == Spawner && NPC->mEventManager && NPC->mSensorConfigs.Num())
          return NPC;
      }
    }
    return nullptr;
  }
  UGuardStimulusRecorder* Record(AGloamPawn_NPC* _Guard) {
    auto* Recorder = ConstructObject<UGuardStimulusRecorder>(_Guard);
    auto* Listener = ConstructObject<UGloamAIEventManagerListener>(_Guard);
    Listener->__OnNewStimulus__Delegate.Bind(Recorder, FName(TEXT("Heard")));
    _Guard->mEventManager->AddListener(Listener);
    return Recorder;
  }
  std::vector<UGloamAIEventStimulus*> OfType(const UGuardStimulusRecorder* _Recorder, BYTE _Type) {
    std::vector<UGloamAIEventStimulus*> Found;
    for (UGloamAIEventStimulus* Stimulus : _Recorder->mStimuli) {
      if (Stimulus && Stimulus->mType == _Type) Found.push_back(Stimulus);
    }
    return Found;
  }

  QWORD SavedFrame = 0;
};

// The shared definition's vision period, given back before the map (and the definition) goes.
struct FVisionPeriod {
  UGloamNPCDefinition* const Definition;
  const INT Saved;
  FVisionPeriod(UGloamNPCDefinition* _Definition, INT _Period) : Definition(_Definition), Saved(_Definition->mVisionPeriod) {
    Definition->mVisionPeriod = _Period;
  }
  ~FVisionPeriod() { Definition->mVisionPeriod = Saved; }
};

}  // namespace

TEST_F(TestMapGuardPerceptionTest, TheGuardSeesTheHeroOnItsVisionFramesButNotWhileHeIsHiddenFromTheAI) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  BeginPlay(Map);
  AGloamPawn_NPC* Guard = TickUntilGuard(Map);
  ASSERT_NE(Guard, nullptr) << "the spawner's guard was not set up";
  ASSERT_NE(Guard->mNPCDefinition, nullptr);
  EXPECT_EQ(Guard->mSenseMode, 1) << "from his definition";
  const FVisionPeriod Period(Guard->mNPCDefinition, 3);
  Guard->mPerceptionFrameOffset = 1;
  UGuardStimulusRecorder* Recorder = Record(Guard);
  ASSERT_EQ(Guard->mHero, Map.Hero);
  ASSERT_NE(Map.Game->AIManager->Stage, nullptr);
  EXPECT_TRUE(Guard->mAIEventListeners.ContainsItem(Map.Game->AIManager->Stage->mAIEventListener)) << "the guard takes part in the STAGE";

  // Nine frames: the vision pass falls on the three whose counter plus the offset is a multiple of 3.
  const BYTE Kind = Guard->mSensorConfigs[0]->mSenseKind;
  INT Seen = 0;
  for (INT Frame = 0; Frame < 9; ++Frame) {
    const UBOOL bVisionFrame = (GFrameCounter + 1) % 3 == 0;
    const size_t Before = Recorder->mStimuli.size();
    Tick(Map);
    FGloamAISensedEntry Entry;
    const UBOOL bSensed = Guard->IsSensedBy(Map.Hero, Kind, Entry);
    EXPECT_EQ(bSensed, bVisionFrame) << "frame " << GFrameCounter - 1;
    const std::vector<UGloamAIEventStimulus*> Sightings = OfType(Recorder, 29);
    if (!bSensed) {
      EXPECT_EQ(Recorder->mStimuli.size(), Before) << "no stimulus between vision frames";
      continue;
    }
    ++Seen;
    ASSERT_GT(Entry.mSensedValue, 0.f);
    ASSERT_EQ(Sightings.size(), (size_t)Seen);
    const UGloamAIEventStimulus* Sighting = Sightings.back();
    EXPECT_EQ(Sighting->mSource, Map.Hero);
    EXPECT_EQ(Sighting->mReceiver, Guard);
    EXPECT_FLOAT_EQ(Sighting->mStrength, Entry.mSensedValue);
  }
  EXPECT_EQ(Seen, 3);

  // Hidden from the AI: neither an entry nor a stimulus, on vision frames or others.
  Map.Hero->mHeroFlags |= HEROFLAG_HiddenFromAI;
  Recorder->mStimuli.clear();
  for (INT Frame = 0; Frame < 6; ++Frame) {
    Tick(Map);
    EXPECT_EQ(Guard->mSensedActors.Find(Map.Hero), nullptr) << "frame " << GFrameCounter - 1;
  }
  EXPECT_TRUE(OfType(Recorder, 29).empty());
  EXPECT_TRUE(Guard->mNPCFlags & AGloamPawn_NPC::NPCFLAG_HeroHiddenFromAI);
}

TEST_F(TestMapGuardPerceptionTest, TheHerosFootstepsInTheGuardsRoomAreHeardAtItsNextHearingTick) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  BeginPlay(Map);
  AGloamPawn_NPC* Guard = TickUntilGuard(Map);
  ASSERT_NE(Guard, nullptr) << "the spawner's guard was not set up";
  // Out of his sight: only his ears can tell.
  Guard->EnableVision(FALSE);
  UGuardStimulusRecorder* Recorder = Record(Guard);

  // Stone under the hero, whose footsteps carry a noise of the given kind as far as 20 m (the guard
  // stands 15 m away).
  UPhysicalMaterial* Stone = ConstructObject<UPhysicalMaterial>(Map.Level.GetPackage());
  auto* Property = ConstructObject<UGloamPhysicalMaterialProperty>(Stone);
  Property->mSurfaceType = 3;
  Stone->PhysicalMaterialProperty = Property;
  const FVector Feet = Map.Hero->Location - FVector(0.f, 0.f, Map.Hero->GetCylinderExtent().Z);
  Map.Level.SpawnStaticMeshBox(FBox(Feet - FVector(100.f, 100.f, 20.f), Feet + FVector(100.f, 100.f, -2.f)), Stone);
  auto* Steps = ConstructObject<UGloamSurfaceDependentEvent>(Map.Level.GetPackage());
  auto* Noise = ConstructObject<UGloamSoundProperties>(Map.Level.GetPackage());
  Noise->mFlags = 1;
  Noise->mRadius = 2000.f;
  Steps->Rows[3].SoundProperties = Noise;
  for (UGloamSurfaceDependentEvent*& Effect : Map.Hero->mFootstepEffects) Effect = Steps;
  ASSERT_NE(Map.Hero->GetCurrentRoomId(), -1);
  ASSERT_EQ(Guard->GetCurrentRoomId(), Map.Hero->GetCurrentRoomId()) << "one room";

  struct FCase {
    BYTE Kind;
    bool bHeard;
  } Cases[] = {{8, true}, {10, true}, {11, false}, {13, true}, {18, true}, {19, false}};
  for (const FCase& Case : Cases) {
    Noise->mExtraValue = Case.Kind;
    Recorder->mStimuli.clear();
    Map.Hero->mNoiseTimer = 0.f;
    Map.Hero->Velocity = FVector(0.f, 200.f, 0.f);
    // The hero moves after the guard in the frame: his noise waits for the guard's next tick.
    Tick(Map);
    Map.Hero->Velocity = FVector();
    Tick(Map);
    const std::vector<UGloamAIEventStimulus*> Heard = OfType(Recorder, Case.Kind);
    ASSERT_EQ(Heard.size(), Case.bHeard ? 1u : 0u) << (INT)Case.Kind;
    if (!Case.bHeard) continue;
    EXPECT_EQ(Heard[0]->mSource, Map.Hero);
    EXPECT_GT(Heard[0]->mStrength, 0.f);
  }
}

TEST_F(TestMapGuardPerceptionTest, TheGuardsTickWritesItsStateVariablesIntoItsMeshsTree) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  BeginPlay(Map);
  AGloamPawn_NPC* Guard = TickUntilGuard(Map);
  ASSERT_NE(Guard, nullptr);
  FAnimBlackboard* Inputs = Guard->GetAnimationInputBlackboard();
  ASSERT_NE(Inputs, nullptr) << "the guard has no mesh";
  // Asked for: his tick applies the stance he was asked for.
  Guard->mRequestedStance = 3;
  Tick(Map);
  INT Stance = -1;
  EXPECT_TRUE(Inputs->Read(GetAnimInputKey(FName(TEXT("Base_eStance"))), &Stance, sizeof(Stance)));
  EXPECT_EQ(Stance, 3);
}
