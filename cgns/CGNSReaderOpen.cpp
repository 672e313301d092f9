// CGNSReaderOpen.cpp
