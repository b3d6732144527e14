// The hero with a mesh, its hands and the animation tree's reach node, linked to the player.
#pragma once

#include "3C/GloamDreskHandsComponent.h"
#include "3C/GloamHandReachNode.h"
#include "3C/Gloam3CComponentManager.h"
#include "HeroAimTestSupport.h"
#include "UnSkeletalMeshComponent.h"

class FHandsFixture : public FHeroAimFixture {
 protected:
  void SetUp() override {
    FHeroAimFixture::SetUp();
    Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
    Hero->AttachComponent(Mesh);
    Hero->Mesh = Mesh;
    Hands = Hero->mHandsComponent;
    ASSERT_TRUE(Hands) << "the hero makes its hands";
    Hands->BeginPlay();
    // The hands work only with the animation tree's reach node.
    Node = ConstructObject<UGloamAnimNodeHIKReachHands>(Hero);
    Node->NodeName = FName(TEXT("Hands Reach"));
    TArray<UAnimNode*> Nodes;
    Nodes.AddItem(Node);
    Hands->FindReachNode(Nodes);
    ASSERT_EQ(Hands->ReachNode, Node);
    Hands->ChangeController(Player);
    ASSERT_TRUE(Hands->bTickComponent);
    Manager = Hero->m3CComponentManager;
    ASSERT_TRUE(Manager && Manager->StateMachine);
  }
  FLOAT Variable(const TCHAR* _Name) const {
    FLOAT Value = -1.f;
    Mesh->GetAnimVariable(FName(_Name), Value);
    return Value;
  }
  void Tick() { Hands->Tick(1.f / 30.f); }

  USkeletalMeshComponent* Mesh = nullptr;
  UGloamDreskHandsComponent* Hands = nullptr;
  UGloamAnimNodeHIKReachHands* Node = nullptr;
  UGloam3CComponentManager* Manager = nullptr;
};

