// CSV's and the page's tables of a reading in parts, joined block by block into one.
#pragma once

#include <memory>

#include "parts/part.h"
#include "writers/cell_table.h"

namespace wkscat {

// The join, made on the parts' threads. On a part's thread once it has read: waits for the
// calling thread to lay the joined table out, then copies the part's own cells and texts
// into their places (none when there is no joined table) and lets its table go.
void JoinOwnCells(Reading& reading, Part& part);
// On the calling thread: waits until every part has read.
void WaitUntilRead(Reading& reading);
// On the calling thread, once every part has read: the joined table with room for every
// part's cells and texts, each part's blocks placed in block order, and with keepCells the
// parts' styles numbered in it.
std::shared_ptr<CellTable> JoinedRoom(Reading& reading, bool keepCells);
// On the calling thread: lets the parts go on to their copies, into joined, or to none
// (null) when there is nothing to join.
void LayOut(Reading& reading, std::shared_ptr<CellTable> joined);

} // namespace wkscat
