// The load-time initialiser: the dynamic loader runs it when the library is
// loaded. It must not wait for the initialisation thread, which may need the
// loader lock that is held while it runs.
#include "capi/startup.h"

__attribute__((constructor)) static void onLibraryLoad() {
  quillrank::prepareForFork();
  quillrank::startInitialisationThread();
}
