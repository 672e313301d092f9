// NodeSearchTree.cpp
