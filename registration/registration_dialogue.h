// The registration dialogue: the whole main flow of the program.
#pragma once

#include "console/console.h"
#include "console/text.h"
#include "registration/ftn_address.h"
#include "registration/hold_location.h"

// What the dialogue holds for the whole run; a new pass overwrites it as it goes.
struct DialogueState {
    Text userName;
    Text addressText;
    FtnAddress address;
    Text outboundText;
    HoldLocation hold;
    Text answer;
};

// Asks for the user's name, FTN address and outbound directory, shows the hold location and, on
// confirmation, appends the user to POINTS.CTL. Returns at the normal end, after an empty name or
// once the line was appended, which the caller completes as EndProgram's; a service's run-time
// error, a break or the input's end ends the program through their throws.
void RegistrationDialogue(Console& console);
