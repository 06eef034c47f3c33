// The greeting: the one export that touches no registry and reads no state.
#include "capi/boundary.h"
#include "capi/startup.h"

QR_EXPORT char* HelloBM25(void) {
  return quillrank::stopOnException([] {
    quillrank::waitForInit();
    return quillrank::resultText("Hello from Quillrank!");
  });
}
