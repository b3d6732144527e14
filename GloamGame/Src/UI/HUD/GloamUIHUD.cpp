/*
 * Runs the in-game HUD: an actor owns a GFx movie, feeds it time, viewport size and permission to
 * take input, and queues a full-screen overlay quad when a post-process effect asks for one.
 * Starting the movie hands each configured clip to the UI component of its kind, so the actor
 * registers with the component manager first. Broadcasts about pausing and dialogs come back to
 * the actor, which turns them into hide and show calls on a layer or into a fresh input decision.
 * The overlay's render command and its quads share one record of pass modes.
 */
#include "HUD/GloamUIHUD.h"

#include "Broadcast/BroadcastMessage.h"
#include "GloamUIComponentManager.h"
#include "GloamUIDialogManager.h"
#include "GloamUIEchoComponent.h"
#include "GloamUIHyperlinkManager.h"
#include "GloamUIText.h"
#include "PortServices.h"
#include "RHI.h"
#include "RenderingThread.h"
#include "Targeting/GloamTargetingScreen.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"
#include "UnGameViewportClient.h"
#include "UnLevel.h"
#include "UnLocalize.h"
#include "UnPostProcessChain.h"
#include "UnViewport.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WindowDriverFlags.h"

// Polled in AGloamUIHUD::Tick together with GIsTiledScreenshot: either one hides the HUD elements
// while the mode is HUDMODE_HiddenInScreenshots.
UBOOL GScreenshotRequested = FALSE;
UBOOL GIsTiledScreenshot = FALSE;

IMPLEMENT_CLASS(UGloamUIHUDSettings) {
  CONFIG(Engine);
  PROPERTY(Components, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamUIHUDMovie) {
  CONFIG(UI);
  PROPERTY(HUDSettings, CPF_Config);
}

IMPLEMENT_CLASS(AGloamUIHUD) {
  CONFIG(Game);
  IMPLEMENTS(IGloamUITranslatorInterface);
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(HUDMode);
  PROPERTY_BOOL(bHiddenForScreenshot, CPF_Transient);
  PROPERTY(HUDMovie, CPF_Transient);
  PROPERTY(HUDMovieAsset, CPF_Config);
  PROPERTY(HyperlinkManager, CPF_Transient);
  PROPERTY(PostProcessChain, CPF_Config);
  PROPERTY(LocalizationSection, CPF_Config);
  PROPERTY(mSubscriber, CPF_Transient);
}

void UGloamUIHUDSettings::CookForPlatform(UBOOL (*_IsForPlatform)(const UGFxMovieDefinition* _Movie)) {
  if (!_IsForPlatform) return;
  // Runs from the end because Remove shifts the later entries down. With four entries, removing
  // index 2 moves the old 3 into its place, and that one has already been tested.
  for (INT Index = Components.Num() - 1; Index >= 0; --Index)
    if (!_IsForPlatform(Components(Index).SubMovie)) Components.Remove(Index);
}

// -- The HUD movie -------------------------------------------------------------------------------

UBOOL UGloamUIHUDMovie::Start(UBOOL bStartPaused) {
  if (!Super::Start(bStartPaused)) return FALSE;
  // Its first frame exists.
  Advance(0.f);
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  UGFxObject* Root = GetVariableObject(TEXT("root1"));
  if (HUDSettings && Root) {
    for (const FGloamUIHUDComponentInfo& Entry : HUDSettings->Components) {
      UGloamUIComponent* Component = Manager ? Manager->GetComponent(Entry.ComponentKind) : nullptr;
      const FString ClipName = Entry.ClipName.ToString();
      // A clip whose component kind has no component would stay on screen with nothing driving it,
      // so it is hidden.
      if (!Component) {
        if (UGFxObject* Clip = Root->GetObject(ClipName)) Clip->SetVisible(FALSE);
        continue;
      }
      // The clip is asked for as a UGFxHUDComponent; one that is missing or of another class casts
      // to null and its entry is skipped.
      UGFxHUDComponent* Widget = Cast<UGFxHUDComponent>(Root->GetObject(ClipName, UGFxHUDComponent::StaticClass()));
      if (!Widget) continue;
      // The description goes in before AddSubMovie, so the component receives a widget that
      // already knows its settings entry.
      Widget->SetSubMovieDescription(Entry);
      Component->AddSubMovie(Widget);
    }
  }
  // The echo clip is not part of the settings list: it is handed over even when HUDSettings is
  // null, as long as the root and the manager exist.
  UGFxObject* Echo = Root ? Root->GetObject(TEXT("Echo_mc")) : nullptr;
  if (UGloamUIEchoComponent* EchoComponent = Manager ? Manager->GetComponent<UGloamUIEchoComponent>(GLOAMUI_Echo) : nullptr)
    if (Echo) EchoComponent->SetHUDClip(Echo);
  return TRUE;
}

void UGloamUIHUDMovie::OnCanReceiveInputChanged(UBOOL _bCanReceiveInput) {
  // The script reads the permission from a variable on the root clip; without a root the change is
  // dropped.
  if (UGFxObject* Root = GetVariableObject(TEXT("root1"))) Root->SetBool(TEXT("bCanReceiveInputs"), _bCanReceiveInput);
}

// -- The HUD actor -------------------------------------------------------------------------------

namespace {

// A world going away takes its actors without their destruction events: its HUDs' movies close
// then, or the root set would keep them, their HUD and the whole map alive.
void CloseHUDMoviesOnWorldCleanup() {
  // One permanent handler serves every HUD of the process, so later HUDs must not add another.
  static bool bRegistered = false;
  if (bRegistered) return;
  bRegistered = true;
  // Captures nothing and works only from the world it is given, so it does not depend on the HUD
  // that happened to register it.
  UWorld::OnCleanup.AddPermanent([](UWorld* _World) {
    for (ULevel* Level : _World->Levels) {
      if (!Level) continue;
      for (AActor* Actor : Level->Actors) {
        auto* HUD = Cast<AGloamUIHUD>(Actor);
        if (HUD && HUD->HUDMovie) HUD->HUDMovie->Close();
      }
    }
  });
}

}  // namespace

void AGloamUIHUD::PostBeginPlay() {
  Super::PostBeginPlay();
  CloseHUDMoviesOnWorldCleanup();
  HyperlinkManager = ConstructObject<UGloamUIHyperlinkManager>(this);
  HUDMovie = ConstructObject<UGloamUIHUDMovie>(this);
  // Asset, timing mode and translator must be in place before Start, which already advances the
  // movie to its first frame.
  HUDMovie->MovieInfo = HUDMovieAsset;
  HUDMovie->SetTimingMode(1);
  HUDMovie->Translator = this;
  // The game's script registers its HUD with the map's UI, so the components find its movie.
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  if (Manager) Manager->RegisterHUD(this);
  const UBOOL bStarted = HUDMovie->Start(FALSE);
  // An ActionScript 3 movie has its script publish the extensions.
  if (bStarted && HUDMovie->GetAVMVersion() == 3) HUDMovie->InitExtensions();
  // Sets the permission from the present state, which also covers a dialog opened before the
  // subscriptions below exist.
  UpdateMovieInput();
  // Stores the starting size so that the first Tick does not report a resize that never happened.
  GetViewportSize(mViewportWidth, mViewportHeight);
  // The null test keeps a repeated call from subscribing twice, and a template object must not
  // listen to broadcasts at all.
  if (!mSubscriber && !IsTemplate()) {
    mSubscriber = ConstructObject<UBroadcastSubscriber>(this, FName(TEXT("GloamUIHUDSubscriber")));
    mSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
    mSubscriber->Subscribe(BROADCAST_EngineGamePaused);
    mSubscriber->Subscribe(BROADCAST_UIDialogShown);
    mSubscriber->Subscribe(BROADCAST_UINoDialogLeft);
  }
}

UBOOL AGloamUIHUD::Tick(FLOAT _DeltaTime, ELevelTick _TickType) {
  if (HyperlinkManager) HyperlinkManager->Tick(_DeltaTime);
  // The movie plays in real time: its loads complete, its clips play on.
  if (HUDMovie) {
    const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
    // Dividing by the dilation undoes slow motion: at 0.25 a frame of 0.01 s advances the movie by
    // 0.04 s. Without world info, or with a dilation of zero or less, the divisor is 1.
    const FLOAT Dilation = Info && Info->TimeDilation > 0.f ? Info->TimeDilation : 1.f;
    HUDMovie->Advance(_DeltaTime / Dilation);
  }
  if (HUDMode == HUDMODE_HiddenInScreenshots) {
    if (GScreenshotRequested || GIsTiledScreenshot) {
      // The flag pairs one hide with one show, however many frames the screenshot lasts. The
      // overlay layer is separate from UIHIDE_State, which pausing and SetHUDMode use, so ending a
      // screenshot does not lift their hide.
      if (!bHiddenForScreenshot) {
        HideHUDElements(UIHIDE_Overlay);
        bHiddenForScreenshot = 1;
      }
    } else if (bHiddenForScreenshot) {
      ShowHUDElements(UIHIDE_Overlay);
      bHiddenForScreenshot = 0;
    }
  }
  // A new viewport size is news for the movie's listeners.
  FLOAT Width, Height;
  GetViewportSize(Width, Height);
  if (HUDMovie && (Width != mViewportWidth || Height != mViewportHeight)) {
    mViewportWidth = Width;
    mViewportHeight = Height;
    HUDMovie->NotifyViewportResized();
  }
  return Super::Tick(_DeltaTime, _TickType);
}

void AGloamUIHUD::DrawHUD() {
  Super::DrawHUD();
  DrawBlackScreenOverlay();
}

void AGloamUIHUD::PostScriptDestroyed() {
  // Closed here for an ordinary destruction; the world cleanup handler covers actors that never
  // get this event.
  if (HUDMovie) HUDMovie->Close();
  Super::PostScriptDestroyed();
}

void AGloamUIHUD::BeginDestroy() {
  // The subscriber lets go of this receiver before destruction continues, so that no later
  // broadcast is delivered to a dying HUD.
  if (mSubscriber) {
    mSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
    mSubscriber->UnsubscribeAll();
  }
  LocalizationSection.Empty();
  Super::BeginDestroy();
}

void AGloamUIHUD::SetHUDMode(BYTE _Mode) {
  // Both modes show the elements at once; they differ only in Tick, which acts on screenshots in
  // the second. Any other value changes no visibility but is still stored.
  if (_Mode == HUDMODE_Normal || _Mode == HUDMODE_HiddenInScreenshots) {
    ShowHUDElements(UIHIDE_State);
  } else if (_Mode == HUDMODE_Hidden) {
    HideHUDElements(UIHIDE_State);
  }
  HUDMode = _Mode;
}

void AGloamUIHUD::ShowHUDElements(INT _Layer) {
  if (UGloamUIComponentManager* Manager = GetUIComponentManager()) Manager->ShowCategory(UICATEGORY_HUDElements, _Layer);
}

void AGloamUIHUD::HideHUDElements(INT _Layer) {
  if (UGloamUIComponentManager* Manager = GetUIComponentManager()) Manager->HideCategory(UICATEGORY_HUDElements, _Layer);
}

void AGloamUIHUD::UpdateMovieInput() {
  if (!HUDMovie) return;
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  UBOOL bInput = FALSE;
  // Input is allowed in the menu state, or otherwise while the dialog manager has dialogs. With no
  // manager the answer is FALSE.
  if (Manager && Manager->UIState == UIState_Menu) {
    bInput = TRUE;
  } else if (const UGloamUIDialogManager* Dialogs = Manager ? Manager->GetComponent<UGloamUIDialogManager>(GLOAMUI_DialogManager) : nullptr) {
    bInput = Dialogs->HasDialogs();
  }
  HUDMovie->SetMovieCanReceiveInput(bInput);
}

void AGloamUIHUD::OnUIStateChanged(BYTE _State) {
  // This reads the manager's UIState and not _State, so the manager must already hold the new
  // state when it calls here.
  UpdateMovieInput();
  SetGameCursorVisible(GUsingKeyboardMouse && _State == UIState_Menu ? TRUE : FALSE);
}

void AGloamUIHUD::ClearHyperlinks() {
  if (HyperlinkManager) HyperlinkManager->ClearHyperlinks();
}

UPostProcessEffect* AGloamUIHUD::FindPostProcessEffect(FName _EffectName) const {
  return PostProcessChain ? PostProcessChain->FindPostProcessEffect(_EffectName) : nullptr;
}

void AGloamUIHUD::OnMessage(const FBroadcastMessage& _Message) {
  if (_Message.Channel == BROADCAST_EngineGamePaused) {
    const FBroadcastValue* Hide = _Message.GetValue(0);
    // A pause message without a value says neither hide nor show, so visibility stays as it is.
    if (!Hide) return;
    if (Hide->GetBoolean()) {
      HideHUDElements(UIHIDE_State);
    } else {
      ShowHUDElements(UIHIDE_State);
    }
    return;
  }
  if (_Message.Channel == BROADCAST_UIDialogShown || _Message.Channel == BROADCAST_UINoDialogLeft) UpdateMovieInput();
}

FString AGloamUIHUD::Translate(const FString& _Key) {
  if (!LocalizationSection.IsEmpty()) {
    // The HUD's own section wins over the global ones; an empty result falls through to them.
    const FString Text = Localize(*LocalizationSection, *_Key, GLOAM_UI_TEXT_PACKAGE, nullptr, TRUE);
    if (!Text.IsEmpty()) return Text;
  }
  // The second global section first; a key missing from both shows as "?" and the key.
  const FString Second = LocalizeGlobalUIText2(_Key, FALSE);
  return Second.IsEmpty() ? LocalizeGlobalUIText(_Key, TRUE) : Second;
}

void AGloamUIHUD::GetViewportSize(FLOAT& _OutWidth, FLOAT& _OutHeight) const {
  const FViewport* Viewport = GEngine ? GEngine->GameViewportFrame : nullptr;
  // Both sides must be positive, so a viewport of 0 x 0 yields the engine resolution instead of a
  // size that callers would scale by.
  if (Viewport && Viewport->GetSizeX() > 0 && Viewport->GetSizeY() > 0) {
    _OutWidth = (FLOAT)Viewport->GetSizeX();
    _OutHeight = (FLOAT)Viewport->GetSizeY();
    return;
  }
  INT Width, Height;
  GetEngineResolution(Width, Height);
  _OutWidth = (FLOAT)Width;
  _OutHeight = (FLOAT)Height;
}

// -- The black-screen overlay --------------------------------------------------------------------

FGloamHUDOverlayRecord& GetHUDOverlayRecord() {
  // Built on first use and shared by the whole process, so pass modes left by one command are
  // still there for the next.
  static FGloamHUDOverlayRecord Record;
  return Record;
}

namespace {

struct FOverlayVertex {
  FLOAT X, Y, Z, W, U, V;
};

// One full-screen quad of the effect's material, from (-1, -1), size 2 x 2, texture 0..1.
void DrawOverlayQuad(INT _Pass) {
  // Four vertices in strip order make the two triangles. V runs against Y: the corner (-1, -1)
  // samples (0, 1) and the corner (1, 1) samples (1, 0), which keeps the texture upright.
  static const FOverlayVertex Quad[4] = {
      {-1.f, -1.f, 0.f, 1.f, 0.f, 1.f}, {1.f, -1.f, 0.f, 1.f, 1.f, 1.f}, {-1.f, 1.f, 0.f, 1.f, 0.f, 0.f}, {1.f, 1.f, 0.f, 1.f, 1.f, 0.f}};
  FGloamHUDOverlayRecord& Record = GetHUDOverlayRecord();
  ++Record.Quads;
  if (_Pass < 2) {
    Record.LastPassModes[_Pass][0] = Record.PassModes[0];
    Record.LastPassModes[_Pass][1] = Record.PassModes[1];
  }
  // Without an RHI only the draw is skipped; the quad count and the pass modes above are recorded
  // all the same.
  if (GDynamicRHI) RHIDrawPrimitiveUP(PT_TriangleStrip, 2, Quad, sizeof(FOverlayVertex));
}

}  // namespace

void AGloamUIHUD::DrawBlackScreenOverlay() {
  const UGameViewportClient* Client = GEngine ? GEngine->GameViewport : nullptr;
  if (Client && !Client->bShowGFxUI) return;
  const UMaterialEffect* Effect = Cast<UMaterialEffect>(FindPostProcessEffect(FName(TEXT("BlackScreen"))));
  if (!Effect || !Effect->bShowInGame || !Effect->Material) return;
  // Read before queuing and captured by value, so the command does not query the option when it
  // runs later.
  const UBOOL bTwoPasses = GetPortServices().GetPortDisplayOption();
  // FGFxRender_HUD_PP: on the rendering thread (at once without one).
  EnqueueRenderCommand(TEXT("FGFxRender_HUD_PP"), [bTwoPasses]() {
    FGloamHUDOverlayRecord& Record = GetHUDOverlayRecord();
    if (!bTwoPasses) {
      DrawOverlayQuad(0);
      return;
    }
    // Each quad copies the modes current at its draw, so they must be set before it. After both
    // passes the LastPassModes rows hold 32 and 16, while PassModes is back at 1 for whatever
    // follows.
    Record.PassModes[0] = Record.PassModes[1] = 32;
    DrawOverlayQuad(0);
    Record.PassModes[0] = Record.PassModes[1] = 16;
    DrawOverlayQuad(1);
    Record.PassModes[0] = Record.PassModes[1] = 1;
  });
}
