/*
 * Builds the scene the bystander tests run in and takes it down again. SetUp registers the test
 * classes, lays a floor, and spawns a game info, a hero and an NPC 600 units from him, then gives
 * the NPC its knowledge holder and behaviour manager. That manager tells the Ends listener of
 * finished behaviours, and EndCodeOf searches the listener's list. GCurrentGameInfo is shared by
 * the whole process, so it is saved before it is replaced and put back in TearDown.
 */
#include "BystanderBehaviorTestSupport.h"

IMPLEMENT_CLASS(ABystanderTestController) {}
IMPLEMENT_CLASS(UBystanderEnds) { IMPLEMENTS(IGloamAIBehaviorListener); }

void FBystanderFixture::SetUp() {
  RegisterHeldTestAnimation();
  UObject::StaticRegisterNativePackage(TEXT("BystanderBehaviorTest"), [](FNativePackageContents& P) {
    P.Class<ABystanderTestController>();
    P.Class<UBystanderEnds>();
  });
  Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
  Level.Build();
  SavedGameInfo = GCurrentGameInfo;
  Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
  ASSERT_TRUE(Game);
  GCurrentGameInfo = Game;
  Game->AIManager = ConstructObject<UGloamAIManager>(Game);
  Hero = Level.Spawn<AGloamPawn_Hero>(FVector(600.f, 0.f, 100.f));
  ASSERT_TRUE(Hero);
  Pawn = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                              ABystanderTestController::StaticClass()));
  ASSERT_NE(Pawn, nullptr);
  Pawn->mHero = Hero;
  Pawn->mKnowledgeHolder = ConstructObject<UGloamAIKnowledgeHolder>(Pawn);
  Controller = Cast<ABystanderTestController>(Pawn->Controller);
  ASSERT_NE(Controller, nullptr);
  Manager = ConstructObject<UGloamAIBehaviorManager>(Pawn);
  Manager->Init(Controller);
  Controller->mBehaviorManager = Manager;
  Ends = ConstructObject<UBystanderEnds>(Pawn);
  Manager->AddBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(Ends));
}

void FBystanderFixture::TearDown() { GCurrentGameInfo = SavedGameInfo; }

INT FBystanderFixture::EndCodeOf(UGloamAIBehavior* _Behavior) const {
  // A listener entry comes from a BYTE and so lies in 0 to 255, which leaves -1 free to mean that
  // no end was heard.
  INT Code = -1;
  for (const auto& End : Ends->Ends)
    if (End.first == _Behavior) Code = End.second;
  return Code;
}
