// Fill-in lists: which fill-ins (the small idle actions an NPC plays where it stands) one source
// offers, and the capabilities each needs. The base is abstract in all but name; the animation-tree
// list offers the children of a tree's blend list.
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

class UGloamAIFillInList : public UObject {
  DECLARE_CLASS(UGloamAIFillInList, UObject, CLASS_Config, GloamGame)

public:
  // The capability bits lists are asked about.
  static constexpr INT QueriedCaps = 0xF;

  // The fill-ins of a smart object's AI fill-in configuration (the NPC's state queries).
  TArray<UObject*> mFillIns;
  // Kept for the fill-in manager, which gives them their meaning.
  INT mValue = 0;
  FLOAT mFactor = 1.f;

  // Fills _Out with the fill-ins that have a capability asked for; their number.
  virtual INT EnumerateFillins(TArray<FGloamAIFillInRecord>& _Out, INT _Caps);
  // Brings the fill-ins up to date with their source; whether they changed. _bMarkModified marks
  // the list modified before the first change.
  virtual UBOOL UpdateContent(UBOOL _bMarkModified);
  virtual void UpdateDeducedCaps();
};

// One fill-in of an animation tree's blend list.
struct FGloamAIAnimTreeFillInEntry {
  enum : INT { FILLINENTRY_Added = 1 << 0 };

  // The blend-list child (the animation).
  FName Name;
  INT Caps = 0;
  FLOAT Weight = 1.f;
  TArray<FGloamDialogueLine> Lines;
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
  INT EnumerateFillins(TArray<FGloamAIFillInRecord>& _Out, INT _Caps) override;
  // Drops the entries whose child has gone and adds one for each new child; FALSE without a tree.
  UBOOL UpdateContent(UBOOL _bMarkModified) override;
};
