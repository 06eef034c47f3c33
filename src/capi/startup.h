// The library's process-wide state is built once, on a thread of its own
// started at load time, so that loading returns at once. Every export first
// passes the initialisation wait, which returns only once that state is
// complete.
#pragma once

namespace quillrank {

// Builds, in order: the essential stop words, the empty index table, the
// empty tokenizer table; then opens the initialisation wait.
void initializeProcessState();

// Returns once the process-wide state is complete. Once it is, this costs
// one acquire load and a comparison.
void waitForInit();

// Starts the detached initialisation thread; stops the process with a
// diagnostic when the thread cannot be started.
void startInitialisationThread();

}  // namespace quillrank
