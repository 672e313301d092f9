// ModifyMode.cpp
