// The registration dialogue, pass by pass: banner, name, address, outbound, summary, confirmation.
#include "registration/registration_dialogue.h"

#include "console/poll_key.h"
#include "console/prompted_input.h"
#include "console/run_error.h"
#include "console/screen_output.h"
#include "console/termination.h"
#include "console/text_services.h"
#include "registration/point_entry.h"

namespace {

// Every step of a pass works on one DialogueState: the name, the address with its hexadecimal
// forms, the outbound directory and the answer are filled in that order. The address has to be
// read before the outbound directory is asked for, because the hold location is built from both.
// Declining the summary starts again at the banner, and nothing is appended until a pass is
// confirmed.
constexpr int kBannerColor = 12;
constexpr int kNameColor = 9;
constexpr int kAddressColor = 10;
constexpr int kRejectedColor = 4;
constexpr int kOutboundColor = 11;
constexpr int kSummaryColor = 13;
constexpr int kNormalColor = 7;

constexpr char kTitle[] = "Tavrenik TVRNK V1.00";
constexpr char kMakersLine[] = "Registers a BBS user as a point and adds the user to POINTS.CTL";
constexpr char kExampleAddress[] = "1:234/56.7";
constexpr char kRejectedAddress[] = "Not a Vaild FTN Address. Should like this Z:HHH/NNN(.PP)";

void EmptyLine(Console& console) { PrintText(console, "", Ending::LineEnd); }

void ShowBanner(Console& console) {
    ClearScreen(console);
    SetColor(console, kBannerColor);
    PrintText(console, kTitle, Ending::LineEnd);
    PrintText(console, kMakersLine, Ending::LineEnd);
    EmptyLine(console);
}

// False for an empty name, which ends the program without touching POINTS.CTL.
bool AskName(Console& console, DialogueState& state) {
    SetColor(console, kNameColor);
    state.userName =
        PromptedInput(console, "Enter the users name AS it appears on the BBS", QuestionMark::With);
    if (SameText(state.userName, "")) {
        EmptyLine(console);
        // This early return skips the colour reset at the end of RegistrationDialogue, so the
        // normal colour is restored here.
        SetColor(console, kNormalColor);
        return false;
    }
    return true;
}

// Only the failures that a typed address can cause; everything else ends the program.
bool IsAddressFailure(const Termination& end) {
    return end.kind == Termination::Kind::Error &&
           (end.error == ErrorNumber::IllegalFunctionCall || end.error == ErrorNumber::Overflow ||
            end.error == ErrorNumber::TypeMismatch);
}

// Parses the accepted address and makes its hexadecimal forms; false when the typed address
// cannot be read (separators out of order, a number out of range, a wrong type mark).
bool ReadAddress(DialogueState& state) {
    try {
        ParseFtnAddress(state.address, state.addressText);
        MakeHexForms(state.hold, state.address);
    } catch (const Termination& end) {
        // A Termination can also carry a break or the end of the input; the bare throw passes
        // these on unchanged, so they are not mistaken for a mistyped address and asked about
        // again.
        if (!IsAddressFailure(end)) {
            throw;
        }
        return false;
    }
    return true;
}

// Repeats until an address is accepted; the only other way out is a throw.
void AskAddress(Console& console, DialogueState& state) {
    SetColor(console, kAddressColor);
    for (;;) {
        EmptyLine(console);
        PrintText(console, " Please enter ", Ending::SameLine);
        PrintText(console, state.userName, Ending::SameLine);
        PrintText(console, Text("'s address. IE ") + kExampleAddress, Ending::LineEnd);
        state.addressText = PromptedInput(console, "? ", QuestionMark::Without);
        // The order matters: ReadAddress parses only text that IsFtnAddress has let through. Text
        // of the right form can still fail there, for example on a number out of range, and gets
        // the same rejection message.
        if (IsFtnAddress(state.address, state.addressText) && ReadAddress(state)) {
            return;
        }
        SetColor(console, kRejectedColor);
        PrintText(console, kRejectedAddress, Ending::LineEnd);
        SetColor(console, kAddressColor);
    }
}

void AskOutbound(Console& console, DialogueState& state) {
    SetColor(console, kOutboundColor);
    EmptyLine(console);
    state.outboundText =
        PromptedInput(console, "Where is you Main OUTBOUND directory? ", QuestionMark::Without);
    // Uses the address and adds to the hold that MakeHexForms has already worked on in
    // ReadAddress, so AskAddress must have returned first.
    MakeHoldLocation(state.hold, state.outboundText, state.address);
}

// The three labels are padded to 13 characters each, so the move to the next print zone starts all
// values in the same column.
void SummaryLine(Console& console, const Text& label, const Text& value) {
    PrintText(console, label, Ending::NextZone);
    PrintText(console, value, Ending::LineEnd);
}

void ShowSummary(Console& console, const DialogueState& state) {
    SetColor(console, kSummaryColor);
    EmptyLine(console);
    SummaryLine(console, "User Name:   ", state.userName);
    // Upper case is for display only; the stored directory keeps its spelling.
    SummaryLine(console, "Outbound:    ", UpperCase(state.hold.holdDir));
    SummaryLine(console, "Hold File:   ", state.hold.holdFile);
    EmptyLine(console);
    PrintText(console, "Is this OK? [Y/n]", Ending::LineEnd);
}

// Every key but n or N accepts.
bool Confirmed(Console& console, DialogueState& state) {
    // The state outlives a pass, so a declined summary leaves "n" here; without the reset the next
    // summary would skip the loop and be declined without reading a key.
    state.answer = "";
    while (SameText(state.answer, "")) {
        state.answer = PollKey(console);
    }
    return !SameText(UpperCase(state.answer), "N");
}

}  // namespace

void RegistrationDialogue(Console& console) {
    DialogueState state;
    // Runs before the first question, so that even a run that ends at an empty name has put the
    // file back.
    RecoverPointsFile(console);
    do {
        ShowBanner(console);
        if (!AskName(console, state)) {
            return;
        }
        AskAddress(console, state);
        AskOutbound(console, state);
        ShowSummary(console, state);
    } while (!Confirmed(console, state));
    AppendPointEntry(console, state.userName, state.hold);
    SetColor(console, kNormalColor);
}
