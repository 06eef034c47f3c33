/*
 * Maps handles to index and tokenizer pointers in two process-wide tables, with one mutex guarding
 * both tables and the shared handle counter. registerIn and lookupIn each hold that mutex for a
 * single insert or find. Every register and lookup dereferences a table pointer, so
 * buildRegistryTables must have run first.
 */
#include "capi/registry.h"

#include <pthread.h>

#include <mutex>

#include <boost/unordered/unordered_flat_map.hpp>

#include "base/fatal.h"

namespace quillrank {
namespace {

std::mutex handleMutex;
// Guarded by handleMutex. Constant-initialised: 1 before any code runs.
long long nextHandle = 1;
// Built by start-up, guarded by handleMutex; never destroyed.
boost::unordered_flat_map<long long, Index*>* indexes = nullptr;
boost::unordered_flat_map<long long, SmartTokenizer*>* tokenizers = nullptr;

// The one counter serves both kinds, so an index and a tokenizer never share a handle.
template <class Object>
long long registerIn(boost::unordered_flat_map<long long, Object*>& table, Object* object) {
  std::lock_guard<std::mutex> lock(handleMutex);
  long long handle = nextHandle;
  nextHandle = handle + 1;
  table.emplace(handle, object);
  return handle;
}

template <class Object>
Object* lookupIn(const boost::unordered_flat_map<long long, Object*>& table, long long handle) {
  std::lock_guard<std::mutex> lock(handleMutex);
  auto found = table.find(handle);
  return found == table.end() ? nullptr : found->second;
}

}  // namespace

// Builds only the tables still missing, so calling it again, as a forked child's start-up does,
// keeps every existing entry.
void buildRegistryTables() {
  std::lock_guard<std::mutex> lock(handleMutex);
  if (indexes == nullptr) indexes = new boost::unordered_flat_map<long long, Index*>();
  if (tokenizers == nullptr) tokenizers = new boost::unordered_flat_map<long long, SmartTokenizer*>();
}

void guardRegistryAcrossFork() {
  auto lock = [] { handleMutex.lock(); };
  auto unlock = [] { handleMutex.unlock(); };
  // Parent and child both unlock after the fork, so neither side is left holding the mutex.
  if (pthread_atfork(lock, unlock, unlock) != 0) die("runtime: out of memory");
}

long long registerIndex(Index* index) { return registerIn(*indexes, index); }
long long registerTokenizer(SmartTokenizer* tokenizer) { return registerIn(*tokenizers, tokenizer); }
Index* lookupIndex(long long handle) { return lookupIn(*indexes, handle); }
SmartTokenizer* lookupTokenizer(long long handle) { return lookupIn(*tokenizers, handle); }

}  // namespace quillrank
