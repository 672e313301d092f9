#pragma once
#include <string>

#include "Records.h"

// Interface of every grid and solution source. The slot order is part of the
// contract: readers override different subsets and the defaults are observable.
class AbstractReader {
public:
    AbstractReader() = default;
    virtual ~AbstractReader() = default;                                   // slot 0

    virtual int openGrid(const char* path) = 0;                            // slot 1
    virtual int close() = 0;                                               // slot 2
    virtual std::string errorText() = 0;                                   // slot 3
    virtual int nodeCount() = 0;                                           // slot 4
    virtual double* coordinates() = 0;                                     // slot 5
    virtual int elementCount() = 0;                                        // slot 6
    virtual void elementCountsByKind(int* nodes, int* bars, int* triangles, int* quads,
                                     int* tetras, int* pyramids, int* prisms,
                                     int* hexas) = 0;                      // slot 7
    virtual void getElement(int index, int* kind, int nodes[8], int* tag) = 0;  // slot 8
    virtual int materialIndex(int cell);                                   // slot 9
    virtual const char* groupName(int tag) = 0;                            // slot 10
    virtual int periodicPairCount(int* count) = 0;                         // slot 11
    virtual int periodicPairs(int* nodes, int* partners) = 0;              // slot 12
    virtual int openSolution(const char* path);                            // slot 13
    virtual int openCellSolution(const char* path, bool headerOnly);       // slot 14
    virtual int fieldCount();                                              // slot 15
    virtual int fieldName(int index, std::string& key, std::string& descriptor);  // slot 16
    virtual int fieldValues(int index, double** values);                   // slot 17
    virtual std::string solutionFormat();                                  // slot 18
    virtual GlobalValues* globalValues();                                  // slot 19

protected:
    GlobalValues globals_;
};
