// A small HumanIK character for the HumanIK node tests: hips, chest and head, two legs and two
// arms, with the body effectors bound, and a record over its states.
#pragma once

#include "HumanIK.h"
#include "HumanIKEffectors.h"
#include "UnAnimNodeHumanIK.h"
#include "UnObjPackage.h"


// Owns the character, its state and its effector state from construction to destruction. Records
// made from it hold the same handles, so the body has to outlive them.
struct FHumanIKTestBody {
  enum { Hips = 1, Chest, Head, LThigh, LKnee, LAnkle, RThigh, RKnee, RAnkle, LShoulder, LElbow, LWrist, RShoulder,
         RElbow, RWrist };

  FHumanIKTestBody() {
    // Each pair is a node id and its parent's id, with -1 for the root. Parents come before their
    // children.
    const HIKNodeDefinition Nodes[] = {{Hips, -1},       {Chest, Hips},     {Head, Chest},   {LThigh, Hips},
                                       {LKnee, LThigh},  {LAnkle, LKnee},   {RThigh, Hips},  {RKnee, RThigh},
                                       {RAnkle, RKnee},  {LShoulder, Chest}, {LElbow, LShoulder}, {LWrist, LElbow},
                                       {RShoulder, Chest}, {RElbow, RShoulder}, {RWrist, RElbow}};
    // A limb names its effector and then its three joints from the body outwards. This covers the
    // ankles and wrists; hips, chest and head belong to no limb and are bound one by one below.
    const HIKLimbDefinition Limbs[] = {{HIKEffector_LeftAnkle, LThigh, LKnee, LAnkle},
                                       {HIKEffector_RightAnkle, RThigh, RKnee, RAnkle},
                                       {HIKEffector_LeftWrist, LShoulder, LElbow, LWrist},
                                       {HIKEffector_RightWrist, RShoulder, RElbow, RWrist}};
    Character = HIKCreateCharacter(Nodes, (int)(sizeof(Nodes) / sizeof(Nodes[0])), Limbs, 4);
    HIKBindEffector(Character, HIKEffector_Hips, Hips);
    HIKBindEffector(Character, HIKEffector_ChestEnd, Chest);
    HIKBindEffector(Character, HIKEffector_Head, Head);
    // The states are created from the character, so its nodes and effector bindings are in place
    // first.
    State = HIKCreateCharacterState(Character);
    Effectors = HIKCreateEffectorSetState(Character);
    Place(Hips, 0.f, 0.f, 90.f);
    Place(Chest, 0.f, 0.f, 140.f);
    Place(Head, 0.f, 0.f, 165.f);
    Place(LThigh, 0.f, -10.f, 88.f);
    // The knee sits 3 forward of the line from thigh to ankle, and the elbows 3 back, so the limbs
    // have a bend direction. The leg is nearly straight: two segments of about 40.1 span a
    // distance of 80.
    Place(LKnee, 3.f, -10.f, 48.f);
    Place(LAnkle, 0.f, -10.f, 8.f);
    Place(RThigh, 0.f, 10.f, 88.f);
    Place(RKnee, 3.f, 10.f, 48.f);
    Place(RAnkle, 0.f, 10.f, 8.f);
    Place(LShoulder, 0.f, -18.f, 135.f);
    Place(LElbow, -3.f, -20.f, 108.f);
    Place(LWrist, 0.f, -20.f, 82.f);
    Place(RShoulder, 0.f, 18.f, 135.f);
    Place(RElbow, -3.f, 20.f, 108.f);
    Place(RWrist, 0.f, 20.f, 82.f);
    // The effectors start where the animated pose puts their nodes.
    const int Bound[][2] = {{HIKEffector_Hips, Hips},          {HIKEffector_LeftAnkle, LAnkle},
                            {HIKEffector_RightAnkle, RAnkle},  {HIKEffector_LeftWrist, LWrist},
                            {HIKEffector_RightWrist, RWrist},  {HIKEffector_ChestEnd, Chest},
                            {HIKEffector_Head, Head}};
    // Copies each node's placed transform to its effector, so this has to follow the Place calls.
    // An effector that a node under test leaves alone then reads as the animated pose, such as 8
    // for an ankle's height.
    for (const auto& Pair : Bound) {
      float T[4], Q[4], S[4];
      HIKGetNodeTransform(Character, State, Pair[1], T, Q, S);
      HIKSetEffectorTransform(Character, Effectors, Pair[0], T, Q, S);
    }
  }
  // A copy would share the three handles, and both destructors would then destroy them.
  FHumanIKTestBody(const FHumanIKTestBody&) = delete;
  FHumanIKTestBody& operator=(const FHumanIKTestBody&) = delete;
  ~FHumanIKTestBody() {
    // Released in reverse order of creation, with the character last because the states were made
    // from it.
    HIKDestroyEffectorSetState(Effectors);
    HIKDestroyCharacterState(State);
    HIKDestroyCharacter(Character);
  }
  // Sets a node's position with no rotation and unit scale. It changes the character state and not
  // the effectors, so a call after construction leaves the effector where it was.
  void Place(int Id, float X, float Y, float Z) {
    const float T[4] = {X, Y, Z, 1.f}, Q[4] = {0.f, 0.f, 0.f, 1.f}, S[4] = {1.f, 1.f, 1.f, 1.f};
    HIKSetNodeTransform(Character, State, Id, T, Q, S);
  }
  // Each call makes another record over the same states, so what is written through one can be
  // read through the next.
  FHumanIKRecord Record(FLOAT Weight = 1.f) { return FHumanIKRecord(Character, State, Effectors, Weight); }

  HIKCharacter* Character;
  HIKCharacterState* State;
  HIKEffectorSetState* Effectors;
};

// A leaf that puts one effector at a place with the given reach.
inline UAnimNodeHumanIKEffectorSet* MakeEffectorLeaf(INT _Id, const FVector& _Translation, FLOAT _Reach,
                                                      const FQuat& _Rotation = FQuat(0.f, 0.f, 0.f, 1.f)) {
  // The one reach is used for both translation and rotation: 0.5 pulls the effector half way in
  // each.
  UAnimNodeHumanIKEffectorSet* Leaf = ConstructObject<UAnimNodeHumanIKEffectorSet>(UObject::GetTransientPackage());
  FHumanIKEffectorValue Value;
  Value.EffectorId = _Id;
  Value.Translation = _Translation;
  Value.Rotation = _Rotation;
  Value.TranslationReach = _Reach;
  Value.RotationReach = _Reach;
  Leaf->Values.AddItem(Value);
  return Leaf;
}
