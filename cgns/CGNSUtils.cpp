// CGNSUtils.cpp
