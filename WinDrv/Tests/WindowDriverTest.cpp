/*
 * Drives the window driver through the port's listener pointer and checks what a request to close
 * the window leads to. With no engine set up by the test, the request raises the exit flag; with a
 * game UI and a platform manager in place, it goes through the manager to the UI interface as a
 * question. Two stub classes stand in for the engine and that interface, so a test can decide
 * whether a UI is up and read back what was asked. The flags and pointers involved are process
 * globals, so set-up and clean-up order matters.
 */
#include "WinDrv.h"

#include "PlatformManager.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnEngine.h"
#include "UnGameViewportClient.h"
#include "UnLocalPlayer.h"
#include "UnMoviePlayer.h"
#include "UnShaderPlatform.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// An engine object whose game UI is up while the test says so.
class UCloseTestEngine : public UGameEngine {
  DECLARE_CLASS(UCloseTestEngine, UGameEngine, CLASS_Transient, WinDrvCloseTest)

public:
  UObject* UIManager = nullptr;
  UObject* GetGameUIComponentManager() override { return UIManager; }
};
IMPLEMENT_CLASS(UCloseTestEngine) {}

// The platform's UI, writing down the messages it is asked to show (kind, request id).
class UCloseTestQuestions : public UPlatformManagerUIInterface {
  DECLARE_CLASS(UCloseTestQuestions, UPlatformManagerUIInterface, CLASS_Transient, WinDrvCloseTest)

public:
  std::vector<std::pair<INT, INT>> Asked;
  // Kind and id are kept in call order, so one comparison of the vector checks both the content
  // and the number of questions.
  UObject* ShowMessage(INT _Kind, UObject*, FName, UBOOL, const FString&, INT _MessageId) override {
    Asked.emplace_back(_Kind, _MessageId);
    return nullptr;
  }
};
IMPLEMENT_CLASS(UCloseTestQuestions) {}

namespace {

TEST(WindowDriverTest, RegistersAsThePortsListenerAndTakesOneCloseRequest) {
  RegisterWindowDriver();
  ASSERT_EQ(GPdAppListener, &GetWindowDriver());
  EXPECT_EQ(GUsingKeyboardMouse, 1);

  GIsRequestingExit = FALSE;
  GPdAppListener->OnCloseRequested();
  EXPECT_TRUE(GIsRequestingExit);
  // Cleared by hand so that a second raise would show.
  GIsRequestingExit = FALSE;
  GPdAppListener->OnCloseRequested();
  EXPECT_FALSE(GIsRequestingExit) << "asked once per process";
}

TEST(WindowDriverTest, ADeviceWithoutADirect3DDeviceRendersWithShaderModelFive) {
  // Starts from another platform, so the SM5 read below can only come from the callback.
  SetRHIShaderPlatform(SP_PCD3D_SM4);
  GetWindowDriver().OnDeviceCreated(PdDeviceCreatedInfo{});
  EXPECT_EQ(GetRHIShaderPlatform(), SP_PCD3D_SM5);
}

}  // namespace

TEST(WindowDriverCloseTest, TwoCloseRequestsShowTheQuitQuestionOnceAndNeverOverAMovie) {
  UObject::StaticRegisterNativePackage(TEXT("WinDrvCloseTest"), [](FNativePackageContents& P) {
    P.Class<UCloseTestEngine>();
    P.Class<UCloseTestQuestions>();
  });
  UCloseTestEngine* Engine = ConstructObject<UCloseTestEngine>();
  Engine->AddToRoot();
  UGameViewportClient* Viewport = ConstructObject<UGameViewportClient>(Engine);
  Engine->GameViewport = Viewport;
  UPlatformManager* Manager = ConstructObject<UPlatformManager>(Engine);
  UCloseTestQuestions* Questions = ConstructObject<UCloseTestQuestions>(Manager);
  Manager->mUIInterface = Questions;
  Engine->PlatformManager = Manager;
  // Any object stands for the game's UI component manager here.
  Engine->UIManager = ConstructObject<UCloseTestQuestions>(Engine);
  GEngine = Engine;
  RegisterWindowDriver();
  UPlatformManager::GIsQuitDialogShown = FALSE;
  GIsRequestingExit = FALSE;
  using FAsked = std::vector<std::pair<INT, INT>>;

  Viewport->GamePlayers.AddItem(ConstructObject<ULocalPlayer>(Viewport));

  // Over a full-screen movie nothing is asked.
  ASSERT_TRUE(GFullScreenMovie->PlayMovie(MM_Startup, TEXT("CloseTestMovie")));
  GPdAppListener->OnCloseRequested();
  // Stopped before the next requests, which would otherwise be swallowed as well.
  GFullScreenMovie->StopMovieNow();
  EXPECT_EQ(Questions->Asked, FAsked{});

  GPdAppListener->OnCloseRequested();
  GPdAppListener->OnCloseRequested();
  EXPECT_EQ(Questions->Asked, (FAsked{{DIALOGID_QuestionQuit, MESSAGEID_WindowCloseQuestion}})) << "once while it is up";
  // This mark is what makes the second request ask nothing.
  EXPECT_TRUE(UPlatformManager::GIsQuitDialogShown);
  EXPECT_FALSE(GIsRequestingExit);

  // "No": the platform manager takes the mark away, and the next close asks again.
  Manager->OnQuitGameDialogConfirmationEvent(1);
  EXPECT_FALSE(UPlatformManager::GIsQuitDialogShown);
  GPdAppListener->OnCloseRequested();
  // One question from before the "No" and one after it.
  EXPECT_EQ(Questions->Asked.size(), 2u);

  // The last request raised the mark again. It and the engine pointer are globals, so both are
  // reset before the objects are collected.
  UPlatformManager::GIsQuitDialogShown = FALSE;
  GEngine = nullptr;
  Manager->mUIInterface = nullptr;
  Engine->PlatformManager = nullptr;
  Engine->GameViewport = nullptr;
  Engine->RemoveFromRoot();
  UObject::CollectGarbage();
}
