/* wks_conformance_host: drives a reader module the way an unforgiving host would and reports
 * every place where the module steps outside its side of the binary interface.
 *
 *   wks_conformance_host MODULE
 *   wks_conformance_host --expect-breach NAME MODULE
 *
 * The host knows the module only by the byte layouts of the records the two sides share: it
 * includes no header of ours, so a layout that drifted in our own header cannot hide a fault
 * here. It carries the layouts of both widths and takes the one of its own pointer size, so
 * the same checks run against the 32-bit and the 64-bit module. Every record the module may
 * read but not write is filled with markers and compared after each call; every word it has
 * no business using holds a page-zero address, so that a module that dereferences one faults
 * instead of reading plausible data. */

#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

/* The records are laid out for two data models only: 32-bit words and pointers, or 32-bit
 * words with 64-bit pointers and host words. */
_Static_assert((sizeof(void*) == 4 && sizeof(long) == 4 && sizeof(int) == 4) ||
                   (sizeof(void*) == 8 && sizeof(long) == 8 && sizeof(int) == 4),
               "the shared records are laid out for ILP32 and LP64 only");

typedef uint8_t u8;
typedef uint32_t u32;
/* A pointer, or a word the module keeps for the host and hands back: pointer-wide. */
typedef uintptr_t word;

#if defined(__i386__)
#define CCALL __attribute__((cdecl))
#else
#define CCALL
#endif

/* ---- Breaches ----------------------------------------------------------------------------- */

enum Breach {
    B_HEAP_ARGUMENT,       /* a heap callback got something other than the heap word's address */
    B_ZEROED_ARGUMENT,     /* AllocateZeroed with another count or size, or at another time */
    B_STREAM_ARGUMENT,     /* a stream operation got something other than the stream's address */
    B_STREAM_ORDER,        /* Read outside an open stream, or stream use outside the sheet calls */
    B_STREAM_TOUCHED,      /* the stream used by an OpenSheet that had no context */
    B_TEXT_ARGUMENT,       /* a text allocator call other than (user word, 0, size >= 1, 0) */
    B_READ_COUNT,          /* a Read count above 20480, or a first Read not of 20480 */
    B_READ_END,            /* a Read whose destination + count is not the buffer's end */
    B_READ_BUFFER,         /* a Read into memory that is not the sheet's live context */
    B_OPEN_COUNT,          /* Open not exactly once per OpenSheet */
    B_CLOSE_COUNT,         /* Close not exactly once per OpenSheet that had its context */
    B_LOST_BLOCK,          /* a heap block not given back when its owner was released */
    B_FOREIGN_FREE,        /* Free of memory that is not a live block of the same HostServices */
    B_TEXT_FREED,          /* Free of a text buffer, which belongs to the host */
    B_BLOCK_OVERRUN,       /* bytes written past the end of a heap block or text buffer */
    B_HOST_RECORD_WRITTEN, /* HostServices, InputStream or the interface table changed */
    B_INFO_WRITTEN,        /* ReaderInfo changed outside byte 0-3 and the block pointer at 264 */
    B_INFO_RESULT,         /* InitReaderInfo's result or the 1 it writes */
    B_INFO_BLOCK,          /* the info block pointer or contents */
    B_INSTANCE,            /* the instance is not the zeroed block or holds the wrong words */
    B_CREATE_RESULT,       /* CreateInstance's result does not follow the heap's answer */
    B_TABLE,               /* the interface table's slots */
    B_EXPORT,              /* the export by name and by ordinal differ */
    B_EMPTY_QUERY,         /* EmptyQuery's result or out word */
    B_NULL_HANDLING,       /* a null instance, context or host word not refused quietly */
    B_OPEN_RESULT,         /* OpenSheet refused a sheet it should open, or opened a refused one */
    B_CONTEXT,             /* the context is not a live block from Allocate */
    B_CLOSE_RESULT,        /* CloseSheet's result */
    B_ELEMENT_RESULT,      /* ReadElement returned other than 0 or 1, or came back from 1 */
    B_ELEMENT_KIND,        /* an unknown kind, or kinds out of their order */
    B_ELEMENT_WRITTEN,     /* a byte that the delivered kind never writes was written */
    B_ELEMENT_LAYOUT,      /* a fixed field of an element holds the wrong value */
    B_ELEMENT_TEXT,        /* a cell text that is not a terminated text allocator buffer */
    B_CELL_SEQUENCE,       /* cells not delivered as the file holds them */
    B_ELEMENT_COUNT,       /* column width or row height elements missing or extra */
    B_COUNT
};

static const char* const k_breach_names[B_COUNT] = {
    [B_HEAP_ARGUMENT] = "heap-argument",
    [B_ZEROED_ARGUMENT] = "zeroed-argument",
    [B_STREAM_ARGUMENT] = "stream-argument",
    [B_STREAM_ORDER] = "stream-order",
    [B_STREAM_TOUCHED] = "stream-touched",
    [B_TEXT_ARGUMENT] = "text-argument",
    [B_READ_COUNT] = "read-count",
    [B_READ_END] = "read-end",
    [B_READ_BUFFER] = "read-buffer",
    [B_OPEN_COUNT] = "open-count",
    [B_CLOSE_COUNT] = "close-count",
    [B_LOST_BLOCK] = "lost-block",
    [B_FOREIGN_FREE] = "foreign-free",
    [B_TEXT_FREED] = "text-freed",
    [B_BLOCK_OVERRUN] = "block-overrun",
    [B_HOST_RECORD_WRITTEN] = "host-record-written",
    [B_INFO_WRITTEN] = "info-written",
    [B_INFO_RESULT] = "info-result",
    [B_INFO_BLOCK] = "info-block",
    [B_INSTANCE] = "instance",
    [B_CREATE_RESULT] = "create-result",
    [B_TABLE] = "table",
    [B_EXPORT] = "export",
    [B_EMPTY_QUERY] = "empty-query",
    [B_NULL_HANDLING] = "null-handling",
    [B_OPEN_RESULT] = "open-result",
    [B_CONTEXT] = "context",
    [B_CLOSE_RESULT] = "close-result",
    [B_ELEMENT_RESULT] = "element-result",
    [B_ELEMENT_KIND] = "element-kind",
    [B_ELEMENT_WRITTEN] = "element-written",
    [B_ELEMENT_LAYOUT] = "element-layout",
    [B_ELEMENT_TEXT] = "element-text",
    [B_CELL_SEQUENCE] = "cell-sequence",
    [B_ELEMENT_COUNT] = "element-count",
};

/* A broken module repeats its fault on every call: the first few lines tell the story. */
enum { REPORT_LIMIT = 8 };

static unsigned g_breaches[B_COUNT];
static const char* g_scenario = "start";

__attribute__((format(printf, 2, 3))) static void breach(enum Breach b, const char* fmt, ...) {
    if (++g_breaches[b] > REPORT_LIMIT) return;
    va_list ap;
    va_start(ap, fmt);
    fprintf(stderr, "breach: %s: %s: ", k_breach_names[b], g_scenario);
    vfprintf(stderr, fmt, ap);
    fputc('\n', stderr);
    va_end(ap);
}

/* ---- Little-endian words ------------------------------------------------------------------ */

static u32 get32(const u8* p) {
    return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24;
}
static word get_word(const u8* p) {
    word v = 0;
    for (size_t i = sizeof v; i-- > 0;) v = v << 8 | p[i];
    return v;
}
static void put_word(u8* p, word v) {
    for (size_t i = 0; i < sizeof v; ++i, v >>= 8) p[i] = (u8)v;
}
static unsigned long long addr(const void* p) { return (uintptr_t)p; }

/* ---- The module's entry points, as the interface table gives them ------------------------- */

typedef void*(CCALL* TextAllocFn)(word user, u32 zero, u32 size, u32 zero2);
typedef void(CCALL* GetInterfaceFn)(void* table);
typedef void*(CCALL* CreateInstanceFn)(word arg1, u32 arg2, void* stream, void* host, word arg5,
                                       word arg6);
typedef void(CCALL* DestroyInstanceFn)(void* instance);
typedef int32_t(CCALL* EmptyQueryFn)(u32 arg1, void* out);
typedef int32_t(CCALL* InitReaderInfoFn)(void* instance, void* info, void* arg3);
typedef void*(CCALL* OpenSheetFn)(void* instance, word user, u32 arg3, TextAllocFn alloc, u32 arg5);
typedef int32_t(CCALL* ReadElementFn)(void* context, void* element);
typedef int32_t(CCALL* CloseSheetFn)(void* context);

static struct {
    GetInterfaceFn get;
    CreateInstanceFn create;
    DestroyInstanceFn destroy;
    EmptyQueryFn empty;
    InitReaderInfoFn init;
    OpenSheetFn open;
    ReadElementFn read;
    CloseSheetFn close;
} M;

/* ---- Host records ------------------------------------------------------------------------- */

/* Byte offsets and sizes of the shared records at one width. The 64-bit build keeps the
 * members in their 32-bit order with pointers and host words 8 bytes wide and aligned to 8.
 * Each record's buffer runs a little past its last member, so that a module that reads or
 * writes past it shows. */
struct Range {
    u32 kind, from, to;
};

struct Layout {
    u32 heap_word, allocate_at, free_at, zeroed_at, services_size;
    u32 open_at, read_at, close_at, stream_size;
    u32 info_block_at, info_used, info_size;
    u32 instance_size, instance_stream, instance_host, instance_info, instance_argument6,
        instance_argument5;
    u32 table_used, table_size;
    u32 element_used, element_size;
    /* cell members whose place moves with the text pointer */
    u32 cell_align_high, cell_zero124, cell_zero132;
    /* byte ranges that the delivered kind never writes: they must keep what the buffer held */
    struct Range unwritten[12];
};

static const struct Layout k_ilp32 = {
    .heap_word = 132,
    .allocate_at = 136,
    .free_at = 140,
    .zeroed_at = 148,
    .services_size = 160, /* 152 used */
    .open_at = 32,
    .read_at = 36,
    .close_at = 52,
    .stream_size = 64, /* 56 used */
    .info_block_at = 264,
    .info_used = 268,
    .info_size = 288,
    .instance_size = 288,
    .instance_stream = 4,
    .instance_host = 8,
    .instance_info = 12,
    .instance_argument6 = 280,
    .instance_argument5 = 284,
    .table_used = 36,
    .table_size = 48,
    .element_used = 136,
    .element_size = 160,
    .cell_align_high = 25,
    .cell_zero124 = 124,
    .cell_zero132 = 132,
    .unwritten = {{10, 102, 104},
                  {10, 108, 136},
                  {11, 20, 136},
                  {12, 20, 136},
                  {15, 20, 24},
                  {15, 26, 28},
                  {15, 41, 44},
                  {15, 49, 52},
                  {15, 57, 60},
                  {15, 65, 68},
                  {15, 120, 124},
                  {15, 125, 132}},
};

static const struct Layout k_lp64 = {
    .heap_word = 136,
    .allocate_at = 144,
    .free_at = 152,
    .zeroed_at = 168,
    .services_size = 184, /* 176 used */
    .open_at = 32,
    .read_at = 40,
    .close_at = 64,
    .stream_size = 80, /* 72 used */
    .info_block_at = 264,
    .info_used = 272,
    .info_size = 296,
    .instance_size = 312,
    .instance_stream = 8,
    .instance_host = 16,
    .instance_info = 24,
    .instance_argument6 = 296,
    .instance_argument5 = 304,
    .table_used = 72,
    .table_size = 96,
    .element_used = 140, /* the cell's last member ends at byte 139; 140-143 is padding */
    .element_size = 168,
    .cell_align_high = 29,
    .cell_zero124 = 128,
    .cell_zero132 = 136,
    .unwritten = {{10, 102, 104},
                  {10, 108, 140},
                  {11, 20, 140},
                  {12, 20, 140},
                  {15, 24, 28},
                  {15, 30, 32},
                  {15, 45, 48},
                  {15, 53, 56},
                  {15, 61, 64},
                  {15, 69, 72},
                  {15, 124, 128},
                  {15, 129, 136}},
};

/* The widest of the two, for the buffers. */
enum {
    SERVICES_MAX = 184,
    STREAM_MAX = 80,
    INFO_MAX = 296,
    INSTANCE_MAX = 312,
    TABLE_MAX = 96,
    ELEMENT_MAX = 168,
    INFO_BLOCK_SIZE = 540,
    BUFFER_SIZE = 20480,
};

#define L (sizeof(void*) == 8 ? &k_lp64 : &k_ilp32)
#define PTR ((u32)sizeof(void*))

/* Page-zero values: mapped neither on Linux nor on Windows, so using one as a pointer faults. */
#define HEAP_MARKER 0x0000DEADu
#define SERVICES_MARKER 0x0000F000u
#define STREAM_MARKER 0x0000E000u
/* Host words with their high half set at 64-bit, so that a module that keeps only 32 bits of
 * one hands back something else. */
#if UINTPTR_MAX > 0xFFFFFFFFu
#define HIGH_HALF ((word)0x5A17C0DEu << 32)
#else
#define HIGH_HALF ((word)0)
#endif
#define TEXT_USER (HIGH_HALF | 0x7E57A110u)

enum Call {
    CALL_NONE,
    CALL_TABLE,
    CALL_CREATE,
    CALL_INIT,
    CALL_OPEN,
    CALL_READ,
    CALL_CLOSE,
    CALL_DESTROY,
    CALL_OTHER
};
static const char* const k_call_names[] = {"no call",
                                           "tprGetSSReaderInterface",
                                           "CreateInstance",
                                           "InitReaderInfo",
                                           "OpenSheet",
                                           "ReadElement",
                                           "CloseSheet",
                                           "DestroyInstance",
                                           "a null-argument call"};

struct Fixture;
struct Block;

/* One host as the module sees it: its HostServices, InputStream and ReaderInfo, each a raw
 * record, with the host's own state beside them and out of reach of the markers. */
struct Rig {
    _Alignas(16) u8 services[SERVICES_MAX];
    _Alignas(16) u8 stream[STREAM_MAX];
    _Alignas(16) u8 info[INFO_MAX];
    u8 services_seen[SERVICES_MAX], stream_seen[STREAM_MAX], info_seen[INFO_MAX];
    u32 tag; /* makes the arguments and markers of each rig its own */
    int in_use;
    /* heap policy */
    int refuse_zeroed;
    int plain_budget; /* Allocates that may still succeed; negative: no limit */
    /* the instance and its info block as the host expects them to read */
    u8* instance;
    u8 instance_seen[INSTANCE_MAX];
    u8* info_block;
    int info_block_reported;
    /* the stream and what one OpenSheet did with it */
    const struct Fixture* file;
    size_t pos;
    int open_result, short_reads;
    unsigned chunk;
    int opens, reads, closes, opened, granted;
    uintptr_t read_end;
    struct Block* read_block;
};

static struct Rig g_rigs[4];
static _Alignas(16) u8 g_table[TABLE_MAX];
static u8 g_table_seen[TABLE_MAX];

/* Who may be called back: the rig whose records the current entry point was handed. */
static struct Rig* g_rig;
static enum Call g_call;
static unsigned g_callbacks;
static unsigned g_reads, g_elements; /* for the summary: what the run went through */

/* ---- Heap --------------------------------------------------------------------------------- */

enum BlockKind { PLAIN, ZEROED, TEXT };
enum { GUARD = 16 };
#define GUARD_BYTE 0xFD
#define GARBAGE_PLAIN 0xA5 /* a module that relies on Allocate's contents reads this */
#define GARBAGE_TEXT 0xC3  /* never 0, so a missing terminator shows */
#define FREED_BYTE 0xDD

struct Block {
    u8* mem;
    u32 size;
    enum BlockKind kind;
    enum Call made_in;
    int live, overrun_reported;
    struct Rig* owner;
};

/* Freed blocks stay reserved until their rig is released, so no address is handed out twice
 * and a late use of a freed block reads the freed pattern. */
static struct Block** g_blocks;
static size_t g_nblocks, g_capblocks;

static struct Block* new_block(struct Rig* r, enum BlockKind kind, u32 size, int fill) {
    if (size > (1u << 24)) return NULL;
    if (g_nblocks == g_capblocks) {
        g_capblocks = g_capblocks ? 2 * g_capblocks : 256;
        g_blocks = realloc(g_blocks, g_capblocks * sizeof *g_blocks);
        if (!g_blocks) abort();
    }
    struct Block* b = calloc(1, sizeof *b);
    u8* mem = malloc((size_t)size + GUARD);
    if (!b || !mem) abort();
    memset(mem, fill, size);
    memset(mem + size, GUARD_BYTE, GUARD);
    *b = (struct Block){mem, size, kind, g_call, 1, 0, r};
    g_blocks[g_nblocks++] = b;
    return b;
}

static struct Block* find_block(const void* p) {
    for (size_t i = g_nblocks; i-- > 0;)
        if (g_blocks[i]->mem == p) return g_blocks[i];
    return NULL;
}

static int block_live(const void* p) {
    struct Block* b = find_block(p);
    return b && b->live;
}

static void check_guard(struct Block* b) {
    for (u32 i = 0; i < GUARD; ++i)
        if (b->mem[b->size + i] != GUARD_BYTE && !b->overrun_reported) {
            b->overrun_reported = 1;
            breach(B_BLOCK_OVERRUN, "byte %u past the end of a %u-byte %s was written", i, b->size,
                   b->kind == TEXT ? "text buffer" : "heap block");
        }
}

static void lost_blocks(struct Rig* r, enum BlockKind kind, const char* after) {
    for (size_t i = 0; i < g_nblocks; ++i) {
        struct Block* b = g_blocks[i];
        if (b->owner == r && b->live && b->kind == kind) {
            breach(B_LOST_BLOCK, "after %s a %u-byte block from %s (in %s) is still allocated",
                   after, b->size, kind == PLAIN ? "Allocate" : "AllocateZeroed",
                   k_call_names[b->made_in]);
            b->live = 0;
        }
    }
}

static struct Rig* heap_owner(void* heap, const char* op) {
    ++g_callbacks;
    if (g_rig && heap == g_rig->services + L->heap_word) return g_rig;
    breach(B_HEAP_ARGUMENT, "%s in %s got 0x%08llx, expected the heap word's address 0x%08llx", op,
           k_call_names[g_call], addr(heap), g_rig ? addr(g_rig->services + L->heap_word) : 0);
    return NULL;
}

static void* CCALL host_allocate(void* heap, u32 size) {
    struct Rig* r = heap_owner(heap, "Allocate");
    if (!r || r->plain_budget == 0) return NULL;
    if (r->plain_budget > 0) --r->plain_budget;
    struct Block* b = new_block(r, PLAIN, size, GARBAGE_PLAIN);
    if (b && g_call == CALL_OPEN) ++r->granted;
    return b ? b->mem : NULL;
}

static void* CCALL host_allocate_zeroed(void* heap, u32 count, u32 size) {
    struct Rig* r = heap_owner(heap, "AllocateZeroed");
    if (!r) return NULL;
    u32 want = g_call == CALL_CREATE ? L->instance_size : g_call == CALL_INIT ? INFO_BLOCK_SIZE : 0;
    if (count != 1 || size != want)
        breach(B_ZEROED_ARGUMENT, "AllocateZeroed(%u, %u) in %s, expected (1, %u) only there",
               count, size, k_call_names[g_call], want);
    if (r->refuse_zeroed || (uint64_t)count * size > (1u << 24)) return NULL;
    struct Block* b = new_block(r, ZEROED, count * size, 0);
    return b ? b->mem : NULL;
}

static u32 CCALL host_free(void* heap, void* p) {
    struct Rig* r = heap_owner(heap, "Free");
    if (!r) return 0;
    struct Block* b = find_block(p);
    if (!b)
        breach(B_FOREIGN_FREE, "Free(0x%08llx) in %s: no block of this host", addr(p),
               k_call_names[g_call]);
    else if (b->kind == TEXT)
        breach(B_TEXT_FREED, "Free of a %u-byte text buffer in %s", b->size, k_call_names[g_call]);
    else if (!b->live)
        breach(B_FOREIGN_FREE, "Free of a %u-byte block already freed, in %s", b->size,
               k_call_names[g_call]);
    else if (b->owner != r)
        breach(B_FOREIGN_FREE, "Free of a block of another HostServices, in %s",
               k_call_names[g_call]);
    else {
        check_guard(b);
        memset(b->mem, FREED_BYTE, b->size);
        b->live = 0;
    }
    return 0;
}

/* ---- Text allocators ---------------------------------------------------------------------- */

static int text_arguments_ok(word user, u32 zero, u32 size, u32 zero2) {
    ++g_callbacks;
    if (user == TEXT_USER && zero == 0 && size >= 1 && zero2 == 0 &&
        (g_call == CALL_OPEN || g_call == CALL_READ))
        return 1;
    breach(B_TEXT_ARGUMENT, "text allocator called (0x%08llx, %u, %u, %u) in %s",
           (unsigned long long)user, zero, size, zero2, k_call_names[g_call]);
    return 0;
}

static void* CCALL text_alloc(word user, u32 zero, u32 size, u32 zero2) {
    if (!text_arguments_ok(user, zero, size, zero2) || !g_rig) return NULL;
    struct Block* b = new_block(g_rig, TEXT, size, GARBAGE_TEXT);
    return b ? b->mem : NULL;
}

static void* CCALL text_alloc_refusing(word user, u32 zero, u32 size, u32 zero2) {
    text_arguments_ok(user, zero, size, zero2);
    return NULL;
}

/* ---- Stream ------------------------------------------------------------------------------- */

struct Expected {
    u32 column, row;
    int needs_text; /* a text cell, which yields nothing when its text cannot be had */
};

struct Fixture {
    u8* bytes;
    size_t len, cap;
    struct Expected* cells;
    size_t ncells, cellcap;
    unsigned widths, heights; /* ColumnWidth and RowHeight elements the file calls for */
};

static struct Rig* stream_owner(void* s, const char* op) {
    ++g_callbacks;
    if (g_rig && s == g_rig->stream) return g_rig;
    breach(B_STREAM_ARGUMENT, "%s in %s got 0x%08llx, expected the stream's address 0x%08llx", op,
           k_call_names[g_call], addr(s), g_rig ? addr(g_rig->stream) : 0);
    return NULL;
}

static int32_t CCALL stream_open(void* s) {
    struct Rig* r = stream_owner(s, "Open");
    if (!r) return 0;
    if (g_call != CALL_OPEN)
        breach(B_OPEN_COUNT, "Open called in %s", k_call_names[g_call]);
    else if (++r->opens > 1)
        breach(B_OPEN_COUNT, "Open called %d times in one OpenSheet", r->opens);
    if (r->reads) breach(B_STREAM_ORDER, "Open after %d Read calls", r->reads);
    r->pos = 0;
    r->opened = r->open_result != 0;
    return r->open_result;
}

/* Chunks of at least 100 bytes complete every record of the fixtures in one refill, so the
 * short reads change where the module's buffer is refilled but not what it delivers. */
static const u32 k_short_chunks[] = {100, 131, 157, 113, 149};

static int32_t CCALL stream_read(void* s, void* dest, u32 count) {
    struct Rig* r = stream_owner(s, "Read");
    if (!r) return 0;
    if (g_call != CALL_OPEN && g_call != CALL_READ)
        breach(B_STREAM_ORDER, "Read called in %s", k_call_names[g_call]);
    if (!r->opened || r->closes) {
        breach(B_STREAM_ORDER, "Read of a stream %s",
               r->closes ? "already closed" : "not opened, or whose Open failed");
        return 0;
    }
    int first = r->reads++ == 0;
    ++g_reads;
    if (count > BUFFER_SIZE) {
        breach(B_READ_COUNT, "Read of %u bytes into a %u-byte buffer", count, BUFFER_SIZE);
        return 0;
    }
    if (first && count != BUFFER_SIZE)
        breach(B_READ_COUNT, "first Read of a sheet asks for %u bytes, not the whole buffer",
               count);
    uintptr_t from = (uintptr_t)dest, end = from + count;
    struct Block* in = NULL;
    for (size_t i = 0; i < g_nblocks && !in; ++i) {
        struct Block* b = g_blocks[i];
        if (b->live && b->kind == PLAIN && b->owner == r && from >= (uintptr_t)b->mem &&
            end <= (uintptr_t)b->mem + b->size)
            in = b;
    }
    if (!in) {
        /* Storing into memory that is not ours to give would corrupt whatever lies there. */
        breach(B_READ_BUFFER, "Read into 0x%08llx..+%u, not inside a live block from Allocate",
               addr(dest), count);
        return 0;
    }
    if (r->read_block && in != r->read_block)
        breach(B_READ_BUFFER, "Read into another block than the earlier reads of the sheet");
    r->read_block = in;
    if (r->read_end && end != r->read_end)
        breach(B_READ_END, "Read ends at buffer offset %d, the earlier reads at %d",
               (int)(end - (uintptr_t)in->mem), (int)(r->read_end - (uintptr_t)in->mem));
    r->read_end = end;
    size_t n = r->file->len - r->pos;
    if (n > count) n = count;
    if (r->short_reads) {
        u32 chunk = k_short_chunks[r->chunk++ % (sizeof k_short_chunks / sizeof *k_short_chunks)];
        if (n > chunk) n = chunk;
    }
    memcpy(dest, r->file->bytes + r->pos, n);
    r->pos += n;
    return (int32_t)n;
}

static int32_t CCALL stream_close(void* s) {
    struct Rig* r = stream_owner(s, "Close");
    if (!r) return 0;
    if (g_call != CALL_OPEN && g_call != CALL_CLOSE)
        breach(B_CLOSE_COUNT, "Close called in %s", k_call_names[g_call]);
    else if (++r->closes > 1)
        breach(B_CLOSE_COUNT, "Close called %d times in one %s", r->closes, k_call_names[g_call]);
    return 0;
}

/* ---- Rigs and the record comparison after every call -------------------------------------- */

static struct Rig* rig_new(const struct Fixture* file) {
    static u32 tags;
    struct Rig* r = NULL;
    for (size_t i = 0; i < sizeof g_rigs / sizeof *g_rigs && !r; ++i)
        if (!g_rigs[i].in_use) r = &g_rigs[i];
    if (!r) abort();
    memset(r, 0, sizeof *r);
    r->in_use = 1;
    r->tag = ++tags;
    r->plain_budget = -1;
    r->open_result = 1;
    r->file = file;
    /* pointer-wide markers, so that any pointer-sized read of a reserved word is page zero */
    for (u32 w = 0; w < L->services_size; w += PTR)
        put_word(r->services + w, SERVICES_MARKER | r->tag << 8 | w);
    put_word(r->services + L->heap_word, HEAP_MARKER);
    put_word(r->services + L->allocate_at, (word)host_allocate);
    put_word(r->services + L->free_at, (word)host_free);
    put_word(r->services + L->zeroed_at, (word)host_allocate_zeroed);
    for (u32 w = 0; w < L->stream_size; w += PTR)
        put_word(r->stream + w, STREAM_MARKER | r->tag << 8 | w);
    put_word(r->stream + L->open_at, (word)stream_open);
    put_word(r->stream + L->read_at, (word)stream_read);
    put_word(r->stream + L->close_at, (word)stream_close);
    for (u32 i = 0; i < L->info_size; ++i) r->info[i] = (u8)(i * 13 + 7 + r->tag);
    memcpy(r->services_seen, r->services, L->services_size);
    memcpy(r->stream_seen, r->stream, L->stream_size);
    memcpy(r->info_seen, r->info, L->info_size);
    return r;
}

/* Reports the first changed byte and takes the new contents as seen, so that one stray write
 * is told once and not after every later call. */
static void compare(const u8* now, u8* seen, size_t n, enum Breach b, const char* what) {
    for (size_t i = 0; i < n; ++i)
        if (now[i] != seen[i]) {
            breach(b, "%s byte %u changed from 0x%02x to 0x%02x, seen after %s", what, (unsigned)i,
                   seen[i], now[i], k_call_names[g_call]);
            memcpy(seen, now, n);
            return;
        }
}

static void check_records(void) {
    for (size_t i = 0; i < sizeof g_rigs / sizeof *g_rigs; ++i) {
        struct Rig* r = &g_rigs[i];
        if (!r->in_use) continue;
        compare(r->services, r->services_seen, L->services_size, B_HOST_RECORD_WRITTEN,
                "HostServices");
        compare(r->stream, r->stream_seen, L->stream_size, B_HOST_RECORD_WRITTEN, "InputStream");
        compare(r->info, r->info_seen, L->info_size, B_INFO_WRITTEN, "ReaderInfo");
        if (r->instance)
            compare(r->instance, r->instance_seen, L->instance_size, B_INSTANCE, "instance");
        if (r->info_block && !r->info_block_reported)
            for (u32 o = 0; o < INFO_BLOCK_SIZE; o += 4)
                if (get32(r->info_block + o) != (o == 520 ? 16384u : 0u)) {
                    breach(B_INFO_BLOCK, "info block word %u reads 0x%08x after %s", o,
                           get32(r->info_block + o), k_call_names[g_call]);
                    r->info_block_reported = 1;
                    break;
                }
    }
    compare(g_table, g_table_seen, L->table_size, B_HOST_RECORD_WRITTEN, "interface table");
}

static void enter(struct Rig* r, enum Call c) {
    g_rig = r;
    g_call = c;
    g_callbacks = 0;
}

static void leave(void) {
    check_records();
    g_call = CALL_NONE;
}

static void rig_release(struct Rig* r) {
    lost_blocks(r, PLAIN, "the last call");
    lost_blocks(r, ZEROED, "DestroyInstance");
    size_t kept = 0;
    for (size_t i = 0; i < g_nblocks; ++i) {
        struct Block* b = g_blocks[i];
        if (b->owner != r) {
            g_blocks[kept++] = b;
            continue;
        }
        check_guard(b);
        free(b->mem);
        free(b);
    }
    g_nblocks = kept;
    r->in_use = 0;
}

/* ---- Instance calls ----------------------------------------------------------------------- */

static struct Block* made_in_call(struct Rig* r, size_t since, enum BlockKind kind) {
    for (size_t i = since; i < g_nblocks; ++i)
        if (g_blocks[i]->owner == r && g_blocks[i]->kind == kind) return g_blocks[i];
    return NULL;
}

/* The arguments CreateInstance stores are host words; the others are 32-bit at both widths. */
#define ARG(r, n) (0xC0000000u | (r)->tag << 16 | (n) << 8 | (n))
#define HOST_ARG(r, n) (HIGH_HALF | ARG(r, n))

static u8* create_instance(struct Rig* r) {
    size_t since = g_nblocks;
    enter(r, CALL_CREATE);
    u8* inst =
        M.create(HOST_ARG(r, 1), ARG(r, 2), r->stream, r->services, HOST_ARG(r, 5), HOST_ARG(r, 6));
    struct Block* b = made_in_call(r, since, ZEROED);
    if (!inst) {
        if (b) breach(B_CREATE_RESULT, "null although AllocateZeroed gave the instance");
    } else if (!b) {
        breach(B_CREATE_RESULT, "an instance although AllocateZeroed gave none");
        inst = NULL;
    } else if (inst != b->mem) {
        breach(B_INSTANCE, "CreateInstance returned 0x%08llx, not its AllocateZeroed block",
               addr(inst));
        inst = NULL;
    } else {
        memset(r->instance_seen, 0, L->instance_size);
        put_word(r->instance_seen + 0, HOST_ARG(r, 1));
        put_word(r->instance_seen + L->instance_stream, (word)r->stream);
        put_word(r->instance_seen + L->instance_host, (word)r->services);
        put_word(r->instance_seen + L->instance_argument6, HOST_ARG(r, 6));
        put_word(r->instance_seen + L->instance_argument5, HOST_ARG(r, 5));
        /* Compared with what the words should be, not with what the module left, so that
         * a word stored in the wrong place shows at once. */
        r->instance = b->mem;
    }
    leave();
    return inst;
}

/* InitReaderInfo writes 1 at byte 0 and the block at byte 264; when the block cannot be had,
 * byte 264 holds the null it got and the instance keeps its zeros. */
static void init_info(struct Rig* r, int refused) {
    size_t since = g_nblocks;
    enter(r, CALL_INIT);
    int32_t rc = M.init(r->instance, r->info, NULL);
    struct Block* b = made_in_call(r, since, ZEROED);
    if (rc != (refused ? 0 : 1))
        breach(B_INFO_RESULT, "InitReaderInfo returned %d, expected %d", rc, refused ? 0 : 1);
    if (get32(r->info) != 1)
        breach(B_INFO_RESULT, "ReaderInfo byte 0 reads %u, expected 1", get32(r->info));
    word block = get_word(r->info + L->info_block_at);
    if (block != (b ? (word)b->mem : 0))
        breach(B_INFO_BLOCK, "ReaderInfo byte 264 holds 0x%08llx, expected 0x%08llx",
               (unsigned long long)block, b ? addr(b->mem) : 0);
    if (b && b->size == INFO_BLOCK_SIZE && block == (word)b->mem) r->info_block = b->mem;
    memcpy(r->info_seen, r->info, 4);
    memcpy(r->info_seen + L->info_block_at, r->info + L->info_block_at, PTR);
    if (!refused) memcpy(r->instance_seen + L->instance_info, r->info_seen, L->info_used);
    leave();
}

static void destroy_instance(struct Rig* r) {
    u8* inst = r->instance;
    u8* block = r->info_block;
    r->instance = r->info_block = NULL; /* freed memory is no longer compared */
    enter(r, CALL_DESTROY);
    M.destroy(inst);
    leave();
    if (block_live(inst)) breach(B_LOST_BLOCK, "DestroyInstance did not free the instance");
    if (block && block_live(block))
        breach(B_LOST_BLOCK, "DestroyInstance did not free the info block");
}

/* A null instance or context, or an instance without HostServices, is refused without a
 * single callback; a non-null third argument makes InitReaderInfo a no-op. */
static void check_null_handling(struct Rig* r) {
    static u8 hostless[INSTANCE_MAX]; /* an instance whose HostServices word is 0 */
    struct Result {
        const char* what;
        int32_t got, want;
    };
    enter(r, CALL_OTHER);
    const struct Result results[] = {
        {"CloseSheet(null)", M.close(NULL), -1},
        {"InitReaderInfo(null, info, null)", M.init(NULL, r->info, NULL), 0},
        /* a page-zero third argument: only its being non-null may count */
        {"InitReaderInfo(instance, info, non-null)",
         M.init(r->instance, r->info, (void*)(uintptr_t)0xBEE0), 1},
        {"OpenSheet(instance without HostServices) != null",
         M.open(hostless, TEXT_USER, 0, text_alloc, 0) != NULL, 0},
    };
    M.destroy(NULL);
    M.destroy(hostless);
    for (size_t i = 0; i < sizeof results / sizeof *results; ++i)
        if (results[i].got != results[i].want)
            breach(B_NULL_HANDLING, "%s gave %d, expected %d", results[i].what, results[i].got,
                   results[i].want);
    if (g_callbacks)
        breach(B_NULL_HANDLING, "%u callbacks from calls that had nothing to do", g_callbacks);
    for (u32 i = 0; i < L->instance_size; ++i)
        if (hostless[i]) {
            breach(B_NULL_HANDLING, "an instance without HostServices was written at byte %u", i);
            break;
        }
    leave();
}

/* ---- Sheets ------------------------------------------------------------------------------- */

static u8* open_sheet(struct Rig* r, TextAllocFn alloc) {
    r->pos = 0, r->chunk = 0;
    r->opens = r->reads = r->closes = r->opened = r->granted = 0;
    r->read_end = 0, r->read_block = NULL;
    enter(r, CALL_OPEN);
    u8* ctx = M.open(r->instance, TEXT_USER, ARG(r, 3), alloc, ARG(r, 5));
    leave();
    if (!ctx) {
        if (!r->granted && (r->opens || r->reads || r->closes))
            breach(B_STREAM_TOUCHED, "OpenSheet without a context: %d Open, %d Read, %d Close",
                   r->opens, r->reads, r->closes);
        if (r->granted && r->closes != 1)
            breach(B_CLOSE_COUNT, "a failed OpenSheet closed the stream %d times", r->closes);
        lost_blocks(r, PLAIN, "a failed OpenSheet");
        return NULL;
    }
    struct Block* b = find_block(ctx);
    if (!b || !b->live || b->kind != PLAIN || b->owner != r)
        breach(B_CONTEXT, "OpenSheet returned 0x%08llx, not a live block from its Allocate",
               addr(ctx));
    else if (r->read_block && r->read_block != b)
        breach(B_READ_BUFFER, "the sheet was read into another block than its context");
    if (r->opens != 1) breach(B_OPEN_COUNT, "an opened sheet called Open %d times", r->opens);
    if (r->closes) breach(B_CLOSE_COUNT, "an opened sheet closed its stream");
    return ctx;
}

static void close_sheet(struct Rig* r, u8* ctx) {
    int closes = r->closes;
    enter(r, CALL_CLOSE);
    int32_t rc = M.close(ctx);
    leave();
    if (rc != 0) breach(B_CLOSE_RESULT, "CloseSheet returned %d, expected 0", rc);
    if (r->closes != closes + 1)
        breach(B_CLOSE_COUNT, "CloseSheet closed the stream %d times", r->closes - closes);
    lost_blocks(r, PLAIN, "CloseSheet");
}

static int kind_rank(u32 kind) {
    return kind == 10 ? 0 : kind == 11 ? 1 : kind == 12 ? 2 : kind == 15 ? 3 : -1;
}

static u8 element_marker(u32 i) { return (u8)(i * 29 + 0x11); }

struct Delivery {
    const struct Fixture* file;
    int with_texts; /* 0: the text allocator gives nothing, so text cells yield nothing */
    int rank;       /* of the last element, -1 before the first */
    unsigned counts[4];
    size_t next_cell;
};

/* Without texts a text cell yields nothing: the next cell to come is the next without one. */
static void skip_textless(struct Delivery* d) {
    const struct Fixture* f = d->file;
    while (d->next_cell < f->ncells && !d->with_texts && f->cells[d->next_cell].needs_text)
        ++d->next_cell;
}

static void keep_marker(u8* el, u32 from, u32 to, const char* what) {
    for (u32 i = from; i < to; ++i)
        if (el[i] != element_marker(i)) {
            breach(B_ELEMENT_WRITTEN, "element byte %u written (%s)", i, what);
            for (; i < to; ++i) el[i] = element_marker(i);
        }
}

static void check_text(word text) {
    if (!text) return;
    struct Block* b = find_block((void*)text);
    if (!b || b->kind != TEXT || b->owner != g_rig) {
        breach(B_ELEMENT_TEXT, "cell text 0x%08llx is not a buffer from the text allocator",
               (unsigned long long)text);
        return;
    }
    if (!memchr(b->mem, 0, b->size))
        breach(B_ELEMENT_TEXT, "cell text not terminated within its %u bytes", b->size);
    check_guard(b);
}

static void check_element(const u8* el, const u8* before, struct Delivery* d) {
    u32 kind = get32(el);
    int rank = kind_rank(kind);
    if (rank < 0) {
        breach(B_ELEMENT_KIND, "element kind %u", kind);
        return;
    }
    if (d->rank < 0 ? rank != 0 : rank < d->rank || rank == 0)
        breach(B_ELEMENT_KIND, "element kind %u %s", kind,
               d->rank < 0 ? "first, not the sheet description" : "out of order");
    d->rank = rank;
    ++d->counts[rank];
    const struct Range* unwritten = L->unwritten;
    for (size_t i = 0; i < sizeof L->unwritten / sizeof *L->unwritten; ++i)
        if (unwritten[i].kind == kind)
            for (u32 o = unwritten[i].from; o < unwritten[i].to; ++o)
                if (el[o] != before[o]) {
                    breach(B_ELEMENT_WRITTEN, "kind %u element byte %u written", kind, o);
                    break;
                }
    if (kind == 10) {
        static const u8 face[32] = "Times";
        if (get32(el + 8) != 2 || get32(el + 56) != 1 || get32(el + 104) != 0xFFFFFFFFu ||
            memcmp(el + 60, face, 32) || get32(el + 92) != 12 || get32(el + 96) != 0 ||
            el[100] != 0 || el[101] != 18)
            breach(B_ELEMENT_LAYOUT, "sheet description: a fixed field or the default font");
    } else if (kind == 11 || kind == 12) {
        if (get32(el + 8) != get32(el + 12) || get32(el + 12) == 0 ||
            (kind == 11 && get32(el + 12) > 256))
            breach(B_ELEMENT_LAYOUT, "kind %u element: index %u, copy %u", kind, get32(el + 12),
                   get32(el + 8));
    } else {
        u32 column = get32(el + 8), row = get32(el + 12);
        if (get32(el + L->cell_zero132) != 0 || el[L->cell_zero124] != 0 ||
            el[L->cell_align_high] != 0)
            breach(B_ELEMENT_LAYOUT, "cell (%u, %u): byte %u, %u or word %u not 0", column, row,
                   L->cell_zero124, L->cell_align_high, L->cell_zero132);
        check_text(get_word(el + 16));
        const struct Fixture* f = d->file;
        skip_textless(d);
        if (d->next_cell >= f->ncells)
            breach(B_CELL_SEQUENCE, "cell (%u, %u) after the last cell of the file", column, row);
        else if (f->cells[d->next_cell].column != column || f->cells[d->next_cell].row != row)
            breach(B_CELL_SEQUENCE, "cell %u is (%u, %u), expected (%u, %u)",
                   (unsigned)d->next_cell, column, row, f->cells[d->next_cell].column,
                   f->cells[d->next_cell].row);
        ++d->next_cell;
    }
}

/* Reads the sheet to its end and a few calls beyond, which must keep saying 1. */
static void read_sheet(struct Rig* r, u8* ctx, int with_texts, unsigned heights) {
    _Alignas(16) u8 el[ELEMENT_MAX], before[ELEMENT_MAX];
    for (u32 i = 0; i < L->element_size; ++i) el[i] = element_marker(i);
    struct Delivery d = {r->file, with_texts, -1, {0}, 0};
    size_t limit = r->file->ncells + 300;
    int ended = 0;
    for (size_t calls = 0; ended < 3; ++calls) {
        if (calls > limit) {
            breach(B_ELEMENT_RESULT, "no end after %u elements", (unsigned)calls);
            break;
        }
        memcpy(before, el, L->element_size);
        enter(r, CALL_READ);
        int32_t rc = M.read(ctx, el);
        leave();
        keep_marker(el, 4, 8, "never written by any kind");
        keep_marker(el, L->element_used, L->element_size, "past the cell's last member");
        if (rc == 1) {
            ++ended;
        } else if (rc != 0 || ended) {
            breach(B_ELEMENT_RESULT, "ReadElement returned %d%s", rc,
                   ended ? " after it had returned 1" : "");
            break;
        } else {
            check_element(el, before, &d);
            ++g_elements;
        }
    }
    skip_textless(&d);
    if (ended && d.next_cell < r->file->ncells)
        breach(B_CELL_SEQUENCE, "the sheet ended after %u of its %u cells", (unsigned)d.next_cell,
               (unsigned)r->file->ncells);
    if (d.counts[1] != r->file->widths || d.counts[2] != heights)
        breach(B_ELEMENT_COUNT, "%u column widths and %u row heights, expected %u and %u",
               d.counts[1], d.counts[2], r->file->widths, heights);
}

/* One OpenSheet, ReadElement to the end, CloseSheet. */
static void run_sheet(struct Rig* r, TextAllocFn alloc, unsigned heights) {
    u8* ctx = open_sheet(r, alloc);
    if (!ctx) {
        breach(B_OPEN_RESULT, "OpenSheet refused a sheet that opens");
        return;
    }
    read_sheet(r, ctx, alloc == text_alloc, heights);
    close_sheet(r, ctx);
}

/* ---- Fixtures ----------------------------------------------------------------------------- */

static void put(struct Fixture* f, const void* p, size_t n) {
    if (f->len + n > f->cap) {
        f->cap = (f->len + n) * 2;
        f->bytes = realloc(f->bytes, f->cap);
        if (!f->bytes) abort();
    }
    if (n) memcpy(f->bytes + f->len, p, n);
    f->len += n;
}

static void rec(struct Fixture* f, u32 type, const void* body, u32 len) {
    const u8 head[4] = {(u8)type, (u8)(type >> 8), (u8)len, (u8)(len >> 8)};
    put(f, head, 4);
    put(f, body, len);
}

enum Yield { YIELDS_NOTHING, YIELDS_CELL, YIELDS_WITH_TEXT };

static void cell(struct Fixture* f, u32 type, u32 column, u32 row, u32 style, const void* tail,
                 u32 n, enum Yield yield) {
    u8 body[64] = {(u8)column, 0, (u8)row, (u8)(row >> 8), (u8)style, (u8)(style >> 8)};
    if (n) memcpy(body + 6, tail, n);
    rec(f, type, body, 6 + n);
    if (yield == YIELDS_NOTHING) return;
    if (f->ncells == f->cellcap) {
        f->cellcap = f->cellcap ? 2 * f->cellcap : 64;
        f->cells = realloc(f->cells, f->cellcap * sizeof *f->cells);
        if (!f->cells) abort();
    }
    f->cells[f->ncells++] = (struct Expected){column + 1, row + 1, yield == YIELDS_WITH_TEXT};
}

static void text_cell(struct Fixture* f, u32 type, u32 column, u32 row, const char* text) {
    cell(f, type, column, row, 0, text, (u32)strlen(text) + 1,
         *text ? YIELDS_WITH_TEXT : YIELDS_CELL);
}

static void double_cell(struct Fixture* f, u32 type, u32 column, u32 row, u32 style, double v,
                        enum Yield yield) {
    uint64_t bits;
    memcpy(&bits, &v, 8);
    u8 le[12] = {0};
    for (int i = 0; i < 8; ++i) le[i] = (u8)(bits >> 8 * i);
    /* formula results carry bytes after the value that nobody reads */
    cell(f, type, column, row, style, le, type == 14 ? 8 : 12, yield);
}

static void compact_cell(struct Fixture* f, u32 column, u32 row, u32 v) {
    const u8 le[4] = {(u8)v, (u8)(v >> 8), (u8)(v >> 16), (u8)(v >> 24)};
    cell(f, 0x545B, column, row, 1, le, 4, YIELDS_CELL);
}

static void settings(struct Fixture* f) {
    rec(f, 0x5465, (const u8[]){3, 0, 0x2C, 0x01}, 4); /* row 4: 300 */
    rec(f, 0x5465, (const u8[]){1, 0, 0x00, 0x81}, 4); /* row 2: 256, bit 15 dropped */
    u8 font[38] = {0x5B};                              /* flags 1, 1, 0, 1, colour 5 */
    memcpy(font + 2, "Arial", 6);
    font[34] = 0x22, font[36] = 24;
    rec(f, 0x5456, font, sizeof font);
    /* currency with borders, shading and font 0; then one naming a font that is not there;
     * then a date form, so that number cells take the month names made at open */
    rec(f, 0x545A, (const u8[]){0x22, 0x24, 0x21, 0, 0, 0, 0x62, 0x04, 0x96, 0}, 10);
    rec(f, 0x545A, (const u8[]){0x40, 0xD4, 0, 0, 5, 0, 0x03, 0, 0, 0}, 10);
    rec(f, 0x545A, (const u8[]){0x26, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 10);
}

/* A sheet with every settings record and every cell kind, followed by enough cells of mixed
 * lengths that the file passes the module's buffer twice and records straddle its end, and
 * among them one record longer than that buffer. */
static void build_accepted(struct Fixture* f) {
    rec(f, 0x0000, (const u8[]){0x04, 0x04}, 2);
    rec(f, 0x5405, (const u8[]){0x00, 0x0C}, 2);         /* version 3 */
    rec(f, 6, (const u8[]){0, 0, 0, 0, 7, 0, 99, 0}, 8); /* 8 columns, 100 rows */
    rec(f, 7, (const u8[]){0, 0, 0, 0, 0, 0, 12, 0}, 8); /* default 12 characters */
    rec(f, 8, (const u8[]){2, 0, 15}, 3);                /* column 3: 15 characters */
    rec(f, 0x546B, (const u8[]){9, 0, 0xE8, 0x03}, 4);   /* column 10: 1000 units */
    f->widths = 2;
    settings(f);
    f->heights = 2;
    rec(f, 0x5466, (const u8[]){250, 0}, 2);
    u8 page[24] = {0x10, 0x04, 0x20, 0x04, 0x30, 0x04, 0x40, 0x04};
    page[22] = 1; /* landscape */
    rec(f, 0x5423, page, sizeof page);
    rec(f, 0x5450, (const u8[]){1, 0, 0, 0, 1, 0}, 6);
    rec(f, 13, (const u8[]){0, 0}, 2);
    rec(f, 0x5400, (const u8[]){0}, 1);
    cell(f, 51, 0, 50, 0, "passed over", 12, YIELDS_NOTHING);

    cell(f, 12, 0, 0, 0, NULL, 0, YIELDS_CELL);
    double_cell(f, 14, 1, 0, 0, 3.25, YIELDS_CELL);
    double_cell(f, 14, 1, 1, 2, 36526.5, YIELDS_CELL);
    text_cell(f, 15, 2, 0, "Hello");
    text_cell(f, 15, 3, 0, "AB");
    cell(f, 54, 3, 0, 0, "CD", 3, YIELDS_NOTHING); /* joined to AB */
    cell(f, 57, 3, 0, 0, "EF", 3, YIELDS_NOTHING); /* a second continuation: skipped */
    text_cell(f, 51, 4, 0, "x");
    cell(f, 57, 7, 7, 0, "not mine", 9, YIELDS_NOTHING);
    text_cell(f, 15, 5, 0, "");
    cell(f, 15, 6, 0, 0, NULL, 0, YIELDS_NOTHING); /* too short to hold a text */
    double_cell(f, 16, 6, 1, 1, -2.5, YIELDS_CELL);
    const u8 err[12] = {0, 0, 0, 0, 0, 0, 0xF0, 0x7F}, na[12] = {0, 0, 0, 0, 0, 0, 0xF8, 0xFF};
    const u8 nan[12] = {1, 0, 0, 0, 0, 0, 0xF0, 0x7F};
    cell(f, 0x5434, 0, 2, 0, err, 12, YIELDS_CELL);
    cell(f, 16, 1, 2, 0, na, 12, YIELDS_CELL);
    cell(f, 16, 2, 2, 0, nan, 12, YIELDS_NOTHING);
    compact_cell(f, 3, 2, 0x00000192);
    compact_cell(f, 4, 2, 0xFFFFFFFF);
    compact_cell(f, 5, 2, 0xC0590000);
    rec(f, 0x5456, (const u8[38]){0}, 38); /* settings after the first cell are skipped */
    cell(f, 12, 255, 0xFFFF, 0, NULL, 0, YIELDS_CELL);

    char text[24];
    static const u8 oversized[30000];
    for (u32 i = 0; i < 3000; ++i) {
        u32 column = i % 8, row = 10 + i / 8;
        /* longer than the module's buffer: read past, and the cells behind it still come */
        if (i == 1500) rec(f, 0x5480, oversized, sizeof oversized);
        switch (i % 3) {
        case 0: cell(f, 12, column, row, i % 4, NULL, 0, YIELDS_CELL); break;
        case 1: compact_cell(f, column, row, i << 2 | 2); break;
        default:
            memset(text, 'a' + (int)(i % 26), sizeof text);
            text[1 + i % 23] = 0;
            text_cell(f, 15, column, row, text);
        }
    }
    rec(f, 1, NULL, 0);
    cell(f, 12, 0, 0, 0, NULL, 0, YIELDS_NOTHING); /* behind the end: never delivered */
}

static void free_fixture(struct Fixture* f) {
    free(f->bytes);
    free(f->cells);
    memset(f, 0, sizeof *f);
}

/* ---- Scenarios ---------------------------------------------------------------------------- */

static struct Fixture g_accepted;

/* An accepted sheet with InitReaderInfo, read to the end twice on one instance and once more
 * with short reads, while a second instance on records of its own stands by untouched. */
static void scenario_accepted(void) {
    g_scenario = "accepted sheet";
    struct Rig* a = rig_new(&g_accepted);
    if (!create_instance(a)) {
        rig_release(a);
        return;
    }
    struct Rig* bystander = rig_new(&g_accepted);
    create_instance(bystander);
    check_null_handling(a);
    init_info(a, 0);
    run_sheet(a, text_alloc, g_accepted.heights);
    g_scenario = "accepted sheet, opened again";
    run_sheet(a, text_alloc, g_accepted.heights);
    g_scenario = "accepted sheet, short reads";
    a->short_reads = 1;
    run_sheet(a, text_alloc, g_accepted.heights);
    g_scenario = "accepted sheet";
    if (bystander->instance) destroy_instance(bystander);
    destroy_instance(a);
    rig_release(bystander);
    rig_release(a);
}

/* Files the open refuses after its context exists: the stream is closed once and every list
 * entry made before the refusal is given back. */
static void scenario_refused(void) {
    static const struct {
        const char* name;
        int version; /* 0: none */
        int end_record;
        int truncated;
    } cases[] = {
        {"refused: version 2", 2, 0, 0},
        {"refused: end record before any cell", 0, 1, 0},
        {"refused: no complete first record", 0, 0, 1},
    };
    for (size_t i = 0; i < sizeof cases / sizeof *cases; ++i) {
        g_scenario = cases[i].name;
        struct Fixture f = {0};
        if (cases[i].truncated) {
            put(&f, (const u8[]){0x00, 0x00, 0x02}, 3);
        } else {
            rec(&f, 0x0000, (const u8[]){0x04, 0x04}, 2);
            settings(&f);
            if (cases[i].version)
                rec(&f, 0x5405, (const u8[]){0x00, (u8)(cases[i].version << 2)}, 2);
            if (cases[i].end_record) rec(&f, 1, NULL, 0);
            cell(&f, 12, 0, 0, 0, NULL, 0, YIELDS_CELL);
        }
        struct Rig* r = rig_new(&f);
        if (create_instance(r)) {
            u8* ctx = open_sheet(r, text_alloc);
            if (ctx) {
                breach(B_OPEN_RESULT, "OpenSheet opened a sheet it must refuse");
                close_sheet(r, ctx);
            } else if (!r->granted) {
                breach(B_OPEN_RESULT, "OpenSheet failed without a context to read into");
            }
            destroy_instance(r);
        }
        rig_release(r);
        free_fixture(&f);
    }
}

/* The stream's Open says no: the open fails, the stream is closed once and never read. */
static void scenario_open_fails(void) {
    g_scenario = "stream Open fails";
    struct Rig* r = rig_new(&g_accepted);
    r->open_result = 0;
    if (create_instance(r)) {
        u8* ctx = open_sheet(r, text_alloc);
        if (ctx) {
            breach(B_OPEN_RESULT, "OpenSheet succeeded on a stream that did not open");
            close_sheet(r, ctx);
        }
        destroy_instance(r);
    }
    rig_release(r);
}

/* The heap gives nothing: no instance; then, with an instance, no info block and no
 * context, and the stream is left alone. */
static void scenario_heap_refuses(void) {
    g_scenario = "heap refuses";
    struct Rig* r = rig_new(&g_accepted);
    r->refuse_zeroed = 1;
    create_instance(r);
    r->refuse_zeroed = 0;
    if (create_instance(r)) {
        r->refuse_zeroed = 1;
        init_info(r, 1);
        r->refuse_zeroed = 0;
        r->plain_budget = 0;
        u8* ctx = open_sheet(r, text_alloc);
        if (ctx) {
            breach(B_OPEN_RESULT, "OpenSheet returned a context its heap did not give");
            close_sheet(r, ctx);
        }
        destroy_instance(r);
    }
    rig_release(r);
}

/* The text allocator gives nothing: texts are null and text cells yield nothing, but the
 * sheet opens and reads to its end. */
static void scenario_no_texts(void) {
    g_scenario = "text allocator refuses";
    struct Rig* r = rig_new(&g_accepted);
    if (create_instance(r)) {
        run_sheet(r, text_alloc_refusing, g_accepted.heights);
        destroy_instance(r);
    }
    rig_release(r);
}

/* The heap gives the context and nothing more: rows, fonts and styles are dropped, every
 * cell still comes. */
static void scenario_entries_refused(void) {
    g_scenario = "list entries refused";
    struct Rig* r = rig_new(&g_accepted);
    if (create_instance(r)) {
        r->plain_budget = 1;
        run_sheet(r, text_alloc, 0);
        destroy_instance(r);
    }
    rig_release(r);
}

/* ---- Loading ------------------------------------------------------------------------------ */

static GetInterfaceFn load(const char* path) {
    const char* name = "tprGetSSReaderInterface";
#ifdef _WIN32
    HMODULE h = LoadLibraryA(path);
    if (!h) {
        fprintf(stderr, "cannot load %s: error %lu\n", path, (unsigned long)GetLastError());
        return NULL;
    }
    uintptr_t by_name = (uintptr_t)GetProcAddress(h, name);
    uintptr_t by_ordinal = (uintptr_t)GetProcAddress(h, (LPCSTR)(uintptr_t)10);
    if (by_name != by_ordinal)
        breach(B_EXPORT, "%s at 0x%08llx, ordinal 10 at 0x%08llx", name,
               (unsigned long long)by_name, (unsigned long long)by_ordinal);
#else
    void* h = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        fprintf(stderr, "cannot load %s: %s\n", path, dlerror());
        return NULL;
    }
    uintptr_t by_name = (uintptr_t)dlsym(h, name);
#endif
    if (!by_name) fprintf(stderr, "%s does not export %s\n", path, name);
    return (GetInterfaceFn)by_name;
}

/* The table: nine slots, 3 and 5 null, nothing written past them, the same on every call. */
static int take_table(void) {
    const u32 used = L->table_used, size = L->table_size;
    for (u32 w = 0; w < size; w += PTR) put_word(g_table + w, STREAM_MARKER | 0xF00 | w);
    memcpy(g_table_seen, g_table, size);
    u8 first[TABLE_MAX];
    for (int round = 0; round < 2; ++round) {
        enter(NULL, CALL_TABLE);
        M.get(g_table);
        g_call = CALL_NONE;
        if (round == 0)
            memcpy(first, g_table, used);
        else if (memcmp(first, g_table, used))
            breach(B_TABLE, "a second call filled the table differently");
        compare(g_table + used, g_table_seen + used, size - used, B_TABLE,
                "interface table (past slot 8)");
        memcpy(g_table_seen, g_table, size);
        if (g_callbacks) breach(B_TABLE, "the table's call reached the host");
    }
    int usable = 1;
    for (u32 slot = 0; slot < 9; ++slot) {
        int set = get_word(g_table + PTR * slot) != 0;
        if (set != (slot != 3 && slot != 5)) {
            breach(B_TABLE, "slot %u is %s", slot, set ? "set, expected null" : "null");
            if (!set) usable = 0;
        }
    }
    M.create = (CreateInstanceFn)get_word(g_table + 0 * PTR);
    M.destroy = (DestroyInstanceFn)get_word(g_table + 1 * PTR);
    M.empty = (EmptyQueryFn)get_word(g_table + 2 * PTR);
    M.init = (InitReaderInfoFn)get_word(g_table + 4 * PTR);
    M.open = (OpenSheetFn)get_word(g_table + 6 * PTR);
    M.read = (ReadElementFn)get_word(g_table + 7 * PTR);
    M.close = (CloseSheetFn)get_word(g_table + 8 * PTR);
    return usable;
}

static void check_empty_query(void) {
    u8 out[8];
    memset(out, 0x99, sizeof out);
    enter(NULL, CALL_OTHER);
    int32_t rc = M.empty(0xE1E1E1E1u, out);
    leave();
    if (rc != 0 || get32(out) != 0 || get32(out + 4) != 0x99999999u || g_callbacks)
        breach(B_EMPTY_QUERY, "returned %d, out word 0x%08x, next word 0x%08x", rc, get32(out),
               get32(out + 4));
}

int main(int argc, char** argv) {
    const char* expected = NULL;
    int e = -1;
    if (argc == 4 && !strcmp(argv[1], "--expect-breach")) {
        expected = argv[2];
        for (int i = 0; i < B_COUNT; ++i)
            if (!strcmp(k_breach_names[i], expected)) e = i;
    }
    if (!(argc == 2 || (argc == 4 && e >= 0))) {
        fprintf(stderr, "usage: %s [--expect-breach NAME] MODULE\nnames:", argv[0]);
        for (int i = 0; i < B_COUNT; ++i) fprintf(stderr, " %s", k_breach_names[i]);
        fputc('\n', stderr);
        return 2;
    }
    M.get = load(argv[argc - 1]);
    if (!M.get) return 2;
    g_scenario = "interface table";
    if (take_table()) {
        check_empty_query();
        build_accepted(&g_accepted);
        scenario_accepted();
        scenario_refused();
        scenario_open_fails();
        scenario_heap_refuses();
        scenario_no_texts();
        scenario_entries_refused();
        free_fixture(&g_accepted);
    }
    unsigned total = 0;
    for (int i = 0; i < B_COUNT; ++i) {
        total += g_breaches[i];
        if (g_breaches[i] > REPORT_LIMIT)
            fprintf(stderr, "breach: %s: %u more like these\n", k_breach_names[i],
                    g_breaches[i] - REPORT_LIMIT);
    }
    if (expected) {
        printf("conformance: %u reads, %u elements, %u breaches; %s %s\n", g_reads, g_elements,
               total, expected, g_breaches[e] ? "seen, as expected" : "NOT seen");
        return g_breaches[e] ? 0 : 1;
    }
    printf("conformance: %u reads, %u elements, %u breaches\n", g_reads, g_elements, total);
    return total ? 1 : 0;
}
