#pragma once

#include <cstdint>

namespace wks {

// The one record buffer. A record, header included, longer than this can never be held
// whole: it is read past unread.
constexpr uint32_t kRecordBufferSize = 20480;
constexpr uint32_t kRecordHeaderSize = 4;

// The type the reader reports for the end of the data; also the file's end-of-file record.
constexpr uint32_t kEndOfFileType = 1;

} // namespace wks
