/*
 * Gives each outcome its summary word and says whether it fails the run, through two switches
 * without a default, so a compiler that warns of unhandled enumerators can point at one added
 * later.
 */
#include "outcome.h"

namespace wkscat {

const char* OutcomeMessage(Outcome outcome) {
    switch (outcome) {
    case Outcome::Converted:
    case Outcome::Empty: return "converted";
    case Outcome::Skipped: return "skipped";
    case Outcome::Refused: return "refused";
    case Outcome::Unreadable: return "unreadable";
    case Outcome::OutOfMemory:
    case Outcome::WriteFailed:
    case Outcome::Failed: return "failed";
    // Leaves the switch for the return below, which ends the function.
    case Outcome::Stopped: break;
    }
    return "unfinished, removed";
}

bool CountsAsFailure(Outcome outcome) {
    switch (outcome) {
    case Outcome::Converted:
    case Outcome::Empty:
    case Outcome::Skipped:
    case Outcome::Stopped: return false;
    case Outcome::Refused:
    case Outcome::Unreadable:
    case Outcome::OutOfMemory:
    case Outcome::WriteFailed:
    case Outcome::Failed: break;
    }
    return true;
}

} // namespace wkscat
