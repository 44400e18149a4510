/*
 * The program's entry point: JUCE's macro creates and runs ToviDuvuApplication.
 */
#include "app/ToviDuvuApplication.h"

START_JUCE_APPLICATION (tovi::ToviDuvuApplication)
