/*
 * Joins the queued texts in insertion order; an empty list gives an empty string.
 */
#include "Records.h"

std::string MessageList::joined() const {
    std::string out;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (i) out += '\n';
        out += entries_[i];
    }
    return out;
}
