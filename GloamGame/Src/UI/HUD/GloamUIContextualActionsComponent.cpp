/*
 * Shows prompts for contextual actions on the HUD, in a fixed on-screen stack or in stacks that
 * follow anchors in the world. The component keeps one entry per action name; AddAction gives it a
 * free widget, puts that in the container for its place and starts the intro. RemoveAction starts
 * the outro, and when that ends the widget reports back, detaches and lets waiting prompts in. A
 * request that cannot show yet waits in the entry's PendingIntro or, while the action is not
 * visible, in PendingNames.
 */
#include "HUD/GloamUIContextualActionsComponent.h"

#include "GloamGameInfo.h"
#include "UnCoreGlobals.h"
#include "GloamNames.h"
#include "GloamUIText.h"
#include "GloamUITweenableMoviePlayer.h"
#include "PlatformManager.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnGuid.h"
#include "UnLocalize.h"

IMPLEMENT_STRUCT(FUITextRef, GloamGame) {
  PROPERTY(LabelSection);
  PROPERTY(LabelKey);
  PROPERTY(Text2);
  PROPERTY(Text3);
  PROPERTY(Text4);
}

// A name's index becomes its group's bit number in the profile words, so reordering the names
// changes which option each group reads.
IMPLEMENT_ENUM(EContextualActionGroup, GloamGame, "CAGROUP_Navigation", "CAGROUP_Interaction")

IMPLEMENT_STRUCT(FContextualActionRecord, GloamGame) {
  PROPERTY(ActionName);
  PROPERTY(Priority);
  PROPERTY_BOOL(bFlashOnShow);
}

IMPLEMENT_STRUCT(FContextualActionGroupRecord, GloamGame) {
  PROPERTY(GroupName);
  PROPERTY(Actions);
}

IMPLEMENT_STRUCT(FContextualActionLabelRow, GloamGame) {
  PROPERTY(ActionName);
  PROPERTY(Label);
}

IMPLEMENT_CLASS(UGloamUIContextualActionBase) {
  CONFIG(Engine);
  PROPERTY(ActionName, CPF_Transient);
  PROPERTY(Priority, CPF_Transient);
  PROPERTY_BOOL(bFlashOnShow, CPF_Transient);
  PROPERTY(Label, CPF_Transient);
  PROPERTY(Clip, CPF_Transient);
  PROPERTY(AnimState, CPF_Transient);
  PROPERTY(AnimKind, CPF_Transient);
  PROPERTY(QueuedOp, CPF_Transient);
  PROPERTY(QueuedKind, CPF_Transient);
  PROPERTY(FadeDuration, CPF_Config);
  // Attach and PlayFade hand these two to the movie by name, so the names must stay in step with
  // the ones used there.
  NATIVE(OnIntroFinished);
  NATIVE(OnOutroFinished);
}

IMPLEMENT_CLASS(UGloamUIContextualActionContainer) {
  CONFIG(Engine);
  PROPERTY(Widgets, CPF_Transient);
  PROPERTY(Anchor, CPF_Transient);
  PROPERTY(PositionId, CPF_Transient);
  PROPERTY(WorldPosition, CPF_Transient);
  PROPERTY(Clip, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamUIContextualActionSettings) {
  CONFIG(Engine);
  PROPERTY(Groups, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamUIContextualActionsComponent) {
  CONFIG(UI);
  PROPERTY_BOOL(bEntriesInitialized, CPF_Transient);
  PROPERTY(PendingNames, CPF_Transient);
  PROPERTY(Settings, CPF_Config);
  PROPERTY(Widgets, CPF_Transient);
  PROPERTY(LabelTable, CPF_Config);
  PROPERTY(StaticContainer, CPF_Transient);
  PROPERTY(InWorldContainers, CPF_Transient);
  PROPERTY(InWorldClip, CPF_Transient);
  PROPERTY(StaticClip, CPF_Transient);
  NATIVE(SetEnabled);
}

namespace {

const TCHAR* const InWorldClipName = TEXT("InWorldContextualActions_mc");
const TCHAR* const StaticClipName = TEXT("StaticContextualActions_mc");

// The GUID keeps sibling clips from sharing a name, which matters because PlayFade passes the
// clip's name to the tween.
FString NewInstanceName(const TCHAR* _Prefix) { return FString(_Prefix) + appCreateGuid().ToString(); }

// ScreenOffset is not compared, so anchors that differ in the offset alone count as one place and
// share a container.
UBOOL SameAnchorPlace(const FUIWorldAnchor& _A, const FUIWorldAnchor& _B) {
  return _A.Actor == _B.Actor && _A.AttachName == _B.AttachName && _A.AttachMode == _B.AttachMode;
}

UGloamUITweenableMoviePlayer* HUDMovie() {
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  return Manager ? Manager->GetHUDMovie() : nullptr;
}

// An index outside the block, or a missing platform manager, reads as 0, so an option tested
// through here then counts as off.
DWORD ProfileWord(INT _Word) {
  UPlatformManager* Platform = UPlatformManager::Get();
  if (!Platform) return 0;
  const FPlatformProfileSettingsData& Data = Platform->GetProfileSettingsData();
  // The block's 32-bit words, counted from 0.
  const DWORD* Words = reinterpret_cast<const DWORD*>(&Data);
  const INT Count = (INT)(sizeof(FPlatformProfileSettingsData) / sizeof(DWORD));
  return _Word >= 0 && _Word < Count ? Words[_Word] : 0;
}

}  // namespace

void ClearAnchor(FUIWorldAnchor& _Anchor) {
  _Anchor.Actor = nullptr;
  _Anchor.AttachName = NAME_None;
  _Anchor.AttachMode = UIANCHOR_None;
}

// Each word holds 32 group bits, starting with word 1: group 1 reads bit 1 of word 1, and group 33
// would read bit 1 of word 2.
UBOOL IsContextualActionGroupShown(BYTE _Group) { return (ProfileWord(1 + _Group / 32) >> (_Group % 32)) & 1u ? TRUE : FALSE; }

// -- Widgets -------------------------------------------------------------------------------------

UGloamUIContextualActionsComponent* UGloamUIContextualActionBase::GetOwnerComponent() const {
  // The component that made the widget; else the running game's.
  if (auto* Outer = Cast<UGloamUIContextualActionsComponent>(GetOuter())) return Outer;
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  return Manager ? Manager->GetComponent<UGloamUIContextualActionsComponent>(GLOAMUI_ContextualActions) : nullptr;
}

// Picks the text as the clip is made, so ActionName and Label must be set before the widget joins
// a container. A widget that already has a clip is left as it is.
void UGloamUIContextualActionBase::Attach(UGFxObject* _ParentClip, const FString& _Symbol) {
  if (Clip || !_ParentClip) return;
  Clip = _ParentClip->AttachMovie(_Symbol, NewInstanceName(TEXT("__ContextualAction_")), -1, UGFxObject::StaticClass());
  if (!Clip) return;
  Clip->SetFunction(TEXT("onIntroFinished"), this, FName(NAME_OnIntroFinished));
  Clip->SetFunction(TEXT("onOutroFinished"), this, FName(NAME_OnOutroFinished));
  // A fade-in starts from nothing, whatever the widget played before.
  Clip->SetFloat(TEXT("alpha"), 0.f);
  // The entry's own label goes to secondaryText and ends the search; without one, the row from the
  // label table becomes the clip's main text.
  if (Label.IsPresent()) {
    Clip->SetString(TEXT("secondaryText"), Localize(*Label.LabelSection, *Label.LabelKey, GLOAM_UI_TEXT_PACKAGE, nullptr, TRUE));
    return;
  }
  const UGloamUIContextualActionsComponent* Owner = GetOwnerComponent();
  const FUITextRef Default = Owner ? Owner->GetDefaultLabel(ActionName) : FUITextRef();
  if (!Default.IsPresent()) return;
  FString Text = Localize(*Default.LabelSection, *Default.LabelKey, GLOAM_UI_TEXT_PACKAGE, nullptr, TRUE);
  // A lookup that finds nothing still shows something to trace: the key Open would appear as
  // ?Open.
  if (Text.IsEmpty()) Text = FString(TEXT("?")) + Default.LabelKey;
  Clip->SetText(Text);
}

void UGloamUIContextualActionBase::Detach() {
  // The clip can leave the display list only through its parent; one without a parent is simply
  // let go.
  if (UGFxObject* Parent = Clip ? Clip->GetObject(TEXT("parent")) : nullptr) {
    Clip->SetText(FString());
    Parent->Invoke(TEXT("removeChild"), TArray<FASValue>{FASValue::Object(Clip)});
  }
  // A null Clip is what marks the widget as free for FindFreeWidget.
  Clip = nullptr;
}

// Ends the widget silently: no finish handler runs, so the entry that used it is not told and the
// caller has to clear it, as Clean does.
void UGloamUIContextualActionBase::Reset() {
  Detach();
  AnimState = CAANIM_Idle;
  AnimKind = CAKIND_None;
  QueuedOp = CAQUEUED_Nothing;
  QueuedKind = CAKIND_None;
}

void UGloamUIContextualActionBase::PlayFade(UBOOL _bIn) {
  if (!Clip) return;
  // The state has to be set before anything can finish, because the path without a movie calls the
  // finish handler directly, and that handler ignores a widget in any other state.
  AnimState = _bIn ? CAANIM_Intro : CAANIM_Outro;
  UGloamUITweenableMoviePlayer* Movie = HUDMovie();
  UGFxObject* Props = Movie ? Movie->CreateObject(TEXT("Object")) : nullptr;
  if (!Props) {
    // No HUD movie to tween in: the fade ends where it was going, at once.
    Clip->SetFloat(TEXT("alpha"), _bIn ? 1.f : 0.f);
    if (_bIn)
      OnIntroFinished();
    else
      OnOutroFinished();
    return;
  }
  // The tween reports its end through this function name on the widget, which TweenTo receives as
  // its last argument.
  Props->SetString(TEXT("callback"), _bIn ? TEXT("OnIntroFinished") : TEXT("OnOutroFinished"));
  Props->SetFloat(TEXT("alpha"), _bIn ? 1.f : 0.f);
  TweenTo(Movie, Clip, Clip->GetString(TEXT("name")), FadeDuration, Props, this);
}

void UGloamUIContextualActionBase::PlayHighlight(UBOOL _bOn) {
  if (Clip) Clip->GotoAndPlay(_bOn ? TEXT("_HighlightIntro") : TEXT("_HighlightOutro"));
}

// Starts at once from idle or from a fade-out, which can be turned round midway. In any other
// state the request waits in a queue of one, where a newer intro or outro replaces the older.
void UGloamUIContextualActionBase::PlayIntro(BYTE _Kind) {
  if (!(AnimState == CAANIM_Idle || (AnimState == CAANIM_Outro && AnimKind == CAKIND_Fade))) {
    QueuedOp = CAQUEUED_Intro;
    QueuedKind = _Kind;
    return;
  }
  QueuedOp = CAQUEUED_Nothing;
  QueuedKind = CAKIND_None;
  AnimKind = _Kind;
  if (_Kind == CAKIND_Fade) {
    PlayFade(TRUE);
  } else if (_Kind == CAKIND_Label) {
    AnimState = CAANIM_Intro;
    if (Clip) Clip->GotoAndPlay(TEXT("_Intro"));
  }
}

void UGloamUIContextualActionBase::OnIntroFinished() {
  // Drops an end that no longer fits the phase, such as a fade-in reported after a fade-out has
  // taken over.
  if (AnimState != CAANIM_Intro) return;
  AnimState = CAANIM_Shown;
  AnimKind = CAKIND_None;
  if (bFlashOnShow && Clip) Clip->GotoAndPlay(TEXT("_Flash"));
  // A queued intro is already fulfilled by now and is dropped; a queued outro can start at last.
  if (QueuedOp == CAQUEUED_Intro) {
    QueuedOp = CAQUEUED_Nothing;
    QueuedKind = CAKIND_None;
  } else if (QueuedOp == CAQUEUED_Outro) {
    PlayOutro(QueuedKind);
  }
}

// The counterpart of PlayIntro: a shown widget, or one still fading in, can leave at once, while a
// label intro must run to its end first.
void UGloamUIContextualActionBase::PlayOutro(BYTE _Kind) {
  if (!(Clip && (AnimState == CAANIM_Shown || (AnimState == CAANIM_Intro && AnimKind == CAKIND_Fade)))) {
    QueuedOp = CAQUEUED_Outro;
    QueuedKind = _Kind;
    return;
  }
  QueuedOp = CAQUEUED_Nothing;
  QueuedKind = CAKIND_None;
  AnimKind = _Kind;
  if (_Kind == CAKIND_Fade) {
    PlayFade(FALSE);
  } else if (_Kind == CAKIND_Label) {
    AnimState = CAANIM_Outro;
    Clip->GotoAndPlay(TEXT("_Completed"));
  } else if (_Kind == CAKIND_Failed) {
    AnimState = CAANIM_Outro;
    Clip->GotoAndPlay(TEXT("_Failed"));
  }
}

void UGloamUIContextualActionBase::OnOutroFinished() {
  if (AnimState != CAANIM_Outro) return;
  UGloamUIContextualActionsComponent* Owner = GetOwnerComponent();
  // The owner is told while Clip is still set. If it adds the same action again at once,
  // FindFreeWidget passes over this widget, which is detached only on the next line.
  if (Owner) Owner->OnWidgetOutroFinished(ActionName);
  Detach();
  AnimState = CAANIM_Idle;
  AnimKind = CAKIND_None;
  if (QueuedOp == CAQUEUED_Intro) {
    PlayIntro(QueuedKind);
  } else if (QueuedOp == CAQUEUED_Outro) {
    QueuedOp = CAQUEUED_Nothing;
    QueuedKind = CAKIND_None;
  }
  // This widget is free now: a prompt waiting for one shows.
  if (Owner && !Clip) Owner->ReplayPendingIntros();
}

// -- Containers ----------------------------------------------------------------------------------

UGloamUIScreenPositioningManager* UGloamUIContextualActionContainer::GetPositioningManager() const {
  UGloamUITweenableMoviePlayer* Movie = HUDMovie();
  return Movie ? Movie->PositioningManager : nullptr;
}

void UGloamUIContextualActionContainer::AddWidget(UGloamUIContextualActionBase* _Widget) {
  if (!_Widget) return;
  // The symbol follows the container's anchor, so the anchor has to be in place before the first
  // widget is added.
  _Widget->Attach(Clip, IsAnchorValid(Anchor) ? TEXT("ContextualActionInWorld") : TEXT("ContextualActionOnScreen"));
  // Added last, then moved up: priority 4 joining 5, 3, 3 passes both 3s and stops below the 5.
  Widgets.AddItem(_Widget);
  // Highest priority first; a stable sort keeps equal ones in the order they came.
  for (INT Index = Widgets.Num() - 1; Index > 0 && Widgets(Index)->Priority > Widgets(Index - 1)->Priority; --Index)
    Widgets.SwapItems(Index, Index - 1);
  Restack();
}

// Only takes the widget off the list; its clip stays attached until the widget's own Detach.
void UGloamUIContextualActionContainer::RemoveWidget(FName _ActionName) {
  for (INT Index = 0; Index < Widgets.Num(); ++Index) {
    if (Widgets(Index) && Widgets(Index)->ActionName == _ActionName) {
      Widgets.Remove(Index);
      Restack();
      return;
    }
  }
}

UGloamUIContextualActionBase* UGloamUIContextualActionContainer::FindWidget(FName _ActionName) const {
  for (UGloamUIContextualActionBase* Widget : Widgets)
    if (Widget && Widget->ActionName == _ActionName) return Widget;
  return nullptr;
}

// Hands the clips to the movie in priority order. Slot advances only for widgets that have a clip,
// so the array has no gaps: if the middle one of three lacks a clip, the others take slots 0 and
// 1.
void UGloamUIContextualActionContainer::Restack() {
  if (!Clip || !Clip->mMoviePlayer) return;
  UGFxObject* Stack = Clip->mMoviePlayer->CreateArray();
  if (!Stack) return;
  INT Slot = 0;
  for (const UGloamUIContextualActionBase* Widget : Widgets)
    if (Widget && Widget->Clip) Stack->SetElement(Slot++, FASValue::Object(Widget->Clip));
  Clip->SetObject(TEXT("stack"), Stack);
}

// Keeps PositionId, which is -1 while unregistered, in step with the anchor. Going from one valid
// anchor to another keeps the registration, and the component's Tick then supplies the new
// position.
void UGloamUIContextualActionContainer::SetAnchor(const FUIWorldAnchor& _Anchor) {
  Anchor = _Anchor;
  const UBOOL bValid = IsAnchorValid(Anchor);
  if (bValid && PositionId == -1) {
    // Stored before registering, because RegisterPosition passes WorldPosition on to AddElement.
    SetWorldPosition(GetAnchorWorldLocation(Anchor));
    RegisterPosition();
  } else if (!bValid && PositionId != -1) {
    UnregisterPosition();
  }
}

void UGloamUIContextualActionContainer::SetWorldPosition(const FVector& _Position) {
  // Lets Tick call this on each pass without bothering the positioning manager while the anchor
  // stands still.
  if (_Position == WorldPosition) return;
  WorldPosition = _Position;
  if (PositionId == -1) return;
  if (UGloamUIScreenPositioningManager* Positioning = GetPositioningManager()) Positioning->SetElementLocation(PositionId, WorldPosition);
}

// Without a positioning manager PositionId stays -1, so a later SetAnchor with a valid anchor
// tries again.
void UGloamUIContextualActionContainer::RegisterPosition() {
  if (UGloamUIScreenPositioningManager* Positioning = GetPositioningManager())
    PositionId = Positioning->AddElement(Clip, WorldPosition, 1, 0.f, Anchor.ScreenOffset);
}

void UGloamUIContextualActionContainer::UnregisterPosition() {
  if (UGloamUIScreenPositioningManager* Positioning = GetPositioningManager()) Positioning->RemoveElement(PositionId);
  PositionId = -1;
}

// Unregisters the position while the clip it was registered with is still held, then resets the
// widgets and gives the movie an empty stack. With FALSE the clip itself stays in the movie for
// further use.
void UGloamUIContextualActionContainer::Destroy(UBOOL _bRemoveClip) {
  if (PositionId != -1) UnregisterPosition();
  for (UGloamUIContextualActionBase* Widget : Widgets)
    if (Widget) Widget->Reset();
  Widgets.Empty();
  if (Clip && Clip->mMoviePlayer) {
    Clip->SetObject(TEXT("stack"), Clip->mMoviePlayer->CreateArray());
    if (_bRemoveClip) {
      if (UGFxObject* Parent = Clip->GetObject(TEXT("parent"))) Parent->Invoke(TEXT("removeChild"), TArray<FASValue>{FASValue::Object(Clip)});
      Clip = nullptr;
    }
  }
  ClearAnchor(Anchor);
}

void UGloamUIContextualActionContainer::BeginDestroy() {
  // Covers a container that is collected without an earlier Destroy; after one, the position is
  // already unregistered and the widget list empty.
  Destroy(TRUE);
  Super::BeginDestroy();
}

// -- Settings ------------------------------------------------------------------------------------

void UGloamUIContextualActionSettings::PostLoad() {
  Super::PostLoad();
  // Editor loads rebuild the list to match the enum, with one record per name in enum order.
  // Records under other names are dropped, and of two with the same name the later one's actions
  // win.
  if (!GIsEditor) return;
  const UEnum* Enum = TEnumTraits<EContextualActionGroup>::StaticEnum();
  TArray<FContextualActionGroupRecord> Rebuilt;
  for (INT Index = 0; Index < Enum->NumEnums(); ++Index) {
    FContextualActionGroupRecord Record;
    Record.GroupName = Enum->GetEnum(Index);
    for (const FContextualActionGroupRecord& Existing : Groups)
      if (Existing.GroupName == Record.GroupName) Record.Actions = Existing.Actions;
    Rebuilt.AddItem(Record);
  }
  Groups = Rebuilt;
}

// -- The component -------------------------------------------------------------------------------

UGloamUIContextualActionsComponent* UGloamUIContextualActionsComponent::GetCurrent() {
  // Gives null when no game is running, so callers have to check the result.
  UGloamUIComponentManager* Manager = AGloamGameInfo::GetCurrent() ? GetUIComponentManager() : nullptr;
  return Manager ? Manager->GetComponent<UGloamUIContextualActionsComponent>(GLOAMUI_ContextualActions) : nullptr;
}

// Until Init has read the settings, an unknown name gets a default entry, so that labels, states
// and anchors set early are kept. The pointer leads into the map; callers that go through
// RemoveAction look the entry up again.
FContextualActionEntry* UGloamUIContextualActionsComponent::FindOrAddEntry(FName _Name) {
  if (_Name.IsNone()) return nullptr;
  if (FContextualActionEntry* Found = Entries.Find(_Name)) return Found;
  // Once the settings are in, names they do not list are not actions.
  if (bEntriesInitialized) return nullptr;
  Entries.Set(_Name, FContextualActionEntry());
  return Entries.Find(_Name);
}

// The tests run from strongest to weakest: a disabled action is hidden whatever else holds, and
// state 0 shows without asking the group option. An enabled action in state 1 whose group bit is 0
// is visible only if it has its own label.
UBOOL UGloamUIContextualActionsComponent::IsActionVisible(const FContextualActionEntry& _Entry) const {
  if (!_Entry.bEnabled) return FALSE;
  if (_Entry.State == 0) return TRUE;
  if (IsContextualActionGroupShown(_Entry.Group)) return TRUE;
  return _Entry.Label.IsPresent();
}

// Having a clip means being in use, so a widget stays taken through its whole outro, until Detach.
UGloamUIContextualActionBase* UGloamUIContextualActionsComponent::FindFreeWidget() const {
  for (UGloamUIContextualActionBase* Widget : Widgets)
    if (Widget && !Widget->Clip) return Widget;
  return nullptr;
}

UGloamUIContextualActionContainer* UGloamUIContextualActionsComponent::FindInWorldContainer(const FUIWorldAnchor& _Anchor) const {
  for (UGloamUIContextualActionContainer* Container : InWorldContainers)
    if (Container && SameAnchorPlace(Container->Anchor, _Anchor)) return Container;
  return nullptr;
}

UGloamUIContextualActionContainer* UGloamUIContextualActionsComponent::CreateContainer(UGFxObject* _ParentClip, const FUIWorldAnchor& _Anchor) {
  UGloamUIContextualActionContainer* Container = ConstructObject<UGloamUIContextualActionContainer>(this);
  // The clip has to exist before SetAnchor below, which may register it with the positioning
  // manager.
  if (_ParentClip) Container->Clip = _ParentClip->AttachMovie(TEXT("MenuStacker"), NewInstanceName(TEXT("__CAContainer_")), -1, UGFxObject::StaticClass());
  if (Container->Clip) {
    Container->Clip->SetString(TEXT("stackOrientation"), TEXT("Bottom"));
    Container->Clip->SetFloat(TEXT("offset"), 0.f);
  }
  Container->SetAnchor(_Anchor);
  return Container;
}

// The first matching row wins. With no match the empty reference makes Attach leave the main text
// unset.
FUITextRef UGloamUIContextualActionsComponent::GetDefaultLabel(FName _Name) const {
  for (const FContextualActionLabelRow& Row : LabelTable)
    if (Row.ActionName == _Name) return Row.Label;
  return FUITextRef();
}

// Can be called repeatedly: a shown action is left alone, and one that is leaving is marked to
// come back when its outro ends.
void UGloamUIContextualActionsComponent::AddAction(FName _Name, BYTE _IntroKind) {
  FContextualActionEntry* Entry = FindOrAddEntry(_Name);
  if (!Entry) return;
  if (!IsActionVisible(*Entry)) {
    // RefreshAction picks the name up again once the action becomes visible.
    PendingNames.AddUniqueItem(_Name);
    return;
  }
  if (Entry->Container) {
    // Back after its outro, or shown already.
    if (Entry->bLeaving) Entry->PendingIntro = _IntroKind;
    return;
  }
  UGloamUIContextualActionBase* Widget = IsReady() ? FindFreeWidget() : nullptr;
  if (!Widget) {
    // The clips are not bound yet, or all eight widgets are in use: it shows as soon as it can.
    Entry->PendingIntro = _IntroKind;
    return;
  }
  // These are filled in before AddWidget, which sorts by Priority and attaches the clip with text
  // chosen from ActionName and Label.
  Widget->ActionName = _Name;
  Widget->Priority = Entry->Priority;
  Widget->bFlashOnShow = Entry->bFlashOnShow;
  Widget->Label = Entry->Label;
  UGloamUIContextualActionContainer* Container = StaticContainer;
  // Prompts anchored to the same place share one container; an entry without a valid anchor goes
  // to the static stack.
  if (IsAnchorValid(Entry->Anchor)) {
    Container = FindInWorldContainer(Entry->Anchor);
    if (!Container) {
      Container = CreateContainer(InWorldClip, Entry->Anchor);
      InWorldContainers.AddItem(Container);
    }
  }
  Container->AddWidget(Widget);
  Entry->Container = Container;
  Entry->PendingIntro = CAPENDING_None;
  // From here the container holds the place. OnWidgetOutroFinished copies it back to the entry
  // unless a newer valid anchor has been set meanwhile.
  ClearAnchor(Entry->Anchor);
  Widget->PlayIntro(_IntroKind);
}

void UGloamUIContextualActionsComponent::RemoveAction(FName _Name, BYTE _OutroKind) {
  FContextualActionEntry* Entry = FindOrAddEntry(_Name);
  if (!Entry) return;
  // Cleared ahead of the early returns, so that a prompt still waiting for a widget or for
  // visibility is cancelled too.
  Entry->PendingIntro = CAPENDING_None;
  PendingNames.RemoveItem(_Name);
  if (!Entry->Container || Entry->bLeaving || !IsReady()) return;
  UGloamUIContextualActionContainer* Container = Entry->Container;
  if (Entry->bHighlighted) {
    // Reset along with the animation; otherwise UpdateAction would take the next highlight request
    // for a repeat and ignore it.
    Entry->bHighlighted = 0;
    if (UGloamUIContextualActionBase* Widget = Container->FindWidget(_Name)) Widget->PlayHighlight(FALSE);
  }
  if (UGloamUIContextualActionBase* Widget = Container->FindWidget(_Name)) {
    // The outro may end at once (a widget without a clip), which clears the entry's container.
    Entries.Find(_Name)->bLeaving = 1;
    // With no HUD movie a fade runs OnOutroFinished, and through it OnWidgetOutroFinished, inside
    // this call.
    Widget->PlayOutro(_OutroKind);
  }
}

void UGloamUIContextualActionsComponent::UpdateAction(FName _Name, UBOOL _bHighlight) {
  FContextualActionEntry* Entry = FindOrAddEntry(_Name);
  // A leaving prompt may lose its highlight but cannot gain one.
  if (!Entry || !Entry->Container || (_bHighlight && Entry->bLeaving)) return;
  const UBOOL bHighlight = _bHighlight ? TRUE : FALSE;
  if ((Entry->bHighlighted ? TRUE : FALSE) == bHighlight) return;
  Entry->bHighlighted = bHighlight ? 1 : 0;
  if (UGloamUIContextualActionBase* Widget = Entry->Container->FindWidget(_Name)) Widget->PlayHighlight(bHighlight);
}

void UGloamUIContextualActionsComponent::SetActionState(FName _Name, BYTE _State) {
  FContextualActionEntry* Entry = FindOrAddEntry(_Name);
  if (!Entry) return;
  // Only a flip in visibility matters. Going from state 0 to 1 with the group bit off and no own
  // label turns TRUE into FALSE, and the prompt fades out.
  const UBOOL bBefore = IsActionVisible(*Entry);
  Entry->State = _State;
  if (IsActionVisible(*Entry) != bBefore) RefreshAction(_Name);
}

void UGloamUIContextualActionsComponent::SetEnabled(FName _Name, UBOOL _bEnabled) {
  FContextualActionEntry* Entry = FindOrAddEntry(_Name);
  if (!Entry) return;
  const UBOOL bBefore = IsActionVisible(*Entry);
  Entry->bEnabled = _bEnabled ? 1 : 0;
  // Enabling does not show an action by itself: RefreshAction adds it only if its name is waiting
  // in PendingNames.
  if (IsActionVisible(*Entry) != bBefore) RefreshAction(_Name);
}

void UGloamUIContextualActionsComponent::RefreshAction(FName _Name) {
  FContextualActionEntry* Entry = FindOrAddEntry(_Name);
  if (!Entry) return;
  if (!IsActionVisible(*Entry)) {
    if (Entry->Container && !Entry->bLeaving) {
      RemoveAction(_Name, CAKIND_Fade);
      // RemoveAction takes the name off this list, so it is put back afterwards; that is how the
      // prompt returns when the action becomes visible again.
      PendingNames.AddUniqueItem(_Name);
    }
    return;
  }
  if (PendingNames.ContainsItem(_Name)) {
    AddAction(_Name, CAKIND_Label);
    PendingNames.RemoveItem(_Name);
  }
}

void UGloamUIContextualActionsComponent::RefreshAllActions() {
  TArray<FName> Names;
  // The names are copied first, so that starting and ending prompts happens outside the walk over
  // the map.
  for (TMap<FName, FContextualActionEntry>::TIterator It(Entries); It; ++It) Names.AddItem(It.Key());
  for (const FName Name : Names) RefreshAction(Name);
}

void UGloamUIContextualActionsComponent::SetActionLabel(FName _Name, const FUITextRef& _Label) {
  FContextualActionEntry* Entry = FindOrAddEntry(_Name);
  if (!Entry) return;
  // Nothing on screen needs changing: Attach reads the stored label the next time the prompt
  // shows.
  if (!Entry->Container || Entry->bLeaving) {
    Entry->Label = _Label;
    return;
  }
  if (Entry->Label.LabelSection == _Label.LabelSection && Entry->Label.LabelKey == _Label.LabelKey) return;
  // Text is set only when a clip is attached, so a new label needs a new showing. The old prompt
  // fades out, and AddAction either marks the entry to return after the fade or, if that ended at
  // once, shows it straight away.
  RemoveAction(_Name, CAKIND_Fade);
  Entries.Find(_Name)->Label = _Label;
  AddAction(_Name, CAKIND_Label);
}

void UGloamUIContextualActionsComponent::SetActionAnchor(FName _Name, AActor* _Actor, FName _AttachName, BYTE _AttachMode,
                                                         const FVector2D& _ScreenOffset) {
  FContextualActionEntry* Entry = FindOrAddEntry(_Name);
  if (!Entry) return;
  FUIWorldAnchor Anchor;
  Anchor.Actor = _Actor;
  Anchor.AttachName = _AttachName;
  Anchor.AttachMode = _AttachMode;
  Anchor.ScreenOffset = _ScreenOffset;
  if (!Entry->Container || Entry->bLeaving) {
    Entry->Anchor = Anchor;
    return;
  }
  if (SameAnchorPlace(Entry->Container->Anchor, Anchor)) return;
  RemoveAction(_Name, CAKIND_Fade);
  // Stored after RemoveAction, because an outro that ends at once copies the container's old
  // anchor into the entry.
  Entries.Find(_Name)->Anchor = Anchor;
  AddAction(_Name, CAKIND_Label);
}

// True while the action is shown, while it is leaving but due to return, and while it waits for a
// widget or for visibility.
UBOOL UGloamUIContextualActionsComponent::IsActionRequested(FName _Name) const {
  const FContextualActionEntry* Entry = Entries.Find(_Name);
  if (!Entry) return FALSE;
  if (Entry->Container) return !Entry->bLeaving || Entry->PendingIntro != CAPENDING_None;
  return Entry->PendingIntro != CAPENDING_None || PendingNames.ContainsItem(_Name);
}

void UGloamUIContextualActionsComponent::OnWidgetOutroFinished(FName _Name) {
  FContextualActionEntry* Entry = Entries.Find(_Name);
  if (!Entry) return;
  Entry->bLeaving = 0;
  UGloamUIContextualActionContainer* Container = Entry->Container;
  // Saved before the container can be destroyed, which clears its anchor. A valid anchor set
  // during the outro is newer and is kept.
  if (Container && !IsAnchorValid(Entry->Anchor)) Entry->Anchor = Container->Anchor;
  if (Container) {
    Container->RemoveWidget(_Name);
    // An in-world container goes with its last widget, while the static one stays for the next
    // prompt.
    if (Container->Widgets.Num() == 0 && Container != StaticContainer) {
      Container->Destroy(TRUE);
      InWorldContainers.RemoveItem(Container);
    }
  }
  // Must be null before AddAction runs, since that returns early for an entry that still has a
  // container.
  Entry->Container = nullptr;
  const BYTE Pending = Entry->PendingIntro;
  if (Pending != CAPENDING_None) {
    // Cleared first because AddAction sets it again if no widget is free.
    Entry->PendingIntro = CAPENDING_None;
    AddAction(_Name, Pending);
  }
}

void UGloamUIContextualActionsComponent::ReplayPendingIntros() {
  if (!IsReady()) return;
  TArray<FName> Waiting;
  for (TMap<FName, FContextualActionEntry>::TIterator It(Entries); It; ++It)
    if (It.Value().PendingIntro != CAPENDING_None && !It.Value().Container) Waiting.AddItem(It.Key());
  for (const FName Name : Waiting) {
    // Names not reached keep their PendingIntro and get another chance when the next widget is
    // freed. The map's order decides who goes first, not Priority.
    if (!FindFreeWidget()) return;
    FContextualActionEntry* Entry = Entries.Find(Name);
    if (!Entry || Entry->PendingIntro == CAPENDING_None || Entry->Container) continue;
    const BYTE Kind = Entry->PendingIntro;
    Entry->PendingIntro = CAPENDING_None;
    AddAction(Name, Kind);
  }
}

void UGloamUIContextualActionsComponent::Init() {
  Super::Init();
  // Entries are filled once, and a component without settings stays open to new names.
  if (!bEntriesInitialized && Settings) {
    const UEnum* Enum = TEnumTraits<EContextualActionGroup>::StaticEnum();
    const DWORD HudOptions = ProfileWord(2);
    for (const FContextualActionGroupRecord& Group : Settings->Groups) {
      const INT GroupIndex = Enum ? Enum->FindEnumIndex(Group.GroupName) : INDEX_NONE;
      const BYTE GroupByte = GroupIndex == INDEX_NONE ? CAGROUP_Unknown : (BYTE)GroupIndex;
      for (const FContextualActionRecord& Action : Group.Actions) {
        UBOOL bEnabled = TRUE;
        // These two actions take their starting state from bits 9 and 10 of word 2: a word of
        // 0x200 enables the first and disables the second.
        if (Action.ActionName == FName(NAME_CA_PickLockTumbler)) bEnabled = (HudOptions >> 9) & 1u;
        if (Action.ActionName == FName(NAME_CA_InteractPullSwitch)) bEnabled = (HudOptions >> 10) & 1u;
        // An entry made by an early call keeps its label, state and anchor; only the fields taken
        // from settings and profile are overwritten.
        FContextualActionEntry* Entry = Entries.Find(Action.ActionName);
        if (!Entry) {
          Entries.Set(Action.ActionName, FContextualActionEntry());
          Entry = Entries.Find(Action.ActionName);
        }
        Entry->bEnabled = bEnabled ? 1 : 0;
        Entry->Group = GroupByte;
        Entry->Priority = Action.Priority;
        Entry->bFlashOnShow = Action.bFlashOnShow ? 1 : 0;
      }
    }
    bEntriesInitialized = 1;
  }
  // Using the component as outer is what lets GetOwnerComponent find its way back from a widget.
  for (UGloamUIContextualActionBase*& Widget : Widgets) Widget = ConstructObject<UGloamUIContextualActionBase>(this);
}

void UGloamUIContextualActionsComponent::Clean() {
  if (StaticContainer) StaticContainer->Destroy(FALSE);
  for (UGloamUIContextualActionContainer* Container : InWorldContainers)
    if (Container) Container->Destroy(TRUE);
  InWorldContainers.Empty();
  for (UGloamUIContextualActionBase* Widget : Widgets)
    if (Widget) Widget->Reset();
  // Entries stay in the map with their labels and states. What goes is their tie to a container
  // and any intro still waiting, so a later AddAction starts afresh.
  for (TMap<FName, FContextualActionEntry>::TIterator It(Entries); It; ++It) {
    FContextualActionEntry& Entry = It.Value();
    ClearAnchor(Entry.Anchor);
    Entry.Container = nullptr;
    Entry.bLeaving = 0;
    Entry.PendingIntro = CAPENDING_None;
  }
  Super::Clean();
}

void UGloamUIContextualActionsComponent::Tick(FLOAT _DeltaTime) {
  Super::Tick(_DeltaTime);
  // Keeps each stack on its moving anchor. Entries still waiting need no update, because their
  // location is read when a container is created.
  for (UGloamUIContextualActionContainer* Container : InWorldContainers)
    if (Container && IsAnchorValid(Container->Anchor)) Container->SetWorldPosition(GetAnchorWorldLocation(Container->Anchor));
}

void UGloamUIContextualActionsComponent::PurgeStaleAnchors() {
  if (!AGloamGameInfo::GetCurrent() || !GetUIComponentManager()) return;
  for (UGloamUIContextualActionContainer* Container : InWorldContainers)
    if (Container && !IsAnchorValid(Container->Anchor)) Container->Destroy(TRUE);
  // Clearing the anchor drops its actor pointer, which AddReferencedObjects would otherwise go on
  // reporting.
  for (TMap<FName, FContextualActionEntry>::TIterator It(Entries); It; ++It)
    if (!IsAnchorValid(It.Value().Anchor)) ClearAnchor(It.Value().Anchor);
}

void UGloamUIContextualActionsComponent::OnShow() {
  if (InWorldClip) InWorldClip->SetVisible(TRUE);
  if (StaticClip) StaticClip->SetVisible(TRUE);
  VisibilityState = UIVISIBILITY_Shown;
}

// Switches the two root clips only; entries, widgets and queued requests carry on underneath.
void UGloamUIContextualActionsComponent::OnHide() {
  if (InWorldClip) InWorldClip->SetVisible(FALSE);
  if (StaticClip) StaticClip->SetVisible(FALSE);
  VisibilityState = UIVISIBILITY_Hidden;
}

UBOOL UGloamUIContextualActionsComponent::OnContentLoaded(FName _MovieName, UGFxObject* _Content) {
  UBOOL bTaken = FALSE;
  if (_MovieName == FName(InWorldClipName)) {
    InWorldClip = _Content;
    bTaken = TRUE;
  } else if (_MovieName == FName(StaticClipName)) {
    StaticClip = _Content;
    // The empty anchor keeps this container out of the positioning manager and makes its widgets
    // use the on-screen symbol.
    StaticContainer = CreateContainer(_Content, FUIWorldAnchor{nullptr, NAME_None, UIANCHOR_None, FVector2D(0.f, 0.f)});
    bTaken = TRUE;
  }
  // The two clips may arrive in either order; the one that completes the pair lets the waiting
  // prompts in.
  if (IsReady()) ReplayPendingIntros();
  return bTaken;
}

void UGloamUIContextualActionsComponent::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  // Entries is not a registered property, so the garbage collector learns of the pointers inside
  // it only from here.
  for (TMap<FName, FContextualActionEntry>::TIterator It(Entries); It; ++It) {
    if (It.Value().Container) ObjectArray.AddItem(It.Value().Container);
    if (It.Value().Anchor.Actor) ObjectArray.AddItem(It.Value().Anchor.Actor);
  }
}
