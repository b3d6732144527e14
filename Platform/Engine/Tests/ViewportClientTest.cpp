// The game viewport client: views fitted to the camera's aspect constraint with black bars, and
// the routing of input through the console, the interactions and the player's input.
#include "PawnTestSupport.h"
#include "RenderTestSupport.h"
#include "UnStaticMeshComponent.h"
#include "UnWorldInfo.h"

namespace {

// Drives a UGameViewportClient through a test room and session and reads back what it drew or
// which input got through. The drawing tests attach an FViewport, draw, flush the rendering
// commands and then look at the last frame's canvas items; a viewport must be detached from the
// client before it goes out of scope. The input tests follow keys, characters and axes from the
// client to UPlayerInput, where the open console or an inserted interaction can stop them on the
// way.
class ViewportClientTest : public FWorldTest {};

// A rectangle as corner and size. The defaulted comparison is exact, which holds here because the
// expected values are whole pixels.
struct FBar {
  FLOAT X, Y, W, H;
  bool operator==(const FBar&) const = default;
};

// Keeps the black tiles in drawing order, so the order of bars in a table row matters. Items hold
// two corners: (0, 950) to (1600, 1000) becomes {0, 950, 1600, 50}.
std::vector<FBar> BlackTilesOf(const TArray<FCanvasItem>& Items) {
  std::vector<FBar> Out;
  for (const FCanvasItem& Item : Items) {
    if (Item.Type == CIT_Tile && Item.Color == FLinearColor::Black) {
      Out.push_back(
          {Item.Position.X, Item.Position.Y, Item.Position2.X - Item.Position.X, Item.Position2.Y - Item.Position.Y});
    }
  }
  return Out;
}

TEST_F(ViewportClientTest, DrawsTheViewWithinTheAspectConstraintAndBarsAroundIt) {
  // Declared first so that it is destroyed last, after the session and the room that draw through
  // it.
  FScopedNullRHI RHI;
  FGameTestRoom Room;
  Room.AddStart(FVector(0, 0, 100));
  Room.StartGame();
  FGameTestSession Session(Room);
  ASSERT_TRUE(Session.PC);
  ACamera* Camera = Session.PC->PlayerCamera;
  auto* HUD = Cast<AGameTestHUD>(Session.PC->myHUD);
  Camera->bConstrainAspectRatio = 1;
  EXPECT_FLOAT_EQ(Camera->ConstrainedAspectRatio, 1.7777778f);

  struct FCase {
    UINT SizeX, SizeY;
    UBOOL bConstrain;
    FIntRect View;
    std::vector<FBar> Bars;
  };
  // At 1600x1000 a 16:9 view is 1600 / 1.7778 = 900 high, and the 100 rows left over split into
  // two bars of 50. At 2000x900 it is 900 * 1.7778 = 1600 wide, which leaves 400 columns, 200 on
  // each side.
  const FCase Cases[] = {
      // Taller than 16:9: bars above and below.
      {1600, 1000, TRUE, FIntRect(0, 50, 1600, 950), {{0, 0, 1600, 50}, {0, 950, 1600, 50}}},
      // Wider: bars left and right.
      {2000, 900, TRUE, FIntRect(200, 0, 1800, 900), {{0, 0, 200, 900}, {1800, 0, 200, 900}}},
      {1280, 720, TRUE, FIntRect(0, 0, 1280, 720), {}},
      {1600, 1000, FALSE, FIntRect(0, 0, 1600, 1000), {}},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.SizeX << "x" << Case.SizeY << (Case.bConstrain ? " constrained" : ""));
    Camera->bConstrainAspectRatio = Case.bConstrain;
    // Lives for one pass of the loop, so the client has to let go of it at the end of the pass.
    FViewport Viewport(Session.Client);
    Viewport.Resize(Case.SizeX, Case.SizeY, FALSE);
    Session.Client->SetViewport(&Viewport);
    FVector2D Size;
    Session.Client->GetViewportSize(Size);
    EXPECT_EQ(Size, FVector2D((FLOAT)Case.SizeX, (FLOAT)Case.SizeY));
    Viewport.Draw();
    // Draw() hands work to the rendering command queue; the view rectangle and canvas items are
    // read after the flush so that they belong to this frame.
    FlushRenderingCommands();
    EXPECT_EQ(Session.Player->LastViewRect, Case.View);
    EXPECT_EQ(BlackTilesOf(Viewport.GetLastFrameCanvasItems()), Case.Bars);
    // The HUD draws inside the view.
    ASSERT_TRUE(HUD);
    // The flag makes the test fail if the text is not drawn at all, since the position check
    // inside the loop would then not run. In the 1600x1000 constrained case the text is expected
    // at (10, 70): 20 below the top of the view at 50.
    bool bSawHealth = false;
    for (const FCanvasItem& Item : Viewport.GetLastFrameCanvasItems()) {
      if (Item.Type == CIT_Text && Item.Text == "Health 100") {
        bSawHealth = true;
        EXPECT_EQ(Item.Position, FVector2D(Case.View.Min.X + 10.f, Case.View.Min.Y + 20.f));
      }
    }
    EXPECT_TRUE(bSawHealth);
    Session.Client->SetViewport(nullptr);
  }
  // With no viewport attached the size is written as zero, not left as it was.
  FVector2D Size;
  Session.Client->GetViewportSize(Size);
  EXPECT_EQ(Size, FVector2D(0.f, 0.f));
}

// What a player's view shows is marked drawn at the world's time; what it does not show keeps its
// last time.
TEST_F(ViewportClientTest, ThePrimitivesAViewShowsAreMarkedDrawn) {
  FScopedNullRHI RHI;
  FGameTestRoom Room;
  Room.AddStart(FVector(0, 0, 100));
  Room.StartGame();
  FGameTestSession Session(Room);
  ASSERT_TRUE(Session.PC);
  auto Box = [&Room](const FVector& At) {
    return Room.Level.SpawnStaticMeshBox(FBox(At - FVector(10, 10, 10), At + FVector(10, 10, 10)));
  };
  // The player starts at the origin looking along +X, so Behind and Aside fall outside the view.
  // Hidden and HiddenOwner stand 50 units to either side of Ahead and would be seen but for their
  // flags.
  AStaticMeshActor* Ahead = Box(FVector(500, 0, 100));
  AStaticMeshActor* Behind = Box(FVector(-500, 0, 100));
  AStaticMeshActor* Aside = Box(FVector(0, 500, 100));
  AStaticMeshActor* Hidden = Box(FVector(500, 50, 100));
  AStaticMeshActor* HiddenOwner = Box(FVector(500, -50, 100));
  for (AStaticMeshActor* Actor : {Ahead, Behind, Aside, Hidden, HiddenOwner}) ASSERT_TRUE(Actor);
  // Two separate ways to hide: a flag on the component and a flag on the actor that owns it.
  Hidden->StaticMeshComponent->SetHiddenGame(TRUE);
  HiddenOwner->bHidden = 1;
  // Set by hand before drawing, so that a drawn primitive's 7 stands apart from the 0 of one not
  // drawn.
  Room.Level.GetWorldInfo()->TimeSeconds = 7.f;
  FViewport Viewport(Session.Client);
  Viewport.Resize(1280, 720, FALSE);
  Session.Client->SetViewport(&Viewport);
  Viewport.Draw();
  FlushRenderingCommands();
  const struct {
    const char* What;
    AStaticMeshActor* Actor;
    FLOAT Want;
  } Table[] = {
      {"ahead", Ahead, 7.f}, {"behind", Behind, 0.f}, {"aside", Aside, 0.f},
      {"hidden in game", Hidden, 0.f}, {"hidden owner", HiddenOwner, 0.f},
  };
  for (const auto& Row : Table) {
    // The time is kept on the component and on its actor, and both have to agree.
    EXPECT_EQ(Row.Actor->StaticMeshComponent->LastRenderTime, Row.Want) << Row.What;
    EXPECT_EQ(Row.Actor->LastRenderTime, Row.Want) << Row.What;
  }
  Session.Client->SetViewport(nullptr);
}

TEST_F(ViewportClientTest, AFrameWithoutPlayersIsBlack) {
  FScopedNullRHI RHI;
  // Made without a session, so there is no player whose view could fill the frame.
  auto* Client = ConstructObject<UGameViewportClient>();
  FString Error;
  ASSERT_TRUE(Client->Init(Error));
  FViewport Viewport(Client);
  Viewport.Resize(320, 200, FALSE);
  Viewport.Draw();
  FlushRenderingCommands();
  const TArray<FCanvasItem>& Items = Viewport.GetLastFrameCanvasItems();
  // Stops the test before Items[0] is read from an empty list. The clear comes first, then one
  // black tile over the whole 320x200.
  ASSERT_GE(Items.Num(), 1);
  EXPECT_EQ(Items[0].Type, CIT_Clear);
  EXPECT_EQ(BlackTilesOf(Items), (std::vector<FBar>{{0, 0, 320, 200}}));
}

TEST_F(ViewportClientTest, RoutesKeysThroughTheConsoleAndInteractionsToThePlayersInput) {
  FGameTestRoom Room;
  Room.AddStart(FVector(0, 0, 100));
  Room.StartGame();
  FGameTestSession Session(Room);
  auto* PC = Cast<AGameTestPlayerController>(Session.PC);
  ASSERT_TRUE(PC);
  UPlayerInput* Input = PC->PlayerInput;
  Input->SetBind(FName(TEXT("W")), FString(TEXT("Axis aBaseY Speed=1.0")));

  // A bound key reaches the player's input; an unbound one is seen but not used.
  EXPECT_TRUE(Session.Key(TEXT("W"), IE_Pressed));
  EXPECT_TRUE(Input->IsPressed(FName(TEXT("W"))));
  EXPECT_FALSE(Session.Key(TEXT("Q"), IE_Pressed));
  EXPECT_TRUE(Input->IsPressed(FName(TEXT("Q"))));
  // Keys of another controller go to nobody.
  EXPECT_FALSE(Session.Client->InputKey(nullptr, 3, FName(TEXT("E")), IE_Pressed));
  // Unlike the unbound Q, which was recorded as pressed, this key leaves no trace in the input.
  EXPECT_FALSE(Input->IsPressed(FName(TEXT("E"))));

  // The game's input layer sees keys first and may keep them.
  auto* Layer = ConstructObject<UGameTestInteraction>(Session.Client);
  Layer->Swallow = FName(TEXT("F"));
  // Index 0 is the front of the list. A second insertion is refused, so the layer does not see a
  // key twice.
  EXPECT_EQ(Session.Client->InsertInteraction(Layer), 0);
  EXPECT_EQ(Session.Client->InsertInteraction(Layer), INDEX_NONE);
  EXPECT_TRUE(Session.Key(TEXT("F"), IE_Pressed));
  // A kept key still returns TRUE to the caller, because something used it.
  EXPECT_FALSE(Input->IsPressed(FName(TEXT("F"))));
  Session.Key(TEXT("R"), IE_Pressed);
  EXPECT_TRUE(Input->IsPressed(FName(TEXT("R"))));
  EXPECT_EQ(Layer->Keys, (std::vector<std::string>{"F", "R"}));

  // The open console takes the keys and typing; Enter runs the line on the player.
  EXPECT_TRUE(Session.Key(TEXT("Tilde"), IE_Pressed));
  ASSERT_TRUE(Session.Client->ViewportConsole->bOpen);
  EXPECT_TRUE(Session.Key(TEXT("T"), IE_Pressed));
  EXPECT_FALSE(Input->IsPressed(FName(TEXT("T"))));
  // Neither Tilde nor T was added to the layer's list, so the console gets its look at a key
  // before the layer does, even with the layer at index 0.
  EXPECT_EQ(Layer->Keys.size(), 2u);
  // Text arrives through InputChar, apart from the key events. If character 7 were stored,
  // BackSpace would remove that and leave the "x"; as it is dropped, BackSpace turns "TestJumpx"
  // into "TestJump".
  for (const char C : std::string("TestJumpx")) Session.Client->InputChar(nullptr, 0, (DWORD)C);
  Session.Client->InputChar(nullptr, 0, 7);  // not typed
  Session.Key(TEXT("BackSpace"), IE_Pressed);
  EXPECT_STREQ(*Session.Client->ViewportConsole->TypedStr, "TestJump");
  Session.Key(TEXT("Enter"), IE_Pressed);
  // One Enter runs the line once, files it in the history and empties the typed text.
  EXPECT_EQ(PC->Jumps, 1);
  EXPECT_EQ(Session.Client->ViewportConsole->History.Num(), 1);
  EXPECT_STREQ(*Session.Client->ViewportConsole->TypedStr, "");
  EXPECT_TRUE(Session.Key(TEXT("Escape"), IE_Pressed));
  EXPECT_FALSE(Session.Client->ViewportConsole->bOpen);

  // The viewport's own commands.
  EXPECT_TRUE(Session.Client->ConsoleCommand(FString(TEXT("TOGGLEUI"))));
  EXPECT_FALSE(Session.Client->bShowUI);
}

TEST_F(ViewportClientTest, AxesReachThePlayerUnlessTheConsoleIsOpen) {
  FGameTestRoom Room;
  Room.AddStart(FVector(0, 0, 100));
  Room.StartGame();
  FGameTestSession Session(Room);
  ASSERT_TRUE(Session.PC);
  UPlayerInput* Input = Session.PC->PlayerInput;
  Input->SetBind(FName(TEXT("XboxTypeS_LeftY")), FString(TEXT("Axis aBaseY Speed=1.0 DeadZone=0.2")));
  struct FCase {
    FLOAT Stick;
    FLOAT Forward;
  };
  // Within the dead zone the stick counts for nothing; it holds its place between events.
  const FCase Cases[] = {{0.1f, 0.f}, {0.5f, 0.5f}, {-1.f, -1.f}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Stick);
    EXPECT_TRUE(Session.Client->InputAxis(nullptr, 0, FName(TEXT("XboxTypeS_LeftY")), Case.Stick, 1.f / 30.f, TRUE));
    Input->PlayerInput(1.f / 30.f);
    EXPECT_FLOAT_EQ(Input->aForward, Case.Forward);
    // A second update without a new event gives the same value, so the held stick neither fades
    // nor adds up.
    Input->PlayerInput(1.f / 30.f);
    EXPECT_FLOAT_EQ(Input->aForward, Case.Forward);
  }
  EXPECT_TRUE(Input->bUsingGamepad);
  Session.Key(TEXT("Tilde"), IE_Pressed);
  EXPECT_TRUE(Session.Client->InputAxis(nullptr, 0, FName(TEXT("XboxTypeS_LeftY")), 0.7f, 1.f / 30.f, TRUE));
  Input->PlayerInput(1.f / 30.f);
  // The console took the 0.7, so the input still holds the -1 of the last table row.
  EXPECT_FLOAT_EQ(Input->aForward, -1.f);
}

}  // namespace
