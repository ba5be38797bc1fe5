#pragma once
// How one step of a sequence ended: a screen, a prompt, a box. The sequences of the core
// decide from it what comes next; the screens return it.
namespace qvoj {

enum class StepEnd {
    Proceed, // completed: the sequence goes on
    Cancel, // cancelled by the user: the sequence stops (a prompt that must be answered asks again)
    Abort,  // ended at once (the abort key), or a step that cannot be taken at all
};

} // namespace qvoj
