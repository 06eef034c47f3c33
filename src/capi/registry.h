// The handle registry: maps the 64-bit handles that the host holds to the
// indexes and smart tokenizers that live inside the library. Both kinds draw
// handles from one counter starting at 1; nothing is ever removed, so a
// looked-up object stays valid for the rest of the process. handleMutex is
// held for one table operation only, never while an object is used.
#pragma once

namespace quillrank {

class Index;
class SmartTokenizer;

// Creates the two empty tables; start-up calls it once.
void buildRegistryTables();

// Makes a fork() of the host wait until no other thread is inside a table
// operation, so that a child's tables are whole and handleMutex is free in
// it. Registered once, at load.
void guardRegistryAcrossFork();

// Issue the next handle for a completely built object, which the registry
// then owns for the rest of the process.
long long registerIndex(Index* index);
long long registerTokenizer(SmartTokenizer* tokenizer);

// The object registered under the full 64-bit handle in the table of the
// asked kind, or nullptr for an unknown handle.
Index* lookupIndex(long long handle);
SmartTokenizer* lookupTokenizer(long long handle);

}  // namespace quillrank
