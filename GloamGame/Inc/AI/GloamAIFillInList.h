// Fill-in lists: which fill-ins (the small idle actions an NPC plays where it stands) one source
// offers, and the capabilities each needs. The base is abstract in all but name; the animation-tree
// list offers the children of a tree's blend list; the custom-action and content-id lists carry
// data the script and the tools read.
#pragma once

#include "GloamAudioDialogue.h"
#include "UnArray.h"
#include "UnObject.h"
#include "UnString.h"

class UAnimTree;

// What a list tells of one of its fill-ins.
struct FGloamAIFillInRecord {
  FName Name;
  INT Caps = 0;
  FLOAT Weight = 0.f;
};
DECLARE_STRUCT(FGloamAIFillInRecord)

// What an NPC reports of its fill-ins: the capability kinds (bits 0 to 3) and the weight that
// raises its chance of being chosen.
struct FGloamAIFillInCaps {
  INT Caps = 0;
  FLOAT Weight = 1.f;
};

class UGloamAIFillInList;

// One fill-in offered to an NPC: a list and its index in the NPC's AI configuration, or no list
// (index -1) for a fill-in the NPC plays without one.
struct FGloamAIFillInOption {
  UGloamAIFillInList* List = nullptr;
  INT Index = -1;
};

class UGloamAIFillInList : public UObject {
  DECLARE_CLASS(UGloamAIFillInList, UObject, CLASS_Config, GloamGame)

public:
  // The capability bits lists are asked about.
  static constexpr INT QueriedCaps = 0xF;

  // The list is offered to an NPC only when it shares one of the bits 0 to 3 with the NPC's
  // current capabilities: a new list matches nobody.
  INT Caps = 0;
  // Raises the chance of its NPC being the one chosen.
  FLOAT Weight = 1.f;
  // The fill-ins of a smart object's AI fill-in configuration (the NPC's state queries).
  TArray<UObject*> mFillIns;

  // Empties _OutFillins and fills it with the fill-ins that have a capability asked for; their
  // number.
  virtual INT EnumerateFillins(TArray<FGloamAIFillInRecord>& _OutFillins, INT _Caps);
  // Brings the fill-ins up to date with their source; whether they changed. _bMarkModified marks
  // the list modified before the first change.
  virtual UBOOL UpdateContent(UBOOL _bMarkModified);
  // Derives Caps from the content.
  virtual void UpdateDeducedCaps();
};

// One custom action a list offers; the script defines it, the native side only carries it.
struct FGloamAICustomActionFillInEntry {
  TArray<UObject*> mActions;
  TArray<FName> mParameters;
};
DECLARE_STRUCT(FGloamAICustomActionFillInEntry)

// Fill-ins that are custom actions. The native side offers none of them: they are the script's.
class UGloamAICustomActionFillInList : public UGloamAIFillInList {
  DECLARE_CLASS(UGloamAICustomActionFillInList, UGloamAIFillInList, CLASS_Config, GloamGame)

public:
  TArray<FGloamAICustomActionFillInEntry> mCustomActions;

  // Always none, whatever _OutFillins held.
  INT EnumerateFillins(TArray<FGloamAIFillInRecord>& _OutFillins, INT _Caps) override;
  UBOOL UpdateContent(UBOOL _bMarkModified) override;
};

// One fill-in of the content-id database: the content it refers to and its lines.
struct FGloamAITessitFillInEntry {
  UObject* mContent = nullptr;
  TArray<FGloamNotification> mLines;
};
DECLARE_STRUCT(FGloamAITessitFillInEntry)

// Fill-ins that refer to the content-id database. It lists them for the tools; enumerating and
// deducing caps stay the base's (unimplemented) ones.
class UGloamAITessitFillInList : public UGloamAIFillInList {
  DECLARE_CLASS(UGloamAITessitFillInList, UGloamAIFillInList, CLASS_Config, GloamGame)

public:
  TArray<FGloamAITessitFillInEntry> mEntries;

  UBOOL UpdateContent(UBOOL _bMarkModified) override;
};

// One fill-in of an animation tree's blend list.
struct FGloamAIAnimTreeFillInEntry {
  enum : INT { FILLINENTRY_Added = 1 << 0 };

  // The blend-list child (the animation).
  FName Name;
  INT Caps = 0;
  FLOAT Weight = 1.f;
  TArray<FGloamNotification> Lines;
  // FILLINENTRY_Added: the entry came from UpdateContent.
  INT Flags = 0;
};
DECLARE_STRUCT(FGloamAIAnimTreeFillInEntry)

// The fill-ins are the children of the tree's first blend list, less a last child "Transition".
class UGloamAIAnimTreeFillInList : public UGloamAIFillInList {
  DECLARE_CLASS(UGloamAIAnimTreeFillInList, UGloamAIFillInList, CLASS_Config, GloamGame)

public:
  TArray<UObject*> mSpareList;
  UAnimTree* mAnimTree = nullptr;
  TArray<FGloamAIAnimTreeFillInEntry> mEntries;

  // Any of the bits 0 to 3 asked and held is enough: the sets are not compared bit by bit. Last
  // entry first.
  INT EnumerateFillins(TArray<FGloamAIFillInRecord>& _OutFillins, INT _Caps) override;
  // Drops the entries whose child has gone and adds one for each new child; FALSE without a tree.
  UBOOL UpdateContent(UBOOL _bMarkModified) override;
};
