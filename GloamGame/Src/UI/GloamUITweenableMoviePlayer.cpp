/*
 * Plays the timed property changes of a Scaleform movie and looks after the images and meshes its
 * content asks to load. TweenTo() turns one ActionScript property bag into records in Tweens;
 * TickMovie() advances them, writes values to the display objects, removes the finished ones and
 * then calls the callbacks. Loads go through ObjectReferences: a path must be registered before
 * PreloadResource() accepts it, and the loader's answer is passed on to the listed requesters.
 * Start() roots the movie and joins it to the component manager, and Close() undoes both after
 * dropping the references. ActionScript reaches the native side through the functions
 * InitExtensions() publishes.
 */
#include "GloamUITweenableMoviePlayer.h"

#include "GFxViewports.h"

#include "GloamUIMeshRenderer.h"
#include "UnStaticMeshComponent.h"
#include "UnWorld.h"

#include "GFxMovie.h"
#include "GloamAudioDevice.h"
#include "GloamObjectReference.h"
#include "GloamUIAnimation.h"
#include "GloamUIComponentManager.h"
#include "GloamUIMeshRenderer.h"
#include "HUD/GloamUIScreenPositioningManager.h"
#include "TimeDilationManager.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"
#include "UnGameInfo.h"
#include "UnStaticMeshComponent.h"
#include "UnStringConv.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WindowDriverFlags.h"

#include <cmath>
#include <string>
#include <utility>

IMPLEMENT_CLASS(UGloamUITranslatorInterface) {}
IMPLEMENT_CLASS(UGloamUIGFxWidgetInitHandler) {}

// Objects kept in members listed here are known to the class system. ObjectReferences and Tweens
// are not listed, so AddReferencedObjects() reports what they hold; a new container of object
// pointers needs one of the two.
IMPLEMENT_CLASS(UGloamUITweenableMoviePlayer) {
  CONFIG(UI);
  PROPERTY(WidgetInitHandler);
  PROPERTY(Translator);
  PROPERTY(Animations);
  PROPERTY(PositioningManager);
  PROPERTY(PositioningSettings, CPF_Config);
  PROPERTY(MeshTextureResources);
  PROPERTY(MeshRenderer);
  NATIVE(ASTweenTo);
  NATIVE(InitExtensions);
  NATIVE(Translate);
  NATIVE(PreloadResource);
  NATIVE(UnloadResource);
  NATIVE(OnObjectReferenceLoaded);
  NATIVE(OnObjectReferenceUnloaded);
  NATIVE(OnObjectReferenceLoadError);
  NATIVE(WidgetInitialized);
  NATIVE(PostWidgetInit);
}

// -- Eases ---------------------------------------------------------------------------------------

namespace {

// The position of a name is its ease value: ParseTweenEase() returns the index and
// GetTweenEaseName() reads by it. The order must therefore stay that of the TWEEN_ constants, and
// a new ease needs its entry at the matching place.
const TCHAR* const EaseNames[] = {TEXT("easeOut"),        TEXT("easeIn"),         TEXT("linear"),   TEXT("easeInQuart"),
                                  TEXT("easeOutQuart"),   TEXT("easeInOutQuart"), TEXT("easeOutInQuart"),
                                  TEXT("callback")};

FLOAT Pow4(FLOAT _X) { return _X * _X * _X * _X; }

}  // namespace

FString GetTweenEaseName(BYTE _Ease) { return _Ease < ARRAY_COUNT(EaseNames) ? FString(EaseNames[_Ease]) : FString(); }

BYTE ParseTweenEase(const FString& _Name) {
  for (BYTE Kind = 0; Kind < ARRAY_COUNT(EaseNames); ++Kind)
    if (_Name == EaseNames[Kind]) return Kind;
  // An unknown name becomes a jump, which EvaluateTweenEase() answers through its default case
  // with the end value. The property changes on the first tick, while the record still lasts its
  // whole duration.
  return TWEEN_Jump;
}

// Gives the value at _Elapsed for a run from _Start to _End, with c as the signed distance, so
// falling values need no special case. For 0 to 100 over 2 seconds, at 1 second linear gives 50,
// easeIn 12.5, easeOut 87.5, easeInQuart 6.25 and easeOutQuart 93.75. _Elapsed is not clamped
// here; TickMovie() calls this only while time remains.
FLOAT EvaluateTweenEase(BYTE _Ease, FLOAT _Elapsed, FLOAT _Duration, FLOAT _Start, FLOAT _End) {
  const FLOAT e = _Elapsed, d = _Duration, b = _Start, c = _End - _Start;
  // Answered before the switch because the curves divide by the duration.
  if (d <= 0.f) return _End;
  switch (_Ease) {
    case TWEEN_EaseOut: {
      const FLOAT t = e / d - 1.f;
      return c * (t * t * t + 1.f) + b;
    }
    case TWEEN_EaseIn: {
      const FLOAT t = e / d;
      return c * t * t * t + b;
    }
    case TWEEN_Linear:
      return c * e / d + b;
    case TWEEN_EaseInQuart:
      return c * Pow4(e / d) + b;
    case TWEEN_EaseOutQuart:
      return b - c * (Pow4(e / d - 1.f) - 1.f);
    case TWEEN_EaseInOutQuart: {
      // Each half has its own quartic, and a counts in half durations. From 0 to 100 over 2
      // seconds, 0.5 seconds gives a = 0.5 and the value 3.125; 1.5 seconds gives a = 1.5, shifted
      // to -0.5, and the value 96.875.
      FLOAT a = e / (d / 2.f);
      if (a < 1.f) return c / 2.f * Pow4(a) + b;
      a -= 2.f;
      return b - c / 2.f * (Pow4(a) - 2.f);
    }
    case TWEEN_EaseOutInQuart:
      // The mirror of the case above: fast at both ends and slow around the middle. From 0 to 100
      // over 2 seconds, 0.5 seconds gives 46.875 and 1.5 seconds gives 53.125; both halves meet at
      // 50.
      if (e >= d / 2.f) return c / 2.f * Pow4((2.f * e - d) / d) + (c / 2.f + b);
      return b - c / 2.f * (Pow4(2.f * e / d - 1.f) - 1.f);
    default:
      return _End;
  }
}

// -- Properties ----------------------------------------------------------------------------------

const TArray<FString>& UGloamUITweenableMoviePlayer::GetTweenableProperties(INT _ASVersion) {
  // These are the only members TweenTo() looks for in a property bag, and their order is the order
  // in which its records are added. Any version other than 2 gets the second list. Both are
  // static, so the returned reference stays valid after the call.
  static const TArray<FString> AS2 = {TEXT("_x"),         TEXT("_y"),         TEXT("_z"),         TEXT("_xscale"),
                                      TEXT("_yscale"),    TEXT("_zscale"),    TEXT("_rotation"),  TEXT("_xrotation"),
                                      TEXT("_yrotation"), TEXT(""),           TEXT("_alpha"),     TEXT("blurX"),
                                      TEXT("blurY")};
  static const TArray<FString> AS3 = {TEXT("x"),         TEXT("y"),         TEXT("z"),         TEXT("scaleX"),
                                      TEXT("scaleY"),    TEXT("scaleZ"),    TEXT("rotation"),  TEXT("rotationX"),
                                      TEXT("rotationY"), TEXT("rotationZ"), TEXT("alpha"),     TEXT("blurX"),
                                      TEXT("blurY")};
  return _ASVersion == 2 ? AS2 : AS3;
}

namespace {

// A display property that was never set reads as the kit shows it: opaque, at its own size.
FLOAT ReadTweenProperty(const UGFxObject* _Target, const FString& _Property) {
  // AddTween() takes the result as the start value, which is why the defaults matter: fading out a
  // clip whose alpha was never set has to begin at 1, not 0. The ActionScript 2 names count in
  // percent, so their default is 100. A target without a display object reads as 0.
  const FGFxDisplayObject* Value = _Target ? _Target->GetValue() : nullptr;
  if (!Value) return 0.f;
  const std::wstring Name = appToWide(_Property);
  if (!Value->Find(Name)) {
    if (Name == L"alpha" || Name == L"scaleX" || Name == L"scaleY" || Name == L"scaleZ") return 1.f;
    if (Name == L"_alpha" || Name == L"_xscale" || Name == L"_yscale" || Name == L"_zscale") return 100.f;
  }
  return Value->GetFloat(Name);
}

// Names the properties whose end angle AddTween() folds into the range -180 to 180. Only the
// ActionScript 3 names are listed, so a tween of _rotation keeps its end value as given.
UBOOL IsWrappedRotation(const FString& _Property) {
  return _Property == TEXT("rotation") || _Property == TEXT("rotationX") || _Property == TEXT("rotationY") ||
         _Property == TEXT("rotationZ");
}

UBOOL IsUsable(const UObject* _Object) { return _Object && !_Object->IsPendingKill(); }

// Takes the name already converted: AddTween() builds it once, so the tick does no string
// conversion per write. A target that has no display object is passed over.
void WriteTweenProperty(UGFxObject* _Target, FGFxName _Property, FLOAT _Value) {
  FGFxDisplayObject* Value = _Target ? _Target->GetValue() : nullptr;
  if (Value) Value->SetFloat(_Property, _Value);
}

}  // namespace

// -- Tweens --------------------------------------------------------------------------------------

UBOOL TweenTo(UGloamUITweenableMoviePlayer* _Movie, UGFxObject* _Target, const FString& _Name, FLOAT _Duration,
              UGFxObject* _Props, UObject* _CallbackObject) {
  // The group name is required because StopTweens() finds records by it and AddTween() uses it to
  // recognise a twin.
  if (!_Movie || !_Target || !_Props || _Name.IsEmpty()) return FALSE;
  BYTE Ease = TWEEN_Linear;
  // Without a string TweenType the ease stays linear; a string that names no known ease turns into
  // a jump.
  const FASValue Type = _Props->Get(TEXT("TweenType"));
  if (Type.Type == GFXVALUE_String) Ease = ParseTweenEase(Type.s);
  INT Added = 0;
  for (const FString& Property : UGloamUITweenableMoviePlayer::GetTweenableProperties(_Movie->GetAVMVersion())) {
    if (Property.IsEmpty()) continue;
    // One record is made per numeric member, all sharing name, duration and ease. A bag with x =
    // 100, alpha = 0 and a callback string makes three records: x, alpha and the callback. Members
    // that are absent or not numbers are left out.
    const FASValue Value = _Props->Get(Property);
    if (!Value.IsNumeric()) continue;
    _Movie->AddTween(_Target, _Name, _Duration, Property, Value.Type == GFXVALUE_Integer ? (FLOAT)Value.i : Value.n,
                     Ease, FString(), nullptr);
    ++Added;
  }
  const FASValue Callback = _Props->Get(TEXT("callback"));
  // The callback is a record of its own with the same duration, so it runs out on the same tick as
  // the properties added with it. It is added only beside at least one property record; a bag with
  // nothing to tween calls nothing back.
  if (Added > 0 && Callback.Type == GFXVALUE_String)
    _Movie->AddTween(_Target, _Name, _Duration, FString(), 0.f, TWEEN_Callback, Callback.s, _CallbackObject);
  return Added > 0;
}

UBOOL UGloamUITweenableMoviePlayer::ASTweenTo(UGFxObject* _Target, const FString& _Name, FLOAT _Duration,
                                              UGFxObject* _Props, UObject* _CallbackObject) {
  return TweenTo(this, _Target, _Name, _Duration, _Props, _CallbackObject);
}

// Adds one record, either for a property or, with TWEEN_Callback, a mere timer that writes nothing
// and calls back at its end. The start value is read now, not on the first tick, so later changes
// to the property do not move the starting point.
void UGloamUITweenableMoviePlayer::AddTween(UGFxObject* _Target, const FString& _Name, FLOAT _Duration,
                                            const FString& _Property, FLOAT _EndValue, BYTE _Ease,
                                            const FString& _CallbackName, UObject* _CallbackObject) {
  FGloamTween Tween;
  Tween.Target = _Target;
  Tween.Name = _Name;
  Tween.Duration = _Duration;
  Tween.Property = _Property;
  Tween.Ease = _Ease;
  Tween.CallbackName = _CallbackName;
  Tween.CallbackObject = _CallbackObject;
  if (_Ease != TWEEN_Callback) {
    Tween.StartValue = ReadTweenProperty(_Target, _Property);
    FLOAT End = _EndValue;
    if (IsWrappedRotation(_Property)) {
      // Folds the end angle into -180 to 180. 270 becomes -90, 450 becomes 90 and -200 becomes
      // 160, while 180 stays. fmod keeps the sign of its input, hence a correction for either
      // side.
      End = std::fmod(End, 360.f);
      if (End > 180.f) End -= 360.f;
      if (End < -180.f) End += 360.f;
    }
    Tween.EndValue = End;
    Tween.PropertyName = FGFxName(appToWide(_Property));
  }
  // Searched before the new record is added, or it would find itself. Twins share name and
  // property; the target is not compared. As each addition retires the one before it, at most one
  // unfinished record per pair exists and the first hit is enough.
  INT Older = INDEX_NONE;
  for (INT Index = 0; Index < Tweens.Num() && Older == INDEX_NONE; ++Index) {
    const FGloamTween& Each = Tweens(Index);
    if (!Each.bFinished && Each.Name == _Name && Each.Property == _Property) Older = Index;
  }
  Tweens.AddItem(Tween);
  // The older twin is dropped on the next tick without reaching its end.
  if (Older != INDEX_NONE) Tweens(Older).bFinished = 1;
}

void UGloamUITweenableMoviePlayer::TickMovie(FLOAT _DeltaTime) {
  FLOAT DeltaTime = _DeltaTime;
  // With a timing mode set, the global time dilation is divided out again: at a dilation of 0.5 a
  // step of 0.05 becomes 0.1. A factor of 0 leaves the step alone instead of dividing by it. The
  // corrected step also drives the positioning manager and the animations below.
  if (TimingMode != 0) {
    const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
    const UTimeDilationManager* Dilation = Info && Info->Game ? Info->Game->TimeDilationManager : nullptr;
    const FLOAT Factor = Dilation ? Dilation->GetGlobalTimeDilation() : 1.f;
    if (Factor > 0.f) DeltaTime /= Factor;
  }

  mFinishedTweens.Reset();
  for (INT Index = 0; Index < Tweens.Num(); ++Index) {
    FGloamTween& Tween = Tweens(Index);
    // Marked by AddTween() as replaced. Nothing is written, so the newer record's start is not
    // disturbed, but a replaced callback record is still collected here and delivered below.
    if (Tween.bFinished) {
      mFinishedTweens.AddItem(Index);
      continue;
    }
    Tween.Elapsed += DeltaTime;
    FLOAT Value = Tween.EndValue;
    // Once no time remains the exact end value is written, without going through the ease, so
    // overshoot and rounding do not show. A duration of 0 ends on its first tick the same way.
    if (Tween.Duration - Tween.Elapsed > 0.f) {
      Value = EvaluateTweenEase(Tween.Ease, Tween.Elapsed, Tween.Duration, Tween.StartValue, Tween.EndValue);
    } else {
      Tween.bFinished = 1;
      mFinishedTweens.AddItem(Index);
    }
    if (Tween.Ease != TWEEN_Callback) WriteTweenProperty(Tween.Target, Tween.PropertyName, Value);
  }
  if (mFinishedTweens.Num() > 0) {
    // Every record goes before any callback is heard: a callback may start or stop tweens, which
    // would move the indices still to be removed.
    struct FDelivery {
      FString Name;
      UObject* Object;
    };
    TArray<FDelivery> Deliveries;
    // The indices were gathered in rising order and are removed from the highest down, so the ones
    // still waiting stay correct: with 1 and 3 collected, 3 goes first. The callbacks are
    // therefore called with the last added record first.
    for (INT Collected = mFinishedTweens.Num() - 1; Collected >= 0; --Collected) {
      const INT Index = mFinishedTweens(Collected);
      if (Tweens(Index).Ease == TWEEN_Callback) Deliveries.AddItem(FDelivery{Tweens(Index).CallbackName, Tweens(Index).CallbackObject});
      Tweens.Remove(Index);
    }
    for (const FDelivery& Delivery : Deliveries) InvokeTweenCallback(Delivery.Name, Delivery.Object);
  }

  if (PositioningManager) PositioningManager->TickManager(DeltaTime);
  RenderMeshPreviews();
  // An animation may stop itself or others as it ticks.
  for (INT Index = 0; Index < Animations.Num(); ++Index) {
    UGloamUIAnimation* Animation = Animations(Index);
    if (!Animation) continue;
    Animation->TickAnimation(DeltaTime);
    // When the animation removed itself, its successor has slid into this slot; stepping back lets
    // that one have its tick too. If it was the last, the index is already past the end and the
    // loop stops.
    if (Index < Animations.Num() && Animations(Index) != Animation) --Index;
  }
}

// Ends one record early. A property stays at the value last written, while a callback record calls
// back at once. The fields are copied first because the record is gone by the time of the call,
// and the callback may itself change Tweens.
void UGloamUITweenableMoviePlayer::RemoveTween(INT _Index) {
  if (!Tweens.IsValidIndex(_Index)) return;
  const FString Name = Tweens(_Index).CallbackName;
  UObject* const Object = Tweens(_Index).CallbackObject;
  const BYTE Ease = Tweens(_Index).Ease;
  Tweens.Remove(_Index);
  if (Ease == TWEEN_Callback) InvokeTweenCallback(Name, Object);
}

// Reaches either an ActionScript function on a clip or a script function on any other object. The
// check for a live object stands here since the record may have outlasted its owner. The script
// function is run without a parameter block, so it should take no parameters.
void UGloamUITweenableMoviePlayer::InvokeTweenCallback(const FString& _CallbackName, UObject* _CallbackObject) {
  if (!IsUsable(_CallbackObject) || _CallbackName.IsEmpty()) return;
  if (UGFxObject* Clip = Cast<UGFxObject>(_CallbackObject)) {
    Clip->Invoke(_CallbackName);
    return;
  }
  PendingCallback = FScriptDelegate(_CallbackObject, FName(*_CallbackName));
  // The delegate "OnTweenCompleted": the object's script function of the callback's name.
  if (UFunction* Function = _CallbackObject->FindFunction(PendingCallback.FunctionName))
    _CallbackObject->ProcessEvent(Function, nullptr);
  PendingCallback = FScriptDelegate();
}

// Ends or freezes all records of one group. With _bRevert the properties return to their start
// values and the records go, callback records included and uncalled. Otherwise the records stay
// until their duration is over, holding the frozen value, and a callback in the group still comes
// at its time. An empty name stops nothing.
void UGloamUITweenableMoviePlayer::StopTweens(const FString& _Name, UBOOL _bRevert) {
  if (_Name.IsEmpty()) return;
  // Walks backwards because the revert path removes as it goes.
  for (INT Index = Tweens.Num() - 1; Index >= 0; --Index) {
    FGloamTween& Tween = Tweens(Index);
    if (Tween.Name != _Name) continue;
    if (_bRevert) {
      if (Tween.Ease != TWEEN_Callback) WriteTweenProperty(Tween.Target, Tween.PropertyName, Tween.StartValue);
      Tweens.Remove(Index);
      continue;
    }
    // Frozen where it stands; an instant tween stands at its end.
    const FLOAT Value = Tween.Duration > 0.f
                            ? Tween.StartValue + (Tween.EndValue - Tween.StartValue) * Tween.Elapsed / Tween.Duration
                            : Tween.EndValue;
    // With start and end equal, the eases return this one value on later ticks. It comes from the
    // linear share of the time: 0 to 100 with 0.5 of 2 seconds gone freezes at 25.
    Tween.StartValue = Tween.EndValue = Value;
  }
}

// -- Handlers ------------------------------------------------------------------------------------

FString UGloamUITweenableMoviePlayer::Translate(const FString& _Key) {
  // Without a translator that implements the interface the result is an empty string, not the key.
  IGloamUITranslatorInterface* Handler = InterfaceCast<IGloamUITranslatorInterface>(Translator);
  return Handler ? Handler->Translate(_Key) : FString();
}

UBOOL UGloamUITweenableMoviePlayer::WidgetInitialized(FName _WidgetName, FName _WidgetPath, UGFxObject* _Widget) {
  IGloamUIGFxWidgetInitHandler* Handler = InterfaceCast<IGloamUIGFxWidgetInitHandler>(WidgetInitHandler);
  return Handler && Handler->WidgetInitialized(_WidgetName, _WidgetPath, _Widget);
}

void UGloamUITweenableMoviePlayer::PostWidgetInit() {
  if (IGloamUIGFxWidgetInitHandler* Handler = InterfaceCast<IGloamUIGFxWidgetInitHandler>(WidgetInitHandler))
    Handler->PostWidgetInit();
}

namespace {

// A true boolean or a number other than 0 (what a movie's content sets).
bool IsFlagSet(const FGFxDisplayObject& _Object, const wchar_t* _Member) {
  const FGFxValue* Value = _Object.Find(_Member);
  if (!Value) return false;
  return Value->Type == GFXVALUE_Boolean ? Value->Boolean : Value->IsNumeric() && Value->AsNumber() != 0.f;
}

// Walks the tree depth first, a parent ahead of its children, and joins names with dots: an icon
// inside bar inside hud gets hud.bar.icon. The starting object is neither tested nor part of the
// path. Children are visited even below a widget that was already reported.
void CollectInitCallbackWidgets(FGFxDisplayObject& _Object, const std::wstring& _Path,
                                TArray<std::pair<FGFxDisplayObject*, std::wstring>>& _Out) {
  for (INT Index = 0; Index < _Object.NumChildren(); ++Index) {
    FGFxDisplayObject* Child = _Object.GetChildAt(Index);
    if (!Child) continue;
    const std::wstring Path = _Path.empty() ? Child->GetName() : _Path + L"." + Child->GetName();
    if (IsFlagSet(*Child, L"enableInitCallback") && !IsFlagSet(*Child, L"initCallbackReported")) _Out.AddItem(std::make_pair(Child, Path));
    CollectInitCallbackWidgets(*Child, Path, _Out);
  }
}

}  // namespace

// Tells the init handler of each widget that asked for it, once. The list is complete before the
// first handler call, so what a handler does to the display tree cannot upset the walk.
void UGloamUITweenableMoviePlayer::ReportInitCallbackWidgets(UGFxObject* _Root) {
  FGFxDisplayObject* Root = _Root ? _Root->GetValue() : nullptr;
  if (!Root) return;
  TArray<std::pair<FGFxDisplayObject*, std::wstring>> Widgets;
  CollectInitCallbackWidgets(*Root, std::wstring(), Widgets);
  for (const auto& Widget : Widgets) {
    // Marked before the handler runs, so a pass started from inside the handler, or any later one,
    // does not report the widget again.
    Widget.first->SetBool(L"initCallbackReported", true);
    WidgetInitialized(FName(*appFromWide(Widget.first->GetName())), FName(*appFromWide(Widget.second)), Wrap(Widget.first));
  }
  // Closes the batch, and is left out when the pass found nothing new.
  if (Widgets.Num() > 0) PostWidgetInit();
}

void UGloamUITweenableMoviePlayer::AddAnimation(UGloamUIAnimation* _Animation) {
  if (_Animation) Animations.AddItem(_Animation);
}

void UGloamUITweenableMoviePlayer::RemoveAnimation(UGloamUIAnimation* _Animation) { Animations.RemoveItem(_Animation); }

void UGloamUITweenableMoviePlayer::RegisterMeshTextureResource(UGFxObject* _Resource) {
  if (!_Resource) return;
  MeshTextureResources.AddUniqueItem(_Resource);
  // One renderer per movie, spawned with the first preview.
  if (!MeshRenderer && GWorld) MeshRenderer = Cast<AGloamUIMeshRenderer>(GWorld->SpawnActor(AGloamUIMeshRenderer::StaticClass()));
}

// Draws each loaded static mesh into the render targets of the previews that asked for it. The
// requester lists hold those previews because PreloadResource() puts them there in place of the
// asking clip.
void UGloamUITweenableMoviePlayer::RenderMeshPreviews() {
  auto* Renderer = Cast<AGloamUIMeshRenderer>(MeshRenderer);
  if (!Renderer) return;
  for (TMap<UGloamObjectReferenceBase*, FReferenceUsers>::TIterator It(ObjectReferences); It; ++It) {
    const UGloamObjectReferenceBase* Reference = It.Key();
    auto* Mesh = Cast<UGloamStaticMeshReference>(const_cast<UGloamObjectReferenceBase*>(Reference)) ? Cast<UStaticMesh>(Reference->mObject) : nullptr;
    if (!Mesh) continue;
    // Redrawn every tick while the load is listed, so a turned item shows at once.
    const TArray<UGFxObject*>& Requesters = It.Value().Requesters;
    for (INT Index = Requesters.Num() - 1; Index >= 0; --Index) {
      auto* Resource = Cast<UGloamUIMeshTextureResource>(Requesters(Index));
      // Ready is set by OnObjectReferenceLoaded(). Requesters that are not preview resources fail
      // the cast and are passed over.
      if (!Resource || !Resource->RenderTarget || !Resource->IsReadyToRender()) continue;
      Renderer->RenderMeshToTexture(Mesh, Resource->RenderTarget, MakeMeshRenderSettings(Resource, Reference));
    }
  }
}

void UGloamUITweenableMoviePlayer::RemoveMeshTextureResource(UGFxObject* _Resource) {
  if (!_Resource) return;
  _Resource->DeleteMember(TEXT("renderTexture"));
  MeshTextureResources.RemoveItem(_Resource);
  // When the last preview leaves, the movie lets go of its renderer; the next
  // RegisterMeshTextureResource() spawns another.
  if (MeshTextureResources.Num() == 0) MeshRenderer = nullptr;
}

// -- Extensions ----------------------------------------------------------------------------------

namespace {

// One of the functions the movie publishes to its ActionScript; it holds the movie weakly.
class FExtensionFunction : public IGFxFunction {
public:
  enum EKind { RegisterIdle, UnregisterIdle, RegisterCamera, UnregisterCamera, ProcessSound };
  FExtensionFunction(UGloamUITweenableMoviePlayer* InMovie, EKind InKind)
      : Movie(InMovie), MovieIndex(InMovie->GetIndex()), Kind(InKind) {}

  FGFxValue Call(FGFxDisplayObject& /*This*/, const std::vector<FGFxValue>& Args) override {
    // The address is compared with the object table before it is used. A movie that was destroyed
    // no longer sits at its index, and the call then returns an empty value without touching the
    // pointer. The order of the two tests matters for that reason.
    if (UObject::GetIndexedObject(MovieIndex) != Movie || Movie->IsPendingKill()) return FGFxValue();
    auto String = [&](size_t _Index) {
      return _Index < Args.size() && Args[_Index].Type == GFXVALUE_String ? appFromWide(Args[_Index].String) : FString();
    };
    auto Number = [&](size_t _Index) { return _Index < Args.size() ? Args[_Index].AsNumber() : 0.f; };
    // Handled ahead of the positioning check, so sounds work in a movie that has no positioning
    // manager.
    if (Kind == ProcessSound) {
      Movie->ProcessSound(String(0), Args.size() > 1 && Args[1].Type == GFXVALUE_Boolean && Args[1].Boolean);
      return FGFxValue();
    }
    UGloamUIScreenPositioningManager* Positioning = Movie->PositioningManager;
    if (!Positioning) return FGFxValue::MakeBoolean(false);
    // The positioning calls take the element name as argument 0, the clip as 2 and, for idle
    // elements, an integer as 3 and the strength as 4; argument 1 is not read. A missing or
    // wrongly typed name reads as empty and a missing number as 0.
    const FName Name(*String(0));
    UGFxObject* Clip = Args.size() > 2 && Args[2].Type == GFXVALUE_Object ? Movie->Wrap(Args[2].Object) : nullptr;
    UBOOL bResult = FALSE;
    switch (Kind) {
      case RegisterIdle: {
        // ActionScript 2 movies give no strength.
        const FLOAT Strength = Movie->GetAVMVersion() == 2 ? 1.f : Number(4);
        bResult = Positioning->AddIdleElement(Name, Clip, (INT)Number(3), Strength);
        break;
      }
      case UnregisterIdle:
        bResult = Positioning->RemoveIdleElement(Name, Clip);
        break;
      case RegisterCamera:
        bResult = Positioning->AddCameraObject(Name, Clip);
        break;
      case UnregisterCamera:
        bResult = Positioning->RemoveCameraObject(Name);
        break;
      default:
        break;
    }
    return FGFxValue::MakeBoolean(bResult != FALSE);
  }

private:
  UGloamUITweenableMoviePlayer* Movie;
  INT MovieIndex;
  EKind Kind;
};

}  // namespace

// Publishes the native functions and the platform flags. An ActionScript 2 movie gets them on
// _global, any other as members of its extensions class. If that holder cannot be found nothing is
// published, so the content must be loaded first.
void UGloamUITweenableMoviePlayer::InitExtensions() {
  struct FEntry {
    const TCHAR* Name;
    FExtensionFunction::EKind Kind;
  };
  static const FEntry Functions[] = {
      {TEXT("registerIdleElement"), FExtensionFunction::RegisterIdle},
      {TEXT("unRegisterIdleElement"), FExtensionFunction::UnregisterIdle},
      {TEXT("registerCameraBasedElement"), FExtensionFunction::RegisterCamera},
      {TEXT("unRegisterCameraBasedElement"), FExtensionFunction::UnregisterCamera},
      {TEXT("processSound"), FExtensionFunction::ProcessSound},
  };
  if (GetAVMVersion() == 2) {
    UGFxObject* Global = GetVariableObject(TEXT("_global"));
    if (!Global) return;
    for (const FEntry& Entry : Functions) Global->SetNativeFunction(Entry.Name, std::make_shared<FExtensionFunction>(this, Entry.Kind));
    for (const TCHAR* Flag : {TEXT("UnrealIntegration"), TEXT("UnrealRelease"), TEXT("TargetPC")}) Global->SetBool(Flag, TRUE);
    return;
  }
  UGFxObject* Extensions = GetDefinitionByName(TEXT("gloam.utils.GloamExtensions"));
  if (!Extensions) return;
  for (const FEntry& Entry : Functions)
    Extensions->SetNativeFunction(Entry.Name, std::make_shared<FExtensionFunction>(this, Entry.Kind));
  for (const TCHAR* Flag : {TEXT("UnrealIntegration"), TEXT("UnrealRelease"), TEXT("TargetPC"), TEXT("TargetPardellPC")})
    Extensions->SetBool(Flag, TRUE);
  if (GUsingKeyboardMouse) Extensions->SetBool(TEXT("MouseKeyboardActive"), TRUE);
  // The movie's scale against 720 lines of the HUD's 16:9 rectangle.
  Extensions->SetFloat(TEXT("RenderViewportScale"), (FLOAT)GetHudViewportScale());
}

// Resolves a name in steps: its entry in the EUI_Sounds enum gives an index, the index gives a
// sound object, and that object's own name gives the audio event. A name that fails at any step
// plays nothing.
void UGloamUITweenableMoviePlayer::ProcessSound(const FString& _SoundName, UBOOL _b2D) {
  const UEnum* Sounds = FindObject<UEnum>(ANY_PACKAGE, TEXT("EUI_Sounds"));
  if (!Sounds) return;
  const INT Index = Sounds->FindEnumIndex(FName(*_SoundName));
  if (Index == INDEX_NONE) return;
  UObject* Sound = GetUISound(Index);
  UAkAudioDevice* Device = Sound ? UGloamAudioDevice::GetEngineAudioDevice() : nullptr;
  if (!Device) return;
  // A 2D sound has no place; the others play where the listener is.
  (void)_b2D;
  Device->PostGlobalEvent(UAkAudioDevice::GetIDFromString(Sound->GetName()));
}

// -- Resources -----------------------------------------------------------------------------------

UBOOL UGloamUITweenableMoviePlayer::FindReference(const FString& _Path, UGloamObjectReferenceBase*& _OutReference) {
  // The map is keyed by reference, so a path is found by walking all entries. The out parameter is
  // null when the result is FALSE.
  for (TMap<UGloamObjectReferenceBase*, FReferenceUsers>::TIterator It(ObjectReferences); It; ++It) {
    if (It.Value().Path == _Path) {
      _OutReference = It.Key();
      return TRUE;
    }
  }
  _OutReference = nullptr;
  return FALSE;
}

// Starts the load of a registered path and lists who wants to hear of it. A path that
// RegisterImage() has not seen is ignored and the requester gets no answer.
void UGloamUITweenableMoviePlayer::PreloadResource(const FString& _Path, UGFxObject* _Requester) {
  UGloamObjectReferenceBase* Reference = nullptr;
  if (!FindReference(_Path, Reference) || !Reference) return;
  FReferenceUsers& Users = *ObjectReferences.Find(Reference);
  UGFxObject* Requester = _Requester;
  if (Cast<UGloamStaticMeshReference>(Reference) && _Requester) {
    // A mesh is drawn into the texture of the preview resource whose target the requester names.
    const FString Target = _Requester->GetString(TEXT("targetPath"));
    // Searched from the end, so of several resources with the same target the latest registered
    // wins. With no match the requester itself stays listed.
    for (INT Index = MeshTextureResources.Num() - 1; Index >= 0; --Index) {
      UGFxObject* Resource = MeshTextureResources(Index);
      if (Resource && Resource->GetString(TEXT("targetPath")) == Target) {
        Requester = Resource;
        break;
      }
    }
  }
  // Listening and listing come before Load(), so that a load finishing inside the call still finds
  // this movie and its requester. An object already in memory takes the same handler directly,
  // which tells every listed requester, earlier ones included.
  Reference->AddListener(this);
  Users.Requesters.AddItem(Requester);
  if (Reference->mObject) {
    OnObjectReferenceLoaded(Reference);
  } else {
    Reference->Load();
  }
}

// Takes back one PreloadResource() call. The loaded object is not released here; it stays rooted
// until UnregisterImage() or ReleaseAllReferences().
void UGloamUITweenableMoviePlayer::UnloadResource(const FString& _Path, UGFxObject* _Requester) {
  UGloamObjectReferenceBase* Reference = nullptr;
  if (!FindReference(_Path, Reference) || !Reference) return;
  FReferenceUsers& Users = *ObjectReferences.Find(Reference);
  const FString Target = _Requester ? _Requester->GetString(TEXT("targetPath")) : FString();
  for (INT Index = Users.Requesters.Num() - 1; Index >= 0; --Index) {
    const UGFxObject* Requester = Users.Requesters(Index);
    // Compared by target path, not by pointer, because for a mesh the list may hold the preview
    // resource instead of the clip that asked. A null requester counts as an empty path. One call
    // removes one entry, the latest that matches.
    if ((Requester ? Requester->GetString(TEXT("targetPath")) : FString()) == Target) {
      Users.Requesters.Remove(Index);
      break;
    }
  }
  if (Users.Requesters.Num() == 0) Reference->RemoveListener(this);
}

void UGloamUITweenableMoviePlayer::OnObjectReferenceLoaded(UGloamObjectReferenceBase* _Reference) {
  FReferenceUsers* Users = _Reference ? ObjectReferences.Find(_Reference) : nullptr;
  if (!Users) return;
  // Kept while the movie uses it.
  if (_Reference->mObject) _Reference->mObject->AddToRoot();
  // Copied because the calls below run ActionScript, which may preload, unload or unregister and
  // so change the list or the map under the loop.
  const TArray<UGFxObject*> Requesters = Users->Requesters;
  const FString Path = Users->Path;
  for (UGFxObject* Requester : Requesters) {
    if (!Requester) continue;
    FString Loaded = Path;
    if (auto* Preview = Cast<UGloamUIMeshTextureResource>(Requester)) {
      Loaded = Preview->GetImagePath();
      Preview->SetReadyToRender();
    } else if (MeshTextureResources.ContainsItem(Requester)) {
      Loaded = FString(TEXT("img://")) + Requester->GetString(TEXT("renderTexture"));
    }
    Requester->Invoke(TEXT("onPreloadComplete"), TArray<FASValue>{FASValue::String(Loaded)});
  }
  if (IGloamUIGFxWidgetInitHandler* Handler = InterfaceCast<IGloamUIGFxWidgetInitHandler>(WidgetInitHandler))
    Handler->OnResourceLoaded(_Reference);
}

void UGloamUITweenableMoviePlayer::OnObjectReferenceUnloaded(UGloamObjectReferenceBase* /*_Reference*/) {}

void UGloamUITweenableMoviePlayer::OnObjectReferenceLoadError(UGloamObjectReferenceBase* _Reference) {
  FReferenceUsers* Users = _Reference ? ObjectReferences.Find(_Reference) : nullptr;
  if (!Users) return;
  // Copied for the same reason as on success. The requesters stay listed after the error.
  const TArray<UGFxObject*> Requesters = Users->Requesters;
  for (UGFxObject* Requester : Requesters)
    if (Requester) Requester->Invoke(TEXT("onLoadError"));
}

// Counts users of a reference without loading it. Registering again raises the count and replaces
// the path, and PreloadResource() then finds it only under the new one. Two registrations need two
// UnregisterImage() calls.
void UGloamUITweenableMoviePlayer::RegisterImage(UGloamObjectReferenceBase* _Reference, const FString& _Path) {
  if (!_Reference) return;
  if (FReferenceUsers* Users = ObjectReferences.Find(_Reference)) {
    Users->Path = _Path;
    ++Users->RefCount;
    return;
  }
  FReferenceUsers Users;
  Users.Path = _Path;
  Users.RefCount = 1;
  ObjectReferences.Set(_Reference, Users);
}

// Undoes AddListener() and the AddToRoot() made on load. It does not touch the map, so the callers
// remove the entry afterwards, and they also make sure the reference is not null.
void UGloamUITweenableMoviePlayer::DropReference(UGloamObjectReferenceBase* _Reference) {
  _Reference->RemoveListener(this);
  if (_Reference->mObject) _Reference->mObject->RemoveFromRoot();
}

void UGloamUITweenableMoviePlayer::UnregisterImage(UGloamObjectReferenceBase* _Reference) {
  FReferenceUsers* Users = _Reference ? ObjectReferences.Find(_Reference) : nullptr;
  if (!Users) return;
  if (--Users->RefCount > 0) return;
  Users->Requesters.Empty();
  DropReference(_Reference);
  ObjectReferences.Remove(_Reference);
}

// Lets go of everything regardless of the counts. Close() and BeginDestroy() both call it; the
// second call finds an empty map and does nothing.
void UGloamUITweenableMoviePlayer::ReleaseAllReferences() {
  for (TMap<UGloamObjectReferenceBase*, FReferenceUsers>::TIterator It(ObjectReferences); It; ++It) {
    It.Value().Requesters.Empty();
    if (It.Key()) DropReference(It.Key());
  }
  ObjectReferences.Empty();
}

// -- Life ----------------------------------------------------------------------------------------

UBOOL UGloamUITweenableMoviePlayer::Start(UBOOL bStartPaused) {
  // The root keeps the movie from being collected while it is open; Close() takes it off again.
  AddToRoot();
  if (UGloamUIComponentManager* Manager = GetUIComponentManager()) Manager->TweenMovies.AddUniqueItem(this);
  // Made before the movie starts and its functions are published, since those functions answer
  // false without a manager. Starting again keeps the existing one.
  if (!PositioningManager && PositioningSettings) {
    PositioningManager = ConstructObject<UGloamUIScreenPositioningManager>(this);
    PositioningManager->Settings = PositioningSettings;
    PositioningManager->Movie = this;
  }
  const UBOOL bStarted = Super::Start(bStartPaused);
  const FGFxMovie* Movie = GetMovie();
  // An ActionScript 2 movie gets its functions here, once its stage has content. Other versions
  // are not served by this call.
  if (bStarted && Movie && Movie->ActionScriptVersion == 2 && const_cast<FGFxMovie*>(Movie)->GetStage().NumChildren() > 0)
    InitExtensions();
  return bStarted;
}

void UGloamUITweenableMoviePlayer::Close() {
  MeshRenderer = nullptr;
  ReleaseAllReferences();
  if (UGloamUIComponentManager* Manager = GetUIComponentManager()) Manager->TweenMovies.RemoveItem(this);
  RemoveFromRoot();
  Super::Close();
}

// A movie may be destroyed without having been closed, so the loaded objects are taken off the
// root here as well; otherwise they would stay in memory.
void UGloamUITweenableMoviePlayer::BeginDestroy() {
  ReleaseAllReferences();
  if (PositioningManager) PositioningManager->Clear();
  Super::BeginDestroy();
}

// Reports the objects held in the map and in the tween records to the garbage collector. Without
// this a clip or callback object could be collected while a tween still points to it.
void UGloamUITweenableMoviePlayer::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (TMap<UGloamObjectReferenceBase*, FReferenceUsers>::TIterator It(ObjectReferences); It; ++It) {
    if (It.Key()) ObjectArray.AddItem(It.Key());
    for (UGFxObject* Requester : It.Value().Requesters)
      if (Requester) ObjectArray.AddItem(Requester);
  }
  for (const FGloamTween& Tween : Tweens) {
    if (Tween.Target) ObjectArray.AddItem(Tween.Target);
    if (Tween.CallbackObject) ObjectArray.AddItem(Tween.CallbackObject);
  }
}
