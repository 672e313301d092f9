// CGNSWriterInjection.cpp
