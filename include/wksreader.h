/*
 * wksreader.h - the host side of the Works spreadsheet reader module.
 *
 * A host loads the module (libwksreader.so or wksreader.dll), calls its one export,
 * tprGetSSReaderInterface, and from then on reaches the module only through the
 * WksReaderInterface it filled:
 *
 *   tprGetSSReaderInterface(&api);
 *   inst = api.CreateInstance(0, 0, &stream, &host, 0, 0);
 *   api.InitReaderInfo(inst, &info, 0);                 (optional)
 *   sheet = api.OpenSheet(inst, allocUser, 0, textAlloc, 0);
 *   while (api.ReadElement(sheet, &element) == 0) { ...use element... }
 *   api.CloseSheet(sheet);
 *   api.DestroyInstance(inst);
 *
 * Every record here is a fixed byte layout of little-endian words. The module is built at
 * two widths, and the header accepts no other data model:
 *  - 32-bit (ILP32: linux-i386, windows-i686): 32-bit words and pointers. This is the
 *    interface existing hosts were written against; the byte offsets in the comments are
 *    its own and never move.
 *  - 64-bit (LP64: linux-x86_64): the same members in the same order, pointers and the
 *    words that carry a host's own value (the text allocator's user word, the arguments
 *    CreateInstance stores) 8 bytes wide and aligned to 8; counts, sizes, colours and
 *    every other word stay 32-bit. Where a member moves, its comment gives the 64-bit
 *    offset after a slash ("132 / 136").
 * Both layouts are pinned by the static assertions at the end of this file. Reserved
 * members are bytes the module neither reads nor writes; so is the alignment padding of
 * the 64-bit layout.
 *
 * What the host provides:
 *  - WksHostServices: a heap. Each call receives the address of the services' heap
 *    member, never its value: a host finds its own state by stepping back from that
 *    address to the object that holds the services. Allocate and AllocateZeroed return
 *    null on failure; the module returns every block it takes through Free of the same
 *    services.
 *  - WksInputStream: the file's bytes. Open is called once per OpenSheet before any Read;
 *    Read stores at most count bytes and returns how many (fewer only at the end of the
 *    stream; a negative result counts as 0); Close is called once per OpenSheet, by
 *    CloseSheet or by the failed open.
 *  - WksTextAllocFn: the buffers of every text the module hands out (cell texts, and the
 *    AM/PM designators and month names it makes at open). They belong to the host: the
 *    module never frees them.
 *
 * Every call back into the host happens on the thread that entered the module, within
 * that one interface call. One sheet serves one call at a time.
 */
#ifndef WKSREADER_H
#define WKSREADER_H

#include <limits.h>
#include <stdint.h>

/* The two data models the records are laid out for. */
#if UINTPTR_MAX == 0xFFFFFFFFu && ULONG_MAX == 0xFFFFFFFFu && UINT_MAX == 0xFFFFFFFFu
#define WKS_ILP32 1
#elif UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu && ULONG_MAX == 0xFFFFFFFFFFFFFFFFu &&                    \
    UINT_MAX == 0xFFFFFFFFu
#define WKS_LP64 1
#else
#error "wksreader.h: the module's records are laid out for ILP32 (32-bit) and LP64 (64-bit) only"
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A word the module stores and hands back without looking at it: as wide as a pointer, so
 * that a host may keep its own address there at either width. */
typedef uintptr_t WksHostWord;

/* The calling convention of every entry point and every host callback. */
#if defined(_WIN32)
#define WKS_CALL __cdecl
#else
#define WKS_CALL
#endif

/* ---- Host services ---------------------------------------------------------------- */

typedef void*(WKS_CALL* WksAllocateFn)(void* heapWordAddress, uint32_t size);
typedef void(WKS_CALL* WksFreeFn)(void* heapWordAddress, void* block);
typedef void*(WKS_CALL* WksAllocateZeroedFn)(void* heapWordAddress, uint32_t count, uint32_t size);

/* The heap. Read-only to the module; only the members named here are used. */
typedef struct WksHostServices {
    uint8_t reserved0[132];
    void* heap;                         /* 132 / 136: its address (&services->heap) is the
                                           first argument of each call below; the word
                                           itself is never read or written: the host keeps
                                           there what it likes */
    WksAllocateFn Allocate;             /* 136 / 144 */
    WksFreeFn Free;                     /* 140 / 152 */
    void* reserved144;                  /* 144 / 160 */
    WksAllocateZeroedFn AllocateZeroed; /* 148 / 168 */
} WksHostServices;                      /* 152 / 176 bytes */

typedef struct WksInputStream WksInputStream;
typedef int32_t(WKS_CALL* WksStreamOpenFn)(WksInputStream* stream);
typedef int32_t(WKS_CALL* WksStreamReadFn)(WksInputStream* stream, void* dest, uint32_t count);
typedef int32_t(WKS_CALL* WksStreamCloseFn)(WksInputStream* stream);

/* The file. Each operation receives the stream's own address. */
struct WksInputStream {
    uint8_t reserved0[32];
    WksStreamOpenFn Open;   /* 32: non-zero when reading may start at the first byte */
    WksStreamReadFn Read;   /* 36 / 40: bytes stored */
    uint8_t reserved40[12]; /* 40 / 48 */
    WksStreamCloseFn Close; /* 52 / 64: result ignored */
};                          /* 56 / 72 bytes */

/* Text buffers: called as textAlloc(textAllocUser, 0, size, 0); a buffer of at least
 * size bytes, or null. */
typedef void*(WKS_CALL* WksTextAllocFn)(WksHostWord user, uint32_t flags, uint32_t size,
                                        uint32_t reserved);

/* ---- Reader interface -------------------------------------------------------------- */

typedef struct WksReaderInfoBlock {
    uint8_t reserved0[520];
    uint32_t capabilities; /* 520: 0x4000 */
    uint8_t reserved524[16];
} WksReaderInfoBlock;

/* Owned by the host and passed to InitReaderInfo. */
typedef struct WksReaderInfo {
    uint32_t initialised;      /* 0: set to 1 by InitReaderInfo */
    uint8_t hostBytes[260];    /* 4: not touched */
    WksReaderInfoBlock* block; /* 264: set by InitReaderInfo, freed by DestroyInstance */
} WksReaderInfo;               /* 268 / 272 bytes */

/* Returned by CreateInstance; zero-filled from the host heap. */
typedef struct WksReaderInstance {
    WksHostWord argument1;  /* 0 */
    WksInputStream* stream; /* 4 / 8 */
    WksHostServices* host;  /* 8 / 16 */
    WksReaderInfo info;     /* 12 / 24: copy made by InitReaderInfo; block pointer at
                               276 / 288 */
    WksHostWord argument6;  /* 280 / 296 */
    WksHostWord argument5;  /* 284 / 304 */
} WksReaderInstance;        /* 288 / 312 bytes */

/* The per-sheet state; opaque to the host. */
typedef struct WksSheet WksSheet;

typedef union WksOutputElement WksOutputElement;

typedef WksReaderInstance*(WKS_CALL* WksCreateInstanceFn)(WksHostWord argument1, uint32_t argument2,
                                                          WksInputStream* stream,
                                                          WksHostServices* host,
                                                          WksHostWord argument5,
                                                          WksHostWord argument6);
typedef void(WKS_CALL* WksDestroyInstanceFn)(WksReaderInstance* instance);
typedef int32_t(WKS_CALL* WksEmptyQueryFn)(uint32_t argument1, uint32_t* out);
typedef int32_t(WKS_CALL* WksInitReaderInfoFn)(WksReaderInstance* instance, WksReaderInfo* info,
                                               void* argument3);
typedef WksSheet*(WKS_CALL* WksOpenSheetFn)(WksReaderInstance* instance, WksHostWord textAllocUser,
                                            uint32_t argument3, WksTextAllocFn textAlloc,
                                            uint32_t argument5);
/* 0: the element is filled; 1: the sheet is finished (and stays finished). */
typedef int32_t(WKS_CALL* WksReadElementFn)(WksSheet* sheet, WksOutputElement* element);
/* 0, or -1 for a null sheet. */
typedef int32_t(WKS_CALL* WksCloseSheetFn)(WksSheet* sheet);

/* The nine slots filled by tprGetSSReaderInterface; slots 3 and 5 are null. One pointer
 * each: slot n at byte 4n / 8n. */
typedef struct WksReaderInterface {
    WksCreateInstanceFn CreateInstance;   /* 0 */
    WksDestroyInstanceFn DestroyInstance; /* 4 / 8 */
    WksEmptyQueryFn EmptyQuery;           /* 8 / 16 */
    void* slot3;                          /* 12 / 24 */
    WksInitReaderInfoFn InitReaderInfo;   /* 16 / 32 */
    void* slot5;                          /* 20 / 40 */
    WksOpenSheetFn OpenSheet;             /* 24 / 48 */
    WksReadElementFn ReadElement;         /* 28 / 56 */
    WksCloseSheetFn CloseSheet;           /* 32 / 64 */
} WksReaderInterface;                     /* 36 / 72 bytes */

/* The module's one export (ordinal 10 in the DLL). */
typedef void(WKS_CALL* WksGetReaderInterfaceFn)(WksReaderInterface* table);
#define WKS_EXPORT_NAME "tprGetSSReaderInterface"
#define WKS_EXPORT_ORDINAL 10

/* ---- Elements ---------------------------------------------------------------------- */

enum {
    WKS_ELEMENT_SHEET_INFO = 10,
    WKS_ELEMENT_COLUMN_WIDTH = 11,
    WKS_ELEMENT_ROW_HEIGHT = 12,
    WKS_ELEMENT_CELL = 15
};

/* Lengths: a default column is 960, one character of width 96, a default row 240. */

typedef struct WksFontBlock {
    char faceName[32];      /* 0: NUL-terminated */
    uint32_t size;          /* 32: points */
    uint8_t styleFlags[4];  /* 36: 0 or 1 each */
    uint8_t reserved;       /* 40: 0 */
    uint8_t pitchAndFamily; /* 41 */
    uint8_t padding[2];     /* 42: 0 in a cell's font; not written in the sheet's */
} WksFontBlock;

typedef struct WksSheetInfo {
    uint32_t kind;               /* 0: 10 */
    uint32_t reserved4;          /* 4: never written */
    uint32_t two;                /* 8: always 2 */
    uint32_t rowCount;           /* 12 */
    uint32_t columnCount;        /* 16 */
    uint32_t sheetFlag2;         /* 20 */
    uint32_t sheetFlag1;         /* 24 */
    uint32_t defaultColumnWidth; /* 28 */
    uint32_t defaultRowHeight;   /* 32 */
    uint32_t margins[4];         /* 36 */
    uint32_t orientation;        /* 52: 0 no page setup, 1 or 2 */
    uint32_t hasFont;            /* 56: always 1 */
    WksFontBlock fontBlock;      /* 60: the default font */
    uint32_t minusOne;           /* 104: always 0xFFFFFFFF */
} WksSheetInfo;

typedef struct WksColumnWidth {
    uint32_t kind;      /* 0: 11 */
    uint32_t reserved4; /* 4 */
    uint32_t indexCopy; /* 8 */
    uint32_t index;     /* 12: 1-based column */
    uint32_t width;     /* 16 */
} WksColumnWidth;

typedef struct WksRowHeight {
    uint32_t kind;      /* 0: 12 */
    uint32_t reserved4; /* 4 */
    uint32_t indexCopy; /* 8 */
    uint32_t index;     /* 12: 1-based row */
    uint32_t height;    /* 16 */
} WksRowHeight;

typedef struct WksBorder {
    uint8_t style;       /* 0: 0 none ... 8 */
    uint8_t reserved[3]; /* 1: never written */
    uint32_t colour;     /* 4: 0x00BBGGRR */
} WksBorder;

/* The members' names carry their 32-bit offsets. */
typedef struct WksCell {
    uint32_t kind;          /* 0: 15 */
    uint32_t reserved4;     /* 4 */
    uint32_t column;        /* 8: 1-based */
    uint32_t row;           /* 12: 1-based */
    const char* text;       /* 16: from the TextAllocator, or null for none */
    uint32_t reserved20;    /* 20 / 24 */
    uint16_t alignFlags;    /* 24 / 28 */
    uint16_t reserved26;    /* 26 / 30 */
    uint32_t shadeColour;   /* 28 / 32: 0x00BBGGRR, 0xFFFFFFFF for none */
    uint32_t textColour;    /* 32 / 36 */
    uint32_t hasBorder;     /* 36 / 40: borders meaningful only when 1 */
    WksBorder borders[4];   /* 40 / 44 */
    uint32_t hasFont;       /* 72 / 76: fontBlock meaningful only when 1 */
    WksFontBlock fontBlock; /* 76 / 80 */
    uint32_t reserved120;   /* 120 / 124 */
    uint8_t zero124;        /* 124 / 128: always 0 */
    uint8_t reserved125[7]; /* 125 / 129 */
    uint32_t zero132;       /* 132 / 136: always 0 */
} WksCell;                  /* 136 / 144 bytes */

#if defined(WKS_ILP32)
#define WKS_OUTPUT_ELEMENT_SIZE 136
#else
#define WKS_OUTPUT_ELEMENT_SIZE 144
#endif

/* The host's element buffer: at least WKS_OUTPUT_ELEMENT_SIZE bytes (136 / 144). The module
 * writes only the members of the kind it delivers and nothing beyond the cell's last member
 * (byte 135 / 139); bytes 4 to 7 are never written. */
union WksOutputElement {
    uint32_t kind;
    WksSheetInfo sheet;
    WksColumnWidth column;
    WksRowHeight row;
    WksCell cell;
    uint8_t bytes[WKS_OUTPUT_ELEMENT_SIZE];
};

/* ---- Layout checks ------------------------------------------------------------------ */

#ifdef __cplusplus
#define WKS_LAYOUT_ASSERT(cond, what) static_assert(cond, what)
#else
#define WKS_LAYOUT_ASSERT(cond, what) _Static_assert(cond, what)
#endif
#include <stddef.h>

#if defined(WKS_ILP32)
/* The 32-bit interface: these offsets are what existing hosts were built against. */
WKS_LAYOUT_ASSERT(sizeof(void*) == 4, "the module's records assume 32-bit pointers");
WKS_LAYOUT_ASSERT(offsetof(WksHostServices, heap) == 132, "HostServices.heap");
WKS_LAYOUT_ASSERT(offsetof(WksHostServices, Allocate) == 136, "HostServices.Allocate");
WKS_LAYOUT_ASSERT(offsetof(WksHostServices, Free) == 140, "HostServices.Free");
WKS_LAYOUT_ASSERT(offsetof(WksHostServices, AllocateZeroed) == 148, "HostServices.AllocateZeroed");
WKS_LAYOUT_ASSERT(sizeof(WksHostServices) == 152, "HostServices size");
WKS_LAYOUT_ASSERT(offsetof(WksInputStream, Open) == 32, "InputStream.Open");
WKS_LAYOUT_ASSERT(offsetof(WksInputStream, Read) == 36, "InputStream.Read");
WKS_LAYOUT_ASSERT(offsetof(WksInputStream, Close) == 52, "InputStream.Close");
WKS_LAYOUT_ASSERT(sizeof(WksInputStream) == 56, "InputStream size");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInfoBlock, capabilities) == 520, "ReaderInfoBlock word 520");
WKS_LAYOUT_ASSERT(sizeof(WksReaderInfoBlock) == 540, "ReaderInfoBlock size");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInfo, hostBytes) == 4, "ReaderInfo bytes 4-263");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInfo, block) == 264, "ReaderInfo.block");
WKS_LAYOUT_ASSERT(sizeof(WksReaderInfo) == 268, "ReaderInfo size");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInstance, stream) == 4, "ReaderInstance.stream");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInstance, host) == 8, "ReaderInstance.host");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInstance, info) == 12, "ReaderInstance.info");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInstance, info.block) == 276, "ReaderInstance block pointer");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInstance, argument6) == 280, "ReaderInstance.argument6");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInstance, argument5) == 284, "ReaderInstance.argument5");
WKS_LAYOUT_ASSERT(sizeof(WksReaderInstance) == 288, "ReaderInstance size");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInterface, CreateInstance) == 0, "slot 0");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInterface, DestroyInstance) == 4, "slot 1");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInterface, EmptyQuery) == 8, "slot 2");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInterface, slot3) == 12, "slot 3");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInterface, InitReaderInfo) == 16, "slot 4");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInterface, slot5) == 20, "slot 5");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInterface, OpenSheet) == 24, "slot 6");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInterface, ReadElement) == 28, "slot 7");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInterface, CloseSheet) == 32, "slot 8");
WKS_LAYOUT_ASSERT(sizeof(WksReaderInterface) == 36, "ReaderInterface size");
WKS_LAYOUT_ASSERT(offsetof(WksFontBlock, size) == 32, "FontBlock.size");
WKS_LAYOUT_ASSERT(offsetof(WksFontBlock, styleFlags) == 36, "FontBlock.styleFlags");
WKS_LAYOUT_ASSERT(offsetof(WksFontBlock, reserved) == 40, "FontBlock.reserved");
WKS_LAYOUT_ASSERT(offsetof(WksFontBlock, pitchAndFamily) == 41, "FontBlock.pitchAndFamily");
WKS_LAYOUT_ASSERT(sizeof(WksFontBlock) == 44, "FontBlock size");
WKS_LAYOUT_ASSERT(offsetof(WksSheetInfo, two) == 8, "SheetInfo 8");
WKS_LAYOUT_ASSERT(offsetof(WksSheetInfo, rowCount) == 12, "SheetInfo.rowCount");
WKS_LAYOUT_ASSERT(offsetof(WksSheetInfo, columnCount) == 16, "SheetInfo.columnCount");
WKS_LAYOUT_ASSERT(offsetof(WksSheetInfo, sheetFlag2) == 20, "SheetInfo 20");
WKS_LAYOUT_ASSERT(offsetof(WksSheetInfo, sheetFlag1) == 24, "SheetInfo 24");
WKS_LAYOUT_ASSERT(offsetof(WksSheetInfo, defaultColumnWidth) == 28, "SheetInfo 28");
WKS_LAYOUT_ASSERT(offsetof(WksSheetInfo, defaultRowHeight) == 32, "SheetInfo 32");
WKS_LAYOUT_ASSERT(offsetof(WksSheetInfo, margins) == 36, "SheetInfo margins");
WKS_LAYOUT_ASSERT(offsetof(WksSheetInfo, orientation) == 52, "SheetInfo.orientation");
WKS_LAYOUT_ASSERT(offsetof(WksSheetInfo, hasFont) == 56, "SheetInfo.hasFont");
WKS_LAYOUT_ASSERT(offsetof(WksSheetInfo, fontBlock) == 60, "SheetInfo.fontBlock");
WKS_LAYOUT_ASSERT(offsetof(WksSheetInfo, minusOne) == 104, "SheetInfo 104");
WKS_LAYOUT_ASSERT(offsetof(WksColumnWidth, indexCopy) == 8, "ColumnWidth 8");
WKS_LAYOUT_ASSERT(offsetof(WksColumnWidth, index) == 12, "ColumnWidth 12");
WKS_LAYOUT_ASSERT(offsetof(WksColumnWidth, width) == 16, "ColumnWidth 16");
WKS_LAYOUT_ASSERT(offsetof(WksRowHeight, indexCopy) == 8, "RowHeight 8");
WKS_LAYOUT_ASSERT(offsetof(WksRowHeight, index) == 12, "RowHeight 12");
WKS_LAYOUT_ASSERT(offsetof(WksRowHeight, height) == 16, "RowHeight 16");
WKS_LAYOUT_ASSERT(offsetof(WksBorder, colour) == 4, "Border.colour");
WKS_LAYOUT_ASSERT(sizeof(WksBorder) == 8, "Border size");
WKS_LAYOUT_ASSERT(offsetof(WksCell, column) == 8, "Cell.column");
WKS_LAYOUT_ASSERT(offsetof(WksCell, row) == 12, "Cell.row");
WKS_LAYOUT_ASSERT(offsetof(WksCell, text) == 16, "Cell.text");
WKS_LAYOUT_ASSERT(offsetof(WksCell, alignFlags) == 24, "Cell.alignFlags");
WKS_LAYOUT_ASSERT(offsetof(WksCell, shadeColour) == 28, "Cell.shadeColour");
WKS_LAYOUT_ASSERT(offsetof(WksCell, textColour) == 32, "Cell.textColour");
WKS_LAYOUT_ASSERT(offsetof(WksCell, hasBorder) == 36, "Cell.hasBorder");
WKS_LAYOUT_ASSERT(offsetof(WksCell, borders) == 40, "Cell.borders");
WKS_LAYOUT_ASSERT(offsetof(WksCell, borders[1]) == 48, "Cell.borders[1]");
WKS_LAYOUT_ASSERT(offsetof(WksCell, borders[3].colour) == 68, "Cell.borders[3].colour");
WKS_LAYOUT_ASSERT(offsetof(WksCell, hasFont) == 72, "Cell.hasFont");
WKS_LAYOUT_ASSERT(offsetof(WksCell, fontBlock) == 76, "Cell.fontBlock");
WKS_LAYOUT_ASSERT(offsetof(WksCell, zero124) == 124, "Cell 124");
WKS_LAYOUT_ASSERT(offsetof(WksCell, zero132) == 132, "Cell 132");
WKS_LAYOUT_ASSERT(sizeof(WksCell) == 136, "Cell size");
WKS_LAYOUT_ASSERT(sizeof(WksOutputElement) == WKS_OUTPUT_ELEMENT_SIZE, "OutputElement size");
#else
/* The 64-bit interface: the same members, pointers and host words 8 bytes wide. */
WKS_LAYOUT_ASSERT(sizeof(void*) == 8 && sizeof(WksHostWord) == 8, "64-bit pointers and host words");
WKS_LAYOUT_ASSERT(offsetof(WksHostServices, heap) == 136, "HostServices.heap");
WKS_LAYOUT_ASSERT(offsetof(WksHostServices, Allocate) == 144, "HostServices.Allocate");
WKS_LAYOUT_ASSERT(offsetof(WksHostServices, Free) == 152, "HostServices.Free");
WKS_LAYOUT_ASSERT(offsetof(WksHostServices, reserved144) == 160, "HostServices reserved word");
WKS_LAYOUT_ASSERT(offsetof(WksHostServices, AllocateZeroed) == 168, "HostServices.AllocateZeroed");
WKS_LAYOUT_ASSERT(sizeof(WksHostServices) == 176, "HostServices size");
WKS_LAYOUT_ASSERT(offsetof(WksInputStream, Open) == 32, "InputStream.Open");
WKS_LAYOUT_ASSERT(offsetof(WksInputStream, Read) == 40, "InputStream.Read");
WKS_LAYOUT_ASSERT(offsetof(WksInputStream, reserved40) == 48, "InputStream reserved bytes");
WKS_LAYOUT_ASSERT(offsetof(WksInputStream, Close) == 64, "InputStream.Close");
WKS_LAYOUT_ASSERT(sizeof(WksInputStream) == 72, "InputStream size");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInfoBlock, capabilities) == 520, "ReaderInfoBlock word 520");
WKS_LAYOUT_ASSERT(sizeof(WksReaderInfoBlock) == 540, "ReaderInfoBlock size");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInfo, hostBytes) == 4, "ReaderInfo bytes 4-263");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInfo, block) == 264, "ReaderInfo.block");
WKS_LAYOUT_ASSERT(sizeof(WksReaderInfo) == 272, "ReaderInfo size");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInstance, stream) == 8, "ReaderInstance.stream");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInstance, host) == 16, "ReaderInstance.host");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInstance, info) == 24, "ReaderInstance.info");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInstance, info.block) == 288, "ReaderInstance block pointer");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInstance, argument6) == 296, "ReaderInstance.argument6");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInstance, argument5) == 304, "ReaderInstance.argument5");
WKS_LAYOUT_ASSERT(sizeof(WksReaderInstance) == 312, "ReaderInstance size");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInterface, CreateInstance) == 0, "slot 0");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInterface, DestroyInstance) == 8, "slot 1");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInterface, EmptyQuery) == 16, "slot 2");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInterface, slot3) == 24, "slot 3");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInterface, InitReaderInfo) == 32, "slot 4");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInterface, slot5) == 40, "slot 5");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInterface, OpenSheet) == 48, "slot 6");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInterface, ReadElement) == 56, "slot 7");
WKS_LAYOUT_ASSERT(offsetof(WksReaderInterface, CloseSheet) == 64, "slot 8");
WKS_LAYOUT_ASSERT(sizeof(WksReaderInterface) == 72, "ReaderInterface size");
WKS_LAYOUT_ASSERT(offsetof(WksFontBlock, size) == 32, "FontBlock.size");
WKS_LAYOUT_ASSERT(offsetof(WksFontBlock, styleFlags) == 36, "FontBlock.styleFlags");
WKS_LAYOUT_ASSERT(offsetof(WksFontBlock, reserved) == 40, "FontBlock.reserved");
WKS_LAYOUT_ASSERT(offsetof(WksFontBlock, pitchAndFamily) == 41, "FontBlock.pitchAndFamily");
WKS_LAYOUT_ASSERT(sizeof(WksFontBlock) == 44, "FontBlock size");
WKS_LAYOUT_ASSERT(offsetof(WksSheetInfo, rowCount) == 12, "SheetInfo.rowCount");
WKS_LAYOUT_ASSERT(offsetof(WksSheetInfo, fontBlock) == 60, "SheetInfo.fontBlock");
WKS_LAYOUT_ASSERT(offsetof(WksSheetInfo, minusOne) == 104, "SheetInfo 104");
WKS_LAYOUT_ASSERT(sizeof(WksSheetInfo) == 108, "SheetInfo size");
WKS_LAYOUT_ASSERT(offsetof(WksColumnWidth, width) == 16, "ColumnWidth 16");
WKS_LAYOUT_ASSERT(offsetof(WksRowHeight, height) == 16, "RowHeight 16");
WKS_LAYOUT_ASSERT(sizeof(WksBorder) == 8, "Border size");
WKS_LAYOUT_ASSERT(offsetof(WksCell, column) == 8, "Cell.column");
WKS_LAYOUT_ASSERT(offsetof(WksCell, row) == 12, "Cell.row");
WKS_LAYOUT_ASSERT(offsetof(WksCell, text) == 16, "Cell.text");
WKS_LAYOUT_ASSERT(offsetof(WksCell, reserved20) == 24, "Cell word after the text");
WKS_LAYOUT_ASSERT(offsetof(WksCell, alignFlags) == 28, "Cell.alignFlags");
WKS_LAYOUT_ASSERT(offsetof(WksCell, shadeColour) == 32, "Cell.shadeColour");
WKS_LAYOUT_ASSERT(offsetof(WksCell, textColour) == 36, "Cell.textColour");
WKS_LAYOUT_ASSERT(offsetof(WksCell, hasBorder) == 40, "Cell.hasBorder");
WKS_LAYOUT_ASSERT(offsetof(WksCell, borders) == 44, "Cell.borders");
WKS_LAYOUT_ASSERT(offsetof(WksCell, borders[3].colour) == 72, "Cell.borders[3].colour");
WKS_LAYOUT_ASSERT(offsetof(WksCell, hasFont) == 76, "Cell.hasFont");
WKS_LAYOUT_ASSERT(offsetof(WksCell, fontBlock) == 80, "Cell.fontBlock");
WKS_LAYOUT_ASSERT(offsetof(WksCell, reserved120) == 124, "Cell word after the font");
WKS_LAYOUT_ASSERT(offsetof(WksCell, zero124) == 128, "Cell byte zero124");
WKS_LAYOUT_ASSERT(offsetof(WksCell, zero132) == 136, "Cell word zero132");
WKS_LAYOUT_ASSERT(sizeof(WksCell) == 144, "Cell size");
WKS_LAYOUT_ASSERT(sizeof(WksOutputElement) == WKS_OUTPUT_ELEMENT_SIZE, "OutputElement size");
#endif

#ifdef __cplusplus
}
#endif

#endif /* WKSREADER_H */
