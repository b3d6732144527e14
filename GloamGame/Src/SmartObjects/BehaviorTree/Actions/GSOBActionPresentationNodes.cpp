/*
 * Changes what the player sees and hears around a smart object: focus highlights, foreground
 * drawing, mesh guidance, hero barks with their subtitles, verozadas and mini-map items. The nodes
 * reach the object through the tree instance's owner and the user through the event in the stack's
 * root frame, and read their settings from the configuration data of the action's group. The bark
 * node alone can remain active after its start. It keeps one run per execution stack, and the bark
 * system's callbacks find that run again by its request.
 */
#include "BehaviorTree/Actions/GSOBActionPresentationNodes.h"

#include "BehaviorTree/Actions/GSOBActionFlowNodes.h"
#include "Data/GSOBehaviorExecutionStack.h"
#include "Data/GSOBehaviorFrameKinds.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataKinds.h"
#include "DebugDraw.h"
#include "GloamGameInfo.h"
#include "GloamGuidanceMaterial.h"
#include "GloamHelpers.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamMiniMapActor.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPlayerOptions.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "GloamSmartObjectInterface.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamUISubtitlesManager.h"
#include "GloamVerozada.h"
#include "UnClassBuilder.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(UGSOBActionChangeFocusHighlightNode) {
  CONFIG(Engine);
  PROPERTY_BOOL(mRemoveHighlight, CPF_Edit);
  PROPERTY_BOOL(mAllGroups, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionRenderInteractantToForegroundNode) {
  CONFIG(Engine);
  PROPERTY_BOOL(mInteractantToForeground, CPF_Edit);
  PROPERTY_BOOL(mObjectToForeground, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionRenderPlayerUpperBodyToForegroundNode) {
  CONFIG(Engine);
  PROPERTY_BOOL(mPlayerUpperBodyToForeground, CPF_Edit);
  PROPERTY_BOOL(mObjectToForeground, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionOverrideMeshGuidanceNode) {
  CONFIG(Engine);
  PROPERTY(mGuidanceEntryName, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionDisplayNarrativeSubtitlesNode) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGSOBActionReadDocument) { CONFIG(Engine); }
// Implements both bark interfaces, so the node itself is asked to play or stop a line and is told
// when a request starts and completes. mBarkDone and mBarkVoice are transient: they describe a
// running bark and are not saved with the tree.
IMPLEMENT_CLASS(UGSOBActionPlayHeroBark) {
  CONFIG(Engine);
  IMPLEMENTS(IGloamBarkRequesterInterface);
  IMPLEMENTS(IGloamBarkListenerInterface);
  PROPERTY(mBarkName, CPF_Edit);
  PROPERTY_BOOL(mWaitForEnd, CPF_Edit);
  PROPERTY_BOOL(mPlay, CPF_Edit);
  PROPERTY_BOOL(mBarkDone, CPF_Transient);
  PROPERTY(mBarkVoice, CPF_Transient);
}
IMPLEMENT_CLASS(UGSOBActionPlayVerozada) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGSOBActionRegisterMiniMapActor) { CONFIG(Engine); }

// Each class implemented above is listed once; a new node in this file needs its own line to be
// part of the package's contents.
void RegisterSmartObjectPresentationNatives(FNativePackageContents& P) {
  P.Class<UGSOBActionChangeFocusHighlightNode>();
  P.Class<UGSOBActionRenderInteractantToForegroundNode>();
  P.Class<UGSOBActionRenderPlayerUpperBodyToForegroundNode>();
  P.Class<UGSOBActionOverrideMeshGuidanceNode>();
  P.Class<UGSOBActionDisplayNarrativeSubtitlesNode>();
  P.Class<UGSOBActionReadDocument>();
  P.Class<UGSOBActionPlayHeroBark>();
  P.Class<UGSOBActionPlayVerozada>();
  P.Class<UGSOBActionRegisterMiniMapActor>();
}

namespace {

// The mesh effect channels of the focus highlight.
constexpr INT GHighlightChannel = 11;
// Zeroed when the highlight is switched on. Switching it off leaves them alone, so their earlier
// values do not come back.
constexpr INT GHighlightClearedChannels[] = {8, 9, 10};
// How long a hero bark's subtitle stays up at most: its end retracts it before.
constexpr FLOAT GHeroBarkSubtitleTime = 4999.f;

const FGloamSmartObjectEvent* PresentationFlowEvent(const UGSOBehaviorExecutionStack* _Stack) {
  // A missing stack or root frame gives a null event, so callers need not test for either.
  const FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  return Root ? Root->Event : nullptr;
}

IGloamSmartObjectInteractant* PresentationInteractant(const UGSOBehaviorTreeInstance* _Instance, const UGSOBehaviorExecutionStack* _Stack) {
  return GetEventInteractant(_Instance, PresentationFlowEvent(_Stack));
}

// The interface type is unrelated to UObject, so this needs a dynamic_cast across to the
// implementing object. Callers then Cast the result to the pawn, hero or actor they need.
UObject* PresentationInteractantObject(IGloamSmartObjectInteractant* _Interactant) { return _Interactant ? dynamic_cast<UObject*>(_Interactant) : nullptr; }

UGloamSmartObjectSystemComponent* PresentationComponentOf(const UGSOBehaviorTreeInstance* _Instance) {
  return _Instance ? Cast<UGloamSmartObjectSystemComponent>(_Instance->Owner) : nullptr;
}

AActor* PresentationActorOf(const UGSOBehaviorTreeInstance* _Instance) {
  const UGloamSmartObjectSystemComponent* Component = PresentationComponentOf(_Instance);
  AActor* Owner = Component ? Component->GetOwnerActor() : nullptr;
  // An actor pending kill is reported as null, so the nodes that go through here do not change an
  // object that is being removed.
  return Owner && !Owner->IsPendingKill() ? Owner : nullptr;
}

IGloamSmartObjectInterface* PresentationObjectOf(const UGSOBehaviorTreeInstance* _Instance) {
  return InterfaceCast<IGloamSmartObjectInterface>(PresentationActorOf(_Instance));
}

// The configuration data of the class under the group, or its placement's instance, as a T.
template <class T> T* FindPresentationData(const UGSOBehaviorTreeInstance* _Instance, FName _Group, UClass* _DataClass, UBOOL _bInstance) {
  // _bInstance chooses between the group's shared data and the data of this placement. For barks
  // and mini-map markers the instance is looked up under the shared data's class, while T is the
  // instance class, so _DataClass and T differ on purpose. A result of another type comes back as
  // null.
  const UGloamSmartObjectSystemComponent* Component = PresentationComponentOf(_Instance);
  return Component ? Cast<T>(Component->FindConfigData(_DataClass, _Group, _bInstance)) : nullptr;
}

const FGSOBarkData* FindBarkEntry(const UGSOConfigDataHeroBarkInstance* _Data, FName _Name) {
  if (!_Data) return nullptr;
  // The first match wins, so a second entry with the same name is never reached.
  for (const FGSOBarkData& Entry : _Data->BarkDataList) {
    if (Entry.mBarkName == _Name) return &Entry;
  }
  return nullptr;
}

void SetPrimitiveForeground(UPrimitiveComponent* _Primitive, UBOOL _bForeground) {
  // There are two outcomes and no memory of the earlier group: turning foreground off puts the
  // primitive in SDPG_World whatever it was in before.
  if (_Primitive) _Primitive->DepthPriorityGroup = _bForeground ? SDPG_Foreground : SDPG_World;
}

// The object's main mesh draws in the foreground or back in the world.
void SetObjectForeground(const UGSOBehaviorTreeInstance* _Instance, UBOOL _bForeground) {
  if (IGloamSmartObjectInterface* SmartObject = PresentationObjectOf(_Instance)) SetPrimitiveForeground(SmartObject->GetMainMesh(), _bForeground);
}

const TCHAR* PresentationTrueFalse(UBOOL _bValue) { return _bValue ? TEXT("TRUE") : TEXT("FALSE"); }

APawn* PresentationLocalHero() {
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  // Null both without a local player and while that player has no pawn.
  return Player ? Player->Pawn : nullptr;
}

// The bark's texts are a text reference: content id, key and three strings carried along.
FSubtitleLine HeroBarkSubtitleOf(const UGloamHeroBarkRequest& _Request) {
  FSubtitleLine Line;
  // The first two texts are also what OnBarkRequestCompleted passes to take the line down, so
  // their places here and there must stay in step.
  Line.TextRef = FUITextRef{_Request.mTexts[0], _Request.mTexts[1], _Request.mTexts[2], _Request.mTexts[3], _Request.mTexts[4]};
  Line.Speaker = PresentationLocalHero();
  // The line is credited to the local player's pawn, not to the request's mSpeaker, which is the
  // flow's interactant.
  Line.Duration = GHeroBarkSubtitleTime;
  Line.DurationOverride = GHeroBarkSubtitleTime;
  return Line;
}

}  // namespace

// ----------------------------------------------------------------------------------------------

void UGSOBActionChangeFocusHighlightNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // Needs the concrete smart-object actor, since the mesh groups are read from it; for any other
  // owner the node completes without a change.
  if (auto* SmartObject = Cast<AGloamSmartObject>(PresentationActorOf(_Instance))) {
    const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
    // The count is read again after each group: a mesh change may add or drop groups.
    for (INT Index = 0; Index < SmartObject->GetGroupCount() && Index <= 0xFF; ++Index) {
      FGloamSOMeshGroup Record;
      // A group that cannot be read, or has no mesh, is skipped and the loop goes on, so one empty
      // group does not keep later ones from changing.
      if (!SmartObject->GetGroup((BYTE)Index, Record)) continue;
      // By default only the action's own group passes; mAllGroups lets the rest through as well.
      if (Record.mGroupName != Group && !mAllGroups) continue;
      UPrimitiveComponent* Mesh = Record.mMeshComponent;
      if (!Mesh) continue;
      // Removal writes 0 to channel 11 alone. Highlighting writes 1 there and also zeroes channels
      // 8, 9 and 10.
      if (mRemoveHighlight) {
        SetPrimitiveParameter(Mesh, GHighlightChannel, 0.f, 0.f);
      } else {
        SetPrimitiveParameter(Mesh, GHighlightChannel, 1.f, 0.f);
        for (const INT Channel : GHighlightClearedChannels) SetPrimitiveParameter(Mesh, Channel, 0.f, 0.f);
      }
      // The parameters are all written first and committed once per mesh, on both branches.
      CommitPrimitiveParameters(Mesh);
    }
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionChangeFocusHighlightNode::GetDescription(FString& _OutText) const {
  Super::GetDescription(_OutText);
  _OutText = FString::Printf(TEXT("%s, %d"), *_OutText, mRemoveHighlight ? 1 : 0);
}

// ----------------------------------------------------------------------------------------------

UBOOL UGSOBActionRenderInteractantToForegroundNode::CanStart(const UGSOBehaviorTreeInstance* _Instance,
                                                           const FGloamSmartObjectEvent* _Event) const {
  // Any interactant the shared check accepts will do, not just a player; the start then works on
  // whatever pawn it is.
  return CanStartWithInteractant(this, _Instance, _Event);
}

void UGSOBActionRenderInteractantToForegroundNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // Both switches are applied on every run, and an off switch means "back to the world", not
  // "leave as it is". A second node with both off therefore undoes a first one with both on.
  SetObjectForeground(_Instance, mObjectToForeground);
  if (auto* Pawn = Cast<APawn>(PresentationInteractantObject(PresentationInteractant(_Instance, _Stack)))) SetPrimitiveForeground(Pawn->Mesh, mInteractantToForeground);
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionRenderInteractantToForegroundNode::GetDescription(FString& _OutText) const {
  Super::GetDescription(_OutText);
  _OutText = FString::Printf(TEXT("%s, \"%s\", \"%s\""), *_OutText, PresentationTrueFalse(mInteractantToForeground), PresentationTrueFalse(mObjectToForeground));
}

// ----------------------------------------------------------------------------------------------

UBOOL UGSOBActionRenderPlayerUpperBodyToForegroundNode::CanStart(const UGSOBehaviorTreeInstance* _Instance,
                                                               const FGloamSmartObjectEvent* _Event) const {
  return CanStartWithPlayer(this, _Instance, _Event);
}

void UGSOBActionRenderPlayerUpperBodyToForegroundNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  SetObjectForeground(_Instance, mObjectToForeground);
  auto* Hero = Cast<AGloamPawn_Hero>(PresentationInteractantObject(PresentationInteractant(_Instance, _Stack)));
  // Goes through the hero's material slots instead of the mesh's depth group, which would move the
  // whole body and not a part of it.
  if (Hero && Hero->Mesh) Hero->ApplyMaterialSlotParams(mPlayerUpperBodyToForeground);
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionRenderPlayerUpperBodyToForegroundNode::GetDescription(FString& _OutText) const {
  Super::GetDescription(_OutText);
  _OutText =
      FString::Printf(TEXT("%s, \"%s\", \"%s\""), *_OutText, PresentationTrueFalse(mPlayerUpperBodyToForeground), PresentationTrueFalse(mObjectToForeground));
}

// ----------------------------------------------------------------------------------------------

void UGSOBActionOverrideMeshGuidanceNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // The override is read from this placement's data, so two objects of the same kind can give
  // different guidance under the same entry name.
  const auto* Data = FindPresentationData<UGSOConfigDataGuidanceOverride>(_Instance, GetActionGroup(_Instance, _Stack, nullptr), UGSOConfigDataGuidanceOverride::StaticClass(), TRUE);
  IGloamSmartObjectInterface* SmartObject = PresentationObjectOf(_Instance);
  // Without the named entry the mesh keeps the guidance it has.
  const FGSOGuidanceOverrideEntry* Entry = Data ? Data->FindEntry(mGuidanceEntryName) : nullptr;
  if (SmartObject && Entry) {
    // The hero's targeting reads guidance from the registry on its own refresh.
    SetMeshGuidanceOverride(Cast<UMeshComponent>(SmartObject->GetMainMesh()), Entry->mGuidance0, Entry->mGuidance1, Entry->mGuidance2);
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionOverrideMeshGuidanceNode::GetDescription(FString& _OutText) const {
  Super::GetDescription(_OutText);
  _OutText = FString::Printf(TEXT("%s, \"%s\""), *_OutText, *mGuidanceEntryName.ToString());
}

// ----------------------------------------------------------------------------------------------

UBOOL UGSOBActionDisplayNarrativeSubtitlesNode::CanStart(const UGSOBehaviorTreeInstance* /*_Instance*/,
                                                       const FGloamSmartObjectEvent* /*_Event*/) const {
  return FALSE;
}

void UGSOBActionDisplayNarrativeSubtitlesNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionReadDocument::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  CompleteAction(_Instance, _Stack, TRUE);
}

// ----------------------------------------------------------------------------------------------

UBOOL UGSOBActionPlayHeroBark::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  const auto* Data = FindPresentationData<UGSOConfigDataHeroBarkInstance>(_Instance, GetActionGroup(_Instance, nullptr, _Event), UGSOConfigDataHeroBark::StaticClass(), TRUE);
  // An entry with either type at 0 refuses the start. Missing data or a missing entry does not
  // refuse here: the base class and the voice option decide, and OnActionStart then completes
  // without a bark.
  if (const FGSOBarkData* Entry = FindBarkEntry(Data, mBarkName)) {
    if (Entry->mDescription.PriorityType == 0 || Entry->mDescription.TimingType == 0) return FALSE;
  }
  return Super::CanStart(_Instance, _Event) && IsHeroVoiceOptionInForce();
}

void UGSOBActionPlayHeroBark::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  const auto* Data = FindPresentationData<UGSOConfigDataHeroBarkInstance>(_Instance, Group, UGSOConfigDataHeroBark::StaticClass(), TRUE);
  if (!Data) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  // A new voice is made for each start, so a bark still running for another stack keeps the voice
  // stored in its own run.
  mBarkVoice = ConstructObject<UGloamBarkVoice>(this);
  // The voice definition comes from the shared data of the group, whereas the bark entries come
  // from the placement's data. Without a definition the voice is used as constructed.
  if (const auto* Definition = FindPresentationData<UGSOConfigDataHeroBark>(_Instance, Group, UGSOConfigDataHeroBark::StaticClass(), FALSE)) {
    mBarkVoice->AddVoiceDefinition(Definition->mBarkVoiceDefinition);
  }
  const FGSOBarkData* Entry = FindBarkEntry(Data, mBarkName);
  if (!Entry) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  mBarkDone = 0;
  // A stack that starts the node again gets its old run back, which keeps the list to one run per
  // stack.
  FGSOHeroBarkRun* Run = FindRun(_Stack);
  if (!Run) {
    // Adding can move the array's storage, so a run pointer obtained before this point must not be
    // used after it.
    Run = &mRuns(mRuns.AddZeroed());
    Run->mStack = _Stack;
  }
  Run->mVoice = mBarkVoice;
  // Reset because a reused run may still be marked done from its last bark, which would end a
  // waiting action on its first tick.
  Run->mbDone = FALSE;
  AActor* Speaker = Cast<AActor>(PresentationInteractantObject(PresentationInteractant(_Instance, _Stack)));
  // A copy, so the configuration entry stays as it is whatever happens to the descriptor while the
  // request is made.
  FGloamHeroBarkDescriptor Descriptor = Entry->mDescription;
  UGloamHeroBarkRequest* Request = CreateHeroBarkRequest(Descriptor, this, this, this);
  if (Request) Request->mSpeaker = Speaker;
  // Stored before Submit, because the line may already play during submission: PlayBark and
  // OnBarkRequestCompleted find the run by its request, and without it the run's own voice and
  // done mark would be missed.
  Run->mRequest = Request;
  // The node is its own speaker's schedule: a line not played at submission plays now.
  if (Request && Request->Submit() && Request->mState == UGloamBarkRequestBase::BARKSTATE_Waiting) Request->AskRequesterToPlay();
  // A waiting action stays open from here, and OnActionTick closes it once the completion callback
  // has marked the run done.
  if (mWaitForEnd) return;
  mBarkDone = 1;
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionPlayHeroBark::OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT /*_DeltaTime*/) {
  const FGSOHeroBarkRun* Run = FindRun(_Stack);
  // Completion is polled here because the callback receives a request but neither instance nor
  // stack, both of which CompleteAction needs. A start that left no run counts as finished.
  if (!Run || Run->mbDone) CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionPlayHeroBark::OnActionEnd(UGSOBehaviorTreeInstance* /*_Instance*/, UGSOBehaviorExecutionStack* _Stack) {
  // Walks backward because removing an entry shifts the later ones down; going forward would skip
  // the entry after each removal.
  for (INT Index = mRuns.Num() - 1; Index >= 0; --Index) {
    if (mRuns(Index).mStack == _Stack) mRuns.Remove(Index);
  }
}

void UGSOBActionPlayHeroBark::GetDescription(FString& _OutText) const {
  Super::GetDescription(_OutText);
  _OutText = FString::Printf(TEXT("%s, \"%s\", %s, WaitForEnd: %s"), *_OutText, *mBarkName.ToString(), mPlay ? TEXT("Play") : TEXT("Stop"),
                             mWaitForEnd ? TEXT("True") : TEXT("False"));
}

void UGSOBActionPlayHeroBark::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  // The runs are not a registered property, so the garbage collector learns of their voices and
  // requests here. Without this they could be collected while a bark is still playing.
  for (const FGSOHeroBarkRun& Run : mRuns) {
    if (Run.mVoice) ObjectArray.AddItem(Run.mVoice);
    if (Run.mRequest) ObjectArray.AddItem(Run.mRequest);
  }
}

FGSOHeroBarkRun* UGSOBActionPlayHeroBark::FindRun(const UGSOBehaviorExecutionStack* _Stack) {
  for (FGSOHeroBarkRun& Run : mRuns) {
    // Stacks are compared by address. The pointer returned is to an array element and holds until
    // mRuns next changes.
    if (Run.mStack == _Stack) return &Run;
  }
  return nullptr;
}

FGSOHeroBarkRun* UGSOBActionPlayHeroBark::FindRunOf(const UGloamBarkRequestBase* _Request) {
  for (FGSOHeroBarkRun& Run : mRuns) {
    // The null test matters because a run's mRequest may be null when no request could be created;
    // a null argument would otherwise match that run.
    if (_Request && Run.mRequest == _Request) return &Run;
  }
  return nullptr;
}

UBOOL UGSOBActionPlayHeroBark::PlayBark(UGloamBarkRequestBase* _Request) {
  // The request's own run speaks it; a request of no run goes to the last start's voice.
  const FGSOHeroBarkRun* Run = FindRunOf(_Request);
  UGloamBarkVoice* Voice = Run && Run->mVoice ? Run->mVoice : mBarkVoice;
  if (!Voice) return FALSE;
  // The voice is silenced with a fade of 0 before it takes the new request, so two lines do not
  // overlap on it.
  Voice->Stop(0.f);
  Voice->SetRequest(_Request);
  return TRUE;
}

void UGSOBActionPlayHeroBark::StopBark() {
  // No request is passed in to tell runs apart, so this addresses the voice of the latest start.
  if (mBarkVoice) mBarkVoice->Stop(0.f);
}

void UGSOBActionPlayHeroBark::OnBarkRequestStarted(UGloamBarkRequestBase* _Request) {
  const auto* Request = Cast<UGloamHeroBarkRequest>(_Request);
  UGloamUISubtitlesManager* Subtitles = GetSubtitlesManager();
  // The subtitle is added when the bark starts rather than when it is submitted, so a line that
  // has to wait shows no text early.
  if (Request && Subtitles) Subtitles->AddSubtitle(HeroBarkSubtitleOf(*Request));
}

void UGSOBActionPlayHeroBark::OnBarkRequestCompleted(UGloamBarkRequestBase* _Request) {
  // mBarkDone is shared by the whole node, while the run's own mark is what OnActionTick reads;
  // this way one stack's finished bark does not end another stack's wait.
  mBarkDone = 1;
  if (FGSOHeroBarkRun* Run = FindRunOf(_Request)) Run->mbDone = TRUE;
  const auto* Request = Cast<UGloamHeroBarkRequest>(_Request);
  UGloamUISubtitlesManager* Subtitles = GetSubtitlesManager();
  // Taken down by the first two texts, the same pair that HeroBarkSubtitleOf put first in the text
  // reference.
  if (Request && Subtitles) Subtitles->RemoveSubtitleLine(Request->mTexts[0], Request->mTexts[1]);
}

// ----------------------------------------------------------------------------------------------

void UGSOBActionPlayVerozada::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // Read from the group's shared data, so all placements of that data name the same verozada. An
  // unset name means that nothing is played.
  const auto* Data = FindPresentationData<UGSOConfigDataPlayVerozada>(_Instance, GetActionGroup(_Instance, _Stack, nullptr), UGSOConfigDataPlayVerozada::StaticClass(), FALSE);
  UGloamVerozadaManager* Manager = GetGameVerozadaManager();
  if (Data && !Data->mVerozadaName.IsNone() && Manager) {
    // The key selects the manager's component, and the cast lets through only one that works with
    // smart objects.
    if (auto* Verozada = Cast<UGloamSmartObjectVerozadaComponent>(Manager->GetKind(Data->mVerozadaKey))) {
      // Object and name are set before Play, so that playback starts with this object and not with
      // one left by an earlier use.
      Verozada->SetSmartObject(Cast<AGloamSmartObject>(PresentationActorOf(_Instance)));
      Verozada->SetVerozadaName(Data->mVerozadaName);
      Verozada->Play();
    }
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

// ----------------------------------------------------------------------------------------------

UBOOL UGSOBActionRegisterMiniMapActor::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  return CanStartWithPlayer(this, _Instance, _Event);
}

void UGSOBActionRegisterMiniMapActor::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  const auto* Data = FindPresentationData<UGSOConfigDataMiniMapInstance>(_Instance, GetActionGroup(_Instance, _Stack, nullptr), UGSOConfigDataMiniMap::StaticClass(), TRUE);
  // Only markers that stand for an inventory item pass; a mini-map actor of another class leaves
  // the inventory untouched.
  const auto* Marker = Data ? Cast<AGloamInventoryItemMiniMapActor>(Data->mMiniMapActor) : nullptr;
  auto* Hero = Cast<AGloamPawn_Hero>(PresentationInteractantObject(PresentationInteractant(_Instance, _Stack)));
  if (Marker && Marker->Item && Hero && Hero->mInventory) {
    // The item is identified by its object name, and the count handed over is a fixed 1. The
    // inventory is that of the hero in this flow, not of whoever the local player controls.
    Hero->mInventory->SetItemCount(Marker->Item->GetFName(), 1, TRUE);
  }
  CompleteAction(_Instance, _Stack, TRUE);
}
