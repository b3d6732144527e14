/*
 * Runs a search in which the hero's hand moves over a flat quad of a smart object and activates a
 * sequence of targets by position and input. OnActionStart binds the saved properties, builds a 2D
 * frame from the object's guidance triangles, places the targets and takes over camera, HUD and
 * cursor. OnActionTick is a state machine over mSearchState, and its searching state runs
 * SearchStep and the shake, pin and sound feedback. Activation animations report back through
 * OnInteractantAnimEnd, which either resumes the search or marks it done so that the next tick
 * completes the action. OnActionEnd gives back what the start took, using the state left in the
 * frame to tell a real start from one that gave up.
 */
#include "GSOBActionFrameSearchPlayerNode.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/GloamCameraAimComponent.h"
#include "3C/GloamDreskHandsComponent.h"
#include "AkSoundEngine.h"
#include "AnimNotifyEvents.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigData.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOConfigDataKinds.h"
#include "GSOBActionInteractionAnimNodes.h"
#include "GSOGameplaySettings.h"
#include "GloamActionMapManager.h"
#include "GloamAudioDevice.h"
#include "GloamGuidance.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamShakeSystem.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "GloamUILockpick.h"
#include "PCKeyboardMouseInput.h"
#include "UnAkAudioDevice.h"
#include "UnClassBuilder.h"
#include "UnRandom.h"
#include "UnSkeletalMeshComponent.h"

#include <cmath>

IMPLEMENT_CLASS(UGSOBActionFrameSearchPlayerNode) {}

void RegisterSmartObjectFrameSearchNatives(FNativePackageContents& P) { P.Class<UGSOBActionFrameSearchPlayerNode>(); }

namespace {

// The HUD shows the lock-pick widget for as long as an interaction holds it.
constexpr INT SearchHUDReason = 2;
// The cursor of the search, and the free one it gives back.
constexpr INT SearchCursorMode = 3;
constexpr INT FreeCursorMode = 0;
// The push in OnActionStart and the pop in OnActionEnd share this rate.
constexpr FLOAT SearchRotationRate = 1.f;
// Each tick's sound parameter goes out with no transition on this curve.
constexpr AkCurveInterpolation HandSpeedCurve = static_cast<AkCurveInterpolation>(4);

// This and the three accessors below build their name on the first call and keep it, so the
// returned reference stays valid between calls.
const FName& PullSwitchAction() {
  static const FName Name(TEXT("CA_InteractPullSwitch"));
  return Name;
}
const FName& ActivationState() {
  static const FName Name(TEXT("FrameActivation"));
  return Name;
}
const FName& SearchAnimState() {
  static const FName Name(TEXT("FrameComplex"));
  return Name;
}
const FName& MovementAudio() {
  static const FName Name(TEXT("FrameSearchMovement"));
  return Name;
}

// Null when there is no UI manager, so callers test the result before using it; SearchActions
// follows the same rule.
UGloamUILockpick* SearchHUD() {
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  return Manager ? Manager->GetComponent<UGloamUILockpick>(GLOAMUI_Lockpick) : nullptr;
}

UGloamUIContextualActionsComponent* SearchActions() {
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  return Manager ? Manager->GetComponent<UGloamUIContextualActionsComponent>(GLOAMUI_ContextualActions) : nullptr;
}

void SetCursorMode(INT _Mode) {
  if (FPCKeyboardMouseInput* Input = GetPCKeyboardMouseInput()) Input->SetCursorMode(_Mode);
}

// Widens the three whole-number property kinds to INT. A property of another kind, a float
// included, reads as 0 instead of being converted.
INT ReadInt(const FGSOPropertyHandle& _Handle) {
  const FGSOPropertyValue* Value = _Handle.GetValue();
  switch (Value->GetType()) {
    case GSOPROP_Int: return static_cast<const FGSOPropertyInt*>(Value)->Value;
    case GSOPROP_Bool: return static_cast<const FGSOPropertyBool*>(Value)->Value;
    case GSOPROP_Byte: return static_cast<const FGSOPropertyByte*>(Value)->Value;
    default: return 0;
  }
}

// Reads float properties only: an integer property gives 0, not its value as a float.
FLOAT ReadFloat(const FGSOPropertyHandle& _Handle) {
  const FGSOPropertyValue* Value = _Handle.GetValue();
  return Value->GetType() == GSOPROP_Float ? static_cast<const FGSOPropertyFloat*>(Value)->Value : 0.f;
}

// An invalid handle makes this a silent no-op, which lets OnActionEnd write through a handle that
// a failed start never bound. The owner goes along with the notification, or null when there is no
// instance.
void WriteInt(UGSOBehaviorTreeInstance* _Instance, const FGSOPropertyHandle& _Handle, INT _Value) {
  if (_Handle.IsValid()) SetNotifiedInt(_Handle, _Value, _Instance ? _Instance->GetOwnerActor() : nullptr);
}

// These values are saved with the object: a value that is not a number never reaches them.
void WriteFloat(UGSOBehaviorTreeInstance* _Instance, const FGSOPropertyHandle& _Handle, FLOAT _Value) {
  if (!std::isfinite(_Value)) _Value = 0.f;
  if (_Handle.IsValid()) SetNotifiedFloat(_Handle, _Value, _Instance ? _Instance->GetOwnerActor() : nullptr);
}

// The quotient, or 0 when the divisor is not above 0.
FLOAT SafeRatio(FLOAT _Value, FLOAT _Divisor) { return _Divisor > 0.f ? _Value / _Divisor : 0.f; }

// A normalised vector as the search wants it: exactly unit stays, below 1e-8 squared is zero.
FVector NormaliseOrZero(const FVector& _V) {
  const FLOAT Size2 = _V.SizeSquared();
  if (Size2 == 1.f) return _V;
  // The limit applies to the squared length, so a vector shorter than 0.0001 becomes zero and is
  // never divided by a tiny length.
  if (Size2 < 1e-8f) return FVector(0.f, 0.f, 0.f);
  return _V / std::sqrt(Size2);
}

// r(): the generator's draw as a ratio of 0 to 1.
FLOAT DrawRatio() { return (FLOAT)appRand() / 32767.f; }

// Returns a default handle when the component is null or the property is not found; callers check
// IsValid before reading it.
FGSOPropertyHandle FindSearchProperty(const UGloamSmartObjectSystemComponent* _Component, FName _Group, const TCHAR* _Name) {
  FGSOPropertyHandle Handle;
  if (_Component) _Component->FindProperty(Handle, FName(_Name), _Group);
  return Handle;
}

}  // namespace

// -- Look-ups -----------------------------------------------------------------------------------

FFrameSearchFrame* UGSOBActionFrameSearchPlayerNode::FindSearchFrame(const UGSOBehaviorExecutionStack* _Stack) const {
  // The kind is compared before the static_cast because that cast checks nothing itself. A frame
  // of another kind is treated like no frame.
  FComplexInteractionFrame* Frame = FindPlayerFrame(_Stack);
  return Frame && Frame->GetKind() == GSOFRAME_FrameSearch ? static_cast<FFrameSearchFrame*>(Frame) : nullptr;
}

UGSOConfigDataFrameSearchInstance* UGSOBActionFrameSearchPlayerNode::GetConfiguration(const FFrameSearchFrame& _Frame) {
  return Cast<UGSOConfigDataFrameSearchInstance>(_Frame.mConfiguration);
}

// Configuration comes in two levels: the per-object instance holds the target mode, slots and
// setting id, and points to the shared template with limits, flags and the settings list. Null if
// either level is missing or of another class.
UGSOConfigDataFrameSearch* UGSOBActionFrameSearchPlayerNode::GetTemplate(const FFrameSearchFrame& _Frame) {
  const UGSOConfigDataFrameSearchInstance* Configuration = GetConfiguration(_Frame);
  return Configuration ? Cast<UGSOConfigDataFrameSearch>(Configuration->mTemplate) : nullptr;
}

// Picks the first setting whose name equals the instance's mSettingId. It returns a reference in
// every case, falling back to one default-built record, so callers need no null check but must
// cope with default values, as SafeRatio does for divisors.
const FFrameSearchSetting& UGSOBActionFrameSearchPlayerNode::GetSetting(const FFrameSearchFrame& _Frame) {
  static const FFrameSearchSetting NoSetting;
  const UGSOConfigDataFrameSearchInstance* Configuration = GetConfiguration(_Frame);
  const UGSOConfigDataFrameSearch* Template = GetTemplate(_Frame);
  if (!Configuration || !Template || !Template->mGPSettings) return NoSetting;
  for (const FFrameSearchSetting& Setting : Template->mGPSettings->mSettings) {
    if (Setting.mName == Configuration->mSettingId) return Setting;
  }
  return NoSetting;
}

// The search counts as in progress until mIsTriggered is set, which ReportSuccess does. A property
// that cannot be found also counts as in progress.
UBOOL UGSOBActionFrameSearchPlayerNode::IsInProgress(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) const {
  const FGSOPropertyHandle Triggered =
      FindSearchProperty(GetSystemComponent(_Instance), GetActionGroup(_Instance, _Stack, nullptr), TEXT("mIsTriggered"));
  return !(Triggered.IsValid() && ReadInt(Triggered) != 0);
}

// -- The frame ----------------------------------------------------------------------------------

void UGSOBActionFrameSearchPlayerNode::BuildFrameBasis(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                       FFrameSearchFrame& _Frame, const FVector& _Centre, const FVector& _Normal) const {
  // The reference point is where the hero stands to search: the object's socket of the action
  // being run. Without one the hero's own location stands in, so the axes rest on a real point.
  UGloamSmartObjectSystemComponent* Component = GetSystemComponent(_Instance);
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  const AGloamPawn_Hero* Hero = GetHero(_Frame);
  FVector Reference = Hero ? Hero->Location : _Centre;
  if (Component) {
    const FGSOPropertyHandle ActionId = Component->FindDefinitionProperty(FName(TEXT("mCurrentActionId")));
    const FGSOPropertyValue* Value = ActionId.GetValue();
    AGloamSmartObject* Object = Cast<AGloamSmartObject>(_Instance->GetOwnerActor());
    const UGSOConfigDataGlobal* Global = Object ? Object->FindConfigDataGlobal(Group) : nullptr;
    // The action can only be looked up when the current action id is held as a name; otherwise the
    // reference stays at the hero's location.
    const UGSOConfigSubDataAction* Action =
        Global && Value->GetType() == GSOPROP_Name ? Global->FindAction(static_cast<const FGSOPropertyName*>(Value)->Value) : nullptr;
    FVector Location;
    FRotator Rotation;
    // Both conditions must hold before Reference is replaced, because Location has no usable value
    // until the socket lookup succeeds.
    if (Action && !Action->mObjectSocketName.IsNone() &&
        Component->GetSocketTransform(Group, Action->mObjectSocketName, Location, Rotation)) {
      Reference = Location;
    }
  }
  // Y is the direction from the centre to the reference with its part along the normal removed, so
  // it lies in the surface. With N = (1,0,0) and U = (0.6,0,0.8), the dot product is 0.6, the rest
  // is (0,0,0.8) and Y becomes (0,0,1). Z is then (-1,0,0) and X, their cross product, is (0,1,0).
  // The reference must lie off the normal line through the centre, or Y and X come out as zero.
  const FVector U = NormaliseOrZero(Reference - _Centre);
  const FVector N = NormaliseOrZero(_Normal);
  _Frame.mAxisY = NormaliseOrZero(U - N * (N | U));
  _Frame.mAxisZ = -N;
  _Frame.mAxisX = _Frame.mAxisZ ^ _Frame.mAxisY;
}

// Projects the offset from mOrigin on each axis. The result depends on the origin at the time of
// the call, and OnActionStart moves that origin after measuring the surface.
FVector UGSOBActionFrameSearchPlayerNode::WorldToFrame(const FFrameSearchFrame& _Frame, const FVector& _World) {
  const FVector D = _World - _Frame.mOrigin;
  return FVector(D | _Frame.mAxisX, D | _Frame.mAxisY, D | _Frame.mAxisZ);
}

UBOOL UGSOBActionFrameSearchPlayerNode::IsHandOnTarget(const FFrameSearchFrame& _Frame) {
  const INT Index = ReadInt(_Frame.mCurrentTargetIndex);
  // An index equal to the target count is a normal state, reached once the last target is
  // activated. It must answer FALSE here so that SearchStep goes on to its success branch.
  if (Index < 0 || Index >= _Frame.mTargetCount) return FALSE;
  const FFrameSearchTarget& Target = _Frame.mTargets[Index];
  const FVector2D Offset(_Frame.mHand.X - Target.X, _Frame.mHand.Y - Target.Y);
  // The comparison is strict, so a target with radius 0 can never be hit.
  return Offset.Size() < Target.ActivationRadius;
}

// Draws target positions as ratios of the surface, with one radius scale and one feedback scale
// for each. FALSE means that a target could not be placed within the draw limit; the arrays may
// then be partly filled, and the caller gives up the start.
UBOOL UGSOBActionFrameSearchPlayerNode::GenerateRandomTargets(const FFrameSearchFrame& _Frame, TArray<FVector2D>& _Ratios,
                                                              TArray<FLOAT>& _RadiusScales, TArray<FLOAT>& _FeedbackScales) {
  const FFrameSearchSetting& Setting = GetSetting(_Frame);
  const UGSOConfigDataFrameSearch* Template = GetTemplate(_Frame);
  const UBOOL bEdges = Template && (Template->mFrameSearchFlags & UGSOConfigDataFrameSearch::FRAMESEARCH_FollowEdges);
  const FLOAT M = Setting.mRandomMargin;
  const FLOAT S = Setting.mMinTargetSpacing;
  // Capped to the fixed size of the frame's target array.
  const INT Count = Min(Setting.mRandomTargetCount, FRAMESEARCH_MaxTargets);
  for (INT Index = 0; Index < Count; ++Index) {
    // Spacing is measured only against the target just before, so targets further apart in the
    // sequence may lie close together. The first is measured from the corner (0,0).
    const FVector2D Previous = Index == 0 ? FVector2D(0.f, 0.f) : _Ratios(Index - 1);
    FVector2D Candidate = Previous;
    // A spacing no draw can reach, or no edge enabled, would draw for ever.
    INT Draws = 0;
    // Candidate starts equal to Previous, so any positive spacing forces at least one draw. With a
    // spacing of 0 the loop is skipped and the target repeats the previous point.
    while ((Candidate - Previous).Size() < S) {
      if (++Draws > FRAMESEARCH_MaxDrawsPerTarget) return FALSE;
      if (!bEdges) {
        // A margin M of 0.1 maps the draw to 0.1 to 0.9. Y is drawn before X, and that order is
        // part of what the seed determines: swapping the two lines changes the layout each seed
        // gives.
        Candidate.Y = M + DrawRatio() * (1.f - 2.f * M);
        Candidate.X = M + DrawRatio() * (1.f - 2.f * M);
        continue;
      }
      // Dividing by 32768 rather than 32767 keeps the result below 4: the highest draw gives
      // 3.9998, which truncates to edge 3.
      const INT Edge = appTrunc((FLOAT)appRand() / 32768.f * 4.f);
      // A disabled edge still uses up a draw, which is what ends the loop when no edge is enabled.
      if (IsEdgeDisabled(_Frame, Edge)) continue;
      const FLOAT V = M + DrawRatio() * (1.f - 2.f * M);
      switch (Edge) {
        // Edges 0 to 3 are Y = 0, X = 1, Y = 1 and X = 0. The coordinate across the edge is
        // exactly 0 or 1, which BuildTargets recognises as a border and places without a margin.
        case 0: Candidate = FVector2D(V, 0.f); break;
        case 1: Candidate = FVector2D(1.f, V); break;
        case 2: Candidate = FVector2D(V, 1.f); break;
        default: Candidate = FVector2D(0.f, V); break;
      }
    }
    _Ratios.AddItem(Candidate);
    _RadiusScales.AddItem(Setting.mRadiusScaleMin + DrawRatio() * (Setting.mRadiusScaleMax - Setting.mRadiusScaleMin));
    _FeedbackScales.AddItem(Setting.mFeedbackScaleMin + DrawRatio() * (Setting.mFeedbackScaleMax - Setting.mFeedbackScaleMin));
  }
  return TRUE;
}

// Turns ratios into surface coordinates and radii, and appends them to the frame's fixed array
// until the ratios or the room run out. The corners and mRadiusUnit must be set before the call.
void UGSOBActionFrameSearchPlayerNode::BuildTargets(FFrameSearchFrame& _Frame, const TArray<FVector2D>& _Ratios,
                                                    const TArray<FLOAT>& _RadiusScales, const TArray<FLOAT>& _FeedbackScales) {
  const FFrameSearchSetting& Setting = GetSetting(_Frame);
  const UGSOConfigDataFrameSearch* Template = GetTemplate(_Frame);
  const FFrameSearchCorner& C0 = _Frame.mCorners[0];
  const FFrameSearchCorner& C1 = _Frame.mCorners[1];
  const FFrameSearchCorner& C2 = _Frame.mCorners[2];
  const FFrameSearchCorner& C3 = _Frame.mCorners[3];
  // Corners 1 and 3 form the high X side, 0 and 2 the low one; for Y, corners 2 and 3 are high and
  // 0 and 1 low. Each side is averaged before the subtraction.
  const FLOAT Width = (C3.X + C1.X) * 0.5f - (C2.X + C0.X) * 0.5f;
  const FLOAT Height = (C3.Y + C2.Y) * 0.5f - (C0.Y + C1.Y) * 0.5f;
  const FLOAT Margin = Template ? Template->mCornerMargin : 0.f;
  // Points on the borders or outside them take no margin.
  const auto Place = [Margin](FLOAT _Base, FLOAT _Size, FLOAT _Ratio) {
    // With base 0, size 100 and margin 10, a ratio of 0.25 gives 10 + 80 * 0.25 = 30, while ratios
    // 0 and 1 give exactly 0 and 100. The test is made for each coordinate, so a target on an edge
    // keeps the margin along that edge.
    return _Ratio > 0.f && _Ratio < 1.f ? _Base + Margin + (_Size - 2.f * Margin) * _Ratio : _Base + _Size * _Ratio;
  };
  for (INT Index = 0; Index < _Ratios.Num() && _Frame.mTargetCount < FRAMESEARCH_MaxTargets; ++Index) {
    FFrameSearchTarget& Target = _Frame.mTargets[_Frame.mTargetCount++];
    Target.X = Place(C0.X, Width, _Ratios(Index).X);
    Target.Y = Place(C0.Y, Height, _Ratios(Index).Y);
    // A radius scale of 0.8 with the unit of 25 gives an activation radius of 20, and a feedback
    // scale of 1.5 then gives 30. Without a feedback scale both radii are equal.
    Target.ActivationRadius = _RadiusScales.IsValidIndex(Index) ? _RadiusScales(Index) * _Frame.mRadiusUnit : Setting.mTargetRadius;
    Target.FeedbackRadius =
        _FeedbackScales.IsValidIndex(Index) ? Target.ActivationRadius * _FeedbackScales(Index) : Target.ActivationRadius;
  }
}

// -- Start --------------------------------------------------------------------------------------

void UGSOBActionFrameSearchPlayerNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  Super::OnActionStart(_Instance, _Stack);
  FFrameSearchFrame* Frame = FindSearchFrame(_Stack);
  if (!Frame) return;
  UGloamSmartObjectSystemComponent* Component = GetSystemComponent(_Instance);
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  // Only completes the action and does not leave the function, so each use must be followed by a
  // return.
  const auto GiveUp = [&]() { CompleteAction(_Instance, _Stack, TRUE); };

  // This has to come first: GetConfiguration, GetTemplate and GetSetting all read mConfiguration.
  Frame->mConfiguration =
      Component ? Cast<UGSOConfigDataFrameSearchInstance>(Component->FindConfigData(UGSOConfigDataFrameSearch::StaticClass(), Group, TRUE))
                : nullptr;
  // Pairs each handle in the frame with the property it binds to. The loop below stops at the
  // first property that is missing, and the whole start then gives up, so later code can read
  // these handles without testing them.
  const struct {
    FGSOPropertyHandle FFrameSearchFrame::*Member;
    const TCHAR* Name;
  } Bindings[] = {
      {&FFrameSearchFrame::mEdgeId, TEXT("mEdgeId")},
      {&FFrameSearchFrame::mRatioToActivate, TEXT("mRatioToActivate")},
      {&FFrameSearchFrame::mBodyExtensionX, TEXT("mBodyExtensionRatioX")},
      {&FFrameSearchFrame::mBodyExtensionY, TEXT("mBodyExtensionRatioY")},
      {&FFrameSearchFrame::mSearchRatio, TEXT("mSearchRatio")},
      {&FFrameSearchFrame::mCurrentSpeedX, TEXT("mCurrentSpeedX")},
      {&FFrameSearchFrame::mCurrentSpeedY, TEXT("mCurrentSpeedY")},
      {&FFrameSearchFrame::mCurrentTargetIndex, TEXT("mCurrentTargetIndex")},
  };
  UBOOL bBound = Component && Frame->mConfiguration;
  for (const auto& Binding : Bindings) {
    if (!bBound) break;
    bBound = Component->FindProperty(Frame->*Binding.Member, FName(Binding.Name), Group);
  }
  FGSOPropertyHandle Seed;
  bBound = bBound && Component->FindProperty(Seed, FName(TEXT("mRandomSeedId")), Group);
  const UGSOConfigDataFrameSearch* Template = GetTemplate(*Frame);
  if (!bBound || !Template || !Template->mGPSettings) {
    GiveUp();
    return;
  }
  // Configuration is not tested for null here because a non-null template can only have come
  // through it.
  const UGSOConfigDataFrameSearchInstance* Configuration = GetConfiguration(*Frame);
  // Every random choice of this start follows from the object's seed.
  appSrand(ReadInt(Seed));

  // The state stays at Starting until the targets are built. A give-up in between therefore leaves
  // a mark that makes OnActionTick do nothing and OnActionEnd skip its undo steps.
  Frame->mSearchState = FRAMESEARCH_Starting;
  // Radius scales are multiples of this unit, in BuildTargets and in the feedback reach alike.
  Frame->mRadiusUnit = 25.f;
  WriteInt(_Instance, Frame->mEdgeId, FRAMESEARCH_NoEdge);
  WriteFloat(_Instance, Frame->mRatioToActivate, 0.f);
  WriteFloat(_Instance, Frame->mSearchRatio, 0.f);

  // The surface: the object's own guidance triangles marked for the search.
  AActor* Owner = _Instance->GetOwnerActor();
  AGloamPawn_Hero* Hero = GetHero(*Frame);
  TArray<FGloamTraversalEdge> Found;
  if (Hero && Hero->mEnvironmentProbe && Owner) {
    Hero->mEnvironmentProbe->FindSurfacesInSphere(Owner->Location, FRAMESEARCH_SurfaceRadius, Found);
  }
  // These pointers refer to elements of Found, so Found must not grow or be cleared while Surface
  // is in use.
  TArray<const FGloamTraversalEdge*> Surface;
  for (const FGloamTraversalEdge& Triangle : Found) {
    // The sphere can also return triangles of neighbouring objects, hence the owner test besides
    // the flag.
    if (Triangle.Owner == Owner && (Triangle.Flags & FRAMESEARCH_SurfaceFlag)) Surface.AddItem(&Triangle);
  }
  if (Surface.Num() == 0) {
    GiveUp();
    return;
  }
  // The two vertices on the shared diagonal are summed twice, which leaves the centre of a
  // rectangle unchanged. For corners at X = 0, 1, 0 and 1 the sum is 3, and a sixth of it is 0.5.
  FVector Sum(0.f, 0.f, 0.f);
  for (const FGloamTraversalEdge* Triangle : Surface) Sum += Triangle->Start + Triangle->End + Triangle->Third;
  // The centre of a quad made of two triangles.
  BuildFrameBasis(_Instance, _Stack, *Frame, Sum * (1.f / 6.f), Surface(0)->Normal);

  // Measures the surface's bounding box in frame coordinates. The first vertex sets the limits,
  // because starting from 0 would pull the old origin into the box: vertices from X = 40 to 90
  // would measure 90 wide instead of 50.
  FLOAT MinX = 0.f, MaxX = 0.f, MinY = 0.f, MaxY = 0.f, Z = 0.f;
  UBOOL bFirst = TRUE;
  for (const FGloamTraversalEdge* Triangle : Surface) {
    for (const FVector& Vertex : {Triangle->Start, Triangle->End, Triangle->Third}) {
      const FVector P = WorldToFrame(*Frame, Vertex);
      MinX = bFirst ? P.X : Min(MinX, P.X);
      MaxX = bFirst ? P.X : Max(MaxX, P.X);
      MinY = bFirst ? P.Y : Min(MinY, P.Y);
      MaxY = bFirst ? P.Y : Max(MaxY, P.Y);
      // Keeps the depth of the last vertex, which stands for the whole surface because the quad is
      // taken as flat.
      Z = P.Z;
      bFirst = FALSE;
    }
  }
  // Moves the origin to the corner with the lowest X and Y, so that surface coordinates run from 0
  // to W and 0 to H. The offsets were measured from the previous mOrigin, so the result does not
  // depend on where that was.
  Frame->mOrigin = Frame->mOrigin + Frame->mAxisX * MinX + Frame->mAxisY * MinY + Frame->mAxisZ * Z;
  const FLOAT W = MaxX - MinX;
  const FLOAT H = MaxY - MinY;
  // UpdateBodyExtension centres the surface within these maximums; a larger one would make its
  // offset negative.
  if (W > Template->mMaxWidth || H > Template->mMaxHeight) {
    GiveUp();
    return;
  }
  // Bit 0 of the index selects the high X side and bit 1 the high Y side. BuildTargets and
  // UpdateBodyExtension rely on this order, the latter reading W and H from corner 3.
  const FLOAT Corners[4][2] = {{0.f, 0.f}, {W, 0.f}, {0.f, H}, {W, H}};
  Frame->mCornerCount = 4;
  for (INT Index = 0; Index < 4; ++Index) {
    Frame->mCorners[Index] = FFrameSearchCorner{(BYTE)Index, Corners[Index][0], Corners[Index][1], 0.f};
  }
  // The hand starts in the middle, and the slide and world-position blends are set to the same
  // point.
  Frame->mHand = FVector2D(W * 0.5f, H * 0.5f);
  BlendedVector2DSet(Frame->mSlide, Frame->mHand, FVector2D(0.f, 0.f));
  BlendedVectorSet(Frame->mHandWorldPosition, Frame->mOrigin + Frame->mAxisX * Frame->mHand.X + Frame->mAxisY * Frame->mHand.Y,
                   FVector(0.f, 0.f, 0.f));

  const FFrameSearchSetting& Setting = GetSetting(*Frame);
  // Done before the targets are drawn, since GenerateRandomTargets asks IsEdgeDisabled when the
  // search follows edges.
  if (Template->mFrameSearchFlags & UGSOConfigDataFrameSearch::FRAMESEARCH_FollowEdges) BuildEdges(*Frame);

  TArray<FVector2D> Ratios;
  TArray<FLOAT> RadiusScales;
  TArray<FLOAT> FeedbackScales;
  // Mode 2 draws a slot, mode 3 uses the fixed one, and mode 0 takes the setting's own list or
  // draws from it. Other modes leave the search without targets, which SearchStep handles by only
  // moving the hand.
  switch (Configuration->mTargetMode) {
    case 2:
    case 3: {
      // No slot to choose from would put the target at an infinite ratio.
      if (Configuration->mSlotCount <= 0) {
        GiveUp();
        return;
      }
      const INT Count = Configuration->mSlotCount;
      // Dividing by 32768 keeps the drawn slot below Count: with 4 slots the highest draw gives
      // 3.9998 and so slot 3.
      const INT Slot = Configuration->mTargetMode == 3 ? Configuration->mFixedSlot : appFloor((FLOAT)appRand() / 32768.f * (FLOAT)Count);
      // Aims at the middle of the slot along the Y = 0 border. Slot 1 of 4 gives 1/8 + 1/4 =
      // 0.375.
      Ratios.AddItem(FVector2D(1.f / (2.f * Count) + (FLOAT)Slot / (FLOAT)Count, 0.f));
      RadiusScales = Setting.mRadiusScales;
      FeedbackScales = Setting.mFeedbackScales;
      AGloamSmartObject* Object = Cast<AGloamSmartObject>(Owner);
      if (auto* Mesh = Object ? Cast<USkeletalMeshComponent>(Object->GetMesh(Group)) : nullptr) {
        // Slots count from 0 here but from 1 in the animation variable.
        Mesh->SetAnimVariableInt(FName(TEXT("BookCase_iIndex")), Slot + 1);
      }
      break;
    }
    case 0:
      if (!Setting.mRandomTargets) {
        Ratios = Setting.mTargets;
        RadiusScales = Setting.mRadiusScales;
        FeedbackScales = Setting.mFeedbackScales;
      } else if (!GenerateRandomTargets(*Frame, Ratios, RadiusScales, FeedbackScales)) {
        GiveUp();
        return;
      }
      break;
    default: break;
  }
  BuildTargets(*Frame, Ratios, RadiusScales, FeedbackScales);
  // From here on OnActionEnd undoes the presentation, so everything that must be given back is
  // taken after this line and no give-up may follow it.
  Frame->mSearchState = FRAMESEARCH_ChooseEdge;

  // Presentation.
  if (AGloamSmartObject* Object = Cast<AGloamSmartObject>(Owner)) Object->PlayAudioComponent(MovementAudio());
  PlayInteractantAnimState(_Instance, _Stack, SearchAnimState());
  if (UGloamDreskHandsComponent* Hands = Hero ? Hero->mHandsComponent : nullptr) {
    FGloamSmartObjectHandUse Use;
    Use.mFlags = FGloamSmartObjectHandUse::HANDUSE_Handedness | FGloamSmartObjectHandUse::HANDUSE_Used |
                 FGloamSmartObjectHandUse::HANDUSE_BlendOut | FGloamSmartObjectHandUse::HANDUSE_Targets;
    Use.mBlendOutTime = 0.f;
    Hands->SetSmartObjectHandUse(Use, Use);
    // The records keep their blend for the hands' way back when the search ends.
    Hands->StartHandBlendOut(TRUE);
  }
  // The frame's record has to name the same mode that is pushed on the camera component.
  Frame->CurrentRotationOverrideMode = Frame->SavedRotationOverrideMode = 1;
  if (UGloamCameraAimComponent* Aim = Hero ? Hero->mCameraAimComponent : nullptr) Aim->PushRotationOverride(1, SearchRotationRate);
  UpdateHandWorldPosition(*Frame, 0.f);
  if (GetUIComponentManager()) {
    // Kept in the frame because OnActionEnd removes the action by this stored name.
    Frame->ContextualAction = PullSwitchAction();
    if (UGloamUIContextualActionsComponent* Actions = SearchActions()) {
      Actions->SetActionState(Frame->ContextualAction, 0);
      Actions->AddAction(Frame->ContextualAction, 0);
    }
    if (UGloamUILockpick* HUD = SearchHUD()) {
      HUD->SetTumblers(1, Frame->mTargetCount);
      HUD->SelectTumbler(ReadInt(Frame->mCurrentTargetIndex));
    }
    GetUIComponentManager()->ShowComponent(GLOAMUI_Lockpick, SearchHUDReason);
  }
  SetCursorMode(SearchCursorMode);
}

// -- Tick ---------------------------------------------------------------------------------------

void UGSOBActionFrameSearchPlayerNode::OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                    FLOAT _DeltaTime) {
  Super::OnActionTick(_Instance, _Stack, _DeltaTime);
  FFrameSearchFrame* Frame = FindSearchFrame(_Stack);
  const UGSOConfigDataFrameSearch* Template = Frame ? GetTemplate(*Frame) : nullptr;
  // A start that gave up built no frame to move on.
  if (!Template || !Template->mGPSettings || Frame->mSearchState == FRAMESEARCH_Starting) return;
  // Refers to the template's data or the static default, not to the frame, so looking the frame up
  // again below does not affect it.
  const FFrameSearchSetting& Setting = GetSetting(*Frame);
  // Requests last one tick: SlideRequested and CornerRequested start a blend, and Sliding and
  // TurningCorner then run it until the search resumes. A corner turn that cannot begin returns
  // straight to searching.
  switch (Frame->mSearchState) {
    case FRAMESEARCH_ChooseEdge:
      if (AGloamSmartObject* Object = Cast<AGloamSmartObject>(_Instance->GetOwnerActor())) {
        if (UAkAudioDevice* Device = UGloamAudioDevice::GetEngineAudioDevice())
          Device->SetRTPCValue(Object, FRAMESEARCH_HandSpeedRTPC, 0.f, NAME_None, 0, HandSpeedCurve);
      }
      ChooseFirstEdge(*Frame);
      break;
    case FRAMESEARCH_Searching: SearchStep(_Instance, _Stack, *Frame, _DeltaTime); break;
    case FRAMESEARCH_Done: CompleteAction(_Instance, _Stack, TRUE); break;
    case FRAMESEARCH_SlideRequested:
      BeginSlide(_Instance, *Frame);
      Frame->mSearchState = FRAMESEARCH_Sliding;
      break;
    case FRAMESEARCH_CornerRequested:
      Frame->mSearchState = BeginCornerTurn(_Instance, *Frame) ? FRAMESEARCH_TurningCorner : FRAMESEARCH_Searching;
      break;
    case FRAMESEARCH_Sliding:
    case FRAMESEARCH_TurningCorner:
      // The remaining time is read before this tick's advance. The tick that finishes the blend
      // thus still counts as sliding and applies the final position; the next one returns to
      // searching.
      if (BlendedVector2DGetRemainingTime(Frame->mSlide) <= 0.f) Frame->mSearchState = FRAMESEARCH_Searching;
      BlendedVector2DUpdate(Frame->mSlide, _DeltaTime);
      Frame->mHand = Frame->mSlide.Value;
      UpdateSearchFeedback(_Instance, *Frame, _DeltaTime);
      break;
    default: break;
  }
  // The node may have completed; its frame stays until the executor ends it.
  if (!(Frame = FindSearchFrame(_Stack))) return;
  UpdateHandWorldPosition(*Frame, _DeltaTime);
  UpdateBodyExtension(_Instance, *Frame);
  // A setting record that did not match leaves no hand speed to measure against.
  WriteFloat(_Instance, Frame->mCurrentSpeedX, SafeRatio(Frame->mHandVelocity.Value.X, Setting.mMaxHandSpeed));
  WriteFloat(_Instance, Frame->mCurrentSpeedY, SafeRatio(Frame->mHandVelocity.Value.Y, Setting.mMaxHandSpeed));
}

// One searching tick. On a target, a press activates it and the hand holds still; without a press,
// or off target, the hand moves. Once the index has reached the count, success is reported. With 3
// targets, a press on index 2 writes 3, and the next searching tick fails IsHandOnTarget, finds 3
// < 3 false and takes the last branch.
void UGSOBActionFrameSearchPlayerNode::SearchStep(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                  FFrameSearchFrame& _Frame, FLOAT _DeltaTime) {
  const INT Count = _Frame.mTargetCount;
  const INT Current = ReadInt(_Frame.mCurrentTargetIndex);
  const auto Activate = [&]() {
    PlayInteractantAnimState(_Instance, _Stack, ActivationState());
    PlayObjectAnimState(_Instance, _Stack, ActivationState());
    // Stops the hand's motion so that it does not drift on from its old speed after the
    // activation.
    BlendedVector2DSet(_Frame.mHandVelocity, FVector2D(0.f, 0.f), FVector2D(0.f, 0.f));
  };
  if (IsHandOnTarget(_Frame)) {
    const AGloamPlayerController* Controller = GetController(_Frame);
    UGloamActionMapManager* Map = Controller ? Controller->mActionMapManager : nullptr;
    if (Map && Map->IsActionRequested(FName(TEXT("InteractPullSwitch")))) {
      UGloamUILockpick* HUD = SearchHUD();
      if (HUD) HUD->MarkPinCompleted(Current);
      // Current keeps the old index, so the completed pin and the newly selected one stay distinct
      // whatever the property holds after the write.
      WriteInt(_Instance, _Frame.mCurrentTargetIndex, Current + 1);
      if (HUD) HUD->SelectTumbler(Current + 1);
      Activate();
    } else {
      MoveHand(_Frame, _DeltaTime);
    }
  } else if (Count <= 0) {
    // A search without targets never completes by itself.
    MoveHand(_Frame, _DeltaTime);
  } else if (Current < Count) {
    WriteFloat(_Instance, _Frame.mRatioToActivate, 0.f);
    MoveHand(_Frame, _DeltaTime);
  } else {
    // Every searching tick after the last target comes through here until the animation ends set
    // Done, so ReportSuccess has to ignore repeated calls.
    ReportSuccess(_Instance, _Stack, _Frame);
    Activate();
  }
  UpdateSearchFeedback(_Instance, _Frame, _DeltaTime);
}

void UGSOBActionFrameSearchPlayerNode::ReportSuccess(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                     FFrameSearchFrame& _Frame) const {
  const FGSOPropertyHandle Triggered =
      FindSearchProperty(GetSystemComponent(_Instance), GetActionGroup(_Instance, _Stack, nullptr), TEXT("mIsTriggered"));
  // mIsTriggered doubles as a latch: once it is set, neither the event nor the broadcast goes out
  // again.
  if (!Triggered.IsValid() || ReadInt(Triggered) != 0) return;
  const UGSOConfigDataFrameSearchInstance* Configuration = GetConfiguration(_Frame);
  const UBOOL bSlot = Configuration && Configuration->mTargetMode != 0;
  AGloamPawn_Hero* Hero = GetHero(_Frame);
  if (Hero && Hero->m3CComponentManager) {
    FFrameSearchCompletedEvent Event(Hero);
    Event.mbSlot = bSlot;
    Hero->m3CComponentManager->HandleEvent(Event);
  }
  UBroadcastPublisher* Publisher = Hero ? Hero->mBroadcastPublisher : nullptr;
  if (Publisher && Publisher->IsSubscribed()) {
    const FBroadcastValue Values[2] = {FBroadcastValue::MakeObject(_Instance->GetOwnerActor()), FBroadcastValue::MakeInteger(bSlot ? 1 : 0)};
    Publisher->Publish(FBroadcastMessage{BROADCAST_SearchCompleted, 2, Values});
  }
  // Set last, after the listeners have been told, and also when there is no hero. From here
  // IsInProgress answers FALSE, and OnActionEnd closes the HUD as triggered.
  SetNotifiedBool(Triggered, TRUE, _Instance->GetOwnerActor());
}

void UGSOBActionFrameSearchPlayerNode::UpdateSearchFeedback(UGSOBehaviorTreeInstance* _Instance, FFrameSearchFrame& _Frame,
                                                            FLOAT _DeltaTime) const {
  const FFrameSearchSetting& Setting = GetSetting(_Frame);
  // A tick of no time measures no speed.
  const FLOAT Speed = SafeRatio(_Frame.mLastDisplacement.Size(), _DeltaTime);
  // Advances with time while the hand moves and wraps within 0 to 1: 0.95 plus a tick of 0.1 gives
  // 0.05. It holds its value while the hand rests.
  if (Speed > 0.f) WriteFloat(_Instance, _Frame.mSearchRatio, std::fmod(std::fabs(ReadFloat(_Frame.mSearchRatio) + _DeltaTime), 1.f));
  const INT Current = ReadInt(_Frame.mCurrentTargetIndex);
  // A hand at rest or moving faster than the limit leaves shake and pin as they were last set. The
  // range test also covers an index past the last target.
  if (Current >= 0 && Current < _Frame.mTargetCount && Speed > 0.f && Speed <= Setting.mFeedbackMaxSpeed) {
    const FFrameSearchTarget& Target = _Frame.mTargets[Current];
    // Strength falls in a straight line from 1 at the target's centre to 0 at Reach. With a
    // setting radius of 2, the unit 25 and a feedback radius of 30, Reach is 80: a hand 20 away
    // gives 0.75, and one 100 away gives -0.25, which removes the shake and clears the pin.
    const FLOAT Reach = Setting.mTargetRadius * _Frame.mRadiusUnit + Target.FeedbackRadius;
    const FVector2D Offset(_Frame.mHand.X - Target.X, _Frame.mHand.Y - Target.Y);
    // No reach gives no feedback.
    const FLOAT P = Reach > 0.f ? 1.f - Offset.Size() / Reach : -1.f;
    const AGloamPawn_Hero* Hero = GetHero(_Frame);
    if (UGloamShakeSystemComponent* Shakes = Hero ? Hero->mShakeSystem : nullptr) {
      UGloamShakeEvent* Shake = Shakes->GetShakeOfKind(FRAMESEARCH_FeedbackShakeKind);
      if (P >= 0.f)
        Shakes->AddShake(Shake, P, TRUE, TRUE);
      else
        Shakes->RemoveShake(Shake);
    }
    if (UGloamUILockpick* HUD = SearchHUD()) HUD->SetPinSpotAlpha(Current, Max(P, 0.f));
  }
  AActor* Owner = _Instance ? _Instance->GetOwnerActor() : nullptr;
  UAkAudioDevice* Device = UGloamAudioDevice::GetEngineAudioDevice();
  // Sent even when there is no current target, so the sound falls to 0 once the hand stops.
  if (Owner && Device) Device->SetRTPCValue(Owner, FRAMESEARCH_HandSpeedRTPC, SafeRatio(Speed, Setting.mMaxHandSpeed), NAME_None, 0, HandSpeedCurve);
}

// Expresses the hand's place as a share of the largest allowed surface, with the actual surface
// centred in it. For a maximum width of 200 and W = 100, X runs from 0.25 to 0.75 and is 0.5 in
// the middle.
void UGSOBActionFrameSearchPlayerNode::UpdateBodyExtension(UGSOBehaviorTreeInstance* _Instance, FFrameSearchFrame& _Frame) const {
  const UGSOConfigDataFrameSearch* Template = GetTemplate(_Frame);
  if (!Template) return;
  const FLOAT W = _Frame.mCorners[3].X;
  const FLOAT H = _Frame.mCorners[3].Y;
  WriteFloat(_Instance, _Frame.mBodyExtensionX, SafeRatio((Template->mMaxWidth - W) * 0.5f + _Frame.mHand.X, Template->mMaxWidth));
  // Y is turned round: a maximum height of 100, H = 60 and a hand at 15 give 1 - 0.35 = 0.65.
  WriteFloat(_Instance, _Frame.mBodyExtensionY, 1.f - SafeRatio((Template->mMaxHeight - H) * 0.5f + _Frame.mHand.Y, Template->mMaxHeight));
}

// -- Animation ends -------------------------------------------------------------------------------

void UGSOBActionFrameSearchPlayerNode::OnInteractantAnimEnd(FName _EventName, UAnimNotify_AnimationEvent* _Notify, UObject* _Instance,
                                                            UObject* _Stack) {
  auto* Instance = Cast<UGSOBehaviorTreeInstance>(_Instance);
  auto* Stack = Cast<UGSOBehaviorExecutionStack>(_Stack);
  FFrameSearchFrame* Frame = FindSearchFrame(Stack);
  // Ends of other animation states, other notify classes and events for a node that is no longer
  // active must not count towards the activation.
  if (!Frame || !Cast<UAnimNotify_OnAnimEndEvent>(_Notify) || !IsFlowActiveNode(this, Stack) || _EventName != ActivationState()) return;
  // The first end event only raises the counter to 1; the second goes on and resets it for the
  // next target. Activate plays the state on the interactant and on the object.
  if (++Frame->mActivationEndCount < 2) return;
  WriteFloat(Instance, Frame->mRatioToActivate, 0.f);
  Frame->mActivationEndCount = 0;
  // SearchStep has already advanced the index, so this asks whether a target remains. After the
  // last one the state becomes Done, and the next tick completes the action.
  if (ReadInt(Frame->mCurrentTargetIndex) < Frame->mTargetCount)
    PlayInteractantAnimState(Instance, Stack, SearchAnimState());
  else
    Frame->mSearchState = FRAMESEARCH_Done;
}

// -- End ------------------------------------------------------------------------------------------

void UGSOBActionFrameSearchPlayerNode::OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  FFrameSearchFrame* Frame = FindSearchFrame(_Stack);
  // The start reads this index but does not reset it, so this write makes the next run begin at
  // the first target. It stands outside the state test below so that it also covers a start that
  // gave up.
  if (Frame) WriteInt(_Instance, Frame->mCurrentTargetIndex, 0);
  // A start that gave up took nothing over (no rotation pushed, no HUD shown): nothing to undo.
  if (Frame && Frame->mSearchState != FRAMESEARCH_Starting) {
    AGloamPawn_Hero* Hero = GetHero(*Frame);
    if (UGloamShakeSystemComponent* Shakes = Hero ? Hero->mShakeSystem : nullptr) {
      // The feedback drops its shake only when a slow-moving hand is out of reach, so a search
      // that ends near a target would otherwise leave it running.
      Shakes->RemoveShake(Shakes->GetShakeOfKind(FRAMESEARCH_FeedbackShakeKind));
    }
    if (AGloamSmartObject* Object = Cast<AGloamSmartObject>(_Instance->GetOwnerActor())) Object->StopAudioComponent(MovementAudio());
    if (UGloamCameraAimComponent* Aim = Hero ? Hero->mCameraAimComponent : nullptr) Aim->PopRotationOverride(SearchRotationRate, FALSE);
    if (GetUIComponentManager()) {
      // Tells the widgets whether the search succeeded or was broken off, judged by the saved flag
      // and not by mSearchState.
      const UBOOL bTriggered = !IsInProgress(_Instance, _Stack);
      if (!Frame->ContextualAction.IsNone()) {
        if (UGloamUIContextualActionsComponent* Actions = SearchActions()) Actions->RemoveAction(Frame->ContextualAction, bTriggered);
      }
      if (UGloamUILockpick* HUD = SearchHUD()) HUD->Close(bTriggered);
      GetUIComponentManager()->HideComponent(GLOAMUI_Lockpick, SearchHUDReason);
    }
    SetCursorMode(FreeCursorMode);
    // The blends stop with the run: the frame is never destroyed.
    BlendedVector2DSet(Frame->mHandVelocity, Frame->mHandVelocity.Value, FVector2D(0.f, 0.f));
    BlendedVector2DSet(Frame->mSlide, Frame->mSlide.Value, FVector2D(0.f, 0.f));
    BlendedVectorSet(Frame->mHandWorldPosition, Frame->mHandWorldPosition.Value, FVector(0.f, 0.f, 0.f));
  }
  Super::OnActionEnd(_Instance, _Stack);
}
