/*
 * Controls the Wwise dynamic sequence of a speaker from a level script. An activation carries out
 * one command, chosen by its input, on the sequence that the game audio device returns for
 * mSpeaker. Enqueue resolves the dialogue event to an audio node and appends it to the playlist;
 * starting the sequence is left to the Play input.
 */
#include "GloamSeqAct_PlayDialogue.h"

#include "AkSoundEngine.h"
#include "GloamAudioDevice.h"
#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamDialogueArguments) { PROPERTY(mArgumentIds, CPF_Edit); }

IMPLEMENT_CLASS(UGloamSeqAct_PlayDialogue) {
  PROPERTY(mSpeaker, CPF_Edit);
  PROPERTY(mDialogueEvent, CPF_Edit);
  PROPERTY(mDialogueArguments, CPF_Edit);
  PROPERTY(mTransitionTime, CPF_Edit);
}

UGloamSeqAct_PlayDialogue::UGloamSeqAct_PlayDialogue() {
  InputLinks(0).LinkDesc = TEXT("Enqueue");
  AddInputLink(TEXT("Play"));
  AddInputLink(TEXT("Pause"));
  AddInputLink(TEXT("Stop"));
  AddInputLink(TEXT("Resume"));
  AddInputLink(TEXT("Break"));
}

void UGloamSeqAct_PlayDialogue::Activated() {
  UGloamAudioDevice* Device = UGloamAudioDevice::GetGameAudioDevice();
  if (!Device || !mSpeaker) return;
  INT Input = -1;
  // The lowest input with an impulse wins: with impulses on 1 and 3 the action plays and ignores
  // the other.
  for (INT Index = 0; Index < InputLinks.Num() && Input < 0; ++Index) {
    if (InputLinks(Index).bHasImpulse) Input = Index;
  }
  // Seconds to milliseconds: 0.25 becomes 250.
  const AkTimeMs Transition = (AkTimeMs)(mTransitionTime * 1000.f);
  namespace Sequence = AK::SoundEngine::DynamicSequence;
  switch (Input) {
    case 0: {
      const AkPlayingID Id = Device->GetDynamicSequence(mSpeaker, TRUE);
      if (!Id || !mDialogueEvent) return;
      TArray<AkUInt32> Arguments;
      if (mDialogueArguments) {
        for (INT Argument : mDialogueArguments->mArgumentIds) Arguments.AddItem((AkUInt32)Argument);
      }
      // Ensures that the call below has at least one argument to read, even without an arguments
      // object.
      if (Arguments.Num() == 0) Arguments.AddItem(0);
      // The id is made from the object's name, so the name must match that of the event in the
      // sound banks.
      const AkUniqueID Event = UAkAudioDevice::GetIDFromString(mDialogueEvent->GetName());
      const AkUniqueID Node =
          AK::SoundEngine::DynamicDialogue::ResolveDialogueEvent(Event, Arguments.GetData(), (AkUInt32)Arguments.Num(), Id);
      // The sound engine reads the playlist on its own thread, so it is locked while being
      // changed. A null list means there is nothing to unlock.
      if (Sequence::Playlist* List = Sequence::LockPlaylist(Id)) {
        List->Enqueue(Node);
        Sequence::UnlockPlaylist(Id);
      }
      break;
    }
    case 1:
      if (const AkPlayingID Id = Device->GetDynamicSequence(mSpeaker, TRUE)) Sequence::Play(Id);
      break;
    case 2:
    case 3:
      if (const AkPlayingID Id = Device->GetDynamicSequence(mSpeaker, TRUE)) Sequence::Pause(Id, Transition);
      break;
    case 4:
      if (const AkPlayingID Id = Device->GetDynamicSequence(mSpeaker, TRUE)) Sequence::Resume(Id, Transition);
      break;
    case 5:
      // The current item plays to its end before the sequence stops.
      if (const AkPlayingID Id = Device->GetDynamicSequence(mSpeaker, TRUE)) Sequence::Break(Id);
      break;
    default: break;
  }
}
