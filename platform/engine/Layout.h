// Loads our JSON layout files (see docs/layout-format.md) into node trees.
#pragma once

#include "Node.h"

#include <functional>
#include <string>

namespace engine {

struct LayoutResult {
    RefPtr<Node> root;
    std::string error; // "file: node path: what is wrong"; empty on success
};

// `name` resolves through the search paths ("MainLayer.csb").
LayoutResult loadLayout(const std::string& name);
// Parses layout text; `fileName` only names the source in errors.
LayoutResult parseLayout(const std::string& text, const std::string& fileName);

// Loads a layout the game cannot run without: on error, reports it and ends the process.
RefPtr<Node> loadLayoutOrDie(const std::string& name);

// Sees every look-up made through requireNode (tests: which nodes the game needs of a layout).
using NodeLookupObserver = std::function<void(Node* root, const std::string& path, const char* where)>;
void setNodeLookupObserver(NodeLookupObserver observer);

// Looks a node up by path and kind; on a miss, reports "what/where" and ends the process.
// The game never goes on with a node its layout lacks.
Node* requireNode(Node* root, const std::string& path, const char* where);
template <class T> T* require(Node* root, const std::string& path, const char* where) {
    Node* n = requireNode(root, path, where);
    T* t = dynamic_cast<T*>(n);
    if (!t) requireNode(nullptr, path, where); // reports the wrong kind and ends
    return t;
}

} // namespace engine
