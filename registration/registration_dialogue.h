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
// confirmation, appends the user to POINTS.CTL. Ends the program itself: after an empty name,
// after the line was appended, or through a service's run-time error.
[[noreturn]] void RegistrationDialogue(Console& console);
