// The registration dialogue run as the program's entry runs it, for FakeTerminal::Run.
#pragma once

#include "console/console.h"
#include "console/termination.h"
#include "registration/registration_dialogue.h"

// The dialogue's return is the normal end, which the entry completes as EndProgram's.
inline void RunDialogue(Console& console) {
    RegistrationDialogue(console);
    EndProgram();
}
