// Pose programs: the encoding, and the recorder's model of the machine that will run them.
#include "PoseProgram.h"

#include "UnMem.h"

#include <algorithm>
#include <cstring>

// Follow pushes first and compares the depth with the limit afterwards, so one pose more than the
// machine's stack can be held for a moment.
PoseProgram::PoseProgram() { mPoses.reserve(POSE_MACHINE_STACK + 1); }

PoseProgram::~PoseProgram() { appFree(mData); }

// The byte block and its capacity are kept, so the next recording reuses the memory.
void PoseProgram::Reset() {
  mLength = 0;
  mValid = TRUE;
  mPoses.clear();
  mBuffers = 0;
  mRootDepth = 0;
  mRootSlots = 0;
  mCache.clear();
}

// The machine pops one pose as its result, and one root atom when asked for it. Further root atoms
// may remain; further poses may not.
UBOOL PoseProgram::IsComplete(UBOOL _bWithRoot) const {
  return mValid && mPoses.size() == 1 && (!_bWithRoot || mRootDepth >= 1);
}

// Later Record calls do nothing until Reset, because both Follow and Append return early on an
// invalid program.
void PoseProgram::Refuse() {
  mValid = FALSE;
  mLength = 0;
}

// Rounds up to a whole number of growth steps: with steps of 256, 300 bytes would become 512. The
// cap still covers _Needed, since Append has refused anything above the maximum.
void PoseProgram::Grow(INT _Needed) {
  if (_Needed <= mCapacity) return;
  const INT NewCapacity = std::min((_Needed + POSE_PROGRAM_GROWTH - 1) / POSE_PROGRAM_GROWTH * POSE_PROGRAM_GROWTH,
                                   (INT)POSE_PROGRAM_MAX_BYTES);
  mData = (BYTE*)appRealloc(mData, NewCapacity, 16);
  mCapacity = (WORD)NewCapacity;
}

// An instruction is an opcode byte, a size byte, padding, then the operand. The padding goes into
// the opcode's top three bits as half its value, which works because the operand sizes used here
// are even. At length 10 with alignment 8 the header ends at 12, the operand starts at 16, and the
// padding of 4 is stored as 2.
void PoseProgram::Append(BYTE _Opcode, const void* _Operand, BYTE _OperandSize, BYTE _Alignment) {
  if (!mValid) return;
  checkf(_Opcode < 32 && (_Alignment == 1 || _Alignment == 4 || _Alignment == 8),
         "Pose program instruction %d with operand alignment %d", _Opcode, _Alignment);
  const INT HeaderEnd = mLength + 2;
  const INT OperandStart = (HeaderEnd + _Alignment - 1) / _Alignment * _Alignment;
  const INT Padding = OperandStart - HeaderEnd;
  const INT End = OperandStart + _OperandSize;
  if (End > POSE_PROGRAM_MAX_BYTES) {
    Refuse();
    return;
  }
  Grow(End);
  // Taken after Grow, which may move the block.
  BYTE* Header = mData + mLength;
  Header[0] = (BYTE)(_Opcode | ((Padding / 2) << 5));
  Header[1] = _OperandSize;
  memset(Header + 2, 0, Padding);
  if (_OperandSize) memcpy(mData + OperandStart, _Operand, _OperandSize);
  mLength = (WORD)End;
}

void PoseProgram::Record(EPoseOp _Op) {
  // Follow goes first: if it refuses the program, Append sees mValid cleared and writes nothing.
  Follow(_Op);
  Append(_Op, nullptr, 0, 1);
}

void PoseProgram::RecordWeight(EPoseOp _Op, FLOAT _Weight) {
  Follow(_Op);
  Append(_Op, &_Weight, sizeof(_Weight), 4);
}

void PoseProgram::RecordKey(EPoseOp _Op, QWORD _Key) {
  Follow(_Op, _Key);
  Append(_Op, &_Key, sizeof(_Key), 8);
}

void PoseProgram::RecordKeyCount(EPoseOp _Op, QWORD _Key, INT _UseCount) {
  Follow(_Op, _Key, _UseCount);
  BYTE Operand[12];
  memcpy(Operand, &_Key, 8);
  // Four bytes are written but the machine reads just the first. That is enough for the counts of
  // 1 to 255 that Follow admits, with the low byte stored first.
  memcpy(Operand + 8, &_UseCount, 4);
  Append(_Op, Operand, sizeof(Operand), 8);
}

void PoseProgram::PushPose(const FBoneTransform* _Pose) {
  checkf(_Pose, "Pose program pushes no pose");
  Follow(POSEOP_PushPose);
  // The operand is the address, not the bones, so the pose must stay in place until the program
  // has run.
  Append(POSEOP_PushPose, &_Pose, sizeof(_Pose), 8);
}

void PoseProgram::BlendPerBone(const FLOAT* _BoneWeights, const BYTE* _MeshSpaceBones, BYTE _NumMeshSpaceBones,
                               FLOAT _Weight) {
  checkf(_BoneWeights && (_NumMeshSpaceBones == 0 || _MeshSpaceBones), "Per-bone blend without its bone tables");
  Follow(POSEOP_BlendPerBone);
  // Two pointers at 0 and 8, the weight at 16 and the bone count at 21; byte 20 stays zero.
  // PoseOpBlendPerBone reads the same offsets, so change both together.
  BYTE Operand[22] = {};
  memcpy(Operand, &_BoneWeights, 8);
  memcpy(Operand + 8, &_MeshSpaceBones, 8);
  memcpy(Operand + 16, &_Weight, 4);
  Operand[21] = _NumMeshSpaceBones;
  Append(POSEOP_BlendPerBone, Operand, sizeof(Operand), 8);
}

void PoseProgram::Export(FBoneTransform* _Dest, INT _NumBones) {
  checkf(_Dest && _NumBones >= 0 && _NumBones <= POSE_MAX_BONES, "Pose export of %d bones", _NumBones);
  Follow(POSEOP_Export);
  BYTE Operand[12];
  memcpy(Operand, &_Dest, 8);
  memcpy(Operand + 8, &_NumBones, 4);
  Append(POSEOP_Export, Operand, sizeof(Operand), 8);
}

void PoseProgram::RootPush(const FBoneTransform* _Atom) {
  checkf(_Atom, "Pose program pushes no root atom");
  Follow(ROOTOP_Push);
  Append(ROOTOP_Push, &_Atom, sizeof(_Atom), 8);
}

void PoseProgram::PopPose(INT& _BuffersFreed) {
  checkf(!mPoses.empty(), "Pose program pops an empty pose stack");
  // TRUE on the stack means that the entry holds a pool buffer of its own. The buffer is only
  // counted here; Follow subtracts it once the peak is known.
  if (mPoses.back()) ++_BuffersFreed;
  mPoses.pop_back();
}

// What the machine will hold after _Op. A program that would need more than its pools is refused;
// one that breaks its rules otherwise is the recorder's fault.
void PoseProgram::Follow(EPoseOp _Op, QWORD _Key, INT _UseCount) {
  // After a refusal the model no longer matches the calls, and its checks would fire without
  // cause.
  if (!mValid) return;
  INT Freed = 0;
  // Buffers held at the op's peak, before what it frees is given back.
  INT Peak = mBuffers;
  INT RootPeak = mRootSlots;
  auto RequireRoot = [&](INT Depth) {
    checkf(mRootDepth >= Depth, "Pose program instruction %d needs %d root atoms, has %d", (INT)_Op, Depth,
           mRootDepth);
  };
  auto FindEntry = [&](UBOOL bRoot) {
    auto It = std::find_if(mCache.begin(), mCache.end(),
                           [&](const FCacheEntry& E) { return E.mKey == _Key && E.mRoot == bRoot; });
    checkf(It != mCache.end(), "Pose program fetches the key %llx that was not stored", (unsigned long long)_Key);
    return It;
  };
  auto CacheEntries = [&](UBOOL bRoot) {
    return (INT)std::count_if(mCache.begin(), mCache.end(), [&](const FCacheEntry& E) { return E.mRoot == bRoot; });
  };

  switch (_Op) {
    case POSEOP_PushRefPose:
    case POSEOP_PushPose:
      mPoses.push_back(FALSE);
      break;
    case POSEOP_Scale:
      PopPose(Freed);
      // The machine takes the result's buffer before it gives back the source's. With one owned
      // pose the count goes from 1 to a peak of 2, then back to 1.
      Peak = ++mBuffers;
      mPoses.push_back(TRUE);
      break;
    case POSEOP_Accumulate:
      PopPose(Freed);
      checkf(IsTopOwned(), "Pose program accumulates into a pose it does not own");
      break;
    case POSEOP_AddScaled:
    case POSEOP_Add:
      PopPose(Freed);
      checkf(!mPoses.empty(), "Pose program adds onto an empty pose stack");
      // A borrowed destination is copied before it is written to, which costs a buffer; an owned
      // one is changed in place.
      if (!mPoses.back()) {
        Peak = ++mBuffers;
        mPoses.back() = TRUE;
      }
      break;
    case POSEOP_BlendPerBone:
      PopPose(Freed);
      PopPose(Freed);
      Peak = ++mBuffers;
      mPoses.push_back(TRUE);
      break;
    case POSEOP_Normalize:
      checkf(IsTopOwned(), "Pose program normalises a pose it does not own");
      break;
    case POSEOP_Mirror:
      PopPose(Freed);
      // The component-space copy and the result are held together.
      Peak = mBuffers + 2;
      ++mBuffers;
      mPoses.push_back(TRUE);
      break;
    case POSEOP_CacheStore: {
      checkf(!mPoses.empty(), "Pose program caches from an empty pose stack");
      const UBOOL bOwned = mPoses.back();
      mPoses.pop_back();
      // An owned pose's buffer passes to the cache, so the count stands; a borrowed one is copied
      // first. The stack then sees the pose as borrowed, because the cache holds it.
      if (!bOwned) Peak = ++mBuffers;
      if (_UseCount < 1 || _UseCount > 255 || CacheEntries(FALSE) >= POSE_MACHINE_CACHE) {
        Refuse();
        return;
      }
      mCache.push_back({_Key, _UseCount, FALSE});
      mPoses.push_back(FALSE);
      break;
    }
    case POSEOP_CacheFetch: {
      auto It = FindEntry(FALSE);
      // The last fetch moves the buffer from the cache to the stack. With a use count of 2, the
      // first fetch pushes a borrowed pose, and the second an owned one and drops the entry.
      if (--It->mUses == 0) {
        mCache.erase(It);
        mPoses.push_back(TRUE);
      } else {
        mPoses.push_back(FALSE);
      }
      break;
    }
    case POSEOP_Export:
      checkf(!mPoses.empty(), "Pose program exports from an empty pose stack");
      break;
    case ROOTOP_Push:
      ++mRootDepth;
      RootPeak = ++mRootSlots;
      break;
    case ROOTOP_Blend:
      RequireRoot(2);
      // The result needs a third slot while both inputs are still held; afterwards one slot fewer
      // is in use.
      RootPeak = mRootSlots + 1;
      --mRootSlots;
      --mRootDepth;
      break;
    case ROOTOP_Accumulate:
      RequireRoot(2);
      --mRootSlots;
      --mRootDepth;
      break;
    case ROOTOP_Scale:
    case ROOTOP_ScaleRotation:
    case ROOTOP_Normalize:
    case ROOTOP_Mirror:
      RequireRoot(1);
      break;
    case ROOTOP_Pop:
      RequireRoot(1);
      --mRootSlots;
      --mRootDepth;
      break;
    case ROOTOP_CacheStore:
      RequireRoot(1);
      // Unlike a pose, the root atom is copied and also stays on the stack, so storing it takes a
      // slot.
      RootPeak = ++mRootSlots;
      if (_UseCount < 1 || _UseCount > 255 || CacheEntries(TRUE) >= POSE_MACHINE_CACHE) {
        Refuse();
        return;
      }
      mCache.push_back({_Key, _UseCount, TRUE});
      break;
    case ROOTOP_CacheFetch: {
      auto It = FindEntry(TRUE);
      if (--It->mUses == 0) {
        mCache.erase(It);
      } else {
        // Root operations write in place, so an earlier fetch needs a copy; the last one takes
        // over the cache's own slot.
        RootPeak = ++mRootSlots;
      }
      ++mRootDepth;
      break;
    }
    default:
      checkf(FALSE, "Pose program instruction %d is not recorded", (INT)_Op);
  }
  mBuffers -= Freed;
  if (Peak > POSE_MACHINE_BUFFERS || RootPeak > POSE_MACHINE_ROOT_SLOTS || (INT)mPoses.size() > POSE_MACHINE_STACK ||
      mRootDepth > POSE_MACHINE_STACK) {
    Refuse();
  }
}
