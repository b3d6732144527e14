// Registration of the game's animation additions.
#include "AnimationAdditions.h"

#include "AnimNodeInputDriven.h"
#include "AnimNodeParametricBlend.h"
#include "AnimNotifyEvents.h"
#include "UnObjPackage.h"
#include "WaveletAnimationDecoding.h"

#include <initializer_list>

void RegisterEngineAnimationAdditions() {
  static const FAnimNode2DParametricBlendHandler ParametricBlend;
  static const FAnimNodeScalePlayRateHandler ScalePlayRate;
  static const FAnimNodePermanentBlendHandler PermanentBlend;
  static const FAnimNodeRangePermanentBlendHandler RangePermanentBlend;
  static const FAnimNodeBlendPerDynamicBoneHandler PerDynamicBone;
  static const FAnimNodeSubTreeHandler SubTree;
  static const FAnimNodeSlotSequenceHandler SlotSequence;
  for (const FAnimNodeHandler* Handler : std::initializer_list<const FAnimNodeHandler*>{
           &ParametricBlend, &ScalePlayRate, &PermanentBlend, &RangePermanentBlend, &PerDynamicBone, &SubTree,
           &SlotSequence}) {
    RegisterAnimNodeHandler(Handler->GetNodeTypeId(), Handler);
  }

  RegisterWaveletBlockDecoder();

  // One shared notify per sequence event, never collected.
  const struct {
    EAnimEventKind Kind;
    UClass* Class;
  } Notifies[] = {
      {ANIMEVENT_Play, UAnimNotify_OnAnimPlayEvent::StaticClass()},
      {ANIMEVENT_Interrupted, UAnimNotify_OnAnimInterruptedEvent::StaticClass()},
      {ANIMEVENT_LoopEnd, UAnimNotify_OnAnimLoopEndEvent::StaticClass()},
      {ANIMEVENT_End, UAnimNotify_OnAnimEndEvent::StaticClass()},
      {ANIMEVENT_EarlyEnd, UAnimNotify_OnEarlyAnimEndEvent::StaticClass()},
  };
  for (const auto& Entry : Notifies) {
    UAnimNotify* Existing = GetSequenceEventNotify(Entry.Kind);
    if (Existing && Existing->IsA(Entry.Class)) continue;
    SetSequenceEventNotify(Entry.Kind,
                           ConstructObject<UAnimNotify>(Entry.Class, UObject::GetTransientPackage()));
  }
}
