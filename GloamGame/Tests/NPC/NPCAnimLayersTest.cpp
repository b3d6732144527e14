// The NPC's animation layers: their events through the NPC's hub, the variables they publish,
// their node records, their anim-ends and the spine layer's stance stack.
#include "GloamNPCAnimComponent.h"
#include "GloamNPCAnimLayers.h"
#include "GloamPawn_NPC.h"
#include "GloamSkeletalMeshComponent.h"
#include "HitReactions/GloamHitReactionSystemInterface.h"
#include "UnAnimBlackboard.h"
#include "UnAnimSequence.h"
#include "UnController.h"
#include "WorldLifeTestSupport.h"

namespace {

// Spawns an NPC in a started game and gives each test the tools to drive its animation layers and
// see what they do. A test adds layers, feeds them through the NPC's hub or by direct calls, ticks
// them by hand, and then checks their weights and the NPC's two animation tables. The input table
// holds the layers' variables and the requests to nodes; the output table, which the tests fill
// themselves, tells the layers what a node plays.
class NPCAnimLayersTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(300, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                AController::StaticClass()));
    ASSERT_NE(NPC, nullptr);
    // A cast of a null mesh also gives null, so this replaces a missing mesh as well as one of
    // another class.
    if (!Cast<UGloamSkeletalMeshComponent>(NPC->Mesh)) {
      NPC->Mesh = ConstructObject<UGloamSkeletalMeshComponent>(NPC);
      NPC->AttachComponent(NPC->Mesh);
    }
    Settings = ConstructObject<UGloamNPCAnim_BaseLayerSettings>(NPC);
    // At 2 per second a weight needs 0.5 s to go from 0 to 1; the tick lengths and expected
    // weights in the tests rest on this number.
    Settings->fBlendSpeed = 2.f;
  }
  // Settings and owner are set before BeginPlay, so they are in place for whatever it does. Layers
  // added in one test share the same settings object, so changing it there touches them all.
  template <class T> T* AddLayer() {
    T* Layer = ConstructObject<T>(NPC);
    Layer->Settings = Settings;
    NPC->AttachComponent(Layer);
    Layer->BeginPlay();
    return Layer;
  }
  // A node's request record in the input table (found again at each use: the table's storage
  // moves as variables are added), and what the node plays in the output table.
  void AddNodeRecord(const TCHAR* _Node) {
    const FGloamLayerNodeRecord Initial;
    NPC->GetAnimationInputBlackboard()->FindOrAdd(GetAnimInputKey(FName(_Node)), sizeof(Initial), &Initial);
    ASSERT_NE(Record(_Node), nullptr);
  }
  FGloamLayerNodeRecord* Record(const TCHAR* _Node) { return FindLayerNodeRecord(NPC, FName(_Node)); }
  void SetNodePlaying(const TCHAR* _Node, const TCHAR* _Anim) {
    FGloamLayerNodeState State;
    // A null animation leaves the name empty, which stands for a node that plays nothing.
    State.mPlaying = _Anim ? FName(_Anim) : FName();
    NPC->GetAnimationOutputBlackboard()->Write(GetAnimInputKey(FName(_Node)), &State, sizeof(State));
  }
  FLOAT ReadFloat(const TCHAR* _Name) const {
    // A failed read is reported with the variable's name but does not end the test; the caller
    // then gets -1, which no test expects.
    FLOAT Value = -1.f;
    EXPECT_TRUE(NPC->GetAnimationInputBlackboard()->Read(GetAnimInputKey(FName(_Name)), &Value, sizeof(Value))) << _Name;
    return Value;
  }
  INT ReadInt(const TCHAR* _Name) const {
    INT Value = -1;
    EXPECT_TRUE(NPC->GetAnimationInputBlackboard()->Read(GetAnimInputKey(FName(_Name)), &Value, sizeof(Value))) << _Name;
    return Value;
  }
  // Covers events with an integer or a flag; one that carries a float has to be built by hand, as
  // for kind 10.
  void Dispatch(BYTE _Kind, INT _Value = 0, UBOOL _bFlag = FALSE) {
    FGloamNPCKindedEvent Event;
    Event.mKind = _Kind;
    Event.mValue = _Value;
    Event.mbFromBehind = _bFlag;
    NPC->EnsureAnimComponent()->DispatchKindedEventToListeners(Event);
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
  UGloamNPCAnim_BaseLayerSettings* Settings = nullptr;
};

TEST_F(NPCAnimLayersTest, AHitOnTheHubRestartsTheHurtLayerAtFullWeightAndItPublishesItsFourVariables) {
  auto* Hurt = AddLayer<UGloamNPCAnim_HurtLayerController>();
  AddNodeRecord(TEXT("//HurtLayerRoot"));
  auto Root = [&] { return Record(TEXT("//HurtLayerRoot")); };

  FGloamHitDescription Hit;
  Hit.mDirectionClass = 4;
  Hit.HitZone = 3;
  NPC->EnsureAnimComponent()->DispatchHitEvent(Hit, 8, 60);
  // Checked before any Tick: the hit sets the weight to 1 at once, where a blend at 2 per second
  // would still be at 0.
  EXPECT_EQ(Hurt->Weight.Current, 1.f);
  EXPECT_TRUE(Root()->mFlags & FGloamLayerNodeRecord::LAYERNODE_Restart);
  // The variables are read after a Tick. The hit's direction class 4 comes out as the orientation
  // and its zone 3 as the location id.
  Hurt->Tick(0.1f);
  EXPECT_EQ(ReadFloat(TEXT("HurtLayer_fWeight")), 1.f);
  EXPECT_EQ(ReadInt(TEXT("HurtLayer_eState")), 2);
  EXPECT_EQ(ReadInt(TEXT("HurtLayer_eOrientation")), 4);
  EXPECT_EQ(ReadInt(TEXT("HurtLayer_eLocId")), 3);

  // Again while it is up: the root restarts and the weight stays at 1.
  Root()->mFlags = 0;
  Hurt->Stop(TRUE);
  Hurt->Tick(0.1f);
  // The weight must really have dropped here, or finding it at 1 after the second hit would prove
  // nothing.
  ASSERT_LT(Hurt->Weight.Current, 1.f);
  Hit.HitZone = 5;
  NPC->EnsureAnimComponent()->DispatchHitEvent(Hit, 8, 60);
  EXPECT_TRUE(Root()->mFlags & FGloamLayerNodeRecord::LAYERNODE_Restart);
  Hurt->Tick(0.1f);
  EXPECT_EQ(ReadFloat(TEXT("HurtLayer_fWeight")), 1.f);
  EXPECT_EQ(ReadInt(TEXT("HurtLayer_eLocId")), 5);

  // A kind it does not listen to leaves it; its own anim-end drops it at once.
  Dispatch(3);
  EXPECT_EQ(Hurt->Weight.Current, 1.f);
  Hurt->OnAnimEnd(FName(TEXT("HurtLayerAnimEnd")));
  EXPECT_EQ(Hurt->Weight.Current, 0.f);
}

TEST_F(NPCAnimLayersTest, AnAnimEndOfAnotherAnimationLeavesTheLayerRunningAndItsOwnStopsIt) {
  auto* Upper = AddLayer<UGloamNPCAnim_UpperBodyLayerController>();
  auto* Noise = AddLayer<UGloamNPCAnim_NoiseLayerController>();
  EXPECT_EQ(Upper->NodeName, FName(TEXT("//UpperBodyLayer/CustomSlot")));
  SetNodePlaying(TEXT("//UpperBodyLayer/CustomSlot"), TEXT("Upper_Wave"));
  Upper->StartLayer(UGloamNPCAnim_BaseLayerController::LAYER_PlayAnim);
  Noise->StartLayer(UGloamNPCAnim_BaseLayerController::LAYER_PlayAnim);
  // Both weights are put at 1 directly, so a stop shows as a drop to 0 without any Tick.
  Upper->Weight.SetNow(1.f);
  Noise->Weight.SetNow(1.f);

  // The second name is the noise layer's own notify, which the upper body layer must ignore just
  // as it does an unrelated animation.
  for (const TCHAR* Other : {TEXT("Upper_Other"), TEXT("NoiseLayerAnimEnd")}) {
    Upper->OnAnimEnd(FName(Other));
    EXPECT_EQ(Upper->Weight.Current, 1.f) << Other;
  }
  Noise->OnAnimEnd(FName(TEXT("Upper_Wave")));
  EXPECT_EQ(Noise->Weight.Current, 1.f) << "the noise layer hears only its own notify";
  Upper->OnAnimEnd(FName(TEXT("Upper_Wave")));
  EXPECT_EQ(Upper->Weight.Current, 0.f) << "the end of what its slot plays";
  Noise->OnAnimEnd(FName(TEXT("NoiseLayerAnimEnd")));
  EXPECT_EQ(Noise->Weight.Current, 0.f);
}

TEST_F(NPCAnimLayersTest, PlayAnimWritesTheSlotRecordAndStartsTheLayerEvenWithoutASlot) {
  auto* Upper = AddLayer<UGloamNPCAnim_UpperBodyLayerController>();
  auto* Hurt = AddLayer<UGloamNPCAnim_HurtLayerController>();
  AddNodeRecord(TEXT("//UpperBodyLayer/CustomSlot"));
  // This pointer stays good only while no variable is added to the input table, so its last use
  // comes before the Tick further down.
  FGloamLayerNodeRecord* Slot = Record(TEXT("//UpperBodyLayer/CustomSlot"));
  auto* Anim = ConstructObject<UAnimSequence>(NPC);
  Anim->SequenceName = FName(TEXT("Upper_Wave"));
  // Any rate other than 1 would do; it shows that PlayAnim resets the rate.
  Slot->mPlayRate = 3.f;

  Upper->PlayAnim(Anim, TRUE);
  EXPECT_EQ(Slot->mAnim, FName(TEXT("Upper_Wave")));
  EXPECT_EQ(Slot->mPlayRate, 1.f);
  EXPECT_EQ(Slot->mFlags, FGloamLayerNodeRecord::LAYERNODE_PlayRequest | FGloamLayerNodeRecord::LAYERNODE_Loop);
  Upper->PlayAnim(Anim, FALSE);
  // An exact comparison: the second request replaces the flags, so the loop flag of the first must
  // be gone.
  EXPECT_EQ(Slot->mFlags, FGloamLayerNodeRecord::LAYERNODE_PlayRequest | FGloamLayerNodeRecord::LAYERNODE_StopAtEnd);
  EXPECT_EQ(Upper->LayerId, UGloamNPCAnim_BaseLayerController::LAYER_PlayAnim);
  EXPECT_EQ(Upper->Weight.Target, 1.f);
  EXPECT_EQ(Upper->Weight.Rate, 2.f);

  // The hurt layer has no slot node, so there is no record to write, yet the layer must start all
  // the same.
  ASSERT_TRUE(Hurt->NodeName.IsNone());
  Hurt->PlayAnim(Anim, FALSE);
  EXPECT_EQ(Hurt->LayerId, UGloamNPCAnim_BaseLayerController::LAYER_PlayAnim);
  EXPECT_EQ(Hurt->Weight.Target, 1.f);
  Hurt->Tick(0.25f);
  EXPECT_FLOAT_EQ(Hurt->Weight.Current, 0.5f) << "2 per second";
}

TEST_F(NPCAnimLayersTest, AStanceAt3OverAnOverridableOneAt1DeactivatesItAndPopping3StopsTheSpine) {
  auto* Spine = AddLayer<UGloamNPCAnim_SpineLayerController>();
  using S = UGloamNPCAnim_SpineLayerController;
  // The arguments are the stack index, the layer id the stance plays, whether a later stance may
  // override it, and its weight.
  EXPECT_TRUE(Spine->PushStance(1, 7, TRUE, 1.f));
  EXPECT_TRUE(Spine->PushStance(2, 8, FALSE, 1.f));
  // Entry 2 is switched off by hand and entry 1 by the push at 3, so the pop finds nothing active
  // to fall back to.
  Spine->Stances[2].mFlags &= ~S::STANCE_Active;
  EXPECT_TRUE(Spine->PushStance(3, 9, FALSE, 0.5f));
  EXPECT_EQ(Spine->StanceTop, 3);
  EXPECT_FALSE(Spine->Stances[1].mFlags & S::STANCE_Active) << "overridable: deactivated";
  Spine->Tick(0.25f);
  EXPECT_EQ(Spine->LayerId, 9);
  EXPECT_EQ(Spine->Weight.Target, 1.f) << "the top stance drives it in";
  // The first Tick only took over the stance and set the target; this one moves the weight, 2 x
  // 0.25 = 0.5. With the stance's own weight of 0.5 the published value is 0.25.
  Spine->Tick(0.25f);
  EXPECT_FLOAT_EQ(Spine->Weight.Current, 0.5f);
  EXPECT_FLOAT_EQ(Spine->fSpineWeight, 0.25f) << "stance weight x layer weight";
  EXPECT_FLOAT_EQ(ReadFloat(TEXT("fSpineLayerWeight")), 0.25f);

  Spine->PopStance();
  EXPECT_EQ(Spine->StanceTop, 0) << "no active entry below";
  Spine->Tick(0.25f);
  EXPECT_EQ(Spine->Weight.Current, 0.f);
  EXPECT_EQ(ReadFloat(TEXT("fSpineLayerWeight")), 0.f);

  // The hit reactions' index past the four entries is refused.
  for (INT Index : {4, 200, -1}) EXPECT_FALSE(Spine->PushStance(Index, 5, FALSE, 1.f)) << Index;
  // The refused pushes leave the stack as it was, with 0 meaning that no stance is on it.
  EXPECT_EQ(Spine->StanceTop, 0);
}

TEST_F(NPCAnimLayersTest, TheSpineStartCheckRestartsABlendingOutLayerAndStopsOneOnItsWay) {
  auto* Spine = AddLayer<UGloamNPCAnim_SpineLayerController>();
  AddNodeRecord(TEXT("//SpineLayerRoot"));
  auto Root = [&] { return Record(TEXT("//SpineLayerRoot")); };
  SetNodePlaying(TEXT("//SpineLayer/MoveStart"), TEXT("Spine_MoveStart"));
  Spine->LayerId = UGloamNPCAnim_BaseLayerController::LAYER_MoveStart;
  // Current 0.4, target 0, rate 2: a layer partway through blending out.
  Spine->Weight = FGloamRampedValue{0.4f, 0.f, 2.f};
  Dispatch(1);
  EXPECT_EQ(Spine->Weight.Target, 1.f) << "target 0: it starts again";
  EXPECT_TRUE(Root()->mFlags & FGloamLayerNodeRecord::LAYERNODE_Restart);

  // The same event now meets a target of 1, so it takes the other branch and stops the layer.
  Dispatch(1);
  EXPECT_EQ(Spine->Weight.Current, 0.f) << "already on its way in: stopped at once";
  EXPECT_EQ(Spine->Weight.Target, 0.f);
  Dispatch(3);
  EXPECT_EQ(Spine->Weight.Target, 1.f) << "and the next event starts it";

  SetNodePlaying(TEXT("//SpineLayer/MoveStart"), nullptr);
  Spine->Weight.SetNow(0.f);
  // The same kind started the layer earlier in this test; the difference is that the node now
  // plays nothing.
  Dispatch(1);
  EXPECT_EQ(Spine->Weight.Target, 0.f) << "no animation to start";
}

TEST_F(NPCAnimLayersTest, TheSpineRampFollowsKind9AndKind13PopsTheTopStance) {
  auto* Spine = AddLayer<UGloamNPCAnim_SpineLayerController>();
  UGloamNPCAnimComponent* Hub = NPC->EnsureAnimComponent();
  // The flag picks the direction: TRUE sends the ramp up to 52, FALSE back to 0.
  Dispatch(9, 0, TRUE);
  Spine->Tick(0.1f);
  // The ramp is kept on the hub but moves with the spine layer's Tick: 260 x 0.1 = 26, halfway.
  EXPECT_FLOAT_EQ(Hub->mSpineRamp.Current, 26.f) << "260 per second toward 52";
  Dispatch(9, 0, FALSE);
  // The event itself sets target and rate, so no Tick is needed. The way down is slower: a full 52
  // takes one second, against 0.2 s up.
  EXPECT_EQ(Hub->mSpineRamp.Target, 0.f);
  EXPECT_EQ(Hub->mSpineRamp.Rate, 52.f);

  FGloamNPCKindedEvent Parameter;
  Parameter.mKind = 10;
  Parameter.mFloatValue = 0.75f;
  Hub->DispatchKindedEventToListeners(Parameter);
  EXPECT_EQ(Hub->mSpineParameter, 0.75f);

  // This is the only stance on the stack, so popping it must bring the top back to 0.
  Spine->PushStance(2, 4, FALSE, 1.f);
  Dispatch(13);
  EXPECT_EQ(Spine->StanceTop, 0);
}

}  // namespace
