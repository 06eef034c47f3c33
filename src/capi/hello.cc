// The greeting: the one export that touches no registry and reads no state.
#include "capi/boundary.h"

QR_EXPORT char* HelloBM25(void) {
  return quillrank::exportCall([] { return quillrank::resultText("Hello from Quillrank!"); });
}
