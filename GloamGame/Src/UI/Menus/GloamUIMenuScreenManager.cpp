/*
 * Keeps a stack of menu screens, loads and unloads their movies, and plays the transitions between
 * them. A push or pop turns input off, changes Screens and either loads the next screen at once or
 * plays an outro first; OnTransitionFinished() then picks the next step, and the last pass unloads
 * what is no longer needed and turns input on again. LeavingScreen marks a pop under way and
 * decides which way screens slide. The derived managers replace the show and hide animations, and
 * the panel manager switches between screens by index instead of stacking them.
 */
#include "Menus/GloamUIMenuScreenManager.h"

#include "GloamUIAnimation.h"
#include "Menus/GloamUIListScreen.h"
#include "Menus/GloamUIMenu.h"
#include "Menus/GloamUIMenuScreen.h"
#include "Targeting/GloamTargetingScreen.h"
#include "UnClassBuilder.h"
#include "Widgets/GFxHUDComponent.h"

IMPLEMENT_CLASS(UGloamUIMenuScreenManager) {
  PROPERTY(Menu, CPF_Transient);
  PROPERTY(RootClip, CPF_Transient);
  PROPERTY(Screens, CPF_Transient);
  PROPERTY(LeavingScreen, CPF_Transient);
  PROPERTY(TransitionSettings, CPF_Transient);
  PROPERTY(Transition, CPF_Transient);
  PROPERTY_BOOL(bShowTopWhenDone, CPF_Transient);
  PROPERTY_BOOL(bTransitionRunning, CPF_Transient);
  PROPERTY_BOOL(bLoadAllScreens, CPF_Transient);
  PROPERTY_BOOL(bReplacePending, CPF_Transient);
  // StartTransition() hands this name to the animation group as text, so the two must stay the
  // same.
  NATIVE(OnTransitionFinished);
}

IMPLEMENT_CLASS(UGloamUIMenuDefaultScreenManager) {}

IMPLEMENT_CLASS(UGloamUIMenuScreenManagerWithLines) {}

IMPLEMENT_CLASS(UGloamUIMenuPanelScreenManager) {
  PROPERTY(CurrentPanel, CPF_Transient);
  PROPERTY(PreviousPanel, CPF_Transient);
}

namespace {

const TCHAR* const LoaderClass = TEXT("flash.display.Loader");

// Upper case makes the instance count independent of how a name is written.
FString InstanceKey(const FString& _BaseName) { return _BaseName.ToUpper(); }

// A screen animation of the kind holding the screen's timeline (null without a menu).
UGloamUIScreenAnimation* MakeScreenAnimation(UObject* _Outer, UGloamUIMenuScreen* _Screen, BYTE _Kind) {
  auto* Animation = ConstructObject<UGloamUIScreenAnimation>(UGloamUIScreenAnimation::StaticClass(), _Outer);
  Animation->ScreenMode = _Kind;
  Animation->Screen = _Screen;
  return Animation;
}

// Without a menu nothing is added, and a tween the caller added earlier still plays. The clip is
// read now, so the screen's content has to be loaded by this time.
void AddTimeline(UGloamUIScreenAnimation* _Animation, UGloamUIMenuScreen* _Screen, BYTE _Kind) {
  UGloamUIMenu* Menu = _Screen ? _Screen->Menu : nullptr;
  if (!Menu) return;
  const UBOOL bIntro = _Kind == UGloamUIScreenAnimation::SCREENANIM_Intro;
  _Animation->AddChild(Menu->CreateTimelineAnimation(bIntro ? TEXT("_Intro") : TEXT("_Outro"),
                                                     bIntro ? TEXT("onIntroFinished_CPP") : TEXT("onOutroFinished_CPP"), _Screen->ContentClip));
}

// Sets the clip, duration and easing; the caller adds the end values x, y and, where needed, z.
UGloamUITweenAnimation* MakeTween(UObject* _Outer, UGFxObject* _Clip, FLOAT _Duration, BYTE _TweenType) {
  auto* Tween = ConstructObject<UGloamUITweenAnimation>(UGloamUITweenAnimation::StaticClass(), _Outer);
  Tween->SetClip(_Clip);
  Tween->TweenDuration = _Duration;
  SetUIDataString(Tween->TweenProperties, TEXT("TweenType"), GetTweenTypeName(_TweenType));
  return Tween;
}

}  // namespace

// The byte is an index into the table, so the order of the names matters: 0 gives easeOut, 2
// linear, 7 callback, and 8 or more an empty string.
FString GetTweenTypeName(BYTE _TweenType) {
  static const TCHAR* const Names[] = {TEXT("easeOut"),        TEXT("easeIn"),        TEXT("linear"),           TEXT("easeInQuart"),
                                       TEXT("easeOutQuart"),   TEXT("easeInOutQuart"), TEXT("easeOutInQuart"),  TEXT("callback")};
  return _TweenType < ARRAY_COUNT(Names) ? FString(Names[_TweenType]) : FString();
}

FVector GetScreenSpaceOffset(const FVector& _Offset) {
  INT Width, Height;
  GetEngineResolution(Width, Height);
  return GetScreenSpaceOffset(_Offset, (FLOAT)Width, (FLOAT)Height);
}

// Turns a direction into a distance that reaches the edge of the screen. At 1280 by 720, (1, 0)
// gives (1280, 0). (1, 1) is first scaled to about 0.707 on both axes, then to 905, and Y is
// flipped and clamped, giving (905, -720). Y changes sign because it grows downwards on the stage;
// Z passes through unchanged.
FVector GetScreenSpaceOffset(const FVector& _Offset, FLOAT _Width, FLOAT _Height) {
  FLOAT X = _Offset.X, Y = _Offset.Y;
  const FLOAT Length = X * X + Y * Y;
  // A vector this short has no usable direction, and dividing by its length could divide by zero.
  if (Length > 1e-8f) {
    const FLOAT Scale = 1.f / appSqrt(Length);
    X *= Scale;
    Y *= Scale;
  } else {
    X = Y = 0.f;
  }
  const FLOAT W = _Width, H = _Height, M = Max(W, H);
  return FVector(Clamp(X * M, -W, W), Clamp(-(Y * M), -H, H), _Offset.Z);
}

// The descriptor owns its children, so they must come from new and belong to no other descriptor.
ScreenDescriptorWithChildren::~ScreenDescriptorWithChildren() {
  for (ScreenDescriptor*& Child : Children) {
    delete Child;
    Child = nullptr;
  }
  Children.Empty();
}

// -- Queries -------------------------------------------------------------------------------------

UGloamUIMenuScreen* UGloamUIMenuScreenManager::GetTopScreen() { return Screens.Num() > 0 ? Screens.Last() : nullptr; }

UGloamUIMenuScreen* UGloamUIMenuScreenManager::GetActiveScreen() {
  UGloamUIMenuScreen* Top = GetTopScreen();
  return Top ? Top->GetActiveScreen() : nullptr;
}

UBOOL UGloamUIMenuScreenManager::CanNavigateBack(INT _Kind) {
  UGloamUIMenuScreen* Top = GetTopScreen();
  if (Screens.Num() == 0 || IsBlocked() || !Top) return FALSE;
  return Top->CanNavigateBack(_Kind);
}

// Names the screen that has to go as _Screen comes in. In a pop that is LeavingScreen, which is no
// longer in Screens; in a push it is the entry under _Screen. The bottom screen has none, so null
// is returned.
UGloamUIMenuScreen* UGloamUIMenuScreenManager::GetScreenBelow(UGloamUIMenuScreen* _Screen) {
  if (LeavingScreen) return LeavingScreen;
  const INT Index = FindScreenIndex(_Screen);
  return Index > 0 ? Screens(Index - 1) : nullptr;
}

// Counts nested stacks too: two screens, one of which holds three sub-screens, give 5.
INT UGloamUIMenuScreenManager::GetTotalScreenCount() const {
  INT Count = Screens.Num();
  for (const UGloamUIMenuScreen* Screen : Screens)
    if (Screen) Count += Screen->GetTotalScreenCount();
  return Count;
}

INT UGloamUIMenuScreenManager::GetInstanceCount(const FString& _BaseName) const { return InstanceCounts.FindRef(InstanceKey(_BaseName)); }

UBOOL UGloamUIMenuScreenManager::IsMenuClosing() const { return Menu && Menu->IsClosing(); }

// -- Pushing ---------------------------------------------------------------------------------------

UGloamUIMenuScreen* UGloamUIMenuScreenManager::PushScreen(const ScreenDescriptor& _Descriptor, UBOOL _bShow) {
  // A block stops just the pushes that are to be shown; a stack can still be filled with _bShow
  // FALSE, as the children below are.
  if (IsBlocked() && _bShow) return nullptr;
  UClass* Class = _Descriptor.ScreenClass;
  // Checked before anything changes, so a null result leaves the stack, the input and the
  // breadcrumbs as they were.
  if (!Class || !Class->IsChildOf(UGloamUIMenuScreen::StaticClass()) || (Class->ClassFlags & CLASS_Abstract)) return nullptr;
  UGloamUIMenuScreen* Screen = ConstructObject<UGloamUIMenuScreen>(Class, this);
  Screen->Menu = Menu;
  Screen->ParentManager = this;
  // A screen's own stack slides as its parent's does, unless its script gives it settings.
  if (!Screen->TransitionSettings) Screen->TransitionSettings = TransitionSettings;
  Screen->SetScreenData(_Descriptor.Parameter);
  if (Menu) Menu->SetInputEnabled(FALSE);
  Screens.AddItem(Screen);
  if (Menu) Menu->PushBreadcrumb(Screen->GetBreadcrumbTitle());
  // Counts screens by base name: the second Foo on this stack brings the count to 2 and becomes
  // instance 2. UnloadScreen() takes it off again when the instance is released.
  const FString Key = InstanceKey(Screen->GetScreenBaseName());
  const INT Count = InstanceCounts.FindRef(Key);
  InstanceCounts.Set(Key, Count + 1);
  Screen->SetInstanceNumber(Count + 1);
  // Kind 1 stands for a ScreenDescriptorWithChildren, which is what makes the cast valid. The
  // children go on the new screen's own stack without loading; its Show() loads them after its own
  // movie has arrived.
  if (_Descriptor.GetKind() == 1)
    for (const ScreenDescriptor* Child : static_cast<const ScreenDescriptorWithChildren&>(_Descriptor).Children)
      if (Child) Screen->PushScreen(*Child, FALSE);
  if (!_bShow) return Screen;
  // The first screen has nothing to hide, and with overlap ShowScreen() plays the hide together
  // with the show, so loading starts now. Otherwise the screen below plays its outro first, and
  // OnTransitionFinished() loads the new top.
  if (Screens.Num() == 1 || (TransitionSettings && TransitionSettings->bOverlapTransitions)) {
    LoadScreen(Screen);
    return Screen;
  }
  if (UGloamUIMenuScreen* Below = Screens(Screens.Num() - 2)) PlayHideTransition(Below);
  // Has to be set before StartTransition(), which may finish within the call when there is nothing
  // to play.
  bShowTopWhenDone = TRUE;
  StartTransition();
  return Screen;
}

UGloamUIMenuScreen* UGloamUIMenuScreenManager::OpenScreen(UClass* _ScreenClass, UBOOL _bShow, UObject* _Parameter) {
  const ScreenDescriptor Descriptor(_ScreenClass, _Parameter);
  return PushScreen(Descriptor, _bShow);
}

// The new screen is pushed as usual and the entry below it is removed when a transition ends: with
// A and B on the stack, replacing by C gives A, B, C and then A, C.
UGloamUIMenuScreen* UGloamUIMenuScreenManager::ReplaceScreen(UClass* _ScreenClass, UObject* _Parameter) {
  if (IsBlocked()) return nullptr;
  // Set first: the push's transition may end before it returns.
  bReplacePending = TRUE;
  UGloamUIMenuScreen* Screen = OpenScreen(_ScreenClass, TRUE, _Parameter);
  if (!Screen) bReplacePending = FALSE;
  return Screen;
}

// -- Popping ---------------------------------------------------------------------------------------

UBOOL UGloamUIMenuScreenManager::PopScreen() {
  if (IsBlocked() || Screens.Num() == 0) return FALSE;
  UGloamUIMenuScreen* Top = Screens.Last();
  if (Top) {
    // The deepest stack goes first: a sub-screen of the top is popped before the top itself.
    if (const UBOOL bPopped = Top->PopScreen()) return bPopped;
  }
  if (Menu) Menu->SetInputEnabled(FALSE);
  if (Top) Top->Deactivate();
  // Keeps hold of the screen once it is off the stack, so its outro can play and
  // OnTransitionFinished() can unload it. It must be set before the transition starts, since
  // direction and sound depend on it.
  LeavingScreen = Top;
  Screens.Pop();
  const UBOOL bClosing = IsMenuClosing();
  if (!bClosing && TransitionSettings && TransitionSettings->bOverlapTransitions && Screens.Num() > 0) {
    // With overlap no outro is started here: the uncovered screen loads, and its ShowScreen()
    // hides LeavingScreen at the same time.
    LoadScreen(GetTopScreen());
    if (Menu) Menu->PopBreadcrumb();
    return TRUE;
  }
  if (LeavingScreen) PlayHideTransition(LeavingScreen);
  // A closing menu has no screen to return to, so nothing is loaded after the outro.
  bShowTopWhenDone = !bClosing && Screens.Num() > 0;
  StartTransition();
  if (Menu) Menu->PopBreadcrumb();
  return TRUE;
}

// -- Showing and loading ---------------------------------------------------------------------------

void UGloamUIMenuScreenManager::ShowScreen(UGloamUIMenuScreen* _Screen) {
  // A manager without animations shows and hides at once what an intro or outro would.
  auto Animations = [this] { return Transition ? Transition->Children.Num() : 0; };
  UGloamUIMenuScreen* Below = GetScreenBelow(_Screen);
  if (Below && Below->IsLoaded() && _Screen && _Screen->IsLoaded()) {
    // The count tells whether the call added an animation. It is compared with the count before,
    // not with zero, because the group may already hold some: if the hide added one, the show has
    // to raise 1 to 2, or the screen is shown at once.
    const INT Before = Animations();
    PlayHideTransition(Below);
    if (Animations() == Before) {
      Below->HideAnimated();
      if (Below->ContainerClip) Below->ContainerClip->SetVisible(FALSE);
    }
  }
  if (_Screen) {
    const INT Before = Animations();
    PlayShowTransition(_Screen);
    if (Animations() == Before) _Screen->ShowAnimated();
  }
  // The hide and the show share one group, so both start with this call.
  StartTransition();
  if (Menu) Menu->SetSlideSuppressed(FALSE);
}

void UGloamUIMenuScreenManager::BindScreenEntry(UGloamUIMenuScreen* _Screen) {
  if (_Screen && !(_Screen->ScreenFlags & UGloamUIMenuScreen::SCREEN_EmbeddedSymbol) && Menu) Menu->AssignScreenInfo(_Screen);
}

// A loaded screen is shown, a load under way just gets the flag, and otherwise a load starts. An
// embedded symbol completes within this call; a loader reports back through its "complete" event.
void UGloamUIMenuScreenManager::LoadScreen(UGloamUIMenuScreen* _Screen) {
  if (!_Screen) return;
  if (_Screen->IsLoadedFlag()) {
    ShowScreen(_Screen);
    return;
  }
  // Loaded to be shown: it activates as its movie arrives.
  _Screen->ScreenFlags |= UGloamUIMenuScreen::SCREEN_ShowWhenLoaded;
  // A load under way finishes by itself.
  if (_Screen->ContainerClip) return;
  BindScreenEntry(_Screen);
  const FString Path = _Screen->GetMoviePath();
  const FString Name = _Screen->GetScreenNameText();
  if (_Screen->ScreenFlags & UGloamUIMenuScreen::SCREEN_EmbeddedSymbol) {
    UGFxObject* Clip = RootClip ? RootClip->AttachMovie(Path, Name, -1) : nullptr;
    _Screen->ContainerClip = Clip;
    _Screen->OnLoadCompleted(Clip);
    return;
  }
  UGFxMoviePlayer* Player = Menu ? Menu->mMoviePlayer : nullptr;
  UGFxObject* Loader = Player ? Player->CreateObject(LoaderClass, UGFxLoader::StaticClass()) : nullptr;
  if (!Loader) return;
  Loader->SetString(TEXT("name"), Name);
  if (UGFxObject* Info = GetGFxContentLoaderInfo(Loader)) Info->AddEventListener(TEXT("complete"), _Screen, FName(TEXT("OnLoadCompleted")));
  // Stored, like the listener above, before the load begins: OnLoadCompleted() works on
  // ContainerClip, and the test further up uses it to recognise a load under way.
  _Screen->ContainerClip = Loader;
  LoadIntoLoader(Loader, Path);
}

// Takes the movie off the stage but leaves the entry in Screens. _bReleaseInstance is TRUE for a
// screen that goes for good and FALSE for a covered one, which keeps its instance number and can
// be loaded again.
void UGloamUIMenuScreenManager::UnloadScreen(UGloamUIMenuScreen* _Screen, UBOOL _bReleaseInstance) {
  if (!_Screen || !_Screen->IsLoadedFlag()) return;
  // Sub-screens go first, from the top down, because they hang on this screen's RootClip, which
  // ClearClips() sets to null.
  for (INT Index = _Screen->Screens.Num() - 1; Index >= 0; --Index) {
    UGloamUIMenuScreen* Sub = _Screen->Screens(Index);
    if (Sub && Sub->IsLoadedFlag()) _Screen->UnloadScreen(Sub, _bReleaseInstance);
  }
  UGFxObject* Container = _Screen->ContainerClip;
  if (RootClip && Container && Container->IsValid()) RootClip->Invoke(TEXT("removeChild"), TArray<FASValue>{FASValue::Object(Container)});
  if (_Screen->ScreenFlags & UGloamUIMenuScreen::SCREEN_EmbeddedSymbol) {
    _Screen->OnUnloadCompleted(Container);
  } else {
    UGFxObject* Info = Container ? GetGFxContentLoaderInfo(Container) : nullptr;
    if (Info) Info->AddEventListener(TEXT("unload"), _Screen, FName(TEXT("OnUnloadCompleted")));
    UnloadLoader(Container, TRUE);
    // A loader whose movie never arrived sends no "unload": its screen lets go all the same.
    if (_Screen->IsLoadedFlag()) _Screen->OnUnloadCompleted(Container);
  }
  if (_bReleaseInstance) {
    const FString Key = InstanceKey(_Screen->GetScreenBaseName());
    // The limit of 0 matters once Reset() has emptied the counts: the lookup then gives 0, and 0 -
    // 1 would be stored as -1.
    const INT Count = Max(InstanceCounts.FindRef(Key) - 1, 0);
    InstanceCounts.Set(Key, Count);
    _Screen->SetInstanceNumber(Count);
    _Screen->OnUnloaded();
  }
}

void UGloamUIMenuScreenManager::UnloadAllScreens(UBOOL _bReleaseInstance) {
  for (INT Index = Screens.Num() - 1; Index >= 0; --Index) {
    UGloamUIMenuScreen* Screen = Screens(Index);
    if (Screen && Screen->IsLoadedFlag()) UnloadScreen(Screen, _bReleaseInstance);
  }
}

// -- Transitions -----------------------------------------------------------------------------------

UBOOL UGloamUIMenuScreenManager::AddTransitionAnimation(UGloamUIAnimation* _Animation) {
  if (!_Animation) return FALSE;
  // The group is made with the first animation, so a null Transition means that there is nothing
  // to play, which StartTransition() relies on.
  if (!Transition) Transition = ConstructObject<UGloamUIAnimationGroup>(UGloamUIAnimationGroup::StaticClass(), this);
  Transition->AddChild(_Animation);
  return TRUE;
}

// Without a group it calls OnTransitionFinished() directly and returns FALSE. Callers therefore
// set LeavingScreen, bShowTopWhenDone and the like beforehand, and can't assume that a transition
// is still running afterwards.
UBOOL UGloamUIMenuScreenManager::StartTransition() {
  bTransitionRunning = TRUE;
  if (!Transition) {
    OnTransitionFinished();
    return FALSE;
  }
  if (Menu) Menu->PlayMenuSound(LeavingScreen ? MENUSOUND_PopTransition : MENUSOUND_Transition, FALSE);
  // A copy of the pointer, since OnTransitionFinished() sets Transition to null and could run
  // before Play() returns.
  UGloamUIAnimationGroup* Group = Transition;
  Group->SetOnAnimFinished(this, FName(TEXT("OnTransitionFinished")));
  return Group->Play();
}

// Decides what follows a transition: load the next sub-screen, show the top after an outro, or
// clean up and give input back. A push without overlap comes through twice, first after the outro,
// when the new top is loaded and input stays off, then after the intro, when the covered screen is
// unloaded.
void UGloamUIMenuScreenManager::OnTransitionFinished() {
  bTransitionRunning = FALSE;
  // Cleared before anything else is loaded, so that the next animations go into a new group.
  Transition = nullptr;
  if (bLoadAllScreens) {
    for (UGloamUIMenuScreen* Screen : Screens)
      if (Screen && !Screen->IsLoadedFlag()) {
        LoadScreen(Screen);
        // Leaves before the unloading below, which would remove the covered screens that are meant
        // to stay.
        return;
      }
    // Every sub-screen is in: later pushes animate again.
    bLoadAllScreens = FALSE;
  }
  const UBOOL bClosing = IsMenuClosing();
  UBOOL bShowedTop = FALSE;
  if (!bClosing && Screens.Num() > 0 && bShowTopWhenDone && GetTopScreen()) {
    // Cleared before LoadScreen(), which can show a loaded or embedded screen at once and so come
    // back into this method.
    bShowTopWhenDone = FALSE;
    LoadScreen(GetTopScreen());
    bShowedTop = TRUE;
  }
  if (!bShowedTop) {
    if (UGloamUIMenuScreen* Leaving = LeavingScreen) {
      // A popped screen is gone for good: its instance is released, and Reset() cuts its links
      // after the unload.
      UnloadScreen(Leaving, TRUE);
      Leaving->Reset();
      LeavingScreen = nullptr;
    } else if (Screens.Num() >= 2 && Screens(Screens.Num() - 2) && (!TransitionSettings || TransitionSettings->bUnloadCoveredScreens)) {
      // A covered screen loses its movie but keeps its place and number; LoadScreen() brings it
      // back when it is on top again.
      UnloadScreen(Screens(Screens.Num() - 2), FALSE);
    }
    // For a nested stack the parent may still be blocked, and then input stays off here.
    if (!IsBlocked() && Menu) {
      if (bClosing) {
        // Just the menu's own manager reports the menu as hidden; a nested stack that ends its
        // transition during the close does not.
        if (Menu->mScreenManager == this) Menu->OnHidden();
      } else {
        Menu->SetInputEnabled(TRUE);
      }
    }
  }
  if (bReplacePending) {
    if (Screens.Num() >= 2) Screens.Remove(Screens.Num() - 2);
    bReplacePending = FALSE;
  }
}

// -- Frame, widgets, notices -----------------------------------------------------------------------

void UGloamUIMenuScreenManager::TickScreens(FLOAT _DeltaTime) {
  UGloamUIMenuScreen* Active = GetActiveScreen();
  // The manager that directly holds the active screen is updated, not those in between. If A holds
  // B and B holds the active C, then B is updated as C's manager, followed by C.
  UGloamUIMenuScreenManager* Manager = Active && Active->ParentManager ? Active->ParentManager : this;
  Manager->Update(_DeltaTime);
  // Asked again, as Update() may have changed the stack.
  UGloamUIMenuScreen* Screen = Manager->GetActiveScreen();
  if (!Screen || !Screen->IsLoadedFlag()) return;
  Screen->Update(_DeltaTime);
  if (Screen->IsInteractive()) Screen->UpdateScreen(_DeltaTime);
}

// Goes from the top down and looks for the screen's name inside the widget's path. Matching part
// of the path isn't final: a screen that returns FALSE passes the widget on to the next.
UBOOL UGloamUIMenuScreenManager::WidgetInitialized(FName _WidgetName, FName _WidgetPath, UGFxObject* _Widget) {
  const FString Path = _WidgetPath.ToString();
  for (INT Index = Screens.Num() - 1; Index >= 0; --Index) {
    UGloamUIMenuScreen* Screen = Screens(Index);
    if (!Screen || Path.InStr(Screen->GetScreenNameText()) == INDEX_NONE) continue;
    if (Screen->WidgetInitialized(_WidgetName, _WidgetPath, _Widget)) return TRUE;
  }
  return FALSE;
}

void UGloamUIMenuScreenManager::NotifyScreens(const FString& _Text) {
  // Walks a copy, so a screen that pushes or pops in response doesn't change the array under the
  // loop.
  for (UGloamUIMenuScreen* Screen : TArray<UGloamUIMenuScreen*>(Screens))
    if (Screen && Screen->IsLoaded()) Screen->NotifyScreens(_Text);
}

void UGloamUIMenuScreenManager::ForwardToActiveScreens(UGloamObjectReferenceBase* _Reference) {
  for (UGloamUIMenuScreen* Screen : Screens) {
    // Tests the screen's own movie and not IsLoaded(), so a screen still waiting for its
    // sub-screen gets the resource as well.
    if (!Screen || !Screen->IsLoadedFlag()) continue;
    Screen->OnResourceLoaded(_Reference);
    Screen->ForwardToActiveScreens(_Reference);
  }
}

// Leaves Screens alone; BeginDestroy() empties it. Popped screens come through here too, by way of
// their own Reset().
void UGloamUIMenuScreenManager::Reset() {
  Menu = nullptr;
  RootClip = nullptr;
  TransitionSettings = nullptr;
  InstanceCounts.Empty();
}

void UGloamUIMenuScreenManager::BeginDestroy() {
  Reset();
  Screens.Empty();
  Super::BeginDestroy();
}

// -- The default manager: timelines and a 3D slide ------------------------------------------------

void UGloamUIMenuDefaultScreenManager::PlayShowTransition(UGloamUIMenuScreen* _Screen) {
  if (!_Screen) return;
  UGloamUIScreenAnimation* Animation = MakeScreenAnimation(this, _Screen, UGloamUIScreenAnimation::SCREENANIM_Intro);
  if (const auto* Settings = Cast<UGloamUIMenuTransitionSettings>(TransitionSettings)) {
    const UBOOL bPop = LeavingScreen != nullptr;
    // The offset belongs to the screen that comes or goes: the leaving one in a pop, the new one
    // in a push. The first screen on a stack has no key when pushed, and neither has a push with
    // the slide suppressed, so just the timeline plays.
    UGloamUIMenuScreen* Key = bPop ? LeavingScreen : ((Screens.Num() > 1 && !(Menu && Menu->IsSlideSuppressed())) ? _Screen : nullptr);
    if (Key && !Key->GetInstanceName().IsNone()) {
      FVector Offset(0.f, 0.f, 0.f);
      // The sign is the reverse of that in PlayHideTransition(), so both screens move the same
      // way. With an offset of (1, 0, 0) at 1280 by 720, a pushed screen comes from x -1280 while
      // the covered one goes to 1280; in the pop the leaving one goes to -1280 and the uncovered
      // one comes from 1280.
      if (Settings->FindScreenOffset(Key->GetInstanceName(), Offset) && !bPop) Offset = -Offset;
      if (!Offset.IsZero()) {
        const FVector Start = GetScreenSpaceOffset(Offset);
        if (UGFxObject* Container = _Screen->ContainerClip) {
          // The tween holds just its end values, so the container has to be placed at the start
          // before it plays.
          FGFxDisplayInfo Info = Container->GetDisplayInfo();
          Info.X = Start.X;
          Info.Y = Start.Y;
          Info.Z = Start.Z;
          Container->SetDisplayInfo(Info);
          UGloamUITweenAnimation* Tween = MakeTween(this, Container, Settings->IntroDuration, Settings->IntroTweenType);
          SetUIDataNumber(Tween->TweenProperties, TEXT("x"), 0.f);
          SetUIDataNumber(Tween->TweenProperties, TEXT("y"), 0.f);
          SetUIDataNumber(Tween->TweenProperties, TEXT("z"), 0.f);
          Animation->AddChild(Tween);
        }
      }
    }
  }
  AddTimeline(Animation, _Screen, UGloamUIScreenAnimation::SCREENANIM_Intro);
  AddTransitionAnimation(Animation);
}

void UGloamUIMenuDefaultScreenManager::PlayHideTransition(UGloamUIMenuScreen* _Screen) {
  if (!_Screen) return;
  UGloamUIScreenAnimation* Animation = MakeScreenAnimation(this, _Screen, UGloamUIScreenAnimation::SCREENANIM_Outro);
  if (const auto* Settings = Cast<UGloamUIMenuTransitionSettings>(TransitionSettings)) {
    const UBOOL bClosing = IsMenuClosing();
    // A pop that closes the menu doesn't count as one here: Key is then null and the screen plays
    // its timeline without a slide.
    const UBOOL bPop = LeavingScreen && !bClosing;
    // In a push the new screen is already on top of Screens, so the covered one moves by the new
    // one's offset.
    UGloamUIMenuScreen* Key = bPop ? LeavingScreen : ((Screens.Num() > 1 && !bClosing) ? GetTopScreen() : nullptr);
    if (Key && !Key->GetInstanceName().IsNone()) {
      FVector Offset(0.f, 0.f, 0.f);
      if (Settings->FindScreenOffset(Key->GetInstanceName(), Offset) && bPop) Offset = -Offset;
      if (!Offset.IsZero() && _Screen->ContainerClip) {
        const FVector Target = GetScreenSpaceOffset(Offset);
        UGloamUITweenAnimation* Tween = MakeTween(this, _Screen->ContainerClip, Settings->OutroDuration, Settings->OutroTweenType);
        SetUIDataNumber(Tween->TweenProperties, TEXT("x"), Target.X);
        SetUIDataNumber(Tween->TweenProperties, TEXT("y"), Target.Y);
        SetUIDataNumber(Tween->TweenProperties, TEXT("z"), Target.Z);
        Animation->AddChild(Tween);
      }
    }
  }
  AddTimeline(Animation, _Screen, UGloamUIScreenAnimation::SCREENANIM_Outro);
  AddTransitionAnimation(Animation);
}

// -- The line manager ------------------------------------------------------------------------------

void UGloamUIMenuScreenManagerWithLines::PlayHideTransition(UGloamUIMenuScreen* _Screen) {
  const auto* Settings = Cast<UGloamUIMenuTransitionSettings>(TransitionSettings);
  // Without settings nothing is added, not even the timeline; ShowScreen() sees the unchanged
  // count and hides the screen at once.
  if (!_Screen || !Settings) return;
  UGloamUIScreenAnimation* Animation = MakeScreenAnimation(this, _Screen, UGloamUIScreenAnimation::SCREENANIM_Outro);
  const UBOOL bClosing = IsMenuClosing();
  const UBOOL bPop = LeavingScreen != nullptr;
  UGloamUIMenuScreen* Key = (bPop && !bClosing) ? LeavingScreen : ((Screens.Num() > 1 && !bClosing) ? GetTopScreen() : nullptr);
  if (bPop && !Key) Key = LeavingScreen;
  const UBOOL bTween = Key && !Key->GetInstanceName().IsNone() && !(bClosing && bPop);
  if (bTween && _Screen->ContainerClip) {
    FVector2D Target(0.f, 0.f);
    // Lines holds the offsets by which covered screens were moved. The leaving screen is already
    // off Screens, so after one push onto a first screen both counts are 1 in the pop. The stored
    // offset is then used in reverse, and PlayShowTransition() removes it.
    if (bPop && Lines.Num() == Screens.Num() && Lines.Num() > 0) {
      Target = -Lines.Last();
    } else {
      UGloamUIMenuScreen* Source = bPop ? GetTopScreen() : _Screen;
      FLOAT LeadY = 0.f;
      // A screen without this interface has no leading point, and LeadY stays 0.
      if (auto* Leading = dynamic_cast<UGloamUIScreenLeadingToAnotherOneInterface*>(Source)) LeadY = Leading->GetLeadingPoint().Y;
      INT Width, Height;
      GetEngineResolution(Width, Height);
      // At a width of 1280, with LeadY 300, 40 to subtract and 10 to add, the entry is (-1280,
      // -270). The covered screen goes there, and the new one starts at (1280, 270), so the two
      // move together.
      const FVector2D Entry(-(FLOAT)Width, -(LeadY - Settings->LineOffsetSubtract + Settings->LineOffsetAdd));
      // PlayShowTransition() reads this entry for its start position, so the hide has to come
      // before the show, as it does in ShowScreen().
      Lines.AddItem(Entry);
      Target = bPop ? -Entry : Entry;
    }
    UGloamUITweenAnimation* Tween = MakeTween(this, _Screen->ContainerClip, Settings->OutroDuration, Settings->OutroTweenType);
    SetUIDataNumber(Tween->TweenProperties, TEXT("x"), Target.X);
    SetUIDataNumber(Tween->TweenProperties, TEXT("y"), Target.Y);
    Animation->AddChild(Tween);
  }
  AddTimeline(Animation, _Screen, UGloamUIScreenAnimation::SCREENANIM_Outro);
  AddTransitionAnimation(Animation);
}

void UGloamUIMenuScreenManagerWithLines::PlayShowTransition(UGloamUIMenuScreen* _Screen) {
  if (!_Screen || !TransitionSettings) return;
  UGloamUIScreenAnimation* Animation = MakeScreenAnimation(this, _Screen, UGloamUIScreenAnimation::SCREENANIM_Intro);
  const UBOOL bPop = LeavingScreen != nullptr;
  UGloamUIMenuScreen* Key = bPop ? LeavingScreen : ((Screens.Num() > 1 && !(Menu && Menu->IsSlideSuppressed())) ? _Screen : nullptr);
  if (Key && !Key->GetInstanceName().IsNone() && _Screen->ContainerClip) {
    // An empty stack of offsets starts where the screen is.
    FVector2D Start(0.f, 0.f);
    if (Lines.Num() > 0) {
      if (bPop) {
        // The uncovered screen starts where its push had moved it, and the entry is then used up.
        Start = Lines.Last();
        Lines.Pop();
      } else {
        Start = -Lines.Last();
      }
    }
    FGFxDisplayInfo Info = _Screen->ContainerClip->GetDisplayInfo();
    Info.X = Start.X;
    Info.Y = Start.Y;
    _Screen->ContainerClip->SetDisplayInfo(Info);
    UGloamUITweenAnimation* Tween = MakeTween(this, _Screen->ContainerClip, TransitionSettings->IntroDuration, TransitionSettings->IntroTweenType);
    SetUIDataNumber(Tween->TweenProperties, TEXT("x"), 0.f);
    SetUIDataNumber(Tween->TweenProperties, TEXT("y"), 0.f);
    Animation->AddChild(Tween);
  }
  AddTimeline(Animation, _Screen, UGloamUIScreenAnimation::SCREENANIM_Intro);
  AddTransitionAnimation(Animation);
}

// -- Panels ----------------------------------------------------------------------------------------

INT UGloamUIMenuPanelScreenManager::InitPanels(const TArray<UClass*>& _PanelClasses, UClass* _FirstClass) {
  // Puts the panels on the stack without loading them, then loads the one of _FirstClass.
  // CurrentPanel is an index into _PanelClasses that is later used on the stack, so the stack must
  // be empty at the start and no class may be refused by PushScreen(). If _FirstClass appears
  // twice the last one counts; if it is missing the result is -1 and nothing loads.
  CurrentPanel = PreviousPanel = -1;
  for (INT Index = 0; Index < _PanelClasses.Num(); ++Index) {
    OpenScreen(_PanelClasses(Index), FALSE, nullptr);
    if (_PanelClasses(Index) == _FirstClass) CurrentPanel = Index;
  }
  if (CurrentPanel == -1) return -1;
  LoadScreen(GetScreenAt(CurrentPanel));
  return CurrentPanel;
}

// The top is the selected panel, not the last entry, so inherited code that asks for the top
// screen follows the selection.
UGloamUIMenuScreen* UGloamUIMenuPanelScreenManager::GetTopScreen() {
  return Screens.Num() > 0 && CurrentPanel != -1 ? GetScreenAt(CurrentPanel) : nullptr;
}

UGloamUIMenuScreen* UGloamUIMenuPanelScreenManager::GetScreenBelow(UGloamUIMenuScreen* /*_Screen*/) {
  if (LeavingScreen) return LeavingScreen;
  if (Screens.Num() > 0 && PreviousPanel != -1) {
    // Also records the previous panel as LeavingScreen, which is how OnTransitionFinished() knows
    // what to unload after a switch. Before the first switch PreviousPanel is -1 and nothing is
    // hidden.
    LeavingScreen = GetScreenAt(PreviousPanel);
    return LeavingScreen;
  }
  return nullptr;
}

INT UGloamUIMenuPanelScreenManager::SelectPanel(INT _Index) {
  if (CurrentPanel == -1) return -1;
  if (IsBlocked() || Screens.Num() == 0) return CurrentPanel;
  // Out-of-range values go to the nearest end: with four panels, 9 selects 3 and -2 selects 0.
  const INT Target = Clamp(_Index, 0, Screens.Num() - 1);
  if (Target == CurrentPanel) return CurrentPanel;
  if (Menu) Menu->SetInputEnabled(FALSE);
  if (UGloamUIMenuScreen* Current = GetScreenAt(CurrentPanel)) Current->Deactivate();
  // Both indices are set before LoadScreen(), which can show a loaded or embedded panel at once
  // and then reads them through GetScreenBelow().
  PreviousPanel = CurrentPanel;
  CurrentPanel = Target;
  LoadScreen(GetScreenAt(Target));
  return CurrentPanel;
}

INT UGloamUIMenuPanelScreenManager::SelectPreviousPanel() {
  if (CurrentPanel == -1) return -1;
  // Wraps here because SelectPanel() would clamp -1 to 0: with four panels, 0 leads to 3.
  return SelectPanel(CurrentPanel - 1 < 0 ? Screens.Num() - 1 : CurrentPanel - 1);
}

INT UGloamUIMenuPanelScreenManager::SelectNextPanel() {
  if (CurrentPanel == -1) return -1;
  // Wraps the other way: with four panels, 3 leads to 0.
  return SelectPanel(CurrentPanel + 1 >= Screens.Num() ? 0 : CurrentPanel + 1);
}

UBOOL UGloamUIMenuPanelScreenManager::PopScreen() {
  // No current panel: nothing to hide.
  if (IsBlocked() || Screens.Num() == 0 || CurrentPanel == -1) return FALSE;
  if (Menu) Menu->SetInputEnabled(FALSE);
  // The panel is hidden but stays in Screens, and no other panel takes its place, hence
  // bShowTopWhenDone is cleared below.
  LeavingScreen = GetScreenAt(CurrentPanel);
  if (LeavingScreen) {
    LeavingScreen->Deactivate();
    PlayHideTransition(LeavingScreen);
  }
  bShowTopWhenDone = FALSE;
  StartTransition();
  return TRUE;
}

void UGloamUIMenuPanelScreenManager::OnTransitionFinished() {
  bTransitionRunning = FALSE;
  Transition = nullptr;
  // Unlike a popped screen, a panel isn't reset after its unload: it stays in Screens and needs
  // its menu and parent to be selected again.
  if (UGloamUIMenuScreen* Leaving = LeavingScreen) {
    LeavingScreen = nullptr;
    UnloadScreen(Leaving, TRUE);
  }
  if (!Menu) return;
  if (IsMenuClosing()) {
    if (Menu->mScreenManager == this) Menu->OnHidden();
  } else {
    Menu->SetInputEnabled(TRUE);
  }
}

// Panels play their timelines without a slide, so no offset settings are read here or in
// PlayHideTransition().
void UGloamUIMenuPanelScreenManager::PlayShowTransition(UGloamUIMenuScreen* _Screen) {
  if (!_Screen) return;
  UGloamUIScreenAnimation* Animation = MakeScreenAnimation(this, _Screen, UGloamUIScreenAnimation::SCREENANIM_Intro);
  AddTimeline(Animation, _Screen, UGloamUIScreenAnimation::SCREENANIM_Intro);
  AddTransitionAnimation(Animation);
}

void UGloamUIMenuPanelScreenManager::PlayHideTransition(UGloamUIMenuScreen* _Screen) {
  if (!_Screen) return;
  UGloamUIScreenAnimation* Animation = MakeScreenAnimation(this, _Screen, UGloamUIScreenAnimation::SCREENANIM_Outro);
  AddTimeline(Animation, _Screen, UGloamUIScreenAnimation::SCREENANIM_Outro);
  AddTransitionAnimation(Animation);
}
