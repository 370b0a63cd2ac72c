// Where the reader stands in the input: the stream it reads, the one record buffer and the
// current record in it. The reader moves it and the record view reads through it; a sheet
// holds one and passes wherever a cursor is asked for.
#pragma once

#include <cstdint>

#include "records/record_limits.h"
#include "wksreader.h"

namespace wks {

struct RecordCursor {
    WksInputStream* stream;
    uint32_t recordType;
    uint32_t recordLength;
    int32_t bufferedBytes;
    uint8_t* recordPtr;
    uint8_t buffer[kRecordBufferSize];
    // Set once the data has ended; every later NextRecord reports the end without reading.
    bool dataEnded;
    // Set with dataEnded when the data ended inside a record (or its header) rather than
    // between two records; the module ends alike either way, the typed face says which.
    bool dataCut;
};

} // namespace wks
