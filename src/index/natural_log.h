// The natural logarithm behind every IDF. It is a fixed procedure rather than
// the platform's log(), which need not agree in the last bit: IDFs, scores and
// saved index files show every bit, and must be identical on every compiler
// and CPU.
#pragma once

namespace quillrank {

double naturalLog(double x);

}  // namespace quillrank
