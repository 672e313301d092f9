// CGNSReaderSections.cpp
