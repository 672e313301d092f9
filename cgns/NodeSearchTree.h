#pragma once
// Node search tree of the CGNS import (nearest grid node of a point).
class NodeSearchTree {
public:
    NodeSearchTree() = default;
};
