// The game's movie player: the HUD movie and the menus' movies play on it. It tweens ActionScript
// properties natively (eased, timed, with callbacks), ticks in step with the UI component manager,
// publishes the game's ActionScript extensions, keeps counted preloads of external resources for
// the loaders of its movie, and hands text translation and widget initialisation to whichever
// object registered as its translator or widget-init handler.
#pragma once

#include "GFxMovie.h"
#include "UnGFxObjects.h"
#include "UnInterface.h"
#include "UnMap.h"
#include "UnScript.h"

class UGloamObjectReferenceBase;
class UGloamUIAnimation;
class UGloamUIPositioningSettings;
class UGloamUIScreenPositioningManager;

// The texts a movie shows, by key.
class IGloamUITranslatorInterface;
class UGloamUITranslatorInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamUITranslatorInterface, UInterface, GloamGame, IGloamUITranslatorInterface)
};
class IGloamUITranslatorInterface {
  DECLARE_NATIVE_INTERFACE(IGloamUITranslatorInterface, UGloamUITranslatorInterface)
  virtual FString Translate(const FString& /*_Key*/) PURE_VIRTUAL(IGloamUITranslatorInterface::Translate, return FString();)
};

// Who binds a movie's widgets as they initialise.
class IGloamUIGFxWidgetInitHandler;
class UGloamUIGFxWidgetInitHandler : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamUIGFxWidgetInitHandler, UInterface, GloamGame, IGloamUIGFxWidgetInitHandler)
};
class IGloamUIGFxWidgetInitHandler {
  DECLARE_NATIVE_INTERFACE(IGloamUIGFxWidgetInitHandler, UGloamUIGFxWidgetInitHandler)
  virtual UBOOL WidgetInitialized(FName /*_WidgetName*/, FName /*_WidgetPath*/, UGFxObject* /*_Widget*/)
      PURE_VIRTUAL(IGloamUIGFxWidgetInitHandler::WidgetInitialized, return FALSE;)
  virtual void PostWidgetInit() PURE_VIRTUAL(IGloamUIGFxWidgetInitHandler::PostWidgetInit, )
  // A resource the movie preloaded has arrived (a menu tells its screens).
  virtual void OnResourceLoaded(UGloamObjectReferenceBase* /*_Reference*/) {}
};

// The eases of a tween, with their ActionScript names.
enum EGloamTweenEase : BYTE {
  TWEEN_EaseOut = 0,
  TWEEN_EaseIn = 1,
  TWEEN_Linear = 2,
  TWEEN_EaseInQuart = 3,
  TWEEN_EaseOutQuart = 4,
  TWEEN_EaseInOutQuart = 5,
  TWEEN_EaseOutInQuart = 6,
  // Times a callback; no value.
  TWEEN_Callback = 7,
  // A name it does not know: the property jumps to its end on the first tick.
  TWEEN_Jump = 8,
};
// "easeOut" ... "callback"; empty above 7.
FString GetTweenEaseName(BYTE _Ease);
// The kind of a name, case-insensitively; 8 for any other name.
BYTE ParseTweenEase(const FString& _Name);
// The eased value at time _Elapsed of _Duration from _Start to _End (kinds 0-6; others give the
// end).
FLOAT EvaluateTweenEase(BYTE _Ease, FLOAT _Elapsed, FLOAT _Duration, FLOAT _Start, FLOAT _End);

// One property of a clip moving to a value; every tween of one TweenTo shares the name.
struct FGloamTween {
  UGFxObject* Target = nullptr;
  FString Name;
  FLOAT Elapsed = 0.f;
  FLOAT Duration = 0.f;
  FLOAT StartValue = 0.f;
  FLOAT EndValue = 0.f;
  FString Property;
  // The kit's name of Property, made with the record: a tick sets it without converting text.
  FGFxName PropertyName;
  BYTE Ease = TWEEN_Linear;
  UObject* CallbackObject = nullptr;
  FString CallbackName;
  BITFIELD bFinished : 1 = 0;
};

// Who waits for a preloaded resource, under which path, and how many images hold it.
struct FReferenceUsers {
  FString Path;
  TArray<UGFxObject*> Requesters;
  INT RefCount = 0;
};

class UGloamUITweenableMoviePlayer : public UGFxMoviePlayer {
  DECLARE_CLASS(UGloamUITweenableMoviePlayer, UGFxMoviePlayer, CLASS_Transient | CLASS_Config, GloamGame)

public:
  UObject* WidgetInitHandler = nullptr;
  UObject* Translator = nullptr;
  // The running UI animations, each ticked with the frame's time.
  TArray<UGloamUIAnimation*> Animations;
  // The movie's world-positioned, idle and camera-based elements (made at start from the
  // settings, when there are any).
  UGloamUIScreenPositioningManager* PositioningManager = nullptr;
  UGloamUIPositioningSettings* PositioningSettings = nullptr;
  NOT_REFLECTED TArray<FGloamTween> Tweens;
  NOT_REFLECTED TMap<UGloamObjectReferenceBase*, FReferenceUsers> ObjectReferences;
  // The mesh previews' resources (their "targetPath" names them) and the renderer that draws them
  // (spawned with the first one).
  TArray<UGFxObject*> MeshTextureResources;
  UObject* MeshRenderer = nullptr;
  // The callback being delivered.
  NOT_REFLECTED FScriptDelegate PendingCallback;

  // -- Script natives, in their slot order -----------------------------------------------------
  SCRIPT_NATIVE(UBOOL, ASTweenTo, (UGFxObject * _Target, const FString& _Name, FLOAT _Duration, UGFxObject* _Props, UObject* _CallbackObject))
  SCRIPT_NATIVE(void, InitExtensions, ())
  SCRIPT_NATIVE(FString, Translate, (const FString& _Key))
  SCRIPT_NATIVE(void, PreloadResource, (const FString& _Path, UGFxObject* _Requester))
  SCRIPT_NATIVE(void, UnloadResource, (const FString& _Path, UGFxObject* _Requester))
  SCRIPT_NATIVE(void, OnObjectReferenceLoaded, (UGloamObjectReferenceBase * _Reference))
  SCRIPT_NATIVE(void, OnObjectReferenceUnloaded, (UGloamObjectReferenceBase * _Reference))
  SCRIPT_NATIVE(void, OnObjectReferenceLoadError, (UGloamObjectReferenceBase * _Reference))
  SCRIPT_NATIVE(UBOOL, WidgetInitialized, (FName _WidgetName, FName _WidgetPath, UGFxObject* _Widget))
  SCRIPT_NATIVE(void, PostWidgetInit, ())
  // -- Further operations, in their slot order -------------------------------------------------
  // The frame: the tweens, then the positioning manager and the animations, then the meshes.
  virtual void TickMovie(FLOAT _DeltaTime);
  // The tweens of the name stop: reverted to their start without callbacks, or frozen where they
  // are (a callback of the name still fires on time).
  virtual void StopTweens(const FString& _Name, UBOOL _bRevert);
  virtual void AddTween(UGFxObject* _Target, const FString& _Name, FLOAT _Duration, const FString& _Property,
                        FLOAT _EndValue, BYTE _Ease, const FString& _CallbackName, UObject* _CallbackObject);
  virtual void InvokeTweenCallback(const FString& _CallbackName, UObject* _CallbackObject);
  // The record goes; a callback tween's callback is delivered.
  virtual void RemoveTween(INT _Index);
  virtual UObject* GetUISound(INT /*_Index*/) { return nullptr; }

  // The registry of images the menus show ("img://").
  void RegisterImage(UGloamObjectReferenceBase* _Reference, const FString& _Path);
  void UnregisterImage(UGloamObjectReferenceBase* _Reference);
  // The clips below the root that ask for the kit's init callback ("enableInitCallback") and have
  // not reported yet go through WidgetInitialized (path: instance names from the root, dotted),
  // then PostWidgetInit once when any did. The kit reports its widgets as they first run.
  void ReportInitCallbackWidgets(UGFxObject* _Root);
  void AddAnimation(UGloamUIAnimation* _Animation);
  void RemoveAnimation(UGloamUIAnimation* _Animation);
  // A mesh preview's resource, redrawn while its mesh's load entry stays (the renderer that draws
  // it is spawned for the first resource, dropped after the last).
  void RegisterMeshTextureResource(UGFxObject* _Resource);
  void RemoveMeshTextureResource(UGFxObject* _Resource);
  // The tick's mesh step: every ready preview whose mesh has loaded is drawn again.
  void RenderMeshPreviews();
  void ReleaseAllReferences();
  // The sound of the script enumeration "EUI_Sounds" named, played in 2D or at the listener.
  void ProcessSound(const FString& _SoundName, UBOOL _b2D);
  // The property names tweens may animate, in the movie's ActionScript version.
  static const TArray<FString>& GetTweenableProperties(INT _ASVersion);

  // Start joins the root set and the manager's movies, and publishes the extensions of an
  // ActionScript 2 movie; Close leaves both.
  UBOOL Start(UBOOL bStartPaused = FALSE) override;
  using UGFxMoviePlayer::Start;
  void Close() override;
  void BeginDestroy() override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

private:
  NOT_REFLECTED TArray<INT> mFinishedTweens;
  UBOOL FindReference(const FString& _Path, UGloamObjectReferenceBase*& _OutReference);
  void DropReference(UGloamObjectReferenceBase* _Reference);
};

// The shared tween entry point: the props object's numeric members that name properties of the
// movie's version become tweens of the name (eased as its "TweenType" names, linear without), and
// with at least one its "callback" a callback tween. FALSE without a target, props or name, or when
// no property was tweened.
UBOOL TweenTo(UGloamUITweenableMoviePlayer* _Movie, UGFxObject* _Target, const FString& _Name, FLOAT _Duration,
              UGFxObject* _Props, UObject* _CallbackObject);
