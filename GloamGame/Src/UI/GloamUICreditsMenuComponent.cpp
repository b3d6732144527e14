/*
 * Rolls the credits up the screen as a queue of section clips that are created one by one.
 * BindClips reads the number of sections and the screen size and places the first section. Update
 * then moves the queue, appends a section when there is room below and drops the top one once it
 * has left the view. An empty queue or a skip leads to EndCredits, which fades what is left and
 * leaves the screen. ClearMovieObjects empties the queue and turns off the engine's credits state
 * that BindClips turned on.
 */
#include "GloamUICreditsMenuComponent.h"

#include "GFxMovie.h"
#include "GloamEngine.h"
#include "GloamInputManager.h"
#include "GloamPlayerController.h"
#include "PCKeyBindings.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamUIData.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"
#include "UnStringConv.h"

IMPLEMENT_CLASS(UGloamUICreditsMenuComponent) {}
IMPLEMENT_CLASS(UGloamUICreditsMenu) {}

UGloamUICreditsMenuComponent::UGloamUICreditsMenuComponent() {
  Kind = UIKIND_CreditsMenu;
  MenuClass = UGloamUICreditsMenu::StaticClass();
}

UAkEvent* UGloamUICreditsMenu::GetMenuSound(INT _Kind) const {
  // The range test relies on the enum order, with MENUSOUND_OwnOpen lowest and MENUSOUND_Close
  // highest among the kinds handled here. Own kinds read the menu's own set and the others the
  // shared one; a missing set or event falls through to the base class.
  if (mSoundSet && _Kind >= MENUSOUND_OwnOpen && _Kind <= MENUSOUND_Close) {
    const UBOOL bOwnSet = _Kind == MENUSOUND_OwnOpen || _Kind == MENUSOUND_OwnClose;
    const UGloamUIAudioSettings* Set = bOwnSet ? mMenuSoundSet : mSoundSet;
    const UBOOL bOpening = _Kind == MENUSOUND_OwnOpen || _Kind == MENUSOUND_Open;
    UAkEvent* Event = Set ? (bOpening ? Set->mCreditsOpenEvent : Set->mCreditsCloseEvent) : nullptr;
    if (Event) return Event;
  }
  return Super::GetMenuSound(_Kind);
}

// -- The rolling credits ---------------------------------------------------------------------------

IMPLEMENT_CLASS(UGloamUICreditsMenuScreen) {
  CONFIG(UI);
  PROPERTY(mCreatedCount, CPF_Transient);
  PROPERTY(mSectionTotal, CPF_Transient);
  PROPERTY(mScreenWidth, CPF_Transient);
  PROPERTY(mScreenHeight, CPF_Transient);
  PROPERTY_BOOL(mbNonSkippable, CPF_Transient);
  PROPERTY_BOOL(mbEnded, CPF_Transient);
  PROPERTY(mScrollSpeeds, CPF_Config);
  PROPERTY(mSpeedIndex, CPF_Config);
}

namespace {

// Below the screen's bottom a new section starts; above its top one goes.
constexpr FLOAT CreditsMargin = 10.f;
constexpr FLOAT CreditsFadeSeconds = 0.25f;

void SetCreditsActive(UBOOL _bActive) {
  if (UGloamEngine* Engine = Cast<UGloamEngine>(GEngine)) Engine->SetCreditsActive(_bActive);
}

}  // namespace

UGloamUICreditsMenuScreen::UGloamUICreditsMenuScreen() {
  // Slowest first, because speeding up steps to the next index. The values are distances per
  // second, and the config can replace them.
  mScrollSpeeds.AddItem(60.f);
  mScrollSpeeds.AddItem(120.f);
  mScrollSpeeds.AddItem(240.f);
}

void UGloamUICreditsMenuScreen::BindClips() {
  Super::BindClips();
  SetCreditsActive(TRUE);
  mbEnded = 0;
  // Under the main menu the credits cannot be skipped, and EndCredits then completes the screen
  // instead of going back.
  mbNonSkippable = Menu && Menu->mComponentKind == GLOAMUI_MainMenu ? 1 : 0;
  if (!mbNonSkippable && ContentClip) {
    const FString Skip = Menu ? Menu->Translate(TEXT("SkipCinematic")) : FString();
    ContentClip->SetString(TEXT("actionBackLabel"), FString::Printf(TEXT("$$Actions$$ $Button.%s %s"), TEXT("CreditsMenu_Skip"), *Skip));
  }
  mSectionTotal = ContentClip ? (INT)ContentClip->GetFloat(TEXT("sectionsTotal")) : 0;
  FLOAT Left = 0.f, Top = 0.f, Right = 0.f, Bottom = 0.f;
  if (Menu && Menu->mMoviePlayer) Menu->mMoviePlayer->GetVisibleFrameRect(Left, Top, Right, Bottom);
  mScreenWidth = Right - Left;
  mScreenHeight = Bottom - Top;
  // The first section must exist before the first Update, which takes an empty queue for the end
  // of the credits.
  CreateSection();
}

FLOAT UGloamUICreditsMenuScreen::GetSectionBottom(FGloamCreditsSection& _Section) const {
  if (!_Section.Clip) return 0.f;
  // The height is read from the clip once and kept in the section, hence the non-const reference.
  // A clip that reports 0 is asked again on the next call.
  if (_Section.Height == 0.f) _Section.Height = _Section.Clip->GetFloat(TEXT("height"));
  return _Section.Clip->GetDisplayY() + _Section.Height;
}

void UGloamUICreditsMenuScreen::CreateSection() {
  const FString Name = FString::Printf(TEXT("section%d"), mCreatedCount);
  // The number is used up even if the clip cannot be made, so the next call tries the following
  // name and not the same one again.
  ++mCreatedCount;
  FGFxMovie* Movie = Menu && Menu->mMoviePlayer ? Menu->mMoviePlayer->GetMovie() : nullptr;
  if (!Movie || !ContentClip || !Movie->FindSymbol(appToWide(Name))) return;
  UGFxObject* Clip = Menu->CreateMovieObject(Name);
  if (!Clip) return;
  // Follows directly on the section before it. The first one starts just below the screen: at a
  // height of 720 its top is at 730.
  const FLOAT Y = mSections.Num() > 0 ? GetSectionBottom(mSections.Last()) : mScreenHeight + CreditsMargin;
  Clip->SetPosition(mScreenWidth / 2.f, Y);
  ContentClip->Invoke(TEXT("addChild"), TArray<FASValue>{FASValue::Object(Clip)});
  FGloamCreditsSection Section;
  Section.Clip = Clip;
  mSections.AddItem(Section);
}

void UGloamUICreditsMenuScreen::Update(FLOAT _DeltaTime) {
  Super::Update(_DeltaTime);
  if (!ContentClip) return;
  // Also reached after the last section has scrolled out and been removed.
  if (mSections.Num() == 0) {
    EndCredits();
    return;
  }
  if (Menu) {
    // The mouse wheel steps the speed too.
    const AGloamPlayerController* Player = Cast<AGloamPlayerController>(Menu->mPlayerController);
    const UGloamInputManager* Input = Player ? Player->mInputManager : nullptr;
    const auto Wheel = [Input](INT _Key) { return Input && Input->IsKeyJustPressed(_Key, INPUTDEVICE_KeyboardMouse, 0); };
    // The bounds keep the index within the list: with three speeds it stays between 0 and 2. When
    // both directions are asked for in one tick, slowing down wins.
    if (mSpeedIndex > 0 && (Menu->IsActionRequested(FName(TEXT("CreditsMenu_SpeedDown"))) || Wheel(PCKEY_MouseWheelDown)))
      --mSpeedIndex;
    else if (mSpeedIndex < mScrollSpeeds.Num() - 1 &&
             (Menu->IsActionRequested(FName(TEXT("CreditsMenu_SpeedUp"))) || Wheel(PCKEY_MouseWheelUp)))
      ++mSpeedIndex;
    if (!mbNonSkippable && Menu->IsActionRequested(FName(TEXT("CreditsMenu_Skip")))) EndCredits();
  }
  const FLOAT Speed = mScrollSpeeds.IsValidIndex(mSpeedIndex) ? mScrollSpeeds(mSpeedIndex) : 0.f;
  // Y grows downwards, so subtracting moves the text up: at speed 120 a tick of 0.05 s moves it by
  // 6.
  for (FGloamCreditsSection& Section : mSections)
    if (Section.Clip) Section.Clip->SetPosition(Section.Clip->GetDisplayX(), Section.Clip->GetDisplayY() - _DeltaTime * Speed);
  // At a height of 720 the next section is made once the last one's bottom is above 730, so it is
  // added while still out of view. At most one is created per tick.
  if (mCreatedCount < mSectionTotal && (mSections.Num() == 0 || GetSectionBottom(mSections.Last()) < mScreenHeight + CreditsMargin))
    CreateSection();
  // Only the top section is tested, as it leaves first. A bottom at -10 still stays; at -11 the
  // section goes.
  if (mSections.Num() == 0 || GetSectionBottom(mSections(0)) >= -CreditsMargin) return;
  if (UGFxObject* Clip = mSections(0).Clip) ContentClip->Invoke(TEXT("removeChild"), TArray<FASValue>{FASValue::Object(Clip)});
  mSections.Remove(0);
}

void UGloamUICreditsMenuScreen::EndCredits() {
  // Update can call this on each tick while the queue is empty, so the flag keeps the fade and the
  // exit from running twice.
  if (mbEnded) return;
  mbEnded = 1;
  if (Menu && Menu->mMoviePlayer) {
    for (const FGloamCreditsSection& Section : mSections) {
      if (!Section.Clip) continue;
      FUIDataMap Props;
      SetUIDataNumber(Props, TEXT("alpha"), 0.f);
      // No callback is passed: the fades are only started here, and the screen is left without
      // waiting for them.
      Menu->TweenTo(Section.Clip, Section.Clip->GetName(), CreditsFadeSeconds, CreateUIDataObject(Props, Menu->mMoviePlayer), nullptr);
    }
  }
  if (!Menu) return;
  if (mbNonSkippable) Menu->CompleteScreen(this);
  else Menu->Back();
}

void UGloamUICreditsMenuScreen::ClearMovieObjects() {
  Super::ClearMovieObjects();
  mSections.Empty();
  SetCreditsActive(FALSE);
}
