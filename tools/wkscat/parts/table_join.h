// CSV's and the page's tables of a reading in parts, joined block by block into one.
#pragma once

#include <memory>

#include "parts/part.h"
#include "writers/cell_table.h"

namespace wkscat {

// CSV's join, made on the parts' threads. On a part's thread once it has read: waits for the
// calling thread to lay the joined table out, then copies the part's own cells and texts
// into their places and lets its table go.
void JoinOwnCells(Reading& reading, Part& part);
// On the calling thread: waits for every part to have read, and gives the joined table with
// room for every part's cells and texts, each part's blocks placed in block order.
std::shared_ptr<CellTable> JoinedRoom(Reading& reading);
// On the calling thread: lets the parts go on to their copies, into joined, or to none
// (null) when there is nothing to join.
void LayOut(Reading& reading, std::shared_ptr<CellTable> joined);

// The page's join, on the calling thread once the parts are done: the parts' tables as one,
// block by block (keepCells: the styles numbered as the cells meet them), the parts' own
// tables let go.
std::shared_ptr<CellTable> JoinedTable(Parts& parts, bool keepCells);

} // namespace wkscat
