#pragma once
// A name as the world board shows it. First what no board should draw is taken out: control
// characters, the bidirectional overrides, embeddings, isolates and marks (which would turn the rest of
// a row around), line and paragraph separators, and other spaces become a plain space; then the local
// board's own rule (boardName: valid UTF-8, at most eight characters) applies. The filter is a step the
// local board's function can take over as it is.
#include <string>

namespace bop42server {

std::string displayName(const std::string& raw);

}  // namespace bop42server
