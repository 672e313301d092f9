// CGNSReaderGroups.cpp
