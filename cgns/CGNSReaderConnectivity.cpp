// CGNSReaderConnectivity.cpp
