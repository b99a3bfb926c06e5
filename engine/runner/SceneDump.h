#pragma once
// The --dump of a run: the frame count, the type of the scene's top layer, the whole scene graph and
// every value in the store, as JSON.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sprig {

class Node;
class Scene;

// `text` as a JSON string literal, quotes included. Valid UTF-8 passes through; control characters
// are escaped; bytes that are not UTF-8 become U+FFFD so the result always parses.
std::string jsonString(std::string_view text);

// The node's dynamic type, demangled, without the engine's "sprig::" namespace.
std::string nodeTypeName(const Node& node);

// One node and everything under it, as a JSON object.
std::string dumpNodeTree(const Node& node);

// The type of the scene's top layer (its first child), or of the scene itself when it has none.
std::string topLayerTypeName(const Scene& scene);

// The whole document. `scene` may be null.
std::string dumpRun(std::uint64_t frames, const Scene* scene,
                    const std::vector<std::pair<std::string, std::string>>& store);

// Writes dumpRun to `file`; on failure returns false with a reason.
bool writeRunDump(const std::string& file, std::uint64_t frames, const Scene* scene,
                  const std::vector<std::pair<std::string, std::string>>& store, std::string& error);

}  // namespace sprig
