/*
 * Holds the single definition of the process-wide package list, which starts empty.
 */
#include "app/manifest/update_entry.h"

std::deque<UpdateEntry> UpdateEntries;
