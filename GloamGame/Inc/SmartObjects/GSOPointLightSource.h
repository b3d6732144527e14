// Light sources: torches, lamps and candles whose lit state is their "mIsLit" property and whose
// light is a point light of their own, and the holders (brackets, stands) that carry the light of
// the source they hold. A held source is hidden and dark; taking it out or putting it back moves
// the light between the two.
#pragma once

#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOPropertyHandle.h"
#include "GloamSmartObject.h"
#include "UnLightComponent.h"

class UCurve;
class UGSOComponentInstanceLightDescriptor;
class UGSOConfigDataLight;
class UGSOPropertyListener;

// Where a light source shines and how far; the AI's navigation rooms and waypoint conditions read
// it.
struct FGloamLightRecord {
  FVector mPosition;
  FLOAT mRadius = 0.f;
};
DECLARE_STRUCT(FGloamLightRecord)

// The point light of a light source or a holder: it plays the light-on and light-off transitions
// its owner starts, and keeps its owner's light record where it is.
class UGloamSmartObjectPointLightComponent : public UPointLightComponent {
  DECLARE_CLASS(UGloamSmartObjectPointLightComponent, UPointLightComponent, CLASS_Config, GloamGame)

public:
  // The transition in play: a brightness factor over seconds since its start.
  UCurve* mTransition = nullptr;
  BITFIELD mbTransitionRunning : 1 = 0;
  FLOAT mTransitionElapsed = 0.f;
  // The brightness the transition scales, taken as it starts.
  FLOAT mTransitionBaseBrightness = 1.f;
  // The largest radius the light record may take (0: no limit).
  FLOAT mRadiusLimit = 0.f;

  // Transition set, running, elapsed time 0; the light is on while it plays.
  void StartTransition(UCurve* _Transition);
  // Advances a running transition; at its end the light stays on when its last factor is above 0.
  void TickTransition(FLOAT _DeltaSeconds);
  void Tick(FLOAT _DeltaSeconds) override;

  // The actor's radius override when positive; else its first point light's radius times the
  // "Default" light configuration's radius scale, capped by that light's limit; 0 without one.
  static FLOAT GetLightRadius(AActor* _Actor);
  // Whether the radius agrees with the largest of the actor's exposed light descriptors; an actor
  // that does not is recorded once, under its package.
  static UBOOL CheckLightRadius(AActor* _Actor, FLOAT _Radius);
  // Whether CheckLightRadius recorded the actor (under its outer package's name, "<uninitialized>"
  // without one).
  static UBOOL IsLightRadiusMismatchRecorded(const AActor* _Actor);
  static void ClearRecordedLightRadiusMismatches();

protected:
  // A placement update moves the owner's light record with the light.
  void UpdateTransform() override;
};

class AGSOPointLightSource : public AGloamSmartObject, public IGSOBActionNodeListener {
  DECLARE_CLASS(AGSOPointLightSource, AGloamSmartObject, CLASS_Config, GloamGame)

public:
  // The editor's drawing of its gameplay radius.
  AGSOPointLightSource();

  // Its component "Light", when that is a smart-object point light.
  UGloamSmartObjectPointLightComponent* mLightComponent = nullptr;
  // The configuration whose transitions it plays.
  UGSOConfigDataLight* mLightConfig = nullptr;
  // "mIsLit" and "mIsPickedUp" of its "Default" group.
  NOT_REFLECTED FGSOPropertyHandle mIsLitHandle;
  NOT_REFLECTED FGSOPropertyHandle mIsPickedUpHandle;
  // Its light's instance descriptor ("Light").
  UGSOComponentInstanceLightDescriptor* mLightDescriptor = nullptr;
  // 0: the light's own radius counts.
  NOT_REFLECTED WORD mRadiusOverride = 0;
  FGloamLightRecord mLightRecord;
  // Hears its "mIsContained".
  UGSOPropertyListener* mContainedListener = nullptr;

  // The base check, then an error when its definition gives it no light configuration.
  void CheckForErrors() override;
  void OnSmartObjectInitializing(AGloamSmartObject* _SmartObject) override;
  void OnSmartObjectInitialized(AGloamSmartObject* _SmartObject) override;
  void OnSmartObjectInitializationDone(AGloamSmartObject* _SmartObject) override;
  // Bound to its "mIsContained" listener: a held source goes dark, a freed one takes "mIsLit".
  SCRIPT_NATIVE(void, OnPropertyChanged, (AActor * _Owner, UObject* _Instigator, FName _ArrayName, FName _PropertyName))
  void ApplyContainedState(const FGSOPropertyHandle& _Contained);
  // A light switch its tree asked for; ignored while it sits in a holder.
  virtual void OnLightSwitchRequest(const FGSOBActionNodeEvent& _Request, UBOOL _bOn);
  void OnToggleLight(const FGSOBActionNodeEvent& _Event, INT _Value) override { OnLightSwitchRequest(_Event, _Value != 0); }
  // It keeps ticking while its light plays a transition.
  UBOOL IsLightTransitionRunning() const;
  UBOOL NeedsTicking() override { return AGloamSmartObject::NeedsTicking() || IsLightTransitionRunning(); }
};

// A light source that never moves; nothing of its own.
class AGSOPointLightStaticSource : public AGSOPointLightSource {
  DECLARE_CLASS(AGSOPointLightStaticSource, AGSOPointLightSource, CLASS_Config, GloamGame)
};

class AGSOPointLightSourceHolder : public AGloamSmartObject, public IGSOBActionNodeListener {
  DECLARE_CLASS(AGSOPointLightSourceHolder, AGloamSmartObject, CLASS_Config, GloamGame)

public:
  UGloamSmartObjectPointLightComponent* mLightComponent = nullptr;
  UGSOConfigDataLight* mLightConfig = nullptr;
  UGSOComponentInstanceLightDescriptor* mLightDescriptor = nullptr;
  NOT_REFLECTED WORD mRadiusOverride = 0;
  FGloamLightRecord mLightRecord;
  // Its container's objects before an editor change of its configuration instances.
  NOT_REFLECTED TArray<AActor*> mContainerSnapshot;

  // The base check, then its container: exactly one, holding light sources only.
  void CheckForErrors() override;
  // An edit of its configuration instances moves the light: to the holder for a source put in,
  // back to a source taken out.
  void PreEditChangeProperty(UProperty* PropertyAboutToChange) override;
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
  void OnSmartObjectInitializing(AGloamSmartObject* _SmartObject) override;
  void OnSmartObjectInitialized(AGloamSmartObject* _SmartObject) override;
  void OnSmartObjectInitializationDone(AGloamSmartObject* _SmartObject) override;
  // What the held source's tree did: it was taken out, put back, or switched.
  void OnLightTaken(const FGSOBActionNodeEvent& _Request);
  void OnLightPutBack(const FGSOBActionNodeEvent& _Request);
  void OnLightSwitchRequest(const FGSOBActionNodeEvent& _Request, UBOOL _bOn);
  void OnPickUp(const FGSOBActionNodeEvent& _Event) override { OnLightTaken(_Event); }
  void OnPutBack(const FGSOBActionNodeEvent& _Event) override { OnLightPutBack(_Event); }
  void OnToggleLight(const FGSOBActionNodeEvent& _Event, INT _Value) override { OnLightSwitchRequest(_Event, _Value != 0); }
  UBOOL IsLightTransitionRunning() const;
  UBOOL NeedsTicking() override { return AGloamSmartObject::NeedsTicking() || IsLightTransitionRunning(); }
};

void RegisterSmartObjectLightSourceNatives(FNativePackageContents& P);
