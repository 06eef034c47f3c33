// The library's process-wide state is built once, on a thread of its own
// started at load time, so that loading returns at once. Every export first
// passes the initialisation wait, which returns only once that state is
// complete.
#pragma once

namespace quillrank {

// Builds, in order: the essential stop words, the empty index table, the
// empty tokenizer table (each only where it is not built yet); then opens the
// initialisation wait.
void initializeProcessState();

// Returns once the process-wide state is complete. Once it is, this costs
// one acquire load and a comparison.
void waitForInit();

// Makes the library usable in a child of the host's fork(): the registry is
// whole there, and a child forked before start-up finished completes it
// itself, since the initialisation thread runs only in the parent. Called at
// load, before the initialisation thread starts.
void prepareForFork();

// Starts the detached initialisation thread; stops the process with a
// diagnostic when the thread cannot be started.
void startInitialisationThread();

}  // namespace quillrank
