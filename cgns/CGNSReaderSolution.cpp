// CGNSReaderSolution.cpp
