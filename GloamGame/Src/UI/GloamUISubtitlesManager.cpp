/*
 * Keeps a list of subtitle lines and fades one at a time in and out at the bottom of the screen.
 * AddSubtitle looks up a line's text, splits it into timed segments and queues it, and dialogue
 * lines reach it through AddDialogueLine. Update chooses a line by speaker and distance, shows it,
 * then ages all queued lines, seen or not, and retires the finished ones. A listener ends lines
 * early when their dialogue does. CurrentLine is an index into Lines, so a removal has to correct
 * it, as RetireLine and Clean do.
 */
#include "GloamUISubtitlesManager.h"

#include "AkSoundAssets.h"
#include "GloamAudioDevice.h"
#include "GloamAudioDialogue.h"
#include "GloamAudioDialogueManager.h"
#include "GloamAudioManager.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "PlatformManager.h"
#include "PlatformProfileSettings.h"
#include "UnActor.h"
#include "UnCString.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnGFxObjects.h"
#include "UnLocalize.h"
#include "UnMath.h"
#include "UnPackage.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WorldInfoAdditions.h"

// One timed part of a line. The first segment in the list is the one that ages and owns a clip,
// and the next takes over when it is removed.
IMPLEMENT_STRUCT(FSubtitleSegment, GloamGame) {
  PROPERTY(Clip);
  PROPERTY(Text);
  PROPERTY(Duration);
  PROPERTY(Elapsed);
}

IMPLEMENT_STRUCT(FSubtitleLine, GloamGame) {
  PROPERTY(LegacyContentId);
  PROPERTY(LegacyKey);
  PROPERTY(TextRef);
  PROPERTY_INT(Flags);
  PROPERTY(DurationOverride);
  PROPERTY(Duration);
  PROPERTY(AudibleDistance);
  PROPERTY(VoiceEvent);
  PROPERTY(Package);
  PROPERTY(Speaker);
  PROPERTY(UserValue);
  PROPERTY(Segments);
  PROPERTY_BOOL(bAlwaysShow);
}

IMPLEMENT_CLASS(UGloamUISubtitlesManager) {
  CONFIG(UI);
  PROPERTY(SubtitlesClip, CPF_Transient);
  PROPERTY_BOOL(bShowSpeakerNames, CPF_Config);
  PROPERTY_BOOL(bLineShown, CPF_Transient);
  PROPERTY(FadeInTime, CPF_Config);
  PROPERTY(FadeOutTime, CPF_Config);
  PROPERTY(ScreenBottom, CPF_Config);
  PROPERTY(BottomMargin, CPF_Config);
  PROPERTY(DefaultAudibleDistance, CPF_Config);
  PROPERTY(CurrentLine, CPF_Transient);
  PROPERTY(Lines, CPF_Transient);
  PROPERTY(DialogueListener, CPF_Transient);
  NATIVE(AddSubtitle);
  NATIVE(OnLineEnded);
  NATIVE(OnDialogueEnded);
}

namespace {

FName NAME_SubtitlesMovie() { return FName(TEXT("Subtitles_mc")); }
// Speakers this occluded (either value) are not heard.
constexpr FLOAT SubtitleOcclusionLimit = 60.f;
// The audio manager's game-mode state in which subtitles run slower.
constexpr BYTE SlowSubtitlesGameModeState = 7;
// Scales the time that lines age by: a line of 5.5 seconds then lasts about 6.
constexpr FLOAT SlowSubtitlesFactor = 0.917f;
// RemoveSubtitleLine ends a line by ageing it past any length.
constexpr FLOAT EndedLineAge = 9000.f;

UBOOL SubtitlesOptionOn() {
  UPlatformManager* Platform = UPlatformManager::Get();
  return Platform && (Platform->GetProfileSettingsData().AudioFlags & 1u) != 0;
}

UBOOL IsSpeakerGone(const AActor* _Speaker) {
  // A missing speaker counts as gone. Health matters for pawns only, so other actors are gone just
  // when they are being destroyed.
  if (!_Speaker || _Speaker->IsPendingKillActor()) return TRUE;
  const auto* Pawn = Cast<APawn>(_Speaker);
  return Pawn && Pawn->Health <= 0;
}

// The same name attaches and removes a clip. Segments of one line share it, so the old clip has to
// go before the next is attached.
FString ClipNameOf(const FSubtitleLine& _Line) { return _Line.ContentId() + TEXT("_") + _Line.Key(); }

}  // namespace

// -- The line ----------------------------------------------------------------------------------------

FString FSubtitleLine::LocalizeEntry(const TCHAR* _Suffix) const {
  // The suffix selects what is looked up for a line: text, sound, speaker name or the show flag. A
  // line without a package uses the section name of the current map, and a missing entry comes
  // back empty.
  FString PackageName = Package;
  if (PackageName.IsEmpty() && GWorld) PackageName = GetMapIniSectionName(GWorld->GetWorldInfo());
  const FString Section = FString::Printf(TEXT("%s%s"), *ContentId(), _Suffix);
  return Localize(*Section, *Key(), *PackageName, nullptr, TRUE);
}

void FSubtitleLine::ResolveVoiceEvent(UBOOL _bRefresh) {
  // An event already present is kept unless a refresh is asked for, so repeated calls from
  // IsAudible cost little.
  if (VoiceEvent && !_bRefresh) return;
  const FString Entry = LocalizeEntry(TEXT("_snd"));
  if (Entry.Len() < 2) return;
  UAkEvent* Event = nullptr;
  const INT Dot = Entry.InStr(TEXT("."));
  // An entry with a dot after its first character is taken as an object path and loaded.
  // Otherwise, or if loading fails, a transient event is made by name: vo_line_01 becomes
  // Play_vo_line_01.
  if (Dot > 0) Event = Cast<UAkEvent>(UObject::StaticLoadObject(UAkEvent::StaticClass(), nullptr, *Entry, nullptr, LOAD_NoWarn));
  if (!Event) {
    Event = ConstructObject<UAkEvent>(UObject::GetTransientPackage());
    Event->mEventName = FString(TEXT("Play_")) + Entry;
  }
  Event->mDuration = Duration;
  // IsAudible reads this radius back. With an audible distance of zero it falls back to
  // DefaultAudibleDistance.
  Event->mMaxAttenuationRadius = AudibleDistance;
  VoiceEvent = Event;
}

UBOOL FSubtitleLine::UpgradeSubtitleLine() {
  UBOOL bMoved = FALSE;
  // The old fields are moved only when both are filled and the new reference is incomplete.
  // Emptying them afterwards means a second call moves nothing and returns FALSE.
  if (!LegacyContentId.IsEmpty() && !LegacyKey.IsEmpty() && (ContentId().IsEmpty() || Key().IsEmpty())) {
    TextRef.LabelSection = LegacyContentId;
    TextRef.LabelKey = LegacyKey;
    LegacyContentId.Empty();
    LegacyKey.Empty();
    bMoved = TRUE;
  }
  ResolveVoiceEvent(TRUE);
  return bMoved;
}

// -- Splitting ---------------------------------------------------------------------------------------

TArray<FSubtitleSegment> UGloamUISubtitlesManager::SplitText(const FString& _Text, FLOAT _Duration) {
  // A marker gives the time at which the text before it ends, counted from the start of the line.
  // "Hello{split:1.5}there" with a duration of 4 gives "Hello" for 1.5 seconds and "there" for
  // 2.5.
  TArray<FSubtitleSegment> Segments;
  if (_Text.IsEmpty()) return Segments;
  static const TCHAR Marker[] = TEXT("{split:");
  const INT MarkerLength = appStrlen(Marker);
  // Each segment's end time first, then its length.
  TArray<FLOAT> Ends;
  INT Start = 0;
  FString Last;
  for (;;) {
    const INT At = _Text.InStr(Marker, FALSE, FALSE, Start);
    if (At == INDEX_NONE) {
      Last = _Text.Mid(Start);
      break;
    }
    const INT Close = _Text.InStr(TEXT("}"), FALSE, FALSE, At + MarkerLength);
    // The text from the open marker onward is dropped: "Hi{split:2" yields just "Hi".
    if (Close == INDEX_NONE) {
      // An unclosed marker ends the scan.
      Last = _Text.Mid(Start, At - Start);
      break;
    }
    // Zeroed memory matters here: ShowLine takes a null Clip to mean not yet attached, and Elapsed
    // has to start at 0.
    FSubtitleSegment& Segment = Segments(Segments.AddZeroed());
    Segment.Text = _Text.Mid(Start, At - Start);
    Ends.AddItem(appAtof(*_Text.Mid(At + MarkerLength, Close - At - MarkerLength)));
    Start = Close + 1;
  }
  // The rest of the text becomes a last segment even if it is empty, so a text with two markers
  // gives three segments.
  FSubtitleSegment& Final = Segments(Segments.AddZeroed());
  Final.Text = Last;
  Ends.AddItem(_Duration);
  // Times that go backwards or past the line's end would give negative lengths.
  FLOAT Sum = 0.f;
  for (INT Index = 0; Index < Segments.Num(); ++Index) {
    // End times of 3 and 2 with a duration of 5 give lengths of 3, 0 and 2: the backward step
    // shrinks to nothing and the total still comes to 5.
    Segments(Index).Duration = Max(0.f, Ends(Index) - Sum);
    Sum += Segments(Index).Duration;
  }
  return Segments;
}

// -- Adding and ending -------------------------------------------------------------------------------

UGloamUISubtitlesManager::UGloamUISubtitlesManager() {
  // Updates have to go on during a pause, because lines flagged SUBTITLEFLAG_RunsWhilePaused keep
  // running then. Update itself holds back the others.
  bAlwaysUpdate = 1;
  bTickWhenPaused = 1;
}

void UGloamUISubtitlesManager::AddSubtitle(const FSubtitleLine& _Line) {
  // With the option off the line is dropped, not held back, so switching subtitles on later does
  // not bring it up.
  if (_Line.ContentId().IsEmpty() || _Line.Key().IsEmpty() || !SubtitlesOptionOn()) return;
  FSubtitleLine Line = _Line;
  FLOAT Length = (Line.Flags & SUBTITLEFLAG_UseDurationOverride) ? Line.DurationOverride : Line.Duration;
  if (Line.ContentId() == TEXT("43592d2e-cd85-4921-84d8-24e6813d46f6")) Length = Line.Duration;
  // Keys 1 and 2 of this content get fixed lengths of 2 and 6 seconds, whatever the line carries.
  // Its other keys keep the length found above.
  if (Line.ContentId() == TEXT("319b7e94-5c57-407c-b118-38c1841566fc")) {
    if (Line.Key() == TEXT("1")) Length = 2.f;
    if (Line.Key() == TEXT("2")) Length = 6.f;
  }
  FString Text = Line.LocalizeEntry(TEXT("_txt"));
  // Dialogue lines come with their text resolved by the dialogue's own sections.
  if (Text.IsEmpty()) Text = Line.TextRef.Text2;
  Line.Segments = SplitText(Text, Length);
  if (Line.Segments.Num() == 0) return;
  // Distance and health belong to the pawn, so it replaces its controller as speaker. A controller
  // without a pawn leaves no speaker, and ChooseLine gives such a line precedence.
  if (const auto* Controller = Cast<AController>(Line.Speaker)) Line.Speaker = Controller->Pawn;
  Line.bAlwaysShow = appAtoi(*Line.LocalizeEntry(TEXT("_ShowSubtitle"))) == 1 ? 1 : 0;
  Lines.AddItem(Line);
}

void UGloamUISubtitlesManager::EndLine(FSubtitleLine& _Line) {
  // The line is aged, not removed, so callers can loop over Lines without their indexes shifting.
  // Update then drops the expired segments, one per pass.
  for (FSubtitleSegment& Segment : _Line.Segments) Segment.Elapsed += EndedLineAge;
  bLineShown = 0;
}

void UGloamUISubtitlesManager::RemoveSubtitleLine(const FString& _ContentId, const FString& _Key) {
  // The search runs from the newest line back and stops at the first match, so one call ends at
  // most one of several identical lines.
  for (INT Index = Lines.Num() - 1; Index >= 0; --Index) {
    FSubtitleLine& Line = Lines(Index);
    if (appStricmp(*Line.ContentId(), *_ContentId) != 0 || appStricmp(*Line.Key(), *_Key) != 0) continue;
    EndLine(Line);
    return;
  }
}

void UGloamUISubtitlesManager::OnLineEnded(UObject* _Dialogue, UBOOL /*_bInterrupted*/) {
  const auto* Dialogue = Cast<UGloamAudioDialogue>(_Dialogue);
  const FGloamNotification* Line = Dialogue ? Dialogue->GetCurrentLine() : nullptr;
  if (Line) RemoveSubtitleLine(Line->mTexts.mSection, Line->mTexts.mKey);
}

void UGloamUISubtitlesManager::RemoveDialogueSubtitle(UGloamAudioDialogue* _Dialogue) {
  if (!_Dialogue) return;
  // Lines of the dialogue that are not queued find no match and are passed over.
  for (const FGloamNotification& Line : _Dialogue->mLines) RemoveSubtitleLine(Line.mTexts.mSection, Line.mTexts.mKey);
}

void UGloamUISubtitlesManager::OnDialogueEnded(UObject* _Dialogue, UBOOL /*_bInterrupted*/) {
  RemoveDialogueSubtitle(Cast<UGloamAudioDialogue>(_Dialogue));
}

void UGloamUISubtitlesManager::PurgeSubtitleLines() {
  for (INT Index = Lines.Num() - 1; Index >= 0; --Index)
    if (IsSpeakerGone(Lines(Index).Speaker)) EndLine(Lines(Index));
}

void UGloamUISubtitlesManager::SetShowSpeakerNames(UBOOL _bShow) {
  bShowSpeakerNames = _bShow ? 1 : 0;
}

FSubtitleLine UGloamUISubtitlesManager::MakeSubtitleLine(const FGloamNotification& _Line) {
  FSubtitleLine Line;
  Line.TextRef.LabelSection = _Line.mTexts.mSection;
  Line.TextRef.LabelKey = _Line.mTexts.mKey;
  // AddSubtitle falls back on this text when the localization lookup finds nothing.
  Line.TextRef.Text2 = _Line.mTexts.mSubtitleText;
  Line.TextRef.Text3 = _Line.mTexts.mSpeakerText;
  Line.TextRef.Text4 = _Line.mTexts.mSoundEventName;
  // Durations arrive in milliseconds: 2500 becomes 2.5 seconds. The stand-by length of 5000
  // seconds is below EndedLineAge, so ending such a line early still works.
  Line.Speaker = _Line.mSpeaker;
  Line.VoiceEvent = _Line.mSoundEvent;
  // A line of unknown length lasts until its dialogue says it ended.
  Line.Duration = _Line.mDurationMs > 0 ? FLOAT(_Line.mDurationMs) * 0.001f : 5000.f;
  return Line;
}

// -- Choosing ----------------------------------------------------------------------------------------

UBOOL UGloamUISubtitlesManager::IsAudible(FSubtitleLine& _Line, FLOAT _Distance) const {
  // Lines without a speaker and the hero's own lines are heard at any distance.
  if (!_Line.Speaker || _Line.Speaker == GetHeroPawn()) return TRUE;
  _Line.ResolveVoiceEvent(FALSE);
  const FLOAT EventDistance = _Line.VoiceEvent ? _Line.VoiceEvent->mMaxAttenuationRadius : 0.f;
  return _Distance <= (EventDistance > 0.f ? EventDistance : DefaultAudibleDistance);
}

INT UGloamUISubtitlesManager::ChooseLine() {
  // Lines are ranked in three steps. The first line without a speaker wins outright, then the
  // nearest one marked to show always, with no hearing test, then the nearest of the rest if it
  // can be heard. If that last one fails the test, farther lines are not tried and the result is
  // -1.
  INT NearestAlways = -1, NearestOther = -1;
  FLOAT AlwaysDistance = 0.f, OtherDistance = 0.f;
  for (INT Index = 0; Index < Lines.Num(); ++Index) {
    const FSubtitleLine& Line = Lines(Index);
    if (!Line.Speaker) return Index;
    const FLOAT Distance = GetActorSoundDistance(Line.Speaker);
    INT& Nearest = Line.bAlwaysShow ? NearestAlways : NearestOther;
    FLOAT& NearestDistance = Line.bAlwaysShow ? AlwaysDistance : OtherDistance;
    // The strict comparison leaves the earlier line in place when two are equally near.
    if (Nearest < 0 || Distance < NearestDistance) {
      Nearest = Index;
      NearestDistance = Distance;
    }
  }
  if (NearestAlways >= 0) return NearestAlways;
  if (NearestOther < 0) return -1;
  FSubtitleLine& Line = Lines(NearestOther);
  if (!IsAudible(Line, OtherDistance)) return -1;
  if (Line.Speaker != GetHeroPawn()) {
    FLOAT Obstruction = 0.f, Occlusion = 0.f;
    GetActorSoundOcclusion(Line.Speaker, Obstruction, Occlusion);
    if (Obstruction >= SubtitleOcclusionLimit || Occlusion >= SubtitleOcclusionLimit) return -1;
  }
  return NearestOther;
}

// -- Showing -----------------------------------------------------------------------------------------

void UGloamUISubtitlesManager::ShowLine(FSubtitleLine& _Line) {
  // Update calls this on each pass for the current line. Until the movie has loaded there is no
  // SubtitlesClip, so the first calls may do no more than request it.
  LoadSubMovieByName(NAME_SubtitlesMovie());
  if (!SubtitlesClip || _Line.Segments.Num() == 0) return;
  FSubtitleSegment& Segment = _Line.Segments(0);
  // The clip exists from an earlier pass, and setting it up again would reset its fade.
  if (Segment.Clip) return;
  Segment.Clip = SubtitlesClip->AttachMovie(TEXT("Subtitle"), ClipNameOf(_Line), -1);
  if (!Segment.Clip) return;
  if (UGFxObject* Text = Segment.Clip->GetObject(TEXT("SubtitleTxt"))) Text->SetText(Segment.Text);
  if (UGFxObject* Name = Segment.Clip->GetObject(TEXT("PersoTxt"))) {
    Name->SetText(_Line.LocalizeEntry(TEXT("_char")));
    Name->SetVisible(bShowSpeakerNames ? TRUE : FALSE);
  }
  // A new clip starts transparent, and Update raises the alpha from there.
  Segment.Clip->SetAlpha(0.f);
}

void UGloamUISubtitlesManager::RetireLine(INT _Index) {
  Lines.Remove(_Index);
  // The movie is kept only while lines are queued. ShowLine loads it again for the next one.
  if (Lines.Num() == 0) UnloadSubMovieByName(NAME_SubtitlesMovie());
  // The retired line was the shown one: none is shown now (the next update chooses again).
  if (CurrentLine == _Index) {
    CurrentLine = -1;
    bLineShown = 0;
  } else if (CurrentLine > _Index) {
    --CurrentLine;
  }
}

void UGloamUISubtitlesManager::Update(FLOAT _DeltaTime) {
  FLOAT DeltaTime = _DeltaTime;
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (Game && Game->AudioManager && Game->AudioManager->GetCurrentGameModeState() == SlowSubtitlesGameModeState)
    DeltaTime *= SlowSubtitlesFactor;
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  // Leaving this early also stops the ageing below, so queued lines stand still while the hero is
  // dead or the component is not ready.
  if (!IsReady() || !Hero || Hero->IsPendingKillActor() || Hero->Health <= 0 || Lines.Num() == 0) return;
  const UBOOL bPaused = GWorld && GWorld->IsPaused();
  // The flag of the current line decides for the whole list whether time goes on during a pause.
  if (bPaused && Lines.IsValidIndex(CurrentLine) && !(Lines(CurrentLine).Flags & SUBTITLEFLAG_RunsWhilePaused)) return;

  const INT Chosen = ChooseLine();
  if (CurrentLine < 0 && Chosen >= 0) {
    CurrentLine = Chosen;
    bLineShown = 1;
  } else if (CurrentLine >= 0 && Chosen != CurrentLine) {
    // A change of line passes through a fade-out. CurrentLine keeps its value until the old clip
    // is nearly transparent, and a later update picks the new line.
    bLineShown = 0;
  }

  if (Lines.IsValidIndex(CurrentLine)) {
    FSubtitleLine& Line = Lines(CurrentLine);
    ShowLine(Line);
    UGFxObject* Clip = Line.Segments.Num() > 0 ? Line.Segments(0).Clip : nullptr;
    if (Clip) {
      Clip->SetPosition(Clip->GetDisplayX(), ScreenBottom - Clip->GetFloat(TEXT("height")) - BottomMargin);
      const UBOOL bShown = bLineShown ? TRUE : FALSE;
      const FLOAT Target = bShown ? 100.f : 0.f;
      // Each frame closes part of the remaining gap. With a fade time of 0.6 and a frame of 0.1
      // the divisor is 0.2, so half the gap goes: alpha climbs from 0 to 50, then 75.
      const FLOAT Denominator = (bShown ? FadeInTime : FadeOutTime) / 6.f + DeltaTime;
      FLOAT Alpha = Clip->GetAlpha() * 100.f;
      // An instant fade on a frame of no time: at the target at once.
      Alpha = Denominator > 0.f ? Alpha + (Target - Alpha) * DeltaTime / Denominator : Target;
      Clip->SetAlpha(Alpha / 100.f);
      // The fade approaches zero without quite reaching it, so below 1 of 100 the clip counts as
      // gone and another line may be chosen.
      if (!bShown && Alpha < 1.f) CurrentLine = -1;
    }
  }

  // Going backwards keeps the indexes still to be visited valid when RetireLine removes an entry.
  for (INT Index = Lines.Num() - 1; Index >= 0; --Index) {
    FSubtitleLine& Line = Lines(Index);
    if (Line.Segments.Num() == 0) {
      RetireLine(Index);
      continue;
    }
    FSubtitleSegment& Segment = Line.Segments(0);
    Segment.Elapsed += DeltaTime;
    if (Segment.Elapsed <= Segment.Duration) continue;
    // The clip goes before the segment is removed, because Segment refers to the array element.
    // The following segment gets its own clip on the next update.
    if (Segment.Clip && SubtitlesClip) SubtitlesClip->RemoveChild(ClipNameOf(Line));
    Line.Segments.Remove(0);
    if (Line.Segments.Num() == 0) RetireLine(Index);
  }
}

// -- Component ---------------------------------------------------------------------------------------

void UGloamUISubtitlesManager::Init() {
  Super::Init();
  // Zero would be a valid index, so having no line needs its own value before the first update.
  CurrentLine = -1;
  ListenToDialogues();
}

void UGloamUISubtitlesManager::AddDialogueLine(const FGloamNotification& _Line) {
  // Listening again here reaches a dialogue manager that did not exist yet when Init ran.
  ListenToDialogues();
  AddSubtitle(MakeSubtitleLine(_Line));
}

void UGloamUISubtitlesManager::ListenToDialogues() {
  // The listener is made once, but it is handed to the current manager on each call. The names
  // bound below have to match the registered native functions.
  if (!DialogueListener) {
    DialogueListener = ConstructObject<UGloamAudioDialogueListener>(this);
    if (FindFunction(FName(TEXT("OnLineEnded"))))
      DialogueListener->__OnLineEnded__Delegate = FScriptDelegate(this, FName(TEXT("OnLineEnded")));
    DialogueListener->__OnDialogueEnded__Delegate = FScriptDelegate(this, FName(TEXT("OnDialogueEnded")));
  }
  if (UGloamAudioDialogueManager* Dialogues = GetDialogueManager()) Dialogues->AddListener(DialogueListener);
}

void UGloamUISubtitlesManager::BeginDestroy() {
  // The game's manager as it is: none is made while objects go.
  AGloamGameInfo* Game = GCurrentGameInfo;
  UGloamAudioDialogueManager* Dialogues = Game && !Game->IsPendingKill() ? Game->DialogueManager : nullptr;
  if (Dialogues && DialogueListener) Dialogues->RemoveListener(DialogueListener);
  Super::BeginDestroy();
}

void UGloamUISubtitlesManager::Clean() {
  for (FSubtitleLine& Line : Lines)
    if (Line.Segments.Num() > 0 && Line.Segments(0).Clip && SubtitlesClip) SubtitlesClip->RemoveChild(ClipNameOf(Line));
  Lines.Empty();
  bLineShown = 0;
  CurrentLine = -1;
}

void UGloamUISubtitlesManager::ResetHideCounters() {
  Super::ResetHideCounters();
  Clean();
}

void UGloamUISubtitlesManager::OnShow() {
  if (SubtitlesClip && !SubtitlesClip->GetVisible()) SubtitlesClip->SetVisible(TRUE);
  VisibilityState = UIVISIBILITY_Shown;
}

void UGloamUISubtitlesManager::OnHide() {
  // Hiding affects the movie alone and leaves the queued lines in the list.
  if (SubtitlesClip) SubtitlesClip->SetVisible(FALSE);
  VisibilityState = UIVISIBILITY_Hidden;
}

UBOOL UGloamUISubtitlesManager::OnContentLoaded(FName _MovieName, UGFxObject* _Content) {
  if (_MovieName != NAME_SubtitlesMovie()) return FALSE;
  // From now on ShowLine can attach clips, so a line chosen while the movie was loading appears on
  // the next update.
  SubtitlesClip = _Content;
  return TRUE;
}

void UGloamUISubtitlesManager::OnSubMovieUnloaded(FName _MovieName) {
  if (_MovieName != NAME_SubtitlesMovie()) return;
  // With the segment pointers cleared as well, ShowLine attaches new clips once the movie is back.
  SubtitlesClip = nullptr;
  // The clips went with the movie.
  for (FSubtitleLine& Line : Lines)
    for (FSubtitleSegment& Segment : Line.Segments) Segment.Clip = nullptr;
}

UGloamUISubtitlesManager* GetSubtitlesManager() {
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  // The result is null while there is no UI manager, so callers have to check it.
  return Manager ? Manager->GetComponent<UGloamUISubtitlesManager>(GLOAMUI_Subtitles) : nullptr;
}
