// CGNSReaderBoundaries.cpp
