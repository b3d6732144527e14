// Benchmarks with guards on a level cooked for them: the level's navigation world with a "Guards"
// family and its cooked data in, and NPC guards spawned with bots of that family.
#pragma once

#include "GloamAIPuppetController.h"
#include "GloamPawn_NPC.h"
#include "KyDatabase.h"
#include "KyWorld.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "KynapseHandles.h"
#include "KynapseModifiers.h"
#include "TestLevelBuilder.h"
#include "UnWorldInfo.h"

#include <vector>

inline FVector KitToEngine(const Ky::Vec3& _Kit) { return KyKitToEngine(FVector(_Kit.X, _Kit.Y, _Kit.Z)); }

struct FBotGuardsLevel {
  UKynapsePathdataFamily* Family = nullptr;
  UKynapseWorld* Navigation = nullptr;
  Ky::World* KitWorld = nullptr;
  Ky::Database* Database = nullptr;
  UKynapseModifierSetting* Setting = nullptr;

  ~FBotGuardsLevel() {
    if (KitWorld) DropKynapseHandleObjects(KitWorld);
  }

  // Cooks _Input into _Level's navigation world; false when it does not cook or load.
  bool Start(FTestLevelBuilder& _Level, const Ky::CookInput& _Input) {
    std::vector<unsigned char> Blob;
    Ky::PathdataDescriptor Descriptor;
    if (!Ky::CookPathdata(_Input, Blob) || Ky::ParsePathdata(Blob.data(), Blob.size(), Descriptor) < 0) return false;
    Family = ConstructObject<UKynapsePathdataFamily>(_Level.GetPackage(), FName(TEXT("Guards")));
    Navigation = ConstructObject<UKynapseWorld>(_Level.GetPackage(), FName(TEXT("Navigation")));
    Navigation->PathdataFamilies.AddItem(Family);
    Navigation->CreateKitWorld();
    _Level.GetWorldInfo()->KynapseWorld = Navigation;
    KitWorld = Navigation->GetKitWorld();
    Database = KitWorld ? KitWorld->GetDatabaseManager().FindDatabase("Guards") : nullptr;
    if (!Database || Database->AddPathdata(Descriptor) < 0) return false;
    Setting = ConstructObject<UKynapseModifierSetting>(_Level.GetPackage());
    return true;
  }

  // A guard standing at _Start (kit units) with a bot of the family; null when either fails.
  AGloamPawn_NPC* SpawnGuard(FTestLevelBuilder& _Level, const Ky::Vec3& _Start, KynapseBot*& _OutBot) {
    _OutBot = nullptr;
    auto* Pawn = Cast<AGloamPawn_NPC>(_Level.SpawnPawn(KitToEngine(_Start) + FVector(0.f, 0.f, 90.f), 30.f, 90.f, NAME_None,
                                                       AGloamPawn_NPC::StaticClass(), AGloamAIPuppetController::StaticClass()));
    if (!Pawn) return nullptr;
    UKynapseBotHandle* Handle = ConstructObject<UKynapseBotHandle>(Pawn);
    Handle->PathdataFamily = Family;
    Handle->ModifierSetting = Setting;
    Handle->BotData = Family;
    Pawn->AttachComponent(Handle);
    _OutBot = Handle->GetBot();
    return _OutBot ? Pawn : nullptr;
  }
};
