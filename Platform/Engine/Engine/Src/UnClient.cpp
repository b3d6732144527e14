/*
 * Binds the two button-repeat delays of the client class to config properties.
 */
#include "UnClient.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UClient) {
  PROPERTY(InitialButtonRepeatDelay, CPF_Config);
  PROPERTY(ButtonRepeatDelay, CPF_Config);
}
