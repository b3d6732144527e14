/*
 * Runs a quest giver that looks at a nearby hero, speaks idle lines on a random timer and reports
 * bark and menu events to the state machine of an active interaction. Once initialisation is done,
 * SetupGiverComponents finds the mesh, face component and configuration that the other methods
 * test for null before use. Each tick then goes through UpdatePresence, where an idle bark is held
 * in mPendingBark until OnBarkRequestEnded clears it. While mActiveInteraction is set, idle barks
 * stop and the look-at is released.
 */
#include "GSOQuestGiver.h"

#include "GloamAnimNodeHIKLookAt.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamMathHelpers.h"
#include "GloamNPCFaceFXComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamSkeletalMeshComponent.h"
#include "GloamSmartObjectSystemComponent.h"
#include "Data/GSOConfigData.h"
#include "Data/GSOConfigDataGivers.h"
#include "UnClassBuilder.h"
#include "UnRandom.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(UGloamGiverInteraction) { PROPERTY(mMenuGiver, CPF_Transient); }

void UGloamGiverInteraction::StartInteraction(const FGloamGiverContext&, INT) {}

void UGloamGiverInteraction::StopInteraction(const FGloamGiverContext&) {}

IMPLEMENT_CLASS(AGSOQuestGiver) {
  IMPLEMENTS(IGloamBarkRequesterInterface);
  IMPLEMENTS(IGloamBarkListenerInterface);
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(mFaceFXComponent, CPF_Transient);
  PROPERTY(mMesh, CPF_Transient);
  PROPERTY(mBarkVoice, CPF_Transient);
  PROPERTY(mConfig, CPF_Transient);
  PROPERTY(mPendingBark, CPF_Transient);
  PROPERTY_BOOL(mLookingAtHero, CPF_Transient);
  PROPERTY(mBarkTimer, CPF_Transient);
  PROPERTY(GiverInteraction);
  PROPERTY_BOOL(mbMenuPresent, CPF_Transient);
}

namespace {

// Names are made on use: the name table starts after static initialisation.
FName FaceFXComponentName() { return FName(TEXT("FaceFXComponent")); }
FName DefaultComponentName() { return FName(TEXT("Default")); }
FName LookAtNodeName() { return FName(TEXT("GloamHIKLookAt")); }

}  // namespace

UActorComponent* AGSOQuestGiver::FindGiverComponent(FName _Name) const {
  for (const FGloamSOComponentEntry& Entry : mComponentList) {
    if (Entry.mName == _Name) return Entry.mComponent;
  }
  return nullptr;
}

void AGSOQuestGiver::OnSmartObjectInitializationDone(AGloamSmartObject* _SmartObject) {
  AGloamSmartObject::OnSmartObjectInitializationDone(_SmartObject);
  if (_SmartObject == this) SetupGiverComponents();
}

void AGSOQuestGiver::Validate(TArray<FGSOValidationMessage>& _Messages) {
  AGloamSmartObject::Validate(_Messages);
  if (!mDefinition) return;
  TArray<UGSOConfigDataGiverBaseInstance*> Instances;
  // FALSE also accepts configuration data that is itself a giver instance, so the message appears
  // just when neither form is found.
  CollectGiverInstances(UGSOConfigDataGiverBase::StaticClass(), Instances, FALSE);
  if (Instances.Num() == 0) {
    FGSOValidationMessage& Message = _Messages(_Messages.Add());
    Message.Level = 0;
    Message.Flag = 0;
    Message.Text = TEXT("GSOQuestGiver need a Config Data Instance that derive from GSOConfigDataGiverBaseInstance");
  }
}

// Gathers giver instances from the running system component once play has begun, otherwise from
// the definition and this actor's own instance list. With _bInstancesOnly set, data without an
// instance class is skipped.
void AGSOQuestGiver::CollectGiverInstances(UClass* _ConfigClass, TArray<UGSOConfigDataGiverBaseInstance*>& _OutInstances,
                                           UBOOL _bInstancesOnly) {
  TArray<UGSOConfigData*> ConfigData;
  const TArray<UGSOConfigDataInstance*>* Instances = &mConfigDataInstanceList;
  if (bHasBegunPlay && IsConstructionValid() && mSystemComponent) {
    ConfigData = mSystemComponent->mConfigDataList;
    Instances = &mSystemComponent->mConfigDataInstances;
  } else {
    CollectDefinitionConfigData(ConfigData);
  }
  for (UGSOConfigData* Entry : ConfigData) {
    UGSOConfigData* Data = Entry;
    // A reference entry stands for the data it points at, so the class filter applies to the
    // target; an empty reference is dropped.
    if (UGSOConfigDataReference* Reference = Cast<UGSOConfigDataReference>(Data)) Data = Reference->mReferencedConfigData;
    if (!Data || (_ConfigClass && !Data->IsA(_ConfigClass))) continue;
    if (Data->mInstanceClass) {
      for (UGSOConfigDataInstance* Instance : *Instances) {
        if (!Instance || !Instance->IsA(Data->mInstanceClass)) continue;
        // Two data entries can name the same instance class, or one derived from the other, and
        // would otherwise add one instance twice.
        if (auto* Giver = Cast<UGSOConfigDataGiverBaseInstance>(Instance)) _OutInstances.AddUniqueItem(Giver);
      }
    } else if (!_bInstancesOnly) {
      // Only what is a giver instance counts: a null in the list would hide a missing instance.
      if (auto* Giver = Cast<UGSOConfigDataGiverBaseInstance>(static_cast<UObject*>(Data))) {
        _OutInstances.AddItem(Giver);
      } else {
        debugf(NAME_Warning, TEXT("Cast of %s to %s failed"), *Data->GetFullName(),
               *UGSOConfigDataGiverBaseInstance::StaticClass()->GetName());
      }
    }
  }
}

FGloamGiverContext AGSOQuestGiver::MakeGiverContext() {
  FGloamGiverContext Context;
  Context.mQuestGiver = this;
  Context.mReceiver = this;
  return Context;
}

void AGSOQuestGiver::SetMenuPresence(UBOOL _bPresent) {
  mbMenuPresent = _bPresent ? 1 : 0;
  if (GiverInteraction) GiverInteraction->mMenuGiver = _bPresent ? this : nullptr;
}

void AGSOQuestGiver::SetGiverInteractionActive(UBOOL _bActive) {
  if (!GiverInteraction) return;
  if (_bActive) GiverInteraction->StartInteraction(MakeGiverContext(), 0);
  else GiverInteraction->StopInteraction(MakeGiverContext());
}

void AGSOQuestGiver::ClearComponents() {
  AGloamSmartObject::ClearComponents();
  // The interaction is told to stop whether or not it was started, so StopInteraction has to cope
  // with both.
  if (GiverInteraction) GiverInteraction->StopInteraction(MakeGiverContext());
}

void AGSOQuestGiver::SetupGiverComponents() {
  mFaceFXComponent = Cast<UGloamNPCFaceFXComponent>(FindGiverComponent(FaceFXComponentName()));
  mMesh = Cast<UGloamSkeletalMeshComponent>(FindGiverComponent(DefaultComponentName()));
  if (mFaceFXComponent && mMesh) mFaceFXComponent->SetMesh(mMesh);
  if (mMesh) {
    mMesh->SetBlendParameter(8, 0.009f, 0.4f);
    mMesh->SetBlendParameter(9, 0.4f, 0.4f);
    mMesh->SetBlendParameter(10, 1.f, 0.4f);
    mMesh->SetBlendParameter(11, 1.f, 0.4f);
    mMesh->ApplyBlendParameters();
  }
  mConfig = mSystemComponent ? mSystemComponent->FindConfigDataOfClass<UGSOConfigDataGiverBaseInstance>() : nullptr;
  // The timer reads its delays from mConfig, so the configuration must be looked up first.
  ResetBarkTimer();
  mBarkVoice = ConstructObject<UGloamBarkVoice>(this, mConfig ? mConfig->mBarkVoiceName : FName(NAME_None));
  // His lines are those of the voice his configuration links.
  if (mBarkVoice && mConfig) mBarkVoice->AddVoiceDefinition(mConfig->mBarkVoiceDefinition);
}

void AGSOQuestGiver::ResetBarkTimer() {
  const FLOAT Min = mConfig ? mConfig->mBarkSettings.mMinDelay : 0.f;
  const FLOAT Max = mConfig ? mConfig->mBarkSettings.mMaxDelay : 0.f;
  // Drawn every frame the hero is away: from the stream of what only dresses the world, so that the
  // guards' chances never depend on where the hero stands from the giver.
  mBarkTimer = Min + AmbientRand() * (1.f / 32767.f) * (Max - Min);
}

UBOOL AGSOQuestGiver::CanIdleBark() const {
  // A maximum of zero turns idle barks off; with both delays at zero the timer would run out on
  // every tick.
  return mConfig && mConfig->mBarkSettings.IsValid() && mConfig->mBarkSettings.mMaxDelay > 0.f;
}

UBOOL AGSOQuestGiver::HasGiverConfigFlag() const {
  return mConfig && (mConfig->mFlags & UGSOConfigDataGiverBaseInstance::FLAG_GiverConfig) != 0;
}

UBOOL AGSOQuestGiver::IsRelevantForUpdate() { return AGloamSmartObject::IsRelevantForUpdate() && !bHidden; }

void AGSOQuestGiver::SetActiveInteraction(FGameStateMachine* _Machine) {
  // Null ends the interaction. Either way the idle delay starts afresh, so the giver does not bark
  // on time left over from before.
  mActiveInteraction = _Machine;
  ResetBarkTimer();
}

UGloamAnimNodeHIKLookAt* AGSOQuestGiver::GetLookAtNode() const {
  const USkeletalMeshComponent* Mesh = Cast<USkeletalMeshComponent>(FindGiverComponent(DefaultComponentName()));
  UAnimNode* Node = Mesh ? FindAnimNodeByName(Mesh->AnimTreeTemplate, LookAtNodeName()) : nullptr;
  return Cast<UGloamAnimNodeHIKLookAt>(Node);
}

UGloamAIBarkRequest* AGSOQuestGiver::PlayGiverBark(const FGloamBarkParams& _Params) {
  FGloamBarkParams Params = _Params;
  // The giver speaks its lines at once.
  Params.TimingType = 1;
  UGloamAIBarkRequest* Request = Params.CreateBarkRequest(this, this);
  if (!Request || !Request->Submit()) return nullptr;
  // A request that ended or was refused during Submit is not returned: kept in mPendingBark, it
  // could block idle barks for good.
  return Request->IsFinished() || Request->mState == UGloamBarkRequestBase::BARKSTATE_Refused ? nullptr : Request;
}

void AGSOQuestGiver::ReleaseLookAt(UGloamAnimNodeHIKLookAt* _Node) {
  if (mLookingAtHero && _Node) _Node->mLookAtFlags |= HIKLOOKAT_Release;
}

UBOOL AGSOQuestGiver::Tick(FLOAT DeltaSeconds, ELevelTick TickType) {
  if (!AGloamSmartObject::Tick(DeltaSeconds, TickType)) return FALSE;
  UpdatePresence(DeltaSeconds);
  return TRUE;
}

void AGSOQuestGiver::UpdatePresence(FLOAT _DeltaTime) {
  AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!Hero) return;
  UGloamAnimNodeHIKLookAt* Node = GetLookAtNode();

  // The setting is a distance: compared with the squared distance, it must be squared too.
  const FLOAT Range = mConfig ? std::max(mConfig->mLookAtDistance, 0.f) : 0.f;
  // A hero exactly at the range counts as away, and without a configuration the range is 0, so he
  // is always away. With a setting of 500 the limit is 250000: a hero 400 away gives 160000 and
  // passes. The timer restarts on each tick spent here, so an idle bark waits a full delay after
  // the hero arrives.
  if ((Hero->Location - Location).SizeSquared() >= Range * Range) {
    ResetBarkTimer();
    ReleaseLookAt(Node);
    return;
  }
  // Without a look-at node nothing below runs, idle barks included.
  if (!Node) return;

  if (!mActiveInteraction) {
    // The countdown stands still while a bark is pending, so the new delay set below runs from the
    // end of that bark.
    if (CanIdleBark() && !mPendingBark) {
      mBarkTimer -= _DeltaTime;
      if (mBarkTimer <= 0.f) {
        mPendingBark = PlayGiverBark(mConfig->mBarkSettings.mIdleBark);
        ResetBarkTimer();
      }
    }

    FVector Forward = Rotation.Vector();
    // Height is dropped from both directions, so only the turn around the vertical axis is
    // measured.
    Forward.Z = 0.f;
    Forward = Forward.SafeNormal(1e-8f);
    const FVector Towards = FVector(Hero->Location.X - Location.X, Hero->Location.Y - Location.Y, 0.f).SafeNormal();
    // Rounding can push the dot product slightly past 1, where acos would return NaN.
    const FLOAT Cosine = std::clamp(Forward | Towards, -1.f, 1.f);
    // The limit is in degrees: 60 becomes about 1.047 radians, so the hero is followed while the
    // cosine stays above 0.5.
    if (mConfig && mConfig->mBarkSettings.mbLookAt && std::acos(Cosine) < Node->mHeadYawLimit * 0.017453292f) {
      // Without a head bone or mesh the target keeps its last position, though mLookingAtHero is
      // still raised.
      if (Hero->mHeadBoneIndex != 0 && Hero->Mesh) {
        Node->SetTarget(Hero->Mesh->GetBoneMatrix(Hero->mHeadBoneIndex).GetOrigin() + GSOQuestGiverLookAtOffset);
      }
      mLookingAtHero = 1;
      return;
    }
  }

  // ReleaseLookAt tests mLookingAtHero, so the flag may be cleared only afterwards.
  ReleaseLookAt(Node);
  mLookingAtHero = 0;
}

UBOOL AGSOQuestGiver::PlayBark(UGloamBarkRequestBase* _Request) {
  // Stopping comes first, or the stop would fall on the new request.
  StopBark();
  if (!mBarkVoice) return FALSE;
  mBarkVoice->SetRequest(_Request);
  return TRUE;
}

void AGSOQuestGiver::StopBark() {
  if (mBarkVoice) mBarkVoice->Stop(0.f);
}

UBOOL AGSOQuestGiver::PlayBarkFaceFX(UFaceFXAnimSet* _AnimSet, const FString& _AnimName, UGloamBarkRequestBase* _Request) {
  return mFaceFXComponent ? mFaceFXComponent->PlayBarkFaceFX(_AnimSet, _AnimName, _Request) : FALSE;
}

void AGSOQuestGiver::StopBarkFaceFX() {
  if (mFaceFXComponent) mFaceFXComponent->StopBarkFaceFX();
}

void AGSOQuestGiver::StopFaceFXAnim() {
  if (mFaceFXComponent) mFaceFXComponent->StopFaceFXAnim();
}

INT AGSOQuestGiver::DispatchBarkEvent(UObject* _Request) {
  // A request of another class is cast to null, and the event is then built from that null.
  UGloamAIBarkRequest* Request = Cast<UGloamAIBarkRequest>(_Request);
  if (!mActiveInteraction) return 0;
  return mActiveInteraction->DispatchEvent(FGloamBarkEvent(Request));
}

void AGSOQuestGiver::OnBarkRequestStarted(UGloamBarkRequestBase* _Request) { DispatchBarkEvent(_Request); }

INT AGSOQuestGiver::OnBarkRequestEnded(UGloamBarkRequestBase* _Request) {
  // Just the idle bark's own end frees the slot; another request ending leaves it taken.
  if (_Request && _Request == mPendingBark) mPendingBark = nullptr;
  return DispatchBarkEvent(_Request);
}

void AGSOQuestGiver::OnMessage(const FBroadcastMessage& _Message) {
  if (!mActiveInteraction) return;
  if (_Message.Channel != BROADCAST_UIMenuOpened && _Message.Channel != BROADCAST_UIMenuClosed) return;
  // A message without a first value is passed on as kind 0.
  const FBroadcastValue* Kind = _Message.GetValue(0);
  mActiveInteraction->DispatchEvent(FGloamMenuEvent(_Message.Channel == BROADCAST_UIMenuOpened, Kind ? Kind->GetInteger() : 0));
}
