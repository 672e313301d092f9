// BlockInterfaceMatching.cpp
