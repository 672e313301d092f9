// CGNSReaderStructured.cpp
