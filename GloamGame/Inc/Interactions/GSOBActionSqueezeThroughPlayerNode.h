// The squeeze-through: the hero forces his way through a narrow gap while the levels of the
// object's streaming volume load behind it, and his progress never runs ahead of that loading.
// Mashing mode: each press of "SqueezeThroughButton" pushes him on by a share of the loading
// progress, idling lets him slide back. Transition mode: the progress runs by itself under a
// transition screen (and a loading movie once the screen is shown), and the node ends once both
// are through. While it runs the loader gets a larger slice of each frame and texture streaming
// is paused; every end gives both back.
#pragma once

#include "GSOBActionComplexInteractionNodeBase.h"
#include "GSOSqueezeThroughFrame.h"

class FNativePackageContents;
class UGSOConfigDataLevelStreamingVolumeInstance;

// The game parameter that follows the progress rate, on the smart object.
inline constexpr DWORD SQUEEZE_ProgressRateRTPC = 0xD714A98D;
// Mashing steps run at this rate whatever the frame rate.
inline constexpr FLOAT SQUEEZE_StepTime = 1.f / 30.f;
// A press re-targets the progress this share of the loading progress ahead.
inline constexpr FLOAT SQUEEZE_PressStep = 0.35f;
// What each step without a press adds to the decay.
inline constexpr FLOAT SQUEEZE_DecayStep = 1.f / 300.f;
// Sliding back from above this to it or below plays the fail sound.
inline constexpr FLOAT SQUEEZE_FailProgress = 0.05f;
// The transition screen's fade, in and out, its reason, and the time the progress takes there.
inline constexpr FLOAT SQUEEZE_TransitionFadeTime = 2.f;
inline constexpr INT SQUEEZE_TransitionReason = 5;
inline constexpr FLOAT SQUEEZE_TransitionTime = 2.f;

class UGSOBActionSqueezeThroughPlayerNode : public UGSOBActionComplexInteractionNodeBase {
  DECLARE_CLASS(UGSOBActionSqueezeThroughPlayerNode, UGSOBActionComplexInteractionNodeBase, 0, GloamGame)

public:
  INT GetFrameType() const override { return GSOFRAME_SqueezeThrough; }
  UBOOL AllowsFreeLook() const override { return FALSE; }
  // A checkpoint never brings a squeeze-through back.
  UBOOL IsInProgress(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) const override {
    (void)_Instance, (void)_Stack;
    return FALSE;
  }

  // The mean over the volume's streaming levels of 1 for a loaded one, else its package's
  // asynchronous percentage clamped into [0, 99] hundredths; -1 when there is no volume or it
  // lists no level.
  FLOAT ComputeLoadingProgress(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) const;
  // "SmartObject_SqueezeAnimRatio" on the hero's mesh and on every skeletal mesh of the object.
  void WriteSqueezeRatio(UGSOBehaviorTreeInstance* _Instance, const FSqueezeThroughFrame& _Frame, FLOAT _Value) const;
  // The node's frame on that stack; null when it does not run there.
  FSqueezeThroughFrame* FindSqueezeFrame(const UGSOBehaviorExecutionStack* _Stack) const;
  // The object's streaming-volume configuration of the node's group; null without one.
  UGSOConfigDataLevelStreamingVolumeInstance* FindStreamingData(UGSOBehaviorTreeInstance* _Instance,
                                                                const UGSOBehaviorExecutionStack* _Stack) const;

  // One mashing step: a press sets the step to a share of the loading _Loading, idling decays it;
  // the answer is the progress target from _Progress, never past the loading nor below 0.
  static FLOAT MashingStep(FSqueezeThroughFrame& _Frame, FLOAT _Progress, FLOAT _Loading, UBOOL _bPressed);
  // The press latch and step clock the mashing steps share (one squeeze-through runs at a time).
  static void ResetMashingClock();

protected:
  void OnPlayerStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FComplexInteractionFrame& _Frame) override;
  void OnPlayerUpdate(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FComplexInteractionFrame& _Frame,
                      FLOAT _DeltaTime) override;
  void OnPlayerExit(UGSOBehaviorTreeInstance* _Instance, FComplexInteractionFrame& _Frame) override;

private:
  void TransitionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FSqueezeThroughFrame& _Frame,
                      const UGSOConfigDataLevelStreamingVolumeInstance& _Data, FLOAT _Loading, FLOAT _DeltaTime);
  void MashingTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FSqueezeThroughFrame& _Frame,
                   FLOAT _Loading, FLOAT _DeltaTime);
};

void RegisterSmartObjectSqueezeThroughNatives(FNativePackageContents& P);
