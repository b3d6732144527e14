// The engine's HumanIK nodes: a chain of nodes that each add to a HumanIK record (the character,
// its pose and its effectors) before the IK kit solves it.
//
// HumanIK nodes are run as objects, apart from the compiled pose tree: the mesh's HumanIK driver
// ticks the root node (which ticks its relevant HumanIK children) and then evaluates it on a record
// filled from the pose. A node reads what its children made of the record and writes effectors.
// Everything here runs on the game thread; the solve that follows is the kit's.
#pragma once

#include "UnAnimNode.h"
#include "UnBoneAtom.h"
#include "UnString.h"

struct HIKCharacter;
struct HIKCharacterState;
struct HIKEffectorSetState;
class USkeletalMeshComponent;

// What one evaluation works on. Effectors are in the mesh component's space. Copy makes a record
// that owns fresh copies of both states (a blend node's per-child copies).
struct FHumanIKRecord {
  const HIKCharacter* Character = nullptr;
  HIKCharacterState* CharacterState = nullptr;
  HIKEffectorSetState* EffectorSetState = nullptr;
  // The weight of the chain that evaluates it.
  FLOAT Weight = 1.f;

  FHumanIKRecord() = default;
  FHumanIKRecord(const HIKCharacter* InCharacter, HIKCharacterState* InState, HIKEffectorSetState* InEffectors,
                 FLOAT InWeight = 1.f)
      : Character(InCharacter), CharacterState(InState), EffectorSetState(InEffectors), Weight(InWeight) {}
  ~FHumanIKRecord();
  FHumanIKRecord(const FHumanIKRecord&) = delete;
  FHumanIKRecord& operator=(const FHumanIKRecord&) = delete;
  FHumanIKRecord(FHumanIKRecord&& Other) noexcept;
  FHumanIKRecord& operator=(FHumanIKRecord&& Other) noexcept;

  // A record with its own copies of this one's states.
  FHumanIKRecord Copy() const;
  // Source's character, weight and states, copied into states of this record's own (made once
  // per character, then reused).
  void CopyFrom(const FHumanIKRecord& Source);
  UBOOL IsValid() const { return Character && CharacterState && EffectorSetState; }

  // Effector access by body effector id (0 to 43); unknown ids read as rest.
  FBoneAtom GetEffector(INT Id) const;
  void SetEffectorTranslation(INT Id, const FVector& Translation);
  void SetEffectorRotation(INT Id, const FQuat& Rotation);
  FLOAT GetEffectorParameter(INT Id, INT Parameter) const;
  void SetEffectorParameter(INT Id, INT Parameter, FLOAT Value);

private:
  UBOOL bOwnsStates = FALSE;
};

// A child takes part in HumanIK evaluation only above this weight.
inline constexpr FLOAT ANIM_HUMANIK_RELEVANCE_THRESHOLD = 1e-5f;

// HumanIK node flags.
enum : DWORD {
  // Not evaluated yet since it was set up (or reset): its first evaluation is still to come.
  HIKNODEF_FirstEvaluation = 1u << 0,
};

// Relevance flags, kept by the tick.
enum : DWORD {
  HIKRELEVANCE_Relevant = 1u << 0,
  HIKRELEVANCE_JustBecameRelevant = 1u << 1,
};

class UAnimNodeHumanIKBase : public UAnimNodeBlendBase {
  DECLARE_CLASS(UAnimNodeHumanIKBase, UAnimNodeBlendBase, 0, Engine)

public:
  FLOAT NodeWeight = 1.f;
  DWORD HumanIKFlags = HIKNODEF_FirstEvaluation;
  DWORD RelevanceFlags = 0;
  // The nodes that hold this one as a child, the first one first.
  TArray<UAnimNodeBlendBase*> ParentNodes;
  // The mesh whose chain this is (the mesh holds the chain, so it is no reference of its own).
  NOT_REFLECTED USkeletalMeshComponent* SkelComponent = nullptr;

  // Adds a child slot and this node to the child's parents.
  INT AddHumanIKChild(UAnimNode* Child, FLOAT Weight = 0.f, FName Name = NAME_None);
  // Every occurrence of Parent leaves this node's parents, the others keeping their order.
  void RemoveParentNode(UAnimNodeBlendBase* Parent);
  UAnimNodeHumanIKBase* GetHumanIKChild(INT Index) const;

  UBOOL IsRelevant() const { return (RelevanceFlags & HIKRELEVANCE_Relevant) != 0; }
  UBOOL JustBecameRelevant() const { return (RelevanceFlags & HIKRELEVANCE_JustBecameRelevant) != 0; }
  UBOOL IsFirstEvaluation() const { return (HumanIKFlags & HIKNODEF_FirstEvaluation) != 0; }

  // Sets up the node and its HumanIK children for a mesh.
  virtual void InitHumanIK(USkeletalMeshComponent* MeshComponent);
  virtual void ResetHumanIK();
  // The relevance of the HumanIK children follows their weights; the relevant ones tick.
  virtual void TickHumanIK(FLOAT DeltaSeconds);
  // The first HumanIK child with weight evaluates the record; without one it passes through.
  virtual void EvaluateHumanIK(FHumanIKRecord& Record);
  virtual FLOAT GetHumanIKWeight() const { return NodeWeight; }
  // Weight carries in and out: the share of Descendant in what this node gives.
  virtual void GetRelativeWeight(const UAnimNodeHumanIKBase* Descendant, FLOAT& Weight) const;
  virtual FLOAT GetBlendValue() const { return 0.f; }
  virtual UBOOL SetBlendValue(FLOAT Value) {
    (void)Value;
    return FALSE;
  }
  virtual FString GetNodeTitle() const { return FString(); }
  // The child with the highest weight (the first of equals); null without children.
  virtual UAnimNode* GetDominantChild() const;
  // The children changed (added, removed or rebuilt).
  virtual void OnChildrenChanged() {}
  // Around an edit of the named property.
  virtual void PreEditChange(FName PropertyName) { (void)PropertyName; }
  virtual void PostEditChange(FName PropertyName) { (void)PropertyName; }

  // Whether Node is this node or one of its descendants.
  UBOOL Contains(const UAnimNode* Node) const;

protected:
  // The child evaluates Record; its first evaluation is over once it carries weight.
  static void EvaluateChild(UAnimNodeHumanIKBase* Child, FHumanIKRecord& Record);
};

// A node that blends its own work in and out over time.
class UAnimNodeHumanIKController : public UAnimNodeHumanIKBase {
  DECLARE_CLASS(UAnimNodeHumanIKController, UAnimNodeHumanIKBase, 0, Engine)

public:
  FLOAT TargetWeight = 0.f;
  FLOAT BlendTimeToGo = 0.f;

  UAnimNodeHumanIKController() { NodeWeight = 0.f; }

  // The node weight moves to 1 (or 0) over BlendTime; 0 or less is at once. A blend already
  // heading the same way keeps its pace.
  virtual void BlendIn(FLOAT BlendTime);
  virtual void BlendOut(FLOAT BlendTime);
  UBOOL IsBlendingIn() const { return TargetWeight >= 1.f && BlendTimeToGo > 0.f; }
  UBOOL IsBlendingOut() const { return TargetWeight <= 0.f && BlendTimeToGo > 0.f; }

  void ResetHumanIK() override;
  void TickHumanIK(FLOAT DeltaSeconds) override;
  // The input chain first, then the pre-evaluation hook.
  void EvaluateHumanIK(FHumanIKRecord& Record) override;
  // Called once the input is evaluated, before the node's own work.
  virtual void PreEvaluateHumanIK(FHumanIKRecord& Record) { (void)Record; }
  // The transform the node reaches for, in the world.
  virtual FBoneAtom GetTargetTransform() const { return FBoneAtom(); }

private:
  void StartBlend(FLOAT Target, FLOAT BlendTime);
};

// One effector value that an effector-set node writes.
struct FHumanIKEffectorValue {
  INT EffectorId = 0;
  FVector Translation;
  FQuat Rotation = FQuat(0.f, 0.f, 0.f, 1.f);
  FLOAT TranslationReach = 0.f;
  FLOAT RotationReach = 0.f;
  FLOAT Pull = 0.f;
  FLOAT Resist = 0.f;
};

// A leaf that writes fixed effector values (a held pose, a reach authored in the tree).
class UAnimNodeHumanIKEffectorSet : public UAnimNodeHumanIKBase {
  DECLARE_CLASS(UAnimNodeHumanIKEffectorSet, UAnimNodeHumanIKBase, 0, Engine)

public:
  TArray<FHumanIKEffectorValue> Values;

  void EvaluateHumanIK(FHumanIKRecord& Record) override;
};
