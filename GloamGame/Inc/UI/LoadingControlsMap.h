// The loading movies' controls map: the pad picture ("Controls_XBOX", attached as "controlsMap_mc"
// under "root1.controlsHolder_mc") with each control's text field labelled by the actions bound to
// it, from the action-keys cache's primary texts (the keyboard's while it is the input in use).
// A movie asks for it with the ExternalInterface call "InitControlScheme".
#pragma once

#include "UnString.h"

class FGFxMovie;

// The section of "Tst_Global_UI" that holds the actions' labels.
extern const TCHAR* const ControlsMapLabelSection;

// The text field a piece of a binding text names ("LEFT_JOYSTICK&&X" names X); empty for none.
FString GetControlsMapFieldName(const FString& _Piece);
// Fills the movie's controls map; nothing without its holder.
void InitControlScheme(FGFxMovie& _Movie);
// Answers the full-screen movies' "InitControlScheme" (once).
void ListenToLoadingControlsMap();
