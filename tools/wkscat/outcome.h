// How one input ended, from its reading through its conversion to its output: the one word
// for it that the reading, the conversion and the batch share.
#pragma once

namespace wkscat {

enum class Outcome {
    Converted,
    Empty,       // converted: the sheet's settings and no cell, so nothing to grid
    Skipped,     // its output stands and --skip-existing leaves it
    Refused,     // the reader, or a rule of wkscat's (--strict, the grid's bounds), refuses it
    Unreadable,  // the file could not be read whole
    OutOfMemory, // memory ran out, or the reader was refused some, so the sheet is not whole
    WriteFailed, // its output could not be written
    Failed,      // anything else that kept its output from being made
    Stopped,     // a stop request came before its output was whole
};

// What the summary of a run calls a file of the outcome: "converted", "skipped", "refused",
// "unreadable", "failed" or "unfinished, removed". Outcomes of one word count together.
const char* OutcomeMessage(Outcome outcome);

// Whether the outcome makes the run's exit status a failure.
bool CountsAsFailure(Outcome outcome);

} // namespace wkscat
