// The export and the entry points of the instance records. Each is a plain C function with
// the host's calling convention; none lets a C++ exception out. The sheet's entry points are
// declared beside their own sources (open_sheet.h, elements/read_element.h).
#pragma once

#include "wksreader.h"

extern "C" {

WksReaderInstance* WKS_CALL CreateInstance(WksHostWord argument1, uint32_t argument2,
                                           WksInputStream* stream, WksHostServices* host,
                                           WksHostWord argument5, WksHostWord argument6);
void WKS_CALL DestroyInstance(WksReaderInstance* instance);
int32_t WKS_CALL EmptyQuery(uint32_t argument1, uint32_t* out);
int32_t WKS_CALL InitReaderInfo(WksReaderInstance* instance, WksReaderInfo* info, void* argument3);

// The export. Visible from the shared library; the DLL exports it by its .def file.
#if defined(_WIN32)
#define WKS_EXPORT
#else
#define WKS_EXPORT __attribute__((visibility("default")))
#endif
WKS_EXPORT void WKS_CALL tprGetSSReaderInterface(WksReaderInterface* table);
}
