// Where a library sheet's bytes come from: a file the library opened by its name, a
// descriptor of the caller's, or the caller's read callback. Reads fill what they are asked
// for unless the data end, as the record reader expects of a stream, and remember why a
// read failed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "wks.h"

namespace wks {

struct ByteSource {
    wks_read_fn read; // null: the descriptor
    void* user;
    int fd;
    bool ownsFd; // opened by the library from a path, closed with the sheet
    int failure; // the error number of the first failed read, 0 while none has failed
};

// Opens path for reading; the error number on failure, else 0.
int OpenPathSource(ByteSource* source, const char* path);
void DescriptorSource(ByteSource* source, int fd);
void CallbackSource(ByteSource* source, wks_read_fn read, void* user);

// Up to size bytes into buffer, fewer only at the end of the data or on failure; once a
// read has failed, none.
uint32_t ReadSource(ByteSource* source, uint8_t* buffer, uint32_t size);
// Closes the descriptor the library opened.
void CloseSource(ByteSource* source);

} // namespace wks
