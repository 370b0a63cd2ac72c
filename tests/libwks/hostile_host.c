/* hostile_host: a second host of libwks, written from the text of include/wks.h alone, that is
 * hostile wherever the interface lets it be. It checks every status the library returns, that
 * every block the library takes from the allocator goes back to it, and that a failure of the
 * caller's read or of its allocator at any point ends in a status the header names.
 *
 *   hostile_host --scratch DIR --version X.Y.Z --showcase showcase.wks --cut cut.wks
 *                --nocells nocells.wks --old-version old-version.wks [--sheet FILE]...
 *                [--verbose]
 *
 * One line per failed check on standard output; the exit status is 1 when any check failed.
 * --verbose writes what the header leaves open (and what was seen of it) to standard error. */
#if !defined(_WIN32)
#define _POSIX_C_SOURCE 200809L
#endif

#include <errno.h>
#include <limits.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(_WIN32)
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <wchar.h>
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <pthread.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
/* Under AddressSanitizer a poisoned range is reported at the first access, read or write, on the
   very line that makes it. heap_allocate uses this for the bytes around each block. */
#define POISON_REGION(at, size) __asan_poison_memory_region((at), (size))
#define UNPOISON_REGION(at, size) __asan_unpoison_memory_region((at), (size))
#else
/* Without the sanitizer the macros still evaluate their arguments and do nothing else. Writes
   outside a block are then found later, by the byte comparison in heap_release. */
#define POISON_REGION(at, size) ((void)(at), (void)(size))
#define UNPOISON_REGION(at, size) ((void)(at), (void)(size))
#endif

#include "wks.h"

/* ---- Checks ------------------------------------------------------------------------- */

static long g_checks;
/* Also the source of the exit status. The counters are plain variables, so code on other threads
   must not use CHECK: thread_main and part_main count failures in their own job, and the starting
   thread checks those after the join. */
static long g_failures;
static int g_verbose;
/* Printed with each failure and note to say which case was running. It keeps its text until the
   next set_context, so each new situation has to set its own. */
static char g_context[256] = "start";

static void set_context(const char* format, ...) {
    va_list args;
    va_start(args, format);
    /* A longer text is cut to the buffer, which is harmless because it is used in messages only. */
    vsnprintf(g_context, sizeof g_context, format, args);
    va_end(args);
}

/* Counts the check, prints on failure and hands ok back, so a call can stand in an if that guards
   code depending on it. Nothing is aborted. */
static int check_at(int ok, int line, const char* format, ...) {
    ++g_checks;
    if (!ok) {
        va_list args;
        ++g_failures;
        printf("FAIL [%s] line %d: ", g_context, line);
        va_start(args, format);
        vprintf(format, args);
        va_end(args);
        putchar('\n');
        /* Flushed at once: if the library crashes on the next call, the failures found before it
           are already out. */
        fflush(stdout);
    }
    return ok;
}
/* This is a function call, so the message's arguments are evaluated even when the check passes.
   They must be valid in both cases, which is why callers write things like diff ? diff : "". The
   condition itself is evaluated once. */
#define CHECK(cond, ...) check_at((cond) ? 1 : 0, __LINE__, __VA_ARGS__)

/* For behaviour the interface leaves open: shown with --verbose, on standard error, and without
   any effect on the counters or the exit status. */
static void note(const char* format, ...) {
    va_list args;
    if (!g_verbose) return;
    fprintf(stderr, "note [%s]: ", g_context);
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fputc('\n', stderr);
}

static const char* name_of(wks_status status) { return wks_status_name(status); }

/* The host's own memory, kept apart from the heaps under test. Running out ends the program with
   2, so it cannot be mistaken for a failed check, and callers need not test the result. A size of
   0 still gives a real block. */
static void* xmalloc(size_t size) {
    void* block = malloc(size ? size : 1);
    if (block == NULL) {
        printf("FAIL: the host itself ran out of memory\n");
        exit(2);
    }
    return block;
}

/* Also starts a buffer, since realloc of null allocates. The growing arrays here therefore begin
   as null with capacity 0. */
static void* xrealloc(void* block, size_t size) {
    void* grown = realloc(block, size ? size : 1);
    if (grown == NULL) {
        printf("FAIL: the host itself ran out of memory\n");
        exit(2);
    }
    return grown;
}

static char* xstrdup(const char* text) {
    size_t length = strlen(text);
    char* copy = xmalloc(length + 1);
    memcpy(copy, text, length + 1);
    return copy;
}

/* ---- Bytes -------------------------------------------------------------------------- */

typedef struct bytes {
    unsigned char* data;
    size_t size;
} bytes;

/* On failure data is null, and main looks at that to see whether an input was loaded. An empty
   file is a success with a non-null block, because xmalloc does not return null. */
static int load_file(const char* path, bytes* out) {
    FILE* file = fopen(path, "rb");
    long size;
    out->data = NULL;
    out->size = 0;
    if (file == NULL) return 0;
    if (fseek(file, 0, SEEK_END) != 0 || (size = ftell(file)) < 0 ||
        fseek(file, 0, SEEK_SET) != 0) {
        fclose(file);
        return 0;
    }
    out->data = xmalloc((size_t)size);
    out->size = (size_t)size;
    if (fread(out->data, 1, out->size, file) != out->size) {
        fclose(file);
        free(out->data);
        out->data = NULL;
        return 0;
    }
    fclose(file);
    return 1;
}

static int save_file(const char* path, const unsigned char* data, size_t size) {
    FILE* file = fopen(path, "wb");
    if (file == NULL) return 0;
    if (size && fwrite(data, 1, size, file) != size) {
        fclose(file);
        return 0;
    }
    /* The result of fclose counts, since buffered bytes may reach the disk only then and a full
       disk would otherwise go unseen. */
    return fclose(file) == 0;
}

/* A growing byte buffer for sheets made here from the record framing: u16 type, u16 body
 * length, the body; little-endian. */
typedef struct builder {
    unsigned char* data;
    size_t size, capacity;
} builder;

/* A builder of zeros is a valid empty one. Growth doubles what is needed and adds 64, so the first
   two bytes give a capacity of 68. With size 0 the data pointer may be null and is not touched,
   which put_end relies on. */
static void put_bytes(builder* b, const void* data, size_t size) {
    if (b->size + size > b->capacity) {
        b->capacity = (b->size + size) * 2 + 64;
        b->data = xrealloc(b->data, b->capacity);
    }
    if (size) memcpy(b->data + b->size, data, size);
    b->size += size;
}

/* Written byte by byte, low byte first, so the result does not depend on the byte order of the
   machine. */
static void put16(builder* b, unsigned value) {
    unsigned char two[2];
    two[0] = (unsigned char)(value & 0xFF);
    two[1] = (unsigned char)(value >> 8 & 0xFF);
    put_bytes(b, two, 2);
}

/* The length field has 16 bits, so a body may hold at most 65535 bytes: put16 would drop the
   higher bits while the whole body would still be appended, and the framing would no longer match. */
static void put_record(builder* b, unsigned type, const void* body, size_t length) {
    put16(b, type);
    put16(b, (unsigned)length);
    put_bytes(b, body, length);
}

/* The six bytes that start a cell's body: column, row and style index. Column and row count from 0
   here while the library reports them from 1, so column 0, row 0 comes back as 1,1. The column has
   one byte, so it must stay below 256. */
static void put_cell_head(unsigned char* body, unsigned column, unsigned row, unsigned style) {
    body[0] = (unsigned char)column;
    body[1] = 0;
    body[2] = (unsigned char)(row & 0xFF);
    body[3] = (unsigned char)(row >> 8);
    body[4] = (unsigned char)(style & 0xFF);
    body[5] = (unsigned char)(style >> 8);
}

static void put_number_cell(builder* b, unsigned column, unsigned row, double value) {
    unsigned char body[14];
    uint64_t bits;
    int i;
    /* No style record in these sheets has the index 0xFFFF, so the cell comes out without a style.
       put_styled_number is the one to use for a cell with a format. */
    put_cell_head(body, column, row, 0xFFFF);
    /* The double is taken as its bits and stored from the low byte up, which gives the file's
       order on any host. */
    memcpy(&bits, &value, 8);
    for (i = 0; i < 8; ++i) body[6 + i] = (unsigned char)(bits >> (8 * i));
    put_record(b, 0x000E, body, sizeof body);
}

/* type chooses between a text cell, 0x000F, and a continuation, 54. terminate decides whether the
   NUL behind the text is part of the record; it is put into the buffer either way. */
static void put_text_cell(builder* b, unsigned type, unsigned column, unsigned row,
                          const char* text, size_t length, int terminate) {
    unsigned char* body = xmalloc(6 + length + 1);
    put_cell_head(body, column, row, 0xFFFF);
    memcpy(body + 6, text, length);
    body[6 + length] = 0;
    put_record(b, type, body, 6 + length + (terminate ? 1 : 0));
    free(body);
}

static void put_begin(builder* b) {
    static const unsigned char body[2] = {0x04, 0x04};
    put_record(b, 0x0000, body, 2);
}

static void put_version(builder* b, unsigned version) {
    unsigned char body[2];
    body[0] = 0;
    /* The version goes into bits 2 to 4 of the second byte, so version 4 is stored as 0x10. */
    body[1] = (unsigned char)(version << 2);
    put_record(b, 0x5405, body, 2);
}

static void put_end(builder* b) { put_record(b, 0x0001, NULL, 0); }

/* The end offsets of the records as the framing lays them out; the last entry is the file's
 * size when the last record is cut. */
typedef struct framing {
    size_t* ends;
    size_t count;
    size_t first_end; /* where the first record ends (SIZE_MAX: no whole first record) */
} framing;

/* Walks the headers as a reader would and notes where each record ends. Only records that fit
   whole are listed; a cut one stops the walk. The caller frees ends. */
static framing frame(const bytes* file) {
    framing f;
    size_t at = 0;
    /* A record takes at least its 4 header bytes, so size / 4 entries are enough: a file of 10
       bytes can hold two records and gets four slots. */
    f.ends = xmalloc(sizeof(size_t) * (file->size / 4 + 2));
    f.count = 0;
    f.first_end = SIZE_MAX;
    while (at + 4 <= file->size) {
        size_t length = (size_t)file->data[at + 2] | (size_t)file->data[at + 3] << 8;
        if (at + 4 + length > file->size) break;
        at += 4 + length;
        if (f.count == 0) f.first_end = at;
        f.ends[f.count++] = at;
    }
    return f;
}

/* A binary search, which works because the ends rise strictly. Offset 0 is no record's end and
   gives 0. */
static int is_boundary(const framing* f, size_t at) {
    size_t low = 0, high = f->count;
    while (low < high) {
        size_t middle = low + (high - low) / 2;
        if (f->ends[middle] == at) return 1;
        if (f->ends[middle] < at)
            low = middle + 1;
        else
            high = middle;
    }
    return 0;
}

/* ---- The read callback -------------------------------------------------------------- */

typedef struct reader {
    const unsigned char* data;
    size_t size;
    size_t position;
    size_t chunk;       /* 0: as much as asked; else at most this many a call */
    size_t cut_at;      /* 0 is returned once the position reaches it (SIZE_MAX: never) */
    long fail_at;       /* the call (1-based) that returns -1; 0: none */
    int fail_errno;     /* errno at that failure (0 stays 0: the header takes it as EIO) */
    long oversize_at;   /* the call that returns more than asked; 0: none */
    int oversize_max;   /* 1: return LONG_MAX; else size + 1 */
    long negative_at;   /* the call that returns -7; 0: none */
    size_t fail_offset; /* reads fail (errno fail_errno) once the position reaches it */
    /* Counts the calls from 1, and fail_at, oversize_at and negative_at are compared with it. A
       reader therefore has to be set up again before each run, or the chosen call would already be
       past. */
    long calls;
    long calls_after_end; /* calls after a 0, a failure or a wrong return */
    long zero_size_calls;
    long null_buffers;
    int ended;
} reader;

/* Zero switches most of the faults off, but for the two offsets 0 would mean "at once", so they
   are set to SIZE_MAX. The bytes are borrowed and must outlive the reader. */
static void reader_init(reader* r, const bytes* file) {
    memset(r, 0, sizeof *r);
    r->data = file->data;
    r->size = file->size;
    r->cut_at = SIZE_MAX;
    r->fail_offset = SIZE_MAX;
}

/* The faults come in a fixed order. A call chosen to fail returns before any data moves, while a
   call chosen to return a wrong count first copies real data and advances. A run is thus decided
   by the reader's settings and the library's requests alone, and can be repeated exactly. */
static long reader_read(void* user, void* buffer, size_t size) {
    reader* r = (reader*)user;
    size_t limit, count;
    ++r->calls;
    if (r->ended) ++r->calls_after_end;
    if (size == 0) ++r->zero_size_calls;
    if (buffer == NULL) {
        ++r->null_buffers;
        errno = EFAULT;
        return -1;
    }
    if (r->fail_at != 0 && r->calls == r->fail_at) {
        r->ended = 1;
        /* Set even when it is 0, so a value left in errno by something earlier cannot stand in for
           the missing reason. */
        errno = r->fail_errno;
        return -1;
    }
    /* Compared with the position and not with the number of calls: the bytes before fail_offset
       are delivered first, then the failure comes. With fail_offset 100 and requests of 64, the
       calls give 64, then 36, then -1. */
    if (r->position >= r->fail_offset) {
        r->ended = 1;
        errno = r->fail_errno;
        return -1;
    }
    limit = r->cut_at < r->size ? r->cut_at : r->size;
    if (r->fail_offset < limit) limit = r->fail_offset;
    count = r->position < limit ? limit - r->position : 0;
    /* Cut first to what was asked for and then to the chunk, so a short count can be returned long
       before the data ends. The library must not take it for the end. */
    if (count > size) count = size;
    if (r->chunk != 0 && count > r->chunk) count = r->chunk;
    if (count) memcpy(buffer, r->data + r->position, count);
    r->position += count;
    if (r->oversize_at != 0 && r->calls == r->oversize_at) {
        /* Only count bytes were stored: a reader that believed the return would read past
         * them (and past its buffer when size + 1 or LONG_MAX is taken as given). */
        r->ended = 1;
        errno = 0;
        /* size + 1 would not fit in a long when size is LONG_MAX or more, so LONG_MAX is returned
           then as well. */
        if (r->oversize_max || size >= (size_t)LONG_MAX) return LONG_MAX;
        return (long)size + 1;
    }
    if (r->negative_at != 0 && r->calls == r->negative_at) {
        r->ended = 1;
        errno = 0;
        return -7;
    }
    /* From here on further calls are counted as made after the end. This is noted and not failed. */
    if (count == 0) r->ended = 1;
    return (long)count;
}

/* ---- The allocator ------------------------------------------------------------------ */

typedef struct heap {
    /* A heap that counts, limits and checks what the library does with it. The counters run on
       over the heap's whole life, so several runs through one heap, as in check_made, are judged
       together. */
    const char* name;
    long allocate_calls;
    long release_calls;
    long fail_at;         /* the allocate call (1-based) that gives null; 0: none */
    size_t limit;         /* allocate gives null when live bytes would pass it */
    unsigned char poison; /* every block given is filled with it */
    long refused;         /* nulls given */
    size_t live_blocks;
    size_t live_bytes;
    size_t peak_bytes;
    size_t* needs; /* live bytes + size at each allocate call, when recording */
    size_t need_count, need_capacity;
    int record_needs;
    long null_releases;
    long foreign_releases; /* blocks this heap never gave, or gave back already */
    long misaligned;
    long overruns; /* blocks whose bytes around them were written */
    size_t zero_sizes;
    void** blocks; /* as given: aligned for max_align_t, and for no more */
    void** raws;   /* as malloc gave them */
    size_t* sizes;
    /* Capacity of blocks, raws and sizes alike. Entry i of the three describes one block, and the
       live blocks fill the first live_blocks entries without gaps, so the arrays must be changed
       together. */
    size_t capacity;
} heap;

/* The strictest alignment malloc promises for ordinary types. heap_allocate gives exactly this and
   no more. */
#define HEAP_ALIGN _Alignof(max_align_t)

static void heap_init(heap* h, const char* name, unsigned char poison) {
    memset(h, 0, sizeof *h);
    h->name = name;
    h->limit = SIZE_MAX;
    h->poison = poison;
}

/* Frees blocks the library never gave back, so check_heap_clean has to be called before this. The
   guard bytes are unpoisoned first, because they are part of the memory returned to malloc. The
   counters keep their values. */
static void heap_free(heap* h) {
    size_t i;
    for (i = 0; i < h->live_blocks; ++i) {
        UNPOISON_REGION(h->raws[i], h->sizes[i] + 3 * HEAP_ALIGN);
        free(h->raws[i]);
    }
    free(h->blocks);
    free(h->raws);
    free(h->sizes);
    free(h->needs);
    h->blocks = NULL;
    h->raws = NULL;
    h->sizes = NULL;
    h->needs = NULL;
    h->live_blocks = 0;
}

/* The call is counted and its need recorded before it may be refused, so a refused request has its
   number too. Of the blocks given, the padding on both sides and the bytes themselves are filled
   with known patterns. */
static void* heap_allocate(void* user, size_t size) {
    heap* h = (heap*)user;
    void* block;
    ++h->allocate_calls;
    if (size == 0) ++h->zero_sizes;
    if (h->record_needs) {
        if (h->need_count == h->need_capacity) {
            h->need_capacity = h->need_capacity * 2 + 64;
            h->needs = xrealloc(h->needs, h->need_capacity * sizeof(size_t));
        }
        /* What the heap would hold if this request were granted. case_allocator uses each of
           these, less one, as a limit that this very request just fails to meet. */
        h->needs[h->need_count++] = h->live_bytes + size;
    }
    /* A single call fails and the later ones are served again, so a library that carried on after
       the null would be seen doing so. */
    if (h->fail_at != 0 && h->allocate_calls == h->fail_at) {
        ++h->refused;
        return NULL;
    }
    /* Written without a sum that could overflow: size is compared with the limit first, so limit -
       size cannot wrap. With a limit of 100 and 60 bytes live, a request for 40 is granted and one
       for 41 refused. */
    if (h->limit != SIZE_MAX && (size > h->limit || h->live_bytes > h->limit - size)) {
        ++h->refused;
        return NULL;
    }
    if (size > (size_t)1 << 30) {
        ++h->refused; /* a size no sheet of these tests needs: refused, as a real heap might */
        return NULL;
    }
    {
        /* The block starts at a multiple of HEAP_ALIGN that is not one of twice it: a library
         * that counts on more alignment than the header promises shows it. */
        unsigned char* raw = xmalloc(size + 3 * HEAP_ALIGN);
        uintptr_t at = ((uintptr_t)raw + HEAP_ALIGN - 1) & ~(uintptr_t)(HEAP_ALIGN - 1);
        /* If the address is also a multiple of twice the alignment, it moves up by one. With an
           alignment of 16, a raw address of 0x1000 gives 0x1010, and a raw address of 0x1010
           stays. */
        if ((at & HEAP_ALIGN) == 0) at += HEAP_ALIGN;
        block = (void*)at;
        if (((uintptr_t)block & (HEAP_ALIGN - 1)) != 0) ++h->misaligned;
        /* 0xEE marks the bytes around the block and is compared again at release. The block itself
           gets the heap's own fill, so what the library reads without having written it changes
           from one heap to another. */
        memset(raw, 0xEE, size + 3 * HEAP_ALIGN);
        memset(block, h->poison, size);
        /* Poisoned after the two fills, since writing to a poisoned range would itself be
           reported. */
        POISON_REGION(raw, (size_t)((unsigned char*)block - raw));
        POISON_REGION((unsigned char*)block + size,
                      (size_t)(raw + size + 3 * HEAP_ALIGN - ((unsigned char*)block + size)));
        if (h->live_blocks == h->capacity) {
            h->capacity = h->capacity * 2 + 16;
            /* The arrays are the host's own and come from xrealloc, so they neither count as
               blocks nor use up the limit. */
            h->blocks = xrealloc(h->blocks, h->capacity * sizeof(void*));
            h->raws = xrealloc(h->raws, h->capacity * sizeof(void*));
            h->sizes = xrealloc(h->sizes, h->capacity * sizeof(size_t));
        }
        h->raws[h->live_blocks] = raw;
    }
    h->blocks[h->live_blocks] = block;
    h->sizes[h->live_blocks] = size;
    ++h->live_blocks;
    h->live_bytes += size;
    if (h->live_bytes > h->peak_bytes) h->peak_bytes = h->live_bytes;
    return block;
}

/* Whether [at, at + size) lies within one block h has given and not taken back. */
static int heap_holds(const heap* h, const void* at, size_t size) {
    /* As numbers: pointers into different blocks do not compare in C. */
    const uintptr_t p = (uintptr_t)at;
    size_t i;
    for (i = 0; i < h->live_blocks; ++i) {
        const uintptr_t block = (uintptr_t)h->blocks[i];
        /* The offset is compared with the room that is left, so no sum can wrap. In a block of 100
           bytes, 40 bytes at offset 60 lie inside and at offset 61 do not. */
        if (p >= block && size <= h->sizes[i] && p - block <= h->sizes[i] - size) return 1;
    }
    return 0;
}

static void heap_release(void* user, void* block) {
    heap* h = (heap*)user;
    size_t i;
    ++h->release_calls;
    if (block == NULL) {
        ++h->null_releases;
        return;
    }
    /* Searches from the newest block down. Every address that is no live block falls through to
       the foreign count at the end and is not freed, which covers a second release of the same
       block as well. */
    for (i = h->live_blocks; i-- > 0;) {
        if (h->blocks[i] == block) {
            unsigned char* raw = h->raws[i];
            size_t total = h->sizes[i] + 3 * HEAP_ALIGN, k;
            size_t head = (size_t)((unsigned char*)block - raw);
            /* The guard bytes have to be readable again before the loop compares them. */
            UNPOISON_REGION(raw, total);
            for (k = 0; k < total; ++k) {
                /* Jumps over the block's own bytes, which the library may have written. With 16
                   bytes in front, a block of 10 and 58 in total, bytes 0 to 15 and 26 to 57 are
                   compared. A damaged block counts once, however many bytes differ. */
                if (k == head) k += h->sizes[i];
                if (k < total && raw[k] != 0xEE) {
                    ++h->overruns;
                    break;
                }
            }
            memset(block, 0xDD, h->sizes[i]); /* what is read after release shows */
            free(raw);
            h->live_bytes -= h->sizes[i];
            --h->live_blocks;
            /* The last entry moves into the gap, which keeps the live blocks together. If the
               released block was the last, the entry is copied onto itself. */
            h->blocks[i] = h->blocks[h->live_blocks];
            h->raws[i] = h->raws[h->live_blocks];
            h->sizes[i] = h->sizes[h->live_blocks];
            return;
        }
    }
    ++h->foreign_releases;
}

/* Stores the heap's address and nothing of its contents, so it may be called before heap_init, as
   some cases do. The heap must outlive every sheet opened with it. */
static wks_allocator allocator_of(heap* h) {
    wks_allocator a;
    a.allocate = heap_allocate;
    a.release = heap_release;
    a.user = h;
    return a;
}

/* The heap behind options' allocator when it is one of these, else null. */
static const heap* heap_of(const wks_options* options) {
    if (options == NULL || options->allocator == NULL) return NULL;
    /* Recognised by its function, as user can only be taken for a heap when heap_allocate is
       behind it. For other allocators null is returned, and read_cells leaves out the check of
       where the style records lie. */
    if (options->allocator->allocate != heap_allocate) return NULL;
    return (const heap*)options->allocator->user;
}

/* After a sheet is closed or its open failed: nothing left, nothing wrongly released. */
static void check_heap_clean(const heap* h, const char* when) {
    /* Does not reset anything, so a fault stays visible in later calls for the same heap. A block
       still live here was left by the library, because the host's own memory does not come from
       this heap. */
    CHECK(h->live_blocks == 0, "%s: %zu block(s) of %zu bytes still live in heap %s", when,
          h->live_blocks, h->live_bytes, h->name);
    CHECK(h->null_releases == 0, "%s: release was given null %ld time(s)", when, h->null_releases);
    CHECK(h->foreign_releases == 0,
          "%s: release was given %ld block(s) allocate never gave (or gave back twice)", when,
          h->foreign_releases);
    CHECK(h->misaligned == 0, "%s: (host) misaligned blocks", when);
    CHECK(h->overruns == 0, "%s: %ld block(s) written outside their bytes (before or after)", when,
          h->overruns);
}

/* ---- Opening ------------------------------------------------------------------------ */

typedef enum via { VIA_READ, VIA_PATH, VIA_FD } via;

static const char* via_name(via v) {
    return v == VIA_READ ? "callback" : v == VIA_PATH ? "path" : "fd";
}

/* open_source reads the one member that belongs to how; the others may stay unset. For VIA_FD that
   is fd, which the caller opens beforehand and closes afterwards. */
typedef struct source {
    via how;
    reader* read;     /* VIA_READ */
    const char* path; /* VIA_PATH, and VIA_FD: opened here */
    int fd;           /* VIA_FD when path is null */
} source;

static int open_descriptor(const char* path) {
#if defined(_WIN32)
    /* Without _O_BINARY the Windows runtime would turn CR LF into LF and treat a 0x1A byte as the
       end of the file. */
    return _open(path, _O_RDONLY | _O_BINARY);
#else
    return open(path, O_RDONLY);
#endif
}

static void close_descriptor(int fd) {
#if defined(_WIN32)
    _close(fd);
#else
    close(fd);
#endif
}

/* Whether fd is still an open descriptor, and where it stands. */
static int descriptor_open(int fd, long* position) {
#if defined(_WIN32)
    long at = _lseek(fd, 0, SEEK_CUR);
    if (position) *position = at;
    /* A pipe cannot be sought, and its error is not EBADF, so it still counts as open. */
    return at != -1 || errno != EBADF;
#else
    off_t at = lseek(fd, 0, SEEK_CUR);
    if (position) *position = (long)at;
    /* fcntl looks at the descriptor alone, so the answer is right for a pipe too, where lseek
       fails and the position comes out as -1. */
    return fcntl(fd, F_GETFD) != -1;
#endif
}

/* A pointer no open may leave in *sheet: only null (refused) or a new sheet. */
static wks_sheet* garbage_sheet(void) { return (wks_sheet*)(uintptr_t)0x5A5A5A50u; }

/* Opens as the source says; checks the out-pointer rule of the header. */
static wks_status open_source(const source* s, const wks_options* options, wks_sheet** sheet) {
    wks_status status;
    *sheet = garbage_sheet();
    /* One switch for the three ways in, so that the same checks of status and out-pointer apply to
       each. */
    if (s->how == VIA_READ) {
        status = wks_open_read(reader_read, s->read, options, sheet);
    } else if (s->how == VIA_PATH) {
        status = wks_open_path(s->path, options, sheet);
    } else {
        status = wks_open_fd(s->fd, options, sheet);
    }
    /* WKS_EMPTY_SHEET comes with an open sheet just as WKS_OK does, so the caller must close it in
       both cases. */
    if (status == WKS_OK || status == WKS_EMPTY_SHEET) {
        CHECK(*sheet != NULL && *sheet != garbage_sheet(), "open (%s) gave %s without a sheet",
              via_name(s->how), name_of(status));
    } else {
        CHECK(*sheet == NULL, "open (%s) gave %s and left *sheet %p, not null", via_name(s->how),
              name_of(status), (void*)*sheet);
        /* After the failed check the pointer is cleared, so nothing later in the run can use what
           was left in it. */
        if (*sheet != NULL) *sheet = NULL;
    }
    CHECK(status >= WKS_OK && status <= WKS_BAD_ARGUMENT,
          "open (%s) gave status %d, not one of the header's", via_name(s->how), (int)status);
    CHECK(status != WKS_END && status != WKS_CUT_STREAM,
          "open (%s) gave %s, a status of wks_next_cell only", via_name(s->how), name_of(status));
    return status;
}

/* ---- Cells and runs ----------------------------------------------------------------- */

typedef struct cell_copy {
    /* A copy of its own, since the library's text lasts until the next call on the sheet and its
       style record until the close, while runs are compared long after both. */
    wks_cell cell;   /* cell.text and cell.style are not kept: text and style below */
    wks_style style; /* a copy of *cell.style */
    char* text;      /* a copy, or null */
} cell_copy;

/* The style records a sheet's cells pointed to, each with what it held when first seen: the
 * header gives one read-only record per style, valid and unchanged until wks_close. */
typedef struct style_seen {
    const wks_style* record;
    wks_style first;
} style_seen;

typedef struct styles_seen {
    style_seen* seen;
    size_t count, capacity;
} styles_seen;

/* Checks the cell's style pointer against every record seen before, and adds it if new. */
static void see_style(styles_seen* s, const wks_style* record, size_t index) {
    size_t i;
    /* Looks for two faults: a known record whose bytes have changed, and a new address for a style
       number that already has a record. A linear search is enough, because there is one entry per
       style and not per cell. */
    for (i = 0; i < s->count; ++i) {
        if (s->seen[i].record == record) {
            CHECK(memcmp(record, &s->seen[i].first, sizeof *record) == 0,
                  "cell %zu: its style record changed since a cell before it", index);
            return;
        }
        CHECK(s->seen[i].first.number != record->number,
              "cell %zu: a second record for style number %u", index, record->number);
    }
    if (s->count == s->capacity) {
        s->capacity = s->capacity * 2 + 16;
        /* The array may move when it grows, but the record pointers in it belong to the sheet and
           stay as they are. */
        s->seen = xrealloc(s->seen, s->capacity * sizeof(style_seen));
    }
    s->seen[s->count].record = record;
    memcpy(&s->seen[s->count].first, record, sizeof *record); /* padding too: compared whole */
    ++s->count;
}

/* Every record seen is still there, unchanged, with the sheet still open. */
static void check_styles_kept(const styles_seen* s) {
    size_t i;
    for (i = 0; i < s->count; ++i)
        CHECK(memcmp(s->seen[i].record, &s->seen[i].first, sizeof(wks_style)) == 0,
              "style %u: its record changed before wks_close", s->seen[i].first.number);
}

typedef struct info_copy {
    wks_sheet_info info; /* pointers not kept */
    wks_index_length* columns;
    wks_index_length* rows;
} info_copy;

/* Everything one open and read gave, copied, so that it outlives the sheet and can be compared
   with another run. A run of zeros is a valid empty one, and run_free returns it to that state. */
typedef struct run {
    wks_status open_status;
    int open_errno;
    int has_info;
    info_copy info;
    cell_copy* cells;
    size_t count, capacity;
    wks_status final_status; /* the status that ended the cells (or the open's) */
    int sheet_errno;
} run;

static void run_free(run* r) {
    size_t i;
    /* The cells own their texts and nothing else. Copies of a run made by assignment share these
       pointers, so only one of them may be freed. */
    for (i = 0; i < r->count; ++i) free(r->cells[i].text);
    free(r->cells);
    free(r->info.columns);
    free(r->info.rows);
    memset(r, 0, sizeof *r);
}

static int face_terminated(const wks_font* font) {
    /* Searches within the field, so an unterminated name is found without reading past it. */
    return memchr(font->face, 0, sizeof font->face) != NULL;
}

static void check_info(const wks_sheet_info* info) {
    uint32_t i;
    CHECK(face_terminated(&info->default_font), "sheet info: default font face not NUL-terminated");
    CHECK(info->orientation <= 2, "sheet info: orientation %u", info->orientation);
    CHECK(info->sheet_flag1 <= 1 && info->sheet_flag2 <= 1, "sheet info: flags %u %u",
          info->sheet_flag1, info->sheet_flag2);
    CHECK(info->has_version_record == 0 || info->has_version_record == 1,
          "sheet info: has_version_record %d", info->has_version_record);
    /* Without a version record the version has to be 0, so a leftover value cannot be taken for a
       real one. */
    CHECK(info->has_version_record || info->version == 0,
          "sheet info: version %u without a version record", info->version);
    /* A null array is allowed when the count is 0. copy_info follows the same rule and copies
       nothing when the pointer is null. */
    CHECK(info->column_width_count == 0 || info->column_widths != NULL,
          "sheet info: %u column widths at null", info->column_width_count);
    CHECK(info->row_height_count == 0 || info->row_heights != NULL,
          "sheet info: %u row heights at null", info->row_height_count);
    for (i = 0; i < 4; ++i)
        CHECK(info->default_font.style_flags[i] <= 1, "sheet info: font style flag %u", i);
}

static void copy_info(const wks_sheet_info* info, info_copy* out) {
    size_t columns = info->column_widths ? info->column_width_count : 0;
    size_t rows = info->row_heights ? info->row_height_count : 0;
    out->info = *info;
    /* The addresses differ from sheet to sheet and are dead after the close, so the copy drops
       them. The entries go to columns and rows, which is where info_difference compares them. */
    out->info.column_widths = NULL;
    out->info.row_heights = NULL;
    /* One more than needed, so the block exists even for no entries. run_free releases both
       arrays. */
    out->columns = xmalloc(sizeof(wks_index_length) * (columns + 1));
    out->rows = xmalloc(sizeof(wks_index_length) * (rows + 1));
    if (columns) memcpy(out->columns, info->column_widths, sizeof(wks_index_length) * columns);
    if (rows) memcpy(out->rows, info->row_heights, sizeof(wks_index_length) * rows);
}

static int same_font(const wks_font* a, const wks_font* b) {
    /* strncmp stops at the NUL, so differing bytes behind the end of the name are no difference,
       and it stops at the field's size if there is no NUL. */
    return strncmp(a->face, b->face, sizeof a->face) == 0 && a->size == b->size &&
           memcmp(a->style_flags, b->style_flags, 4) == 0 &&
           a->pitch_and_family == b->pitch_and_family;
}

/* The first member in which two infos differ, or null. */
static const char* info_difference(const info_copy* a, const info_copy* b) {
    const wks_sheet_info* x = &a->info;
    const wks_sheet_info* y = &b->info;
    if (x->row_count != y->row_count || x->column_count != y->column_count) return "extent";
    if (x->default_column_width != y->default_column_width) return "default_column_width";
    if (x->default_row_height != y->default_row_height) return "default_row_height";
    if (memcmp(x->margins, y->margins, sizeof x->margins) != 0) return "margins";
    if (x->orientation != y->orientation) return "orientation";
    if (x->sheet_flag1 != y->sheet_flag1 || x->sheet_flag2 != y->sheet_flag2) return "flags";
    if (!same_font(&x->default_font, &y->default_font)) return "default_font";
    /* The counts are compared before the contents, so the memcmp that follows has as many entries
       on both sides as it reads. */
    if (x->column_width_count != y->column_width_count) return "column_width_count";
    if (x->column_width_count &&
        memcmp(a->columns, b->columns, sizeof(wks_index_length) * x->column_width_count) != 0)
        return "column_widths";
    if (x->row_height_count != y->row_height_count) return "row_height_count";
    if (x->row_height_count &&
        memcmp(a->rows, b->rows, sizeof(wks_index_length) * x->row_height_count) != 0)
        return "row_heights";
    if (x->has_version_record != y->has_version_record || x->version != y->version)
        return "version";
    return NULL;
}

/* What the header says of every cell, whatever the file. */
static void check_cell(const wks_cell* c, size_t index) {
    const wks_style* s;
    int i;
    CHECK(c->column >= 1 && c->row >= 1, "cell %zu: column %u row %u, not 1-based", index,
          c->column, c->row);
    CHECK(c->type >= WKS_CELL_BLANK && c->type <= WKS_CELL_ERROR, "cell %zu: type %d", index,
          c->type);
    if (c->type == WKS_CELL_ERROR)
        CHECK(c->error == WKS_ERROR_NA || c->error == WKS_ERROR_ERR,
              "cell %zu: error cell with error %d", index, c->error);
    else
        CHECK(c->error == WKS_ERROR_NONE, "cell %zu: type %d with error %d", index, c->type,
              c->error);
    if (c->type != WKS_CELL_NUMBER && c->type != WKS_CELL_FORMULA) {
        uint64_t bits;
        memcpy(&bits, &c->value, 8);
        /* Compared as bits, which also rejects a negative zero that would compare equal to 0. */
        CHECK(bits == 0, "cell %zu: type %d with value %g, not 0", index, c->type, c->value);
        CHECK(c->calendar_valid == 0, "cell %zu: type %d with a calendar value", index, c->type);
    }
    /* A null text is allowed. Where there is one, the NUL must stand exactly at text_length and
       nowhere earlier, so a text with a NUL inside fails the second check. */
    if (c->text != NULL) {
        CHECK(c->text[c->text_length] == '\0',
              "cell %zu: text not NUL-terminated at text_length %u", index, c->text_length);
        CHECK(strlen(c->text) == c->text_length, "cell %zu: strlen %zu, text_length %u", index,
              strlen(c->text), c->text_length);
    }
    CHECK(c->calendar >= WKS_CALENDAR_NONE && c->calendar <= WKS_CALENDAR_TIME,
          "cell %zu: calendar %d", index, c->calendar);
    CHECK(c->calendar_valid == 0 || c->calendar_valid == 1, "cell %zu: calendar_valid %d", index,
          c->calendar_valid);
    /* Fields without a valid value must be 0, so a caller who forgets to look at calendar_valid
       sees no leftover date. The ranges further down are rough: day 31 passes in any month, and
       exact dates are compared in case_calendar. */
    if (!c->calendar_valid || c->calendar == WKS_CALENDAR_NONE) {
        CHECK(c->calendar_valid == 0, "cell %zu: calendar_valid without a calendar kind", index);
        CHECK(c->year == 0 && c->month == 0 && c->day == 0 && c->hour == 0 && c->minute == 0 &&
                  c->second == 0,
              "cell %zu: calendar fields %d-%d-%d %d:%d:%d without a valid value", index, c->year,
              c->month, c->day, c->hour, c->minute, c->second);
    } else if (c->calendar == WKS_CALENDAR_DATE) {
        CHECK(c->year >= 1900 && c->year <= 9999 && c->month >= 1 && c->month <= 12 &&
                  c->day >= 1 && c->day <= 31,
              "cell %zu: date %d-%d-%d", index, c->year, c->month, c->day);
        CHECK(c->hour == 0 && c->minute == 0 && c->second == 0, "cell %zu: a date with time fields",
              index);
    } else {
        CHECK(c->hour >= 0 && c->hour <= 23 && c->minute >= 0 && c->minute <= 59 &&
                  c->second >= 0 && c->second <= 59,
              "cell %zu: time %d:%d:%d", index, c->hour, c->minute, c->second);
        CHECK(c->year == 0 && c->month == 0 && c->day == 0, "cell %zu: a time with date fields",
              index);
    }
    /* What follows reads through the pointer, so the function ends here when it is null. */
    if (!CHECK(c->style != NULL, "cell %zu: a null style", index)) return;
    s = c->style;
    if (s->number == WKS_NO_STYLE)
        CHECK(s->format_code == WKS_FORMAT_GENERAL && s->decimals == WKS_UNSTYLED_DECIMALS,
              "cell %zu: the record without style has format %d and %u decimals", index,
              s->format_code, s->decimals);
    CHECK(s->has_border == 0 || s->has_border == 1, "cell %zu: has_border %d", index,
          s->has_border);
    CHECK(s->has_font == 0 || s->has_font == 1, "cell %zu: has_font %d", index, s->has_font);
    if (s->has_border == 1) {
        for (i = 0; i < 4; ++i)
            CHECK(s->borders[i].style <= 8, "cell %zu: border %d style %u", index, i,
                  s->borders[i].style);
    } else {
        /* Without a border the four entries must be zero, and without a font the font must be as
           well, so old contents cannot pass for real ones. */
        for (i = 0; i < 4; ++i)
            CHECK(s->borders[i].style == 0 && s->borders[i].colour == 0,
                  "cell %zu: border %d not 0 with has_border 0", index, i);
    }
    if (s->has_font == 1) {
        CHECK(face_terminated(&s->font), "cell %zu: font face not NUL-terminated", index);
        for (i = 0; i < 4; ++i)
            CHECK(s->font.style_flags[i] <= 1, "cell %zu: font style flag %d", index, i);
    } else {
        const unsigned char* byte = (const unsigned char*)&s->font;
        size_t k, nonzero = 0;
        /* Goes over every byte, padding included: the font in a record without one has to be zero
           as a whole and not merely in its named fields. */
        for (k = 0; k < sizeof s->font; ++k) nonzero += byte[k] != 0;
        CHECK(nonzero == 0, "cell %zu: %zu font bytes not 0 with has_font 0", index, nonzero);
    }
}

/* The first member in which two cells differ, or null. */
static const char* cell_difference(const cell_copy* a, const cell_copy* b) {
    const wks_cell* x = &a->cell;
    const wks_cell* y = &b->cell;
    const wks_style* s = &a->style;
    const wks_style* t = &b->style;
    int i;
    if (x->column != y->column || x->row != y->row) return "column/row";
    if (x->type != y->type) return "type";
    if (x->error != y->error) return "error";
    /* Compared as bytes, so a NaN equals itself and 0 differs from -0. The == operator would say
       the opposite in both cases. */
    if (memcmp(&x->value, &y->value, sizeof x->value) != 0) return "value";
    /* Settles first whether both have a text, so the comparison below can look at one pointer and
       rely on the other. */
    if ((a->text == NULL) != (b->text == NULL)) return "text (null or not)";
    if (a->text != NULL &&
        (x->text_length != y->text_length || memcmp(a->text, b->text, x->text_length) != 0))
        return "text";
    if (a->text == NULL && x->text_length != y->text_length) return "text_length of a null text";
    if (x->calendar != y->calendar || x->calendar_valid != y->calendar_valid) return "calendar";
    if (x->year != y->year || x->month != y->month || x->day != y->day) return "date fields";
    if (x->hour != y->hour || x->minute != y->minute || x->second != y->second)
        return "time fields";
    if (x->align_flags != y->align_flags) return "align_flags";
    if (x->text_colour != y->text_colour) return "text_colour";
    if (s->format_code != t->format_code) return "format_code";
    if (s->decimals != t->decimals) return "decimals";
    if (s->shade_colour != t->shade_colour) return "shade_colour";
    if (s->has_border != t->has_border) return "has_border";
    for (i = 0; i < 4; ++i)
        if (s->borders[i].style != t->borders[i].style ||
            s->borders[i].colour != t->borders[i].colour)
            return "borders";
    if (s->has_font != t->has_font) return "has_font";
    if (!same_font(&s->font, &t->font)) return "font";
    if (s->number != t->number) return "style number";
    return NULL;
}

/* Far beyond the sheets read here: the large made one has 15429 cells. A library that went on
   giving cells forever stops at this count with a failed check. */
#define CELL_LIMIT 2000000u

/* Reads every cell of an open sheet into r, then checks that the ending status stays, and
 * closes the sheet. The cell handed to the library is filled with fill before each call.
 * owner, when not null, is the heap the sheet was opened with: every byte the sheet holds,
 * its style records included, is in one of its live blocks. */
static void read_cells(wks_sheet* sheet, run* r, unsigned char fill, const heap* owner) {
    /* Closes the sheet on the way out, so the caller must not use it again. It fills r but does
       not clear it, so the caller hands in a run of zeros with the open status already set. */
    styles_seen styles = {NULL, 0, 0};
    wks_cell cell;
    wks_status status, again;
    const wks_sheet_info* info = wks_get_sheet_info(sheet);
    if (CHECK(info != NULL, "wks_get_sheet_info gave null for an open sheet")) {
        check_info(info);
        copy_info(info, &r->info);
        r->has_info = 1;
    }
    for (;;) {
        /* Filled anew before each call, so a field the library leaves unset shows the fill. Runs
           with different fills are compared with each other, which brings such a field to light. */
        memset(&cell, fill, sizeof cell);
        status = wks_next_cell(sheet, &cell);
        if (status != WKS_OK) break;
        /* Checked before it is copied, while its text and style still point into the sheet. */
        check_cell(&cell, r->count);
        if (r->count == r->capacity) {
            r->capacity = r->capacity * 2 + 32;
            r->cells = xrealloc(r->cells, r->capacity * sizeof(cell_copy));
        }
        r->cells[r->count].cell = cell;
        /* The pointers of the library are taken out of the copy at once, so a cell without text or
           style is left with null and no stale address. */
        r->cells[r->count].cell.text = NULL;
        r->cells[r->count].cell.style = NULL;
        r->cells[r->count].text = NULL;
        memset(&r->cells[r->count].style, 0, sizeof(wks_style));
        if (cell.style != NULL) {
            memcpy(&r->cells[r->count].style, cell.style, sizeof(wks_style));
            see_style(&styles, cell.style, r->count);
            /* With a known heap the style record must lie wholly inside a block that is still
               live, so a record in static memory or in a released block is found. */
            if (owner != NULL)
                CHECK(heap_holds(owner, cell.style, sizeof *cell.style),
                      "cell %zu: its style record is in no block the allocator gave", r->count);
        }
        if (cell.text != NULL) {
            /* Read right after the call: the text must be there (ASan sees the bytes). */
            char* copy = xmalloc((size_t)cell.text_length + 1);
            memcpy(copy, cell.text, cell.text_length);
            copy[cell.text_length] = 0;
            r->cells[r->count].text = copy;
        }
        if (++r->count > CELL_LIMIT) {
            CHECK(0, "more than %u cells: wks_next_cell never ends", CELL_LIMIT);
            /* Gives the run an ordinary ending, so the checks below do not add a second failure
               for the same fault. */
            status = WKS_END;
            break;
        }
    }
    CHECK(status == WKS_END || status == WKS_CUT_STREAM || status == WKS_IO_ERROR ||
              status == WKS_OUT_OF_MEMORY,
          "wks_next_cell ended with %s (%d), not one the header gives it", name_of(status),
          (int)status);
    r->final_status = status;
    r->sheet_errno = wks_sheet_errno(sheet);
    /* The errno must agree with the ending: set after an I/O error and 0 after any other, running
       out of memory included. */
    if (status == WKS_IO_ERROR)
        CHECK(r->sheet_errno != 0, "WKS_IO_ERROR from wks_next_cell with wks_sheet_errno 0");
    else
        CHECK(r->sheet_errno == 0, "wks_sheet_errno %d after %s", r->sheet_errno, name_of(status));
    /* Two more calls: the ending must repeat both times, which would fail if the first repeat
       changed the sheet's state. */
    memset(&cell, 0xA5, sizeof cell);
    again = wks_next_cell(sheet, &cell);
    CHECK(again == status, "wks_next_cell gave %s after %s: not the same again", name_of(again),
          name_of(status));
    again = wks_next_cell(sheet, &cell);
    CHECK(again == status, "wks_next_cell gave %s the second time after %s", name_of(again),
          name_of(status));
    CHECK(wks_get_sheet_info(sheet) == info, "wks_get_sheet_info moved after the cells");
    /* Has to come before wks_close, since the records belong to the sheet. The pointers in styles
       are dead afterwards. */
    check_styles_kept(&styles);
    free(styles.seen);
    wks_close(sheet);
}

/* Opens through s, reads everything, closes. */
static void do_run(const source* s, const wks_options* options, run* r, unsigned char fill) {
    wks_sheet* sheet;
    memset(r, 0, sizeof *r);
    /* Cleared so that an errno from an earlier case cannot be picked up by the library and
       reported as the reason for this open. */
    errno = 0;
    r->open_status = open_source(s, options, &sheet);
    /* Read directly after the open, because another open on this thread could change it. */
    r->open_errno = wks_open_errno();
    if (r->open_status == WKS_IO_ERROR) {
        CHECK(r->open_errno != 0, "open (%s) gave WKS_IO_ERROR with wks_open_errno 0",
              via_name(s->how));
    }
    if (r->open_status == WKS_OK || r->open_status == WKS_EMPTY_SHEET) {
        read_cells(sheet, r, fill, heap_of(options));
        /* The status promises a sheet without cells, so the first call for a cell must already
           give the end. */
        if (r->open_status == WKS_EMPTY_SHEET) {
            CHECK(r->count == 0, "WKS_EMPTY_SHEET, then %zu cell(s)", r->count);
            CHECK(r->final_status == WKS_END, "WKS_EMPTY_SHEET, then %s rather than WKS_END",
                  name_of(r->final_status));
        }
    } else {
        /* For a refused open the final status repeats the open's, so runs can be compared without
           asking first whether they had a sheet. */
        r->final_status = r->open_status;
    }
}

static int same_status(const run* a, const run* b) {
    return a->open_status == b->open_status && a->final_status == b->final_status;
}

/* Everything two runs gave is the same. */
static int compare_runs(const run* got, const run* want, const char* what) {
    /* Returns 1 when nothing differs, and reports each kind of difference by itself: the statuses,
       the sheet info, the count and the cells. */
    size_t i, n;
    const char* diff;
    int ok = 1;
    ok &= CHECK(same_status(got, want), "%s: open %s then %s; the reference: open %s then %s", what,
                name_of(got->open_status), name_of(got->final_status), name_of(want->open_status),
                name_of(want->final_status));
    /* A refused open has no info to compare; a mismatch there already shows in the statuses. */
    if (got->has_info && want->has_info) {
        diff = info_difference(&got->info, &want->info);
        ok &= CHECK(diff == NULL, "%s: sheet info differs in %s", what, diff ? diff : "");
    }
    ok &= CHECK(got->count == want->count, "%s: %zu cells, the reference %zu", what, got->count,
                want->count);
    /* Cells are compared up to the shorter run, and the loop stops at the first difference,
       because one shifted cell would make all the following ones differ too. */
    n = got->count < want->count ? got->count : want->count;
    for (i = 0; i < n; ++i) {
        diff = cell_difference(&got->cells[i], &want->cells[i]);
        if (!CHECK(diff == NULL, "%s: cell %zu (column %u row %u) differs in %s: \"%s\" / \"%s\"",
                   what, i, got->cells[i].cell.column, got->cells[i].cell.row, diff ? diff : "",
                   got->cells[i].text ? got->cells[i].text : "(null)",
                   want->cells[i].text ? want->cells[i].text : "(null)")) {
            ok = 0;
            break;
        }
    }
    return ok;
}

/* The cells of got are the first cells of want (a read that stopped early). */
static int is_prefix(const run* got, const run* want, const char* what) {
    /* The count comes first, so the loop does not read past the reference. Running out of cells
       early is no failure here; the caller judges the status. */
    size_t i;
    if (!CHECK(got->count <= want->count, "%s: %zu cells, more than the reference's %zu", what,
               got->count, want->count))
        return 0;
    for (i = 0; i < got->count; ++i) {
        const char* diff = cell_difference(&got->cells[i], &want->cells[i]);
        if (!CHECK(diff == NULL, "%s: cell %zu differs from the reference in %s", what, i,
                   diff ? diff : ""))
            return 0;
    }
    return 1;
}

static const cell_copy* find_cell(const run* r, uint32_t column, uint32_t row) {
    size_t i;
    /* Gives the first match in file order, or null. Columns and rows are the library's, counted
       from 1. */
    for (i = 0; i < r->count; ++i)
        if (r->cells[i].cell.column == column && r->cells[i].cell.row == row) return &r->cells[i];
    return NULL;
}

/* A null want means that the cell must exist and have no text, which is not the same as a cell
   that is missing. */
static void expect_text(const run* r, uint32_t column, uint32_t row, const char* want) {
    const cell_copy* c = find_cell(r, column, row);
    if (!CHECK(c != NULL, "no cell at column %u row %u", column, row)) return;
    if (want == NULL)
        CHECK(c->text == NULL, "cell %u,%u: text \"%s\", expected none", column, row,
              c->text ? c->text : "");
    else
        CHECK(c->text != NULL && strcmp(c->text, want) == 0,
              "cell %u,%u: text \"%s\", expected \"%s\"", column, row, c->text ? c->text : "(null)",
              want);
}

/* ---- The inputs --------------------------------------------------------------------- */

typedef struct input {
    const char* name; /* for messages */
    const char* path;
    bytes file;
    run reference; /* by path, no options */
    int readable;  /* the reference opened the sheet */
} input;

/* Set from the command line before any case runs. Several cases write files of the same name there
   one after another, so two runs at the same time need different directories. */
static char g_scratch[1024];

static void scratch_path(char* out, size_t size, const char* name) {
    snprintf(out, size, "%s/%s", g_scratch, name);
}

static void make_directory(const char* path) {
#if defined(_WIN32)
    /* The result is not looked at, as the directory may already exist. If it cannot be made, the
       first write into it fails with a message. */
    _mkdir(path);
#else
    mkdir(path, 0777);
#endif
}

/* ---- Cases: statuses, version --------------------------------------------------------- */

static void case_statuses(const char* version) {
    /* The array is indexed by the status itself, so it depends on the values running from 0 to 7
       in this order. */
    static const char* const names[] = {
        "WKS_OK",       "WKS_END",           "WKS_EMPTY_SHEET", "WKS_NOT_WORKS_SHEET",
        "WKS_IO_ERROR", "WKS_OUT_OF_MEMORY", "WKS_CUT_STREAM",  "WKS_BAD_ARGUMENT"};
    /* Values just outside the range and at the limits of int. The library must answer with some
       text and not read past a table. */
    static const int unknown[] = {-1, 8, 9, 100, INT_MAX, INT_MIN};
    int s;
    size_t i;
    set_context("statuses");
    for (s = WKS_OK; s <= WKS_BAD_ARGUMENT; ++s) {
        const char* name = wks_status_name((wks_status)s);
        const char* message = wks_status_message((wks_status)s);
        if (CHECK(name != NULL, "wks_status_name(%d) is null", s))
            CHECK(strcmp(name, names[s]) == 0, "wks_status_name(%d) is \"%s\", not \"%s\"", s, name,
                  names[s]);
        if (CHECK(message != NULL, "wks_status_message(%d) is null", s))
            CHECK(message[0] != 0, "wks_status_message(%d) is empty", s);
        /* The same pointer on a second call shows that the text is not built anew or handed out as
           a copy. */
        CHECK(wks_status_name((wks_status)s) == name, "wks_status_name(%d) not static", s);
    }
    for (i = 0; i < sizeof unknown / sizeof unknown[0]; ++i) {
        const char* name = wks_status_name((wks_status)unknown[i]);
        const char* message = wks_status_message((wks_status)unknown[i]);
        if (CHECK(name != NULL, "wks_status_name(%d) is null", unknown[i])) {
            CHECK(name[0] != 0, "wks_status_name(%d) is empty", unknown[i]);
            /* An unknown value must not borrow the name of a known one, or a message would name
               the wrong status. */
            for (s = 0; s <= WKS_BAD_ARGUMENT; ++s)
                CHECK(strcmp(name, names[s]) != 0,
                      "wks_status_name(%d), an unknown value, is \"%s\"", unknown[i], name);
        }
        if (CHECK(message != NULL, "wks_status_message(%d) is null", unknown[i]))
            CHECK(message[0] != 0, "wks_status_message(%d) is empty", unknown[i]);
    }
    set_context("version");
    {
        const char* v = wks_version();
        unsigned a, b, c;
        char tail;
        if (CHECK(v != NULL, "wks_version() is null")) {
            /* The extra %c catches anything after the third number: "1.2.3" converts 3 items and
               passes, while "1.2.3a" converts 4 and fails. */
            CHECK(sscanf(v, "%u.%u.%u%c", &a, &b, &c, &tail) == 3,
                  "wks_version() is \"%s\", not MAJOR.MINOR.PATCH", v);
            if (version)
                CHECK(strcmp(v, version) == 0, "wks_version() is \"%s\", the project's is %s", v,
                      version);
            CHECK(wks_version() == v, "wks_version() not static");
        }
    }
}

/* ---- Cases: bad arguments ----------------------------------------------------------- */

/* Each way in refuses the options as WKS_BAD_ARGUMENT, holds nothing and leaves the caller's
 * descriptor open; what names the options in the messages. */
static void expect_refused_every_way(const input* in, const wks_options* options,
                                     const char* what) {
    via v;
    for (v = VIA_READ; v <= VIA_FD; v = (via)(v + 1)) {
        source s;
        reader r;
        wks_sheet* sheet = NULL;
        wks_status status;
        /* Set up anew for each way in, so the reader stands at the start even if an earlier open
           consumed data before refusing. */
        reader_init(&r, &in->file);
        s.how = v;
        s.read = &r;
        s.path = in->path;
        s.fd = v == VIA_FD ? open_descriptor(in->path) : -1;
        status = open_source(&s, options, &sheet);
        CHECK(status == WKS_BAD_ARGUMENT, "%s (%s) gave %s", what, via_name(v), name_of(status));
        /* Closes a sheet that should not have been given, so that the remaining ways can still be
           tried without a leak. */
        if (status == WKS_OK || status == WKS_EMPTY_SHEET) wks_close(sheet);
        if (v == VIA_FD) {
            /* The library may close only what it opened itself. A descriptor handed in stays the
               caller's, after a refusal as well. */
            CHECK(descriptor_open(s.fd, NULL),
                  "the descriptor was closed by a refused wks_open_fd");
            close_descriptor(s.fd);
        }
    }
}

static void case_bad_arguments(const input* showcase) {
    wks_sheet* sheet;
    wks_status status;
    wks_options options;
    wks_options* big;
    reader r;
    heap h;
    wks_allocator alloc;
    wks_cell cell;
    int fd, bad_size;
    /* The right size is missing from this list on purpose of the case: it covers nothing,
       fragments, one byte to either side, a larger record and the largest value. */
    static const uint32_t wrong_sizes[] = {
        0,          1, 4, sizeof(wks_options) - 1, sizeof(wks_options) + 1, sizeof(wks_options) + 8,
        0xFFFFFFFFu};
    size_t i;

    set_context("bad arguments: null out-pointer");
    reader_init(&r, &showcase->file);
    heap_init(&h, "bad-arguments", 0xA5);
    alloc = allocator_of(&h);
    wks_options_init(&options);
    options.allocator = &alloc;
    CHECK(wks_open_read(reader_read, &r, &options, NULL) == WKS_BAD_ARGUMENT,
          "wks_open_read(..., NULL)");
    CHECK(wks_open_read(reader_read, &r, NULL, NULL) == WKS_BAD_ARGUMENT,
          "wks_open_read(..., NULL, NULL)");
    /* Whether the arguments are looked at before the first read is left open, so it is noted and
       not checked. */
    if (r.calls)
        note("wks_open_read with a null out-pointer called read %ld time(s) first", r.calls);
    CHECK(wks_open_path(showcase->path, &options, NULL) == WKS_BAD_ARGUMENT,
          "wks_open_path(path, o, NULL)");
    fd = open_descriptor(showcase->path);
    if (CHECK(fd >= 0, "(host) opening %s", showcase->path)) {
        CHECK(wks_open_fd(fd, &options, NULL) == WKS_BAD_ARGUMENT, "wks_open_fd(fd, o, NULL)");
        CHECK(descriptor_open(fd, NULL), "the descriptor was closed by a refused wks_open_fd");
        close_descriptor(fd);
    }
    check_heap_clean(&h, "after refused opens");

    set_context("bad arguments: null path, null read");
    /* Each call starts from a pointer that is neither null nor valid, so a call that leaves it
       alone is told from one that sets it to null. */
    sheet = garbage_sheet();
    CHECK(wks_open_path(NULL, &options, &sheet) == WKS_BAD_ARGUMENT, "wks_open_path(NULL, ...)");
    CHECK(sheet == NULL, "wks_open_path(NULL) left *sheet %p", (void*)sheet);
    sheet = garbage_sheet();
    CHECK(wks_open_path(NULL, NULL, &sheet) == WKS_BAD_ARGUMENT, "wks_open_path(NULL, NULL, &s)");
    CHECK(sheet == NULL, "wks_open_path(NULL, NULL) left *sheet %p", (void*)sheet);
    sheet = garbage_sheet();
    CHECK(wks_open_read(NULL, &r, &options, &sheet) == WKS_BAD_ARGUMENT,
          "wks_open_read(NULL, ...)");
    CHECK(sheet == NULL, "wks_open_read(NULL read) left *sheet %p", (void*)sheet);
    sheet = garbage_sheet();
    status = wks_open_read(NULL, NULL, NULL, &sheet);
    CHECK(status == WKS_BAD_ARGUMENT, "wks_open_read(NULL, NULL, NULL, &s) gave %s",
          name_of(status));
    CHECK(sheet == NULL, "wks_open_read(NULL, NULL, NULL) left *sheet %p", (void*)sheet);
    check_heap_clean(&h, "after refused opens");

    set_context("bad arguments: negative fd");
    {
        static const int negative[] = {-1, -2, INT_MIN};
        for (i = 0; i < 3; ++i) {
            sheet = garbage_sheet();
            status = wks_open_fd(negative[i], &options, &sheet);
            CHECK(status == WKS_BAD_ARGUMENT, "wks_open_fd(%d) gave %s", negative[i],
                  name_of(status));
            CHECK(sheet == NULL, "wks_open_fd(%d) left *sheet %p", negative[i], (void*)sheet);
        }
    }
    check_heap_clean(&h, "after refused opens");

    set_context("bad arguments: options of a wrong size");
    /* Room for the largest size the library might take at its word. */
    big = xmalloc(sizeof(wks_options) * 4);
    memset(big, 0, sizeof(wks_options) * 4);
    for (i = 0; i < sizeof wrong_sizes / sizeof wrong_sizes[0]; ++i) {
        char what[64];
        /* Filled in properly first, so that the size is the one thing wrong and nothing else can
           explain the refusal. */
        wks_options_init(big);
        big->allocator = &alloc;
        big->size = wrong_sizes[i];
        snprintf(what, sizeof what, "options.size %u", wrong_sizes[i]);
        expect_refused_every_way(showcase, big, what);
    }
    free(big);
    check_heap_clean(&h, "after wrong sizes");

    set_context("bad arguments: an allocator with a null function");
    /* The three rounds remove allocate, release and then both. Both count as bad options, and the
       library must not fall back to its own allocator for the missing half. */
    for (bad_size = 0; bad_size < 3; ++bad_size) {
        wks_allocator broken = allocator_of(&h);
        if (bad_size == 0) broken.allocate = NULL;
        if (bad_size == 1) broken.release = NULL;
        if (bad_size == 2) broken.allocate = NULL, broken.release = NULL;
        wks_options_init(&options);
        options.allocator = &broken;
        expect_refused_every_way(showcase, &options,
                                 bad_size == 0   ? "allocator allocate null"
                                 : bad_size == 1 ? "allocator release null"
                                                 : "allocator allocate and release null");
    }
    check_heap_clean(&h, "after null allocator functions");

    set_context("bad arguments: a part beyond the parts");
    wks_options_init(&options);
    options.part_count = 2;
    /* The index counts from 0, so 2 parts have the indices 0 and 1, and 2 is the first that is out
       of range. */
    options.part_index = 2;
    expect_refused_every_way(showcase, &options, "part 2 of 2");
    CHECK(wks_cell_block(NULL) == 0, "wks_cell_block(NULL) is not 0");

    set_context("bad arguments: null sheet and null cell");
    memset(&cell, 0xA5, sizeof cell);
    CHECK(wks_next_cell(NULL, &cell) == WKS_BAD_ARGUMENT, "wks_next_cell(NULL, &cell)");
    CHECK(wks_next_cell(NULL, NULL) == WKS_BAD_ARGUMENT, "wks_next_cell(NULL, NULL)");
    CHECK(wks_get_sheet_info(NULL) == NULL, "wks_get_sheet_info(NULL) is not null");
    CHECK(wks_sheet_errno(NULL) == 0, "wks_sheet_errno(NULL) is not 0");
    /* Neither call returns anything that could be checked: passing means coming back from a null
       pointer without a crash. */
    wks_close(NULL);
    wks_options_init(NULL);
    {
        /* A null cell on an open sheet: refused, and no cell may be lost by it. */
        source s;
        wks_sheet* open_sheet;
        reader_init(&r, &showcase->file);
        s.how = VIA_READ;
        s.read = &r;
        wks_options_init(&options);
        options.allocator = &alloc;
        status = open_source(&s, &options, &open_sheet);
        if (CHECK(status == WKS_OK, "showcase by callback gave %s", name_of(status))) {
            /* Both answers to the next call are accepted, the first cell or the same refusal
               again. What is checked is that no cell was skipped. */
            wks_status first = wks_next_cell(open_sheet, NULL);
            wks_status second;
            CHECK(first == WKS_BAD_ARGUMENT, "wks_next_cell(sheet, NULL) gave %s", name_of(first));
            memset(&cell, 0, sizeof cell);
            second = wks_next_cell(open_sheet, &cell);
            if (second == WKS_OK) {
                /* Taken as a mistake of the call, not of the sheet: the first cell is still due. */
                CHECK(cell.column == showcase->reference.cells[0].cell.column &&
                          cell.row == showcase->reference.cells[0].cell.row,
                      "after wks_next_cell(sheet, NULL), the next cell is %u,%u, not the first (a "
                      "cell was lost)",
                      cell.column, cell.row);
                note("wks_next_cell(sheet, NULL) is not sticky: the next call gave the first cell");
            } else {
                note("wks_next_cell(sheet, NULL) is sticky: the next call with a cell gave %s",
                     name_of(second));
                CHECK(second == WKS_BAD_ARGUMENT, "after wks_next_cell(sheet, NULL): %s",
                      name_of(second));
            }
            wks_close(open_sheet);
        }
    }
    check_heap_clean(&h, "after a null cell");

    set_context("bad arguments: rendering a cell's text");
    {
        /* Each bad argument is refused without a write to the buffer; a copy of a style
         * record, however alike, is not the sheet's. */
        source s;
        wks_sheet* open_sheet;
        reader_init(&r, &showcase->file);
        s.how = VIA_READ;
        s.read = &r;
        wks_options_init(&options);
        options.allocator = &alloc;
        status = open_source(&s, &options, &open_sheet);
        if (CHECK(status == WKS_OK, "showcase by callback gave %s", name_of(status))) {
            wks_cell number, text, bad;
            wks_style copy;
            char buffer[WKS_NUMBER_TEXT_ROOM];
            uint32_t length = 0;
            int have_number = 0, have_text = 0;
            /* Keeps a number and a text cell by value. Their text pointers are stale once the next
               cell is read, but text_length stays right and the style record lives until the
               close, which is all the rendering below needs. */
            while (!(have_number && have_text) && wks_next_cell(open_sheet, &cell) == WKS_OK) {
                if (!have_number && cell.type == WKS_CELL_NUMBER && cell.text != NULL) {
                    number = cell;
                    have_number = 1;
                } else if (!have_text && cell.type == WKS_CELL_TEXT) {
                    text = cell;
                    have_text = 1;
                }
            }
            if (CHECK(have_number && have_text, "showcase has a number and a text cell")) {
                struct {
                    const wks_sheet* sheet;
                    const wks_cell* cell;
                    char* buffer;
                    size_t size;
                    const char* what;
                } refused[7];
                size_t i, count = 0;
                /* Copies of a good cell, each with one thing changed, so every refusal can be
                   traced to that one change. */
                wks_cell column_zero = number, column_over = number, foreign_style = number;
                column_zero.column = 0;
                column_over.column = 257;
                /* The same contents at another address. The library has to recognise its own
                   records by where they are and not by how they look. */
                copy = *number.style;
                foreign_style.style = &copy;
                bad = number;
                bad.style = NULL;
#define REFUSED(sh, c, b, n, w)                                                                    \
    refused[count].sheet = (sh), refused[count].cell = (c), refused[count].buffer = (b),           \
    refused[count].size = (n), refused[count++].what = (w)
                REFUSED(NULL, &number, buffer, sizeof buffer, "a null sheet");
                REFUSED(open_sheet, NULL, buffer, sizeof buffer, "a null cell");
                REFUSED(open_sheet, &number, NULL, sizeof buffer, "a null buffer");
                REFUSED(open_sheet, &text, buffer, sizeof buffer, "a text cell");
                REFUSED(open_sheet, &column_zero, buffer, sizeof buffer, "column 0");
                REFUSED(open_sheet, &column_over, buffer, sizeof buffer, "column 257");
                REFUSED(open_sheet, &foreign_style, buffer, sizeof buffer, "a copied style");
#undef REFUSED
                for (i = 0; i < count; ++i) {
                    /* The marker in the buffer shows whether a refused call wrote before it
                       refused. */
                    memset(buffer, 0x5A, sizeof buffer);
                    status = wks_cell_render_text(refused[i].sheet, refused[i].cell,
                                                  refused[i].buffer, refused[i].size, NULL);
                    CHECK(status == WKS_BAD_ARGUMENT, "rendering with %s gave %s", refused[i].what,
                          name_of(status));
                    CHECK((unsigned char)buffer[0] == 0x5A, "rendering with %s wrote the buffer",
                          refused[i].what);
                }
                status = wks_cell_render_text(open_sheet, &bad, buffer, sizeof buffer, NULL);
                CHECK(status == WKS_BAD_ARGUMENT, "a null style gave %s", name_of(status));
                memset(buffer, 0x5A, sizeof buffer);
                status =
                    wks_cell_render_text(open_sheet, &number, buffer, number.text_length, &length);
                CHECK(status == WKS_BAD_ARGUMENT && length == number.text_length &&
                          (unsigned char)buffer[0] == 0x5A,
                      "a buffer one byte short gave %s, length %u of %u", name_of(status),
                      (unsigned)length, (unsigned)number.text_length);
                /* The text is gone with the cells read since; the rendering is not. */
                status = wks_cell_render_text(open_sheet, &number, buffer, number.text_length + 1,
                                              &length);
                CHECK(status == WKS_OK && length == number.text_length && buffer[length] == '\0',
                      "the exact room gave %s, length %u of %u", name_of(status), (unsigned)length,
                      (unsigned)number.text_length);
            }
            wks_close(open_sheet);
        }
    }
    check_heap_clean(&h, "after rendering with bad arguments");

    set_context("bad arguments: missing and unreadable paths");
    {
        char missing[1200];
        scratch_path(missing, sizeof missing, "no-such-file.wks");
        /* Removed first, in case the name exists from earlier, so that ENOENT is the one right
           answer. */
        remove(missing);
        sheet = garbage_sheet();
        status = wks_open_path(missing, NULL, &sheet);
        CHECK(status == WKS_IO_ERROR, "a missing file gave %s", name_of(status));
        CHECK(sheet == NULL, "a missing file left *sheet %p", (void*)sheet);
        CHECK(wks_open_errno() == ENOENT, "a missing file: wks_open_errno %d, not ENOENT (%d)",
              wks_open_errno(), ENOENT);
        sheet = garbage_sheet();
        status = wks_open_path(g_scratch, NULL, &sheet); /* a directory */
        CHECK(status == WKS_IO_ERROR, "a directory gave %s", name_of(status));
        CHECK(sheet == NULL, "a directory left *sheet %p", (void*)sheet);
        /* Which errno a directory gives depends on the platform, so the check asks only for one
           that is not 0. */
        CHECK(status != WKS_IO_ERROR || wks_open_errno() != 0, "a directory: wks_open_errno 0");
        note("a directory: wks_open_errno %d", wks_open_errno());
        sheet = garbage_sheet();
        status = wks_open_path("", NULL, &sheet);
        CHECK(status == WKS_IO_ERROR || status == WKS_BAD_ARGUMENT, "an empty path gave %s",
              name_of(status));
        CHECK(sheet == NULL, "an empty path left *sheet %p", (void*)sheet);
        note("an empty path gave %s, wks_open_errno %d", name_of(status), wks_open_errno());
        /* After a good open, what does wks_open_errno say? The header: "the last failed open ...
         * that returned WKS_IO_ERROR, else 0". */
        status = wks_open_path(showcase->path, NULL, &sheet);
        if (status == WKS_OK) wks_close(sheet);
        note("after a good open following a failed one, wks_open_errno is %d", wks_open_errno());
    }

#if !defined(_WIN32)
    set_context("bad arguments: a closed descriptor");
    {
        int spare = open_descriptor(showcase->path);
        if (CHECK(spare >= 0, "(host) open")) {
            /* Closed and then used again by its number. Nothing is opened in between, so the
               number cannot have been given to another file. */
            close_descriptor(spare);
            sheet = garbage_sheet();
            status = wks_open_fd(spare, NULL, &sheet);
            CHECK(status == WKS_IO_ERROR, "a closed descriptor gave %s", name_of(status));
            CHECK(sheet == NULL, "a closed descriptor left *sheet");
            CHECK(status != WKS_IO_ERROR || wks_open_errno() == EBADF,
                  "a closed descriptor: wks_open_errno %d, not EBADF", wks_open_errno());
        }
    }
#endif
    heap_free(&h);
}

/* ---- Cases: reference reads and what the header says of known files ----------------- */

static void case_showcase(const input* in) {
    const run* r = &in->reference;
    const cell_copy* c;
    int kinds[5] = {0, 0, 0, 0, 0};
    size_t i;
    set_context("showcase: the reference");
    /* Without a good open there are no cells to look at, so the case ends here instead of
       reporting every value as missing. */
    if (!CHECK(r->open_status == WKS_OK, "showcase.wks opened with %s", name_of(r->open_status)))
        return;
    CHECK(r->final_status == WKS_END, "showcase.wks ended with %s", name_of(r->final_status));
    CHECK(r->count == 34, "showcase.wks gave %zu cells, not 34", r->count);
    /* The type is an index into kinds, so values outside it are passed over here; check_cell has
       already reported them. */
    for (i = 0; i < r->count; ++i)
        if (r->cells[i].cell.type >= 0 && r->cells[i].cell.type <= 4)
            ++kinds[r->cells[i].cell.type];
    CHECK(kinds[WKS_CELL_TEXT] > 0 && kinds[WKS_CELL_NUMBER] > 0 && kinds[WKS_CELL_FORMULA] > 0 &&
              kinds[WKS_CELL_BLANK] > 0,
          "showcase.wks lacks a kind: %d blank, %d text, %d number, %d formula", kinds[0], kinds[1],
          kinds[2], kinds[3]);
    if (r->has_info) {
        const wks_sheet_info* info = &r->info.info;
        CHECK(info->row_count == 18 && info->column_count == 3, "extent %u x %u", info->row_count,
              info->column_count);
        CHECK(info->default_column_width == 960 && info->default_row_height == 240,
              "defaults %u %u", info->default_column_width, info->default_row_height);
        CHECK(info->margins[0] == 1800 && info->margins[1] == 1800 && info->margins[2] == 1440 &&
                  info->margins[3] == 1440,
              "margins %u %u %u %u", info->margins[0], info->margins[1], info->margins[2],
              info->margins[3]);
        CHECK(strcmp(info->default_font.face, "Times") == 0 && info->default_font.size == 12,
              "default font %.32s %u", info->default_font.face, info->default_font.size);
        CHECK(info->column_width_count == 3, "%u column widths", info->column_width_count);
        /* The count is tested again before the entries are read: CHECK reports a wrong count but
           does not stop the code behind it. The entries are expected in the order 3, 2, 1 at the
           ends, so their order is part of what is checked. */
        if (info->column_width_count == 3)
            CHECK(r->info.columns[0].index == 3 && r->info.columns[0].length == 1440 &&
                      r->info.columns[2].index == 1 && r->info.columns[2].length == 2400,
                  "column widths %u=%u ... %u=%u", r->info.columns[0].index,
                  r->info.columns[0].length, r->info.columns[2].index, r->info.columns[2].length);
        CHECK(info->row_height_count == 1 && r->info.rows[0].index == 14 &&
                  r->info.rows[0].length == 720,
              "row heights");
        CHECK(info->has_version_record == 1 && info->version == 4, "version record %d, version %u",
              info->has_version_record, info->version);
    }
    expect_text(r, 1, 1, "What the reader renders");
    /* The expected texts keep their spaces. In this sheet a value that is not negative ends in a
       space, while a negative amount stands in parentheses without one. */
    expect_text(r, 2, 2, "1234.5 ");
    expect_text(r, 2, 4, "($1,234.50)");
    expect_text(r, 2, 6, "1,234,568 ");
    expect_text(r, 2, 8, "January 01, 2000 ");
    expect_text(r, 2, 11, "6:00 PM ");
    expect_text(r, 2, 12, "3 1/2");
    expect_text(r, 1, 15, "A text that goes on in a second record");
    expect_text(r, 2, 16, "2.50 ");
    expect_text(r, 2, 17, NULL);
    /* Cells are looked up again for the value behind the text. A missing cell was reported by
       expect_text for some of these, so null is simply passed over. */
    if ((c = find_cell(r, 2, 4)) != NULL)
        CHECK(c->cell.type == WKS_CELL_NUMBER && c->cell.value == -1234.5 &&
                  c->cell.calendar == WKS_CALENDAR_NONE,
              "currency cell: type %d value %g calendar %d", c->cell.type, c->cell.value,
              c->cell.calendar);
    if ((c = find_cell(r, 2, 8)) != NULL)
        CHECK(c->cell.calendar == WKS_CALENDAR_DATE && c->cell.calendar_valid == 1 &&
                  c->cell.year == 2000 && c->cell.month == 1 && c->cell.day == 1,
              "date cell: calendar %d valid %d %d-%d-%d", c->cell.calendar, c->cell.calendar_valid,
              c->cell.year, c->cell.month, c->cell.day);
    if ((c = find_cell(r, 2, 8)) != NULL)
        CHECK(c->style.format_code >= 11 && c->style.format_code <= 22, "date cell: format code %d",
              c->style.format_code);
    /* The value 44561.5 lies in the middle of a day: the fraction is dropped for the date, which
       gives 31 December 2021 and not the day after. */
    if ((c = find_cell(r, 2, 10)) != NULL)
        CHECK(c->cell.calendar == WKS_CALENDAR_DATE && c->cell.calendar_valid == 1 &&
                  c->cell.year == 2021 && c->cell.month == 12 && c->cell.day == 31,
              "day cell 44561.5: calendar %d valid %d %d-%d-%d", c->cell.calendar,
              c->cell.calendar_valid, c->cell.year, c->cell.month, c->cell.day);
    if ((c = find_cell(r, 2, 11)) != NULL) {
        CHECK(c->cell.calendar == WKS_CALENDAR_TIME && c->cell.calendar_valid == 1 &&
                  c->cell.hour == 18 && c->cell.minute == 0 && c->cell.second == 0,
              "time cell: calendar %d valid %d %d:%d:%d", c->cell.calendar, c->cell.calendar_valid,
              c->cell.hour, c->cell.minute, c->cell.second);
        CHECK(c->style.format_code >= 7 && c->style.format_code <= 10, "time cell: format code %d",
              c->style.format_code);
    }
    if ((c = find_cell(r, 2, 2)) != NULL)
        CHECK(c->style.format_code == WKS_FORMAT_GENERAL &&
                  c->style.decimals == WKS_UNSTYLED_DECIMALS && c->style.has_font == 0,
              "unstyled cell: format %d decimals %u has_font %d", c->style.format_code,
              c->style.decimals, c->style.has_font);
    if ((c = find_cell(r, 2, 16)) != NULL)
        CHECK(c->cell.type == WKS_CELL_FORMULA && c->cell.value == 2.5,
              "formula cell: type %d value %g", c->cell.type, c->cell.value);
    if ((c = find_cell(r, 2, 17)) != NULL)
        CHECK(c->cell.type == WKS_CELL_BLANK && c->style.shade_colour == 0x0000FFFFu &&
                  c->style.has_border == 1,
              "blank cell: type %d shade %08x border %d", c->cell.type, c->style.shade_colour,
              c->style.has_border);
    if ((c = find_cell(r, 2, 13)) != NULL)
        CHECK(c->cell.text_colour == 0x000000FFu, "red-when-negative cell: colour %08x",
              c->cell.text_colour);
    if ((c = find_cell(r, 1, 1)) != NULL)
        CHECK(c->style.has_font == 1 && strcmp(c->style.font.face, "Arial") == 0 &&
                  c->style.font.size == 14 && c->style.font.style_flags[0] == 1 &&
                  c->cell.align_flags == 142,
              "heading cell: font %d %.32s %u bold %u, align %u", c->style.has_font,
              c->style.font.face, c->style.font.size, c->style.font.style_flags[0],
              c->cell.align_flags);
}

/* Each argument is null when the file was not named on the command line, and its part is then left
   out. */
static void case_known_fixtures(const input* cut, const input* nocells, const input* old) {
    if (cut) {
        const run* r = &cut->reference;
        set_context("cut.wks");
        /* The sheet itself is in order, so the open succeeds and the cut is told only when the
           cells reach it. The two cells before it must have been given. */
        CHECK(r->open_status == WKS_OK && r->final_status == WKS_CUT_STREAM,
              "open %s then %s, expected OK then CUT", name_of(r->open_status),
              name_of(r->final_status));
        CHECK(r->count == 2, "%zu cells before the cut, expected 2", r->count);
        expect_text(r, 1, 1, "kept");
        expect_text(r, 2, 1, "1 ");
    }
    if (nocells) {
        const run* r = &nocells->reference;
        set_context("nocells.wks");
        /* A sheet without cells still carries its info, so the widths, heights and extent are
           checked as for any other. */
        CHECK(r->open_status == WKS_EMPTY_SHEET && r->final_status == WKS_END,
              "open %s then %s, expected EMPTY then END", name_of(r->open_status),
              name_of(r->final_status));
        if (r->has_info)
            CHECK(r->info.info.column_width_count == 1 && r->info.columns[0].index == 1 &&
                      r->info.columns[0].length == 1200 && r->info.info.row_height_count == 1 &&
                      r->info.rows[0].index == 1 && r->info.rows[0].length == 360 &&
                      r->info.info.row_count == 32700 && r->info.info.column_count == 256,
                  "sheet info of the empty sheet");
    }
    if (old) {
        set_context("old-version.wks");
        CHECK(old->reference.open_status == WKS_NOT_WORKS_SHEET, "a version 2 file opened with %s",
              name_of(old->reference.open_status));
    }
}

/* ---- Cases: the ways in -------------------------------------------------------------- */

static void case_ways_in(input* in) {
    run got;
    source s;
    reader r;
    char path[1200];
    int fd;
    long at;
    /* Each way in has to give the same run as the reference by path, for good and refused files
       alike. */
    set_context("%s: by descriptor", in->name);
    fd = open_descriptor(in->path);
    if (CHECK(fd >= 0, "(host) open %s", in->path)) {
        s.how = VIA_FD;
        s.fd = fd;
        do_run(&s, NULL, &got, 0);
        compare_runs(&got, &in->reference, "by descriptor");
        run_free(&got);
        /* Asked after the sheet was closed, since closing it must not close the caller's
           descriptor. */
        CHECK(descriptor_open(fd, &at), "the descriptor is closed after wks_close");
        note("the descriptor stands at %ld after the sheet of %zu bytes", at, in->file.size);
        close_descriptor(fd);
    }

    set_context("%s: by descriptor, read from where it stands", in->name);
    {
        static const char junk[] = "0123456789abcdefghijklmnopqrstuvwxyz=junk before the sheet=";
        builder b = {NULL, 0, 0};
        /* sizeof counts the NUL of the literal too. The seek below uses the same expression, so it
           lands on the first byte of the sheet. */
        put_bytes(&b, junk, sizeof junk);
        put_bytes(&b, in->file.data, in->file.size);
        scratch_path(path, sizeof path, "offset.wks");
        if (CHECK(save_file(path, b.data, b.size), "(host) writing %s", path)) {
            fd = open_descriptor(path);
            if (CHECK(fd >= 0, "(host) open") &&
#if defined(_WIN32)
                CHECK(_lseek(fd, (long)sizeof junk, SEEK_SET) == (long)sizeof junk, "(host) seek")
#else
                CHECK(lseek(fd, (off_t)sizeof junk, SEEK_SET) == (off_t)sizeof junk, "(host) seek")
#endif
            ) {
                s.how = VIA_FD;
                s.fd = fd;
                do_run(&s, NULL, &got, 0);
                /* A library that rewound the descriptor to the start of the file would find the
                   junk and refuse it. */
                compare_runs(&got, &in->reference, "by descriptor after junk");
                run_free(&got);
                CHECK(descriptor_open(fd, NULL), "the descriptor is closed after wks_close");
                close_descriptor(fd);
            }
        }
        free(b.data);
    }

    set_context("%s: by a pipe", in->name);
    /* The whole file is written before anyone reads, so it has to fit into the pipe's buffer. With
       a larger file the write would block forever, as the reader is this same thread. */
    if (in->file.size <= 4096) {
        int ends[2];
#if defined(_WIN32)
        int made = _pipe(ends, 65536, _O_BINARY) == 0;
#else
        int made = pipe(ends) == 0;
#endif
        if (CHECK(made, "(host) pipe")) {
#if defined(_WIN32)
            int wrote =
                _write(ends[1], in->file.data, (unsigned)in->file.size) == (int)in->file.size;
#else
            int wrote = write(ends[1], in->file.data, in->file.size) == (ssize_t)in->file.size;
#endif
            CHECK(wrote, "(host) write to the pipe");
            /* The writing end must be closed before the sheet is read, otherwise the library would
               wait for more data instead of seeing the end. */
            close_descriptor(ends[1]);
            s.how = VIA_FD;
            s.fd = ends[0];
            do_run(&s, NULL, &got, 0);
            compare_runs(&got, &in->reference, "by a pipe");
            run_free(&got);
            CHECK(descriptor_open(ends[0], NULL), "the pipe is closed after wks_close");
            close_descriptor(ends[0]);
        }
    }

    set_context("%s: by callback", in->name);
    reader_init(&r, &in->file);
    s.how = VIA_READ;
    s.read = &r;
    do_run(&s, NULL, &got, 0);
    compare_runs(&got, &in->reference, "by callback");
    run_free(&got);
    /* Requests for 0 bytes and calls after the end are noted and do not fail the case. A null
       buffer does, since no callback could fill it. */
    if (r.zero_size_calls) note("the library asked for 0 bytes %ld time(s)", r.zero_size_calls);
    CHECK(r.null_buffers == 0, "read was given a null buffer %ld time(s)", r.null_buffers);
    if (r.calls_after_end) note("read called %ld time(s) after it returned 0", r.calls_after_end);
}

/* A name beyond ASCII: UTF-8 on Windows, bytes elsewhere. */
static void case_utf8_path(const input* in) {
    char path[1200];
    run got;
    source s;
    int made;
    set_context("showcase: a UTF-8 path");
    scratch_path(path, sizeof path, "h\xC3\xA9llo-\xC2\xA3-\xE2\x82\xAC.wks");
#if defined(_WIN32)
    {
        wchar_t wide[1200];
        FILE* file;
        /* The name is created through the wide-character call, because fopen would read the bytes
           in the process's code page. The flag makes an invalid sequence fail instead of being
           replaced. */
        made = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide, 1200) > 0;
        if (made) {
            file = _wfopen(wide, L"wb");
            made = file != NULL && fwrite(in->file.data, 1, in->file.size, file) == in->file.size;
            if (file) made &= fclose(file) == 0;
        }
    }
#else
    made = save_file(path, in->file.data, in->file.size);
#endif
    /* If the file system does not take the name, the case ends here, as there is nothing to open. */
    if (!CHECK(made, "(host) writing the UTF-8 name")) return;
    s.how = VIA_PATH;
    s.path = path;
    do_run(&s, NULL, &got, 0);
    compare_runs(&got, &in->reference, "by a UTF-8 path");
    run_free(&got);
}

/* ---- Cases: short, failing, oversized and cut reads ---------------------------------- */

static void run_reader(reader* r, const wks_options* options, run* out) {
    source s;
    s.how = VIA_READ;
    s.read = r;
    do_run(&s, options, out, 0);
}

static void case_short_reads(input* in) {
    /* The smaller sizes split record headers and cell bodies in changing places, so data has to be
       put together from several calls. */
    static const size_t chunks[] = {1, 2, 3, 7, 64, 4096};
    size_t i;
    for (i = 0; i < sizeof chunks / sizeof chunks[0]; ++i) {
        reader r;
        run got;
        char what[64];
        set_context("%s: %zu byte(s) a read", in->name, chunks[i]);
        reader_init(&r, &in->file);
        r.chunk = chunks[i];
        run_reader(&r, NULL, &got);
        snprintf(what, sizeof what, "%zu byte(s) a read", chunks[i]);
        compare_runs(&got, &in->reference, what);
        run_free(&got);
    }
}

/* How many calls the callback takes for a whole read at chunk bytes a call. */
static long count_calls(const input* in, size_t chunk) {
    /* Since a run depends only on the bytes and the chunk, the number of calls found here is the
       same when the run is repeated. This lets the failure cases aim at a call by its number. */
    reader r;
    run got;
    reader_init(&r, &in->file);
    r.chunk = chunk;
    run_reader(&r, NULL, &got);
    run_free(&got);
    return r.calls;
}

/* A read that failed (or returned what it may not) at call k: WKS_IO_ERROR from the open or
 * after a prefix of the cells, with want_errno reported. */
static long g_io_at_open, g_io_at_next;

static void expect_io_error(const input* in, const run* got, int want_errno, const char* what) {
    if (got->open_status == WKS_IO_ERROR) ++g_io_at_open;
    if (got->final_status == WKS_IO_ERROR && got->open_status != WKS_IO_ERROR) ++g_io_at_next;
    /* An open that reports the error gave no cells, so the errno is all there is to check. */
    if (got->open_status == WKS_IO_ERROR) {
        CHECK(got->open_errno == want_errno, "%s: open's errno %d, expected %d", what,
              got->open_errno, want_errno);
        return;
    }
    if (in->reference.open_status == WKS_OK || in->reference.open_status == WKS_EMPTY_SHEET) {
        CHECK(got->open_status == WKS_OK || got->open_status == WKS_EMPTY_SHEET ||
                  got->open_status == WKS_IO_ERROR,
              "%s: open gave %s", what, name_of(got->open_status));
    } else {
        /* A file that the library refuses when whole must not be judged on half its data: the
           failed read has to be reported, not a refusal of the content. */
        CHECK(got->open_status == WKS_IO_ERROR, "%s: open gave %s (the whole file: %s)", what,
              name_of(got->open_status), name_of(in->reference.open_status));
        return;
    }
    /* The opposite mistake to a crash: the failure was taken for the end of the data, and a
       damaged read would look like an empty sheet. */
    if (got->open_status == WKS_EMPTY_SHEET && got->final_status == WKS_END) {
        CHECK(0, "%s: the failed read was lost: EMPTY_SHEET then WKS_END", what);
        return;
    }
    if (CHECK(got->final_status == WKS_IO_ERROR, "%s: ended with %s (%zu cells), not WKS_IO_ERROR",
              what, name_of(got->final_status), got->count))
        CHECK(got->sheet_errno == want_errno, "%s: wks_sheet_errno %d, expected %d", what,
              got->sheet_errno, want_errno);
    /* Cells given before the failure are kept, but they must be those of the whole file. One built
       from incomplete data would show here. */
    is_prefix(got, &in->reference, what);
}

static void case_failing_reads(input* in) {
    /* One call per byte makes as many runs as the file has bytes, so this is done only up to 8192
       bytes. Larger files use the 61-byte reads below. */
    long calls1 = in->file.size <= 8192 ? count_calls(in, 1) : 0;
    long callsN = count_calls(in, 0);
    long k, stride, callsS, turn;
    size_t small;
    char what[96];
    reader r;
    run got;

    set_context("%s: a read that fails", in->name);
    g_io_at_open = g_io_at_next = 0;
    /* At the first call, with errno set and with errno left 0. */
    {
        /* An errno of 0 has to be reported as EIO. EINTR must be passed on like any other value,
           so the library may not quietly try again. */
        static const int errnos[] = {EACCES, 0, EIO, EINTR};
        size_t i;
        for (i = 0; i < 4; ++i) {
            int want = errnos[i] ? errnos[i] : EIO;
            reader_init(&r, &in->file);
            r.fail_at = 1;
            r.fail_errno = errnos[i];
            run_reader(&r, NULL, &got);
            snprintf(what, sizeof what, "the first read fails with errno %d", errnos[i]);
            CHECK(got.open_status == WKS_IO_ERROR, "%s: open gave %s", what,
                  name_of(got.open_status));
            CHECK(got.open_errno == want, "%s: wks_open_errno %d, expected %d", what,
                  got.open_errno, want);
            if (r.calls_after_end)
                note("%s: read called again %ld time(s) after the failure", what,
                     r.calls_after_end);
            run_free(&got);
        }
    }
    /* At every later call of a whole read and of a byte-by-byte read. */
    for (k = 2; k <= callsN; ++k) {
        reader_init(&r, &in->file);
        r.fail_at = k;
        r.fail_errno = (k & 1) ? 0 : EACCES;
        run_reader(&r, NULL, &got);
        snprintf(what, sizeof what, "whole reads, call %ld of %ld fails (errno %d)", k, callsN,
                 r.fail_errno);
        /* The calls before the failing one are the same as in the counted run, so the library must
           reach call k. */
        CHECK(r.calls >= k, "%s: the library made only %ld calls", what, r.calls);
        expect_io_error(in, &got, r.fail_errno ? r.fail_errno : EIO, what);
        run_free(&got);
    }
    /* Small reads at every call (a byte a time up to 8 KiB; 61 bytes a call beyond, some
     * 600 calls sampled), the errno alternating. */
    small = in->file.size <= 8192 ? 1 : 61;
    callsS = small == 1 ? calls1 : count_calls(in, small);
    /* With 6000 calls the stride is 10: calls 2 to 64 are tried one by one, as the open and the
       first records are read there, and after that every tenth. */
    stride = callsS > 600 ? callsS / 600 : 1;
    for (k = 2, turn = 0; k <= callsS; k += (k < 64 ? 1 : stride), ++turn) {
        reader_init(&r, &in->file);
        r.chunk = small;
        r.fail_at = k;
        /* Alternates by turn and not by k, because with an even stride k would stay even and only
           one of the two values would be used. */
        r.fail_errno = (turn & 1) ? EACCES : 0;
        run_reader(&r, NULL, &got);
        snprintf(what, sizeof what, "%zu-byte reads, call %ld of %ld fails (errno %d)", small, k,
                 callsS, r.fail_errno);
        expect_io_error(in, &got, r.fail_errno ? r.fail_errno : EIO, what);
        run_free(&got);
    }

    /* Whole reads that fail once the data reaches a record's end: every cell given before the
     * error is the whole file's cell (a text whose continuation the failed read held back is
     * not the file's text). */
    {
        framing f = frame(&in->file);
        size_t i, step = f.count > 800 ? f.count / 800 : 1;
        long lost = 0;
        for (i = 0; i < f.count; i += step) {
            reader_init(&r, &in->file);
            /* The failure is tied to an offset, so each run ends exactly between two records.
               There a library could most easily take the failure for a proper end. */
            r.fail_offset = f.ends[i];
            r.fail_errno = (i & 1) ? EACCES : 0;
            run_reader(&r, NULL, &got);
            snprintf(what, sizeof what,
                     "reads fail after %zu of %zu bytes (record %zu's end, errno %d)", f.ends[i],
                     in->file.size, i, r.fail_errno);
            if (f.ends[i] < in->file.size || r.calls > (long)0) {
                /* At the full size no data is missing, so either answer is accepted: the error, or
                   the ending of the whole file if the library stopped before the failing read. */
                if (got.final_status != WKS_IO_ERROR && f.ends[i] == in->file.size) {
                    /* Everything came before the failing read: the end may be told without it. */
                    CHECK(got.final_status == in->reference.final_status, "%s: ended with %s", what,
                          name_of(got.final_status));
                } else {
                    /* The difference in the failure count tells whether this run failed any check,
                       and lost gathers those runs for one note. */
                    long before = g_failures;
                    expect_io_error(in, &got, r.fail_errno ? r.fail_errno : EIO, what);
                    if (g_failures != before) ++lost;
                }
            }
            run_free(&got);
        }
        if (lost)
            note("reads failing at record ends: %ld run(s) gave a cell unlike the file's", lost);
        free(f.ends);
    }

    set_context("%s: a read that returns more than asked", in->name);
    /* Starts at 1, unlike the loops above, because no earlier case covers the first call. The data
       stored is real but shorter than claimed, and EIO is expected since the callback leaves errno
       at 0. */
    for (k = 1; k <= callsN; ++k) {
        int max;
        for (max = 0; max <= 1; ++max) {
            reader_init(&r, &in->file);
            r.oversize_at = k;
            r.oversize_max = max;
            run_reader(&r, NULL, &got);
            snprintf(what, sizeof what, "whole reads, call %ld returns %s", k,
                     max ? "LONG_MAX" : "size + 1");
            expect_io_error(in, &got, EIO, what);
            run_free(&got);
        }
    }
    /* The same with small reads, where the wrong count is far larger than the few bytes that were
       really stored. */
    for (k = 1; k <= callsS; k += (k < 64 ? 1 : stride)) {
        reader_init(&r, &in->file);
        r.chunk = small;
        r.oversize_at = k;
        run_reader(&r, NULL, &got);
        snprintf(what, sizeof what, "%zu-byte reads, call %ld returns size + 1", small, k);
        expect_io_error(in, &got, EIO, what);
        run_free(&got);
    }

    note("%ld calls whole, %ld of %zu bytes; WKS_IO_ERROR %ld times from the open, %ld from "
         "wks_next_cell",
         callsN, callsS, small, g_io_at_open, g_io_at_next);
    set_context("%s: a read that returns a negative count other than -1", in->name);
    for (k = 1; k <= callsN; ++k) {
        reader_init(&r, &in->file);
        r.negative_at = k;
        run_reader(&r, NULL, &got);
        snprintf(what, sizeof what, "whole reads, call %ld returns -7", k);
        /* The header names -1 alone; any other negative can only be a failure too. */
        expect_io_error(in, &got, EIO, what);
        /* The run is released within the loop, as each call number gets a run of its own. */
        run_free(&got);
    }
}

/* The data ends (0 from the read) at every offset. */
static void case_cut_reads(input* in) {
    framing f = frame(&in->file);
    /* The number of cells at the last record boundary passed. The offsets are visited in rising
       order, so a later cut may not give fewer. */
    size_t c, boundary_count = 0;
    int reference_opens =
        in->reference.open_status == WKS_OK || in->reference.open_status == WKS_EMPTY_SHEET;
    char what[96];
    long tally[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    /* Small files are cut at every offset. Beyond 8 KiB a part of the offsets is left out, since
       each one takes a whole run, and this counts how many were really tried. */
    long visited = 0;
    set_context("%s: the data ends early", in->name);
    for (c = 0; c <= in->file.size; ++c) {
        reader r;
        run got;
        int boundary;
        /* Past 8 KiB: the offsets around each 4 KiB, a sample between, and the last bytes. */
        if (c > 8192 && c % 4096 > 3 && c % 4096 < 4093 && c % 997 != 0 && c + 64 < in->file.size)
            continue;
        boundary = is_boundary(&f, c);
        ++visited;
        reader_init(&r, &in->file);
        r.cut_at = c;
        run_reader(&r, NULL, &got);
        snprintf(what, sizeof what, "ended after %zu of %zu bytes", c, in->file.size);
        if (c == in->file.size) {
            compare_runs(&got, &in->reference, what);
        } else if (f.first_end == SIZE_MAX || c < f.first_end) {
            /* Without one whole record nothing says what the data is, so the file is refused and
               not called cut. */
            CHECK(got.open_status == WKS_NOT_WORKS_SHEET,
                  "%s (no whole first record): open gave %s", what, name_of(got.open_status));
        } else if (reference_opens) {
            if (CHECK(got.open_status == WKS_OK || got.open_status == WKS_EMPTY_SHEET,
                      "%s: open gave %s", what, name_of(got.open_status))) {
                /* The two endings differ by the framing alone. Data that stops between records is
                   a complete sheet, even without an end record, and data that stops inside one is
                   cut. */
                if (boundary)
                    CHECK(got.final_status == WKS_END, "%s (at a record's end): ended with %s",
                          what, name_of(got.final_status));
                else
                    CHECK(got.final_status == WKS_CUT_STREAM, "%s (inside a record): ended with %s",
                          what, name_of(got.final_status));
                /* All but the last cell as the whole file has them; the last one may be a text
                 * whose continuation was cut off. */
                if (got.count > 0) {
                    run head = got;
                    /* head is a copy by assignment that shares its cells with got, so it is not
                       freed. Its shorter count keeps the last cell out of the comparison. */
                    head.count = got.count - 1;
                    is_prefix(&head, &in->reference, what);
                    CHECK(got.count <= in->reference.count,
                          "%s: %zu cells, more than the whole file's", what, got.count);
                    if (got.count <= in->reference.count) {
                        /* The last cell's text may still be short of its continuation, but its
                           place and type are known from its own record and have to match. */
                        const wks_cell* last = &got.cells[got.count - 1].cell;
                        const wks_cell* want = &in->reference.cells[got.count - 1].cell;
                        CHECK(last->column == want->column && last->row == want->row &&
                                  last->type == want->type,
                              "%s: the last cell is %u,%u, the whole file's %u,%u", what,
                              last->column, last->row, want->column, want->row);
                    }
                }
                /* Every cell before the cut has been given: at least as many as at the
                 * record boundary before it. */
                CHECK(got.count >= boundary_count,
                      "%s: %zu cells, fewer than the %zu of the record end before it", what,
                      got.count, boundary_count);
                if (boundary) boundary_count = got.count;
            }
        } else {
            /* A refused file cut short: refused, or (cut before what refuses it) read. */
            CHECK(got.open_status != WKS_IO_ERROR && got.open_status != WKS_OUT_OF_MEMORY &&
                      got.open_status != WKS_BAD_ARGUMENT,
                  "%s: open gave %s", what, name_of(got.open_status));
        }
        /* The status is an index here, so it is tested against the size of tally first. */
        if (got.final_status >= 0 && got.final_status < 8) ++tally[got.final_status];
        /* The same, a byte at a time. */
        if (in->file.size <= 2048) {
            reader r1;
            run one;
            reader_init(&r1, &in->file);
            r1.cut_at = c;
            r1.chunk = 1;
            run_reader(&r1, NULL, &one);
            snprintf(what, sizeof what, "ended after %zu bytes, read a byte at a time", c);
            /* Compared with the run just made and not with the reference, because the file is cut
               in both. The two must agree at every offset, however the bytes arrive. */
            compare_runs(&one, &got, what);
            run_free(&one);
        }
        run_free(&got);
    }
    note("cut at %ld of %zu offsets: %ld WKS_END, %ld WKS_NOT_WORKS_SHEET, %ld WKS_CUT_STREAM, %ld "
         "other",
         visited, in->file.size + 1, tally[WKS_END], tally[WKS_NOT_WORKS_SHEET],
         tally[WKS_CUT_STREAM],
         visited - tally[WKS_END] - tally[WKS_NOT_WORKS_SHEET] - tally[WKS_CUT_STREAM]);
    free(f.ends);
}

/* ---- Cases: the allocator ----------------------------------------------------------- */

static void run_with_heap(const input* in, heap* h, const wks_options* base, via how, run* out) {
    wks_options options;
    wks_allocator alloc = allocator_of(h);
    source s;
    reader r;
    /* A given set of options is copied and only its allocator replaced, so the locale survives and
       the caller's record stays as it was. */
    if (base)
        options = *base;
    else
        wks_options_init(&options);
    options.allocator = &alloc;
    reader_init(&r, &in->file);
    s.how = how;
    s.read = &r;
    s.path = in->path;
    s.fd = -1;
    if (how == VIA_FD) s.fd = open_descriptor(in->path);
    /* The fill 0xC3 differs from the 0 used for the reference run, so a field of the cell that the
       library does not set would show in the comparison. */
    do_run(&s, &options, out, 0xC3);
    if (how == VIA_FD) {
        CHECK(descriptor_open(s.fd, NULL), "the descriptor is closed after wks_close");
        close_descriptor(s.fd);
    }
}

/* One run whose allocator failed somewhere (or refused past a bound). */
static void check_failed_allocation(const input* in, const run* want, const run* got, const heap* h,
                                    const char* what) {
    /* Comes before the statuses are looked at: whatever the failure led to, every block must have
       been given back. */
    check_heap_clean(h, what);
    if (got->open_status == WKS_OUT_OF_MEMORY || got->final_status == WKS_OUT_OF_MEMORY) {
        /* Running out of memory may be reported only if the heap really refused something. */
        CHECK(h->refused > 0, "%s: WKS_OUT_OF_MEMORY with no refusal", what);
        /* Cells given before the allocation failed must be the first ones of the full run. A
           failed open has no cells, so it is left out. */
        if (got->open_status != WKS_OUT_OF_MEMORY) is_prefix(got, want, what);
        return;
    }
    /* The refusal did not matter (or there was none): everything must be as without it. */
    if (CHECK(same_status(got, want),
              "%s: open %s then %s, neither WKS_OUT_OF_MEMORY nor the reference's %s then %s", what,
              name_of(got->open_status), name_of(got->final_status), name_of(want->open_status),
              name_of(want->final_status)))
        compare_runs(got, want, what);
    (void)in;
}

static void case_allocator(input* in, const wks_options* base, via how, const char* label) {
    heap h;
    run want, got;
    long calls, n;
    char what[128];
    size_t i;

    set_context("%s: allocator (%s, %s)", in->name, label, via_name(how));
    /* The reference, three times with different poison: identical, so nothing reads a byte it
     * did not write. */
    heap_init(&h, "counting", 0xA5);
    /* The recorded needs of this run supply the limits for the last part of the case. */
    h.record_needs = 1;
    run_with_heap(in, &h, base, how, &want);
    check_heap_clean(&h, "after the reference run");
    calls = h.allocate_calls;
    CHECK(calls > 0 || want.open_status == WKS_NOT_WORKS_SHEET || want.open_status == WKS_IO_ERROR,
          "the caller's allocator was never called");
    /* Compares the numbers of calls, which would also catch a release of null that leaves no block
       behind. */
    CHECK(h.release_calls == h.allocate_calls, "%ld allocations, %ld releases", h.allocate_calls,
          h.release_calls);
    if (h.zero_sizes) note("the library asked for 0 bytes %zu time(s)", h.zero_sizes);
    note("%ld allocations, peak %zu bytes", calls, h.peak_bytes);
    /* Only without special options, since a locale changes the texts and the run would rightly
       differ from the reference. */
    if (base == NULL) compare_runs(&want, &in->reference, "with the caller's allocator");
    {
        static const unsigned char poisons[] = {0x00, 0xFF, 0x5A};
        for (i = 0; i < 3; ++i) {
            heap p;
            heap_init(&p, "poison", poisons[i]);
            run_with_heap(in, &p, base, how, &got);
            check_heap_clean(&p, "after a poisoned run");
            snprintf(what, sizeof what, "blocks filled with 0x%02X", poisons[i]);
            compare_runs(&got, &want, what);
            /* The same number of allocations each time means that the contents of fresh memory did
               not steer the library either. */
            CHECK(p.allocate_calls == calls, "%s: %ld allocations, not %ld", what, p.allocate_calls,
                  calls);
            run_free(&got);
            heap_free(&p);
        }
    }

    /* Fail the n-th call, for every n. */
    {
        long at_open = 0, at_next = 0, unharmed = 0;
        /* The calls are numbered as in the reference run, and the run is the same up to the
           failing one, so going from 1 to the total reaches every allocation. */
        for (n = 1; n <= calls; ++n) {
            heap f;
            heap_init(&f, "failing", 0xA5);
            f.fail_at = n;
            run_with_heap(in, &f, base, how, &got);
            snprintf(what, sizeof what, "allocation %ld of %ld fails", n, calls);
            CHECK(f.allocate_calls >= n, "%s: only %ld calls this time", what, f.allocate_calls);
            check_failed_allocation(in, &want, &got, &f, what);
            /* Counted by where the failure came out. Unharmed runs are allowed, but
               check_failed_allocation has then compared them with the reference in full. */
            if (got.open_status == WKS_OUT_OF_MEMORY)
                ++at_open;
            else if (got.final_status == WKS_OUT_OF_MEMORY)
                ++at_next;
            else
                ++unharmed;
            run_free(&got);
            heap_free(&f);
        }
        note("failing allocation 1 to %ld: %ld out of memory at open, %ld from wks_next_cell, %ld "
             "unharmed",
             calls, at_open, at_next, unharmed);
    }

    /* A bound on the live bytes: each need of the reference run, less one. */
    {
        /* Room for one limit per recorded need and the two added below. */
        size_t* limits = xmalloc(sizeof(size_t) * (h.need_count + 3));
        size_t count = 0, step;
        /* One byte too little for each request: with 100 bytes live and 50 asked for, the need is
           150 and the limit 149, so the request is refused. Unlike failing a single call, the
           limit also refuses later requests of that size. */
        for (i = 0; i < h.need_count; ++i) limits[count++] = h.needs[i] ? h.needs[i] - 1 : 0;
        limits[count++] = 0;
        /* The peak itself must be enough. It shows that the limit is counted exactly, and the run
           has to come out unchanged. */
        limits[count++] = h.peak_bytes;
        step = count > 400 ? count / 400 : 1;
        for (i = 0; i < count; i += step) {
            heap b;
            heap_init(&b, "bound", 0xA5);
            b.limit = limits[i];
            run_with_heap(in, &b, base, how, &got);
            snprintf(what, sizeof what, "live bytes bound to %zu (peak %zu)", limits[i],
                     h.peak_bytes);
            check_failed_allocation(in, &want, &got, &b, what);
            if (limits[i] >= h.peak_bytes) {
                CHECK(b.refused == 0, "%s: refused at the peak", what);
                compare_runs(&got, &want, what);
            }
            CHECK(b.peak_bytes <= limits[i], "(host) the bound leaked");
            run_free(&got);
            heap_free(&b);
        }
        free(limits);
    }
    run_free(&want);
    heap_free(&h);
}

/* The allocator record and the options are copied at open: overwrite them, the sheet goes on
 * with the first allocator. */
static long g_trap_calls;
/* Really allocates, so that a library calling it by mistake carries on and the calls can be
   counted, instead of the test ending in a crash. */
static void* trap_allocate(void* user, size_t size) {
    (void)user;
    ++g_trap_calls;
    return malloc(size ? size : 1);
}
static void trap_release(void* user, void* block) {
    (void)user;
    ++g_trap_calls;
    free(block);
}

static void case_copied_at_open(input* in) {
    heap h;
    /* On the heap, so both records can be freed while the sheet is open. A later read through a
       kept pointer then touches freed memory, which a sanitizer reports. */
    wks_allocator* alloc = xmalloc(sizeof *alloc);
    wks_options* options = xmalloc(sizeof *options);
    wks_sheet* sheet;
    run got;
    source s;
    reader r;
    set_context("%s: allocator and options overwritten after open", in->name);
    heap_init(&h, "copied", 0xA5);
    *alloc = allocator_of(&h);
    wks_options_init(options);
    options->allocator = alloc;
    reader_init(&r, &in->file);
    s.how = VIA_READ;
    s.read = &r;
    memset(&got, 0, sizeof got);
    got.open_status = open_source(&s, options, &sheet);
    /* Overwritten before being freed: should the memory not be reused soon, a kept pointer leads
       to the trap functions and is counted. */
    alloc->allocate = trap_allocate;
    alloc->release = trap_release;
    alloc->user = NULL;
    memset(options, 0xEE, sizeof *options);
    free(alloc);
    free(options);
    /* Reset after the records are gone, so only calls made while reading and closing the sheet
       count. */
    g_trap_calls = 0;
    if (got.open_status == WKS_OK || got.open_status == WKS_EMPTY_SHEET) {
        read_cells(sheet, &got, 0, NULL);
    } else {
        got.final_status = got.open_status;
    }
    CHECK(g_trap_calls == 0, "the library called the overwritten allocator %ld time(s)",
          g_trap_calls);
    check_heap_clean(&h, "after close");
    compare_runs(&got, &in->reference, "options freed after open");
    run_free(&got);
    heap_free(&h);
}

/* ---- Cases: locale options ----------------------------------------------------------- */

static const char* const g_months[WKS_MONTH_COUNT] = {"Janvier",
                                                      "F\xE9vrier",
                                                      "Mars",
                                                      "Avril",
                                                      "Mai",
                                                      "Juin",
                                                      "Juillet",
                                                      "Ao\xFBt",
                                                      "Septembre",
                                                      "Octobre",
                                                      "Novembre",
                                                      "D\xE9"
                                                      "cembre"};

/* The texts are copied into blocks of their own so that case_locale can overwrite and free them
   after the open. The caller frees am, pm and each of the months. */
static void fill_locale(wks_options* o, char** am, char** pm, char** months) {
    int i;
    wks_options_init(o);
    /* The value lies above 127, and the cast makes the conversion explicit where char is signed. */
    o->currency = (char)0xA3;
    o->decimal = ',';
    o->thousands = '.';
    *am = xstrdup("vorm.");
    *pm = xstrdup("nachm.");
    o->am_text = *am;
    o->pm_text = *pm;
    for (i = 0; i < WKS_MONTH_COUNT; ++i) {
        months[i] = xstrdup(g_months[i]);
        o->month_names[i] = months[i];
    }
}

static void case_locale(input* in) {
    wks_options o;
    char *am, *pm, *months[WKS_MONTH_COUNT];
    wks_sheet* sheet;
    source s;
    reader r;
    run live, overwritten;
    int i;

    set_context("showcase: locale options");
    fill_locale(&o, &am, &pm, months);
    reader_init(&r, &in->file);
    s.how = VIA_READ;
    s.read = &r;
    do_run(&s, &o, &live, 0);
    CHECK(live.open_status == WKS_OK && live.final_status == WKS_END, "open %s then %s",
          name_of(live.open_status), name_of(live.final_status));
    CHECK(live.count == in->reference.count, "%zu cells, not %zu", live.count, in->reference.count);
    /* The literal is split behind \xA3, because the digits that follow would otherwise be read as
       part of the hexadecimal escape. */
    expect_text(&live, 2, 4,
                "(\xA3"
                "1.234,50)");
    expect_text(&live, 2, 3, "3,14 ");
    expect_text(&live, 2, 6, "1.234.568 ");
    expect_text(&live, 2, 8, "Janvier 01, 2000 ");
    expect_text(&live, 2, 9, "Janvier 2000 ");
    expect_text(&live, 2, 11, "6:00 nachm. ");
    expect_text(&live, 2, 13,
                "(\xA3"
                "42,00)");
    expect_text(&live, 1, 4, "Currency");
    /* The values and calendar fields do not change with the texts. */
    {
        size_t k;
        /* A locale may change how a value is written and nothing else, so the bits of the value,
           the calendar fields and the format code are compared with the reference. */
        for (k = 0; k < live.count && k < in->reference.count; ++k) {
            const wks_cell* a = &live.cells[k].cell;
            const wks_cell* b = &in->reference.cells[k].cell;
            CHECK(memcmp(&a->value, &b->value, 8) == 0 && a->calendar == b->calendar &&
                      a->calendar_valid == b->calendar_valid && a->year == b->year &&
                      a->month == b->month && a->day == b->day && a->hour == b->hour &&
                      live.cells[k].style.format_code == in->reference.cells[k].style.format_code,
                  "cell %zu: a locale changed its value or calendar fields", k);
        }
    }

    set_context("showcase: locale option texts overwritten and freed after open");
    reader_init(&r, &in->file);
    memset(&overwritten, 0, sizeof overwritten);
    overwritten.open_status = open_source(&s, &o, &sheet);
    /* Overwritten first and freed afterwards, so a text that was not copied shows as a row of Z
       even when the freed memory keeps its contents. */
    memset(am, 'Z', strlen(am));
    memset(pm, 'Z', strlen(pm));
    for (i = 0; i < WKS_MONTH_COUNT; ++i) memset(months[i], 'Z', strlen(months[i]));
    memset(&o, 0x5A, sizeof o);
    free(am);
    free(pm);
    for (i = 0; i < WKS_MONTH_COUNT; ++i) free(months[i]);
    if (overwritten.open_status == WKS_OK) read_cells(sheet, &overwritten, 0, NULL);
    /* Compared with the run made while the texts were intact; the cells have to be the same to the
       last byte. */
    compare_runs(&overwritten, &live, "texts overwritten after open");
    run_free(&overwritten);

    set_context("showcase: decimal ',' alone takes '.' for thousands");
    wks_options_init(&o);
    /* thousands stays 0, which asks for the default. With a decimal comma the default must become
       a point, or 1234.5 and 1,234 could not be told apart. */
    o.decimal = ',';
    reader_init(&r, &in->file);
    do_run(&s, &o, &overwritten, 0);
    expect_text(&overwritten, 2, 6, "1.234.568 ");
    expect_text(&overwritten, 2, 4, "($1.234,50)");
    run_free(&overwritten);

    set_context("showcase: a pm text past 127 bytes is cut");
    {
        char long_pm[301];
        char want[300];
        memset(long_pm, 'p', 300);
        long_pm[300] = 0;
        /* The capital marks the beginning, so a text cut at the wrong end would not match. */
        long_pm[0] = 'P';
        wks_options_init(&o);
        o.pm_text = long_pm;
        reader_init(&r, &in->file);
        do_run(&s, &o, &overwritten, 0);
        CHECK(overwritten.final_status == WKS_END, "ended with %s",
              name_of(overwritten.final_status));
        /* Expects the first 127 of the 300 bytes, followed by the space that ends the text as it
           does with a short one. */
        snprintf(want, sizeof want, "6:00 %.127s ", long_pm);
        expect_text(&overwritten, 2, 11, want);
        run_free(&overwritten);
    }

    set_context("showcase: the same locale through a failing allocator");
    {
        fill_locale(&o, &am, &pm, months);
        /* Runs the whole allocation case with these options, so the copies of the texts are among
           the allocations made to fail. */
        case_allocator(in, &o, VIA_READ, "locale");
        free(am);
        free(pm);
        for (i = 0; i < WKS_MONTH_COUNT; ++i) free(months[i]);
    }
    run_free(&live);
}

/* ---- Cases: sheets side by side, on threads ------------------------------------------ */

static void case_two_sheets(input* in) {
    reader ra, rb;
    heap ha, hb;
    wks_allocator aa = allocator_of(&ha), ab = allocator_of(&hb);
    wks_options oa, ob;
    wks_sheet *a, *b;
    wks_status sa, sb;
    size_t index = 0;
    set_context("%s: two sheets read in turn", in->name);
    heap_init(&ha, "a", 0xA5);
    heap_init(&hb, "b", 0x5A);
    wks_options_init(&oa);
    wks_options_init(&ob);
    oa.allocator = &aa;
    ob.allocator = &ab;
    reader_init(&ra, &in->file);
    reader_init(&rb, &in->file);
    /* Sheet a is read 5 bytes at a time and b in whole pieces, so the two are at different points
       of their data while giving the same cells. */
    ra.chunk = 5;
    sa = wks_open_read(reader_read, &ra, &oa, &a);
    sb = wks_open_read(reader_read, &rb, &ob, &b);
    if (CHECK(sa == in->reference.open_status && sb == sa, "opens gave %s and %s", name_of(sa),
              name_of(sb)) &&
        (sa == WKS_OK || sa == WKS_EMPTY_SHEET)) {
        for (;;) {
            wks_cell ca, cb;
            sa = wks_next_cell(a, &ca);
            sb = wks_next_cell(b, &cb);
            /* Both sheets must end on the same call. The loop stops at the first difference or at
               the common ending. */
            if (!CHECK(sa == sb, "cell %zu: %s and %s", index, name_of(sa), name_of(sb)) ||
                sa != WKS_OK)
                break;
            /* a's text still stands after a call on b: it lives until the next call on a. */
            if (index < in->reference.count) {
                const cell_copy* want = &in->reference.cells[index];
                /* Checked after the call on b: buffers shared between sheets would have been
                   overwritten by then. */
                CHECK((ca.text == NULL) == (want->text == NULL) &&
                          (ca.text == NULL || (ca.text_length == want->cell.text_length &&
                                               memcmp(ca.text, want->text, ca.text_length) == 0)),
                      "cell %zu: sheet a's text changed by a call on sheet b", index);
                CHECK((cb.text == NULL) == (want->text == NULL) &&
                          (cb.text == NULL || memcmp(cb.text, want->text, cb.text_length) == 0),
                      "cell %zu: sheet b's text", index);
            }
            ++index;
        }
        CHECK(index == in->reference.count, "%zu cells in turn, not %zu", index,
              in->reference.count);
        wks_close(b);
        check_heap_clean(&hb, "after closing b");
        /* b is already closed, so if its close had released what belongs to a, nothing would be
           live here. */
        CHECK(ha.live_blocks > 0, "sheet a holds nothing from its own allocator");
        wks_close(a);
        check_heap_clean(&ha, "after closing a");
    }
    heap_free(&ha);
    heap_free(&hb);
}

typedef struct thread_job {
    /* The input and its reference are shared by the threads and only read. The other members
       belong to one thread until it has been joined. */
    const input* in;
    int failures;
    int open_errno_fresh;  /* wks_open_errno at the thread's start */
    int open_errno_failed; /* after its own failed open */
} thread_job;

static void* thread_main(void* arg) {
    thread_job* job = (thread_job*)arg;
    heap h;
    wks_allocator alloc;
    wks_options o;
    reader r;
    wks_sheet* sheet;
    size_t count = 0;
    int round;
    /* Taken before any open on this thread. It must be 0 although the starting thread has a failed
       open behind it, so the value has to be kept per thread. */
    job->open_errno_fresh = wks_open_errno();
    for (round = 0; round < 20; ++round) {
        wks_status status;
        wks_cell cell;
        heap_init(&h, "thread", 0xA5);
        alloc = allocator_of(&h);
        wks_options_init(&o);
        o.allocator = &alloc;
        reader_init(&r, &job->in->file);
        /* From 1 to 20 bytes a call over the rounds, so the threads do not stay in step and cover
           different ways of splitting the data. */
        r.chunk = (size_t)round + 1;
        status = wks_open_read(reader_read, &r, &o, &sheet);
        if (status != job->in->reference.open_status) ++job->failures;
        if (status == WKS_OK || status == WKS_EMPTY_SHEET) {
            count = 0;
            while ((status = wks_next_cell(sheet, &cell)) == WKS_OK) {
                const cell_copy* want =
                    count < job->in->reference.count ? &job->in->reference.cells[count] : NULL;
                /* A surplus cell has no counterpart in the reference and counts as a failure. want
                   is tested first, so nothing is read through null. */
                if (want == NULL || cell.column != want->cell.column ||
                    cell.row != want->cell.row || (cell.text == NULL) != (want->text == NULL) ||
                    (cell.text && strcmp(cell.text, want->text) != 0))
                    ++job->failures;
                ++count;
            }
            if (status != job->in->reference.final_status || count != job->in->reference.count)
                ++job->failures;
            wks_close(sheet);
        }
        /* The heap is this thread's own, so its counters need no lock, and a block of another
           thread released here would show as foreign. */
        if (h.live_blocks != 0 || h.foreign_releases != 0) ++job->failures;
        heap_free(&h);
    }
    reader_init(&r, &job->in->file);
    /* Fails on purpose with EACCES, a different value from the EPERM of the starting thread, so a
       shared errno would show on one side or the other. */
    r.fail_at = 1;
    r.fail_errno = EACCES;
    if (wks_open_read(reader_read, &r, NULL, &sheet) != WKS_IO_ERROR) ++job->failures;
    job->open_errno_failed = wks_open_errno();
    return NULL;
}

static void case_threads(input* in) {
    enum { THREADS = 4 };
    pthread_t threads[THREADS];
    thread_job jobs[THREADS];
    int i, started[THREADS];
    reader r;
    wks_sheet* sheet;
    set_context("%s: sheets on threads", in->name);
    /* This thread's last failed open: EPERM; the threads' own must not show here. */
    reader_init(&r, &in->file);
    r.fail_at = 1;
    r.fail_errno = EPERM;
    CHECK(wks_open_read(reader_read, &r, NULL, &sheet) == WKS_IO_ERROR, "a failing read");
    for (i = 0; i < THREADS; ++i) {
        memset(&jobs[i], 0, sizeof jobs[i]);
        jobs[i].in = in;
        /* Remembered for each thread, as only a thread that was started may be joined. */
        started[i] = pthread_create(&threads[i], NULL, thread_main, &jobs[i]) == 0;
        CHECK(started[i], "(host) pthread_create");
    }
    for (i = 0; i < THREADS; ++i) {
        if (!started[i]) continue;
        /* The job may be read only after the join; until then the thread still writes to it. */
        pthread_join(threads[i], NULL);
        CHECK(jobs[i].failures == 0, "thread %d: %d wrong result(s)", i, jobs[i].failures);
        CHECK(jobs[i].open_errno_fresh == 0,
              "thread %d: wks_open_errno %d before any open of its own", i,
              jobs[i].open_errno_fresh);
        CHECK(jobs[i].open_errno_failed == EACCES,
              "thread %d: wks_open_errno %d after its failed open", i, jobs[i].open_errno_failed);
    }
    CHECK(wks_open_errno() == EPERM,
          "this thread's wks_open_errno is %d after the threads' opens, not EPERM",
          wks_open_errno());
}

/* ---- Cases: one sheet read in parts, each part on a thread with a heap of its own -------- */

enum { PARTS = 3 };

/* The block number is kept with each cell, because it is what puts the parts back into the order
   of the file. */
typedef struct part_cell {
    uint64_t block;
    uint32_t column, row;
    char* text; /* a copy, or null */
} part_cell;

typedef struct part_job {
    const input* in;
    uint32_t index, block_records;
    part_cell* cells;
    size_t count, capacity;
    wks_status open_status, final_status;
    int failures; /* blocks out of order or of another part, a heap left unclean */
} part_job;

/* Runs on a thread of its own and so only counts its failures in the job. The starting thread
   checks them. */
static void* part_main(void* arg) {
    part_job* job = (part_job*)arg;
    heap h;
    wks_allocator alloc;
    wks_options o;
    reader r;
    wks_sheet* sheet = NULL;
    wks_cell cell;
    uint64_t last = 0;
    heap_init(&h, "part", (unsigned char)(0x5A + job->index));
    alloc = allocator_of(&h);
    wks_options_init(&o);
    o.allocator = &alloc;
    /* Every part opens the whole sheet through its own reader and gives the cells of its blocks.
       The options alone tell the parts apart. */
    o.part_count = PARTS;
    o.part_index = job->index;
    o.part_block = job->block_records;
    reader_init(&r, &job->in->file);
    r.chunk = 7 + job->index; /* the parts' reads fall apart differently */
    job->open_status = wks_open_read(reader_read, &r, &o, &sheet);
    if (job->open_status == WKS_OK || job->open_status == WKS_EMPTY_SHEET) {
        while ((job->final_status = wks_next_cell(sheet, &cell)) == WKS_OK) {
            /* Asked directly after the cell, since it speaks of the one given last. */
            const uint64_t block = wks_cell_block(sheet);
            part_cell* kept;
            /* Block b belongs to part b % PARTS, and a part gives its blocks in rising order. With
               3 parts, part 1 gives blocks 1, 4, 7 and so on. Several cells may share a block, so
               an equal number is fine. */
            if (block % PARTS != job->index || block < last) ++job->failures;
            last = block;
            if (job->count == job->capacity) {
                job->capacity = job->capacity * 2 + 64;
                job->cells = (part_cell*)xrealloc(job->cells, job->capacity * sizeof *job->cells);
            }
            kept = &job->cells[job->count++];
            kept->block = block;
            kept->column = cell.column;
            kept->row = cell.row;
            kept->text = NULL;
            if (cell.text != NULL) {
                kept->text = (char*)xmalloc(cell.text_length + 1);
                /* Copies the NUL along with the text, which strcmp in case_parts needs. */
                memcpy(kept->text, cell.text, cell.text_length + 1);
            }
        }
        wks_close(sheet);
    }
    if (h.live_blocks != 0 || h.foreign_releases != 0) ++job->failures;
    heap_free(&h);
    return NULL;
}

/* The parts' cells taken block by block, each part's in its order, are the reference's. */
static void case_parts(const input* in, uint32_t block_records) {
    pthread_t threads[PARTS];
    part_job jobs[PARTS];
    size_t next[PARTS] = {0};
    size_t i, matched = 0;
    int p, started[PARTS], all_empty = 1;
    set_context("%s: read in %d parts of %u records on threads", in->name, PARTS,
                (unsigned)block_records);
    for (p = 0; p < PARTS; ++p) {
        /* Zeroed, so a part whose thread did not start has no cells and null pointers and passes
           through the rest without special treatment. */
        memset(&jobs[p], 0, sizeof jobs[p]);
        jobs[p].in = in;
        jobs[p].index = (uint32_t)p;
        jobs[p].block_records = block_records;
        started[p] = pthread_create(&threads[p], NULL, part_main, &jobs[p]) == 0;
        CHECK(started[p], "(host) pthread_create");
    }
    for (p = 0; p < PARTS; ++p) {
        /* All parts are joined before the first result is read, because the merge below needs them
           together. */
        if (started[p]) pthread_join(threads[p], NULL);
    }
    for (p = 0; p < PARTS; ++p) {
        const wks_status open = jobs[p].open_status;
        CHECK(jobs[p].failures == 0, "part %d: %d fault(s)", p, jobs[p].failures);
        /* A file that is refused whole must be refused by each part in the same way, and there are
           no cells to merge. */
        if (!in->readable) {
            CHECK(open == in->reference.open_status, "part %d opened with %s, not %s", p,
                  name_of(open), name_of(in->reference.open_status));
            continue;
        }
        CHECK(open == WKS_OK || open == WKS_EMPTY_SHEET, "part %d opened with %s", p,
              name_of(open));
        CHECK(jobs[p].final_status == in->reference.final_status, "part %d ended with %s, not %s",
              p, name_of(jobs[p].final_status), name_of(in->reference.final_status));
        /* A single part may be empty although the sheet is not, when its blocks hold no cells.
           Only all of them together must agree with the status of the whole sheet. */
        if (open != WKS_EMPTY_SHEET) all_empty = 0;
    }
    if (in->readable) {
        CHECK(all_empty == (in->reference.open_status == WKS_EMPTY_SHEET),
              "the parts are %sall empty, the sheet opens with %s", all_empty ? "" : "not ",
              name_of(in->reference.open_status));
        for (i = 0; i < in->reference.count; ++i) {
            const cell_copy* want = &in->reference.cells[i];
            const part_cell* got = NULL;
            /* The next cell is the one of the lowest block among the parts' next ones. */
            for (p = 0; p < PARTS; ++p) {
                /* A merge by the lowest block number. If the parts stand at blocks 3, 1 and 2, the
                   cell of block 1 comes next. Within a block the part's own order is kept, as its
                   position moves one cell at a time. */
                if (next[p] < jobs[p].count &&
                    (got == NULL || jobs[p].cells[next[p]].block < got->block))
                    got = &jobs[p].cells[next[p]];
            }
            if (got == NULL) break;
            /* The part follows from the block number. part_main has checked that the two agree. */
            ++next[got->block % PARTS];
            if (got->column != want->cell.column || got->row != want->cell.row ||
                (got->text == NULL) != (want->text == NULL) ||
                (got->text != NULL && strcmp(got->text, want->text) != 0)) {
                CHECK(0, "cell %zu: column %u row %u, not column %u row %u (or its text)", i,
                      got->column, got->row, want->cell.column, want->cell.row);
                break;
            }
            ++matched;
        }
        CHECK(matched == in->reference.count, "%zu of %zu cells matched", matched,
              in->reference.count);
        /* Whatever is left in a part after the reference has run out would be a cell given twice
           or made up. */
        CHECK(next[0] + next[1] + next[2] == jobs[0].count + jobs[1].count + jobs[2].count,
              "the parts gave more cells than the sheet holds");
    }
    for (p = 0; p < PARTS; ++p) {
        for (i = 0; i < jobs[p].count; ++i) free(jobs[p].cells[i].text);
        free(jobs[p].cells);
    }
}

/* ---- Cases: a sheet read from inside another's read callback; options' padding --------- */

typedef struct nested_reader {
    reader outer; /* first: the callback's user is this record */
    const input* in;
    int opened;
    run inner;
} nested_reader;

/* The library's user pointer is the whole record here, and the ordinary reader inside it then
   serves the outer sheet. */
static long nested_read(void* user, void* buffer, size_t size) {
    nested_reader* n = (nested_reader*)user;
    if (!n->opened) {
        /* In the middle of the outer open: a whole other sheet, opened, read and closed. */
        reader r;
        /* Marked before the inner run starts, so the inner sheet is read once and later calls of
           the callback go straight to the outer reader. */
        n->opened = 1;
        reader_init(&r, &n->in->file);
        r.chunk = 3;
        /* Uses the plain reader callback, so nothing nests any deeper. If the library kept state
           outside its sheets, this run would disturb the open that is still going on around it. */
        run_reader(&r, NULL, &n->inner);
    }
    return reader_read(&n->outer, buffer, size);
}

static void case_nested(input* in) {
    nested_reader n;
    wks_sheet* sheet;
    run outer;
    heap h;
    wks_allocator alloc = allocator_of(&h);
    wks_options o;
    set_context("%s: a sheet read inside another's read callback", in->name);
    heap_init(&h, "outer", 0xA5);
    wks_options_init(&o);
    o.allocator = &alloc;
    memset(&n, 0, sizeof n);
    reader_init(&n.outer, &in->file);
    n.in = in;
    memset(&outer, 0, sizeof outer);
    /* Opened directly and not through run_reader, because that one passes reader_read as the
       callback. */
    outer.open_status = wks_open_read(nested_read, &n, &o, &sheet);
    if (outer.open_status == WKS_OK || outer.open_status == WKS_EMPTY_SHEET)
        read_cells(sheet, &outer, 0, &h);
    else
        outer.final_status = outer.open_status;
    check_heap_clean(&h, "after close");
    CHECK(n.opened, "the read callback was never called");
    /* The inner run was made without an allocator and the outer with its own heap; both must match
       the same reference. */
    compare_runs(&n.inner, &in->reference, "the inner sheet");
    compare_runs(&outer, &in->reference, "the outer sheet");
    run_free(&n.inner);
    run_free(&outer);
    heap_free(&h);
}

static void case_options_padding(input* in) {
    wks_options o;
    reader r;
    source s;
    run got;
    int i;
    set_context("options: wks_options_init and garbage between the fields");
    /* Filled with ones first, so a field that wks_options_init leaves out is not 0 by chance. */
    memset(&o, 0xFF, sizeof o);
    wks_options_init(&o);
    CHECK(o.size == sizeof(wks_options), "wks_options_init: size %u, not %u", o.size,
          (unsigned)sizeof(wks_options));
    CHECK(o.currency == 0 && o.thousands == 0 && o.decimal == 0,
          "wks_options_init: characters not 0");
    CHECK(o.am_text == NULL && o.pm_text == NULL && o.allocator == NULL,
          "wks_options_init: pointers not null");
    CHECK(o.flags == 0, "wks_options_init: flags %u, not 0", (unsigned)o.flags);
    CHECK(o.part_count == 0 && o.part_index == 0 && o.part_block == 0,
          "wks_options_init: the parts' fields not 0");
    for (i = 0; i < WKS_MONTH_COUNT; ++i)
        CHECK(o.month_names[i] == NULL, "wks_options_init: month %d not null", i);
    /* The same defaults, each field set by hand over bytes of 0xFF. */
    memset(&o, 0xFF, sizeof o);
    /* Set by hand, the bytes between the fields stay 0xFF. The library has to accept them, so it
       may not compare or check the record as a block of memory. */
    o.size = (uint32_t)sizeof(wks_options);
    o.currency = 0;
    o.thousands = 0;
    o.decimal = 0;
    o.am_text = NULL;
    o.pm_text = NULL;
    for (i = 0; i < WKS_MONTH_COUNT; ++i) o.month_names[i] = NULL;
    o.allocator = NULL;
    o.flags = 0;
    o.part_count = 0;
    o.part_index = 0;
    o.part_block = 0;
    reader_init(&r, &in->file);
    s.how = VIA_READ;
    s.read = &r;
    do_run(&s, &o, &got, 0);
    compare_runs(&got, &in->reference, "defaults set field by field over 0xFF");
    run_free(&got);
}

static void case_odd_descriptors_and_paths(input* in) {
    char path[1200];
    wks_sheet* sheet;
    wks_status status;
    int fd;
    set_context("%s: a descriptor open for writing only", in->name);
    scratch_path(path, sizeof path, "write-only.wks");
    if (CHECK(save_file(path, in->file.data, in->file.size), "(host) writing %s", path)) {
#if defined(_WIN32)
        fd = _open(path, _O_WRONLY | _O_BINARY);
#else
        /* The descriptor itself is valid but cannot be read, so the error has to come from the
           first read, as EBADF. */
        fd = open(path, O_WRONLY);
#endif
        if (CHECK(fd >= 0, "(host) open for writing")) {
            sheet = garbage_sheet();
            status = wks_open_fd(fd, NULL, &sheet);
            CHECK(status == WKS_IO_ERROR, "gave %s", name_of(status));
            CHECK(sheet == NULL, "left *sheet %p", (void*)sheet);
            CHECK(status != WKS_IO_ERROR || wks_open_errno() == EBADF,
                  "wks_open_errno %d, not EBADF (%d)", wks_open_errno(), EBADF);
            if (status == WKS_OK || status == WKS_EMPTY_SHEET) wks_close(sheet);
            CHECK(descriptor_open(fd, NULL), "the descriptor was closed");
            close_descriptor(fd);
        }
    }
    set_context("%s: a descriptor that stands at the end", in->name);
    fd = open_descriptor(in->path);
    if (CHECK(fd >= 0, "(host) open")) {
#if defined(_WIN32)
        _lseek(fd, 0, SEEK_END);
#else
        /* The library reads from where the descriptor stands, so no byte is left. That is data
           without a first record and gives a refusal, not an I/O error. */
        lseek(fd, 0, SEEK_END);
#endif
        sheet = garbage_sheet();
        status = wks_open_fd(fd, NULL, &sheet);
        CHECK(status == WKS_NOT_WORKS_SHEET, "no byte left: gave %s", name_of(status));
        CHECK(sheet == NULL, "left *sheet %p", (void*)sheet);
        if (status == WKS_OK || status == WKS_EMPTY_SHEET) wks_close(sheet);
        CHECK(descriptor_open(fd, NULL), "the descriptor was closed");
        close_descriptor(fd);
    }
    set_context("a path of 5000 bytes");
    {
        char* long_path = xmalloc(5100);
        size_t k;
        snprintf(long_path, 5100, "%s/", g_scratch);
        /* A slash at each multiple of 200 keeps the single names under 200 bytes, so it is the
           length of the whole path that has to fail and not that of one name in it. */
        for (k = strlen(long_path); k < 5000; ++k) long_path[k] = (k % 200 == 0) ? '/' : 'n';
        long_path[5000] = 0;
        sheet = garbage_sheet();
        status = wks_open_path(long_path, NULL, &sheet);
        CHECK(status == WKS_IO_ERROR, "gave %s", name_of(status));
        CHECK(sheet == NULL, "left *sheet %p", (void*)sheet);
        /* Which error a path of this length gives differs between platforms, so only a value other
           than 0 is asked for. */
        CHECK(status != WKS_IO_ERROR || wks_open_errno() != 0, "wks_open_errno 0");
        note("a path of 5000 bytes: wks_open_errno %d", wks_open_errno());
        free(long_path);
    }
}

/* ---- Cases: sheets made here --------------------------------------------------------- */

typedef struct made_sheet {
    /* A sheet built in memory with what is expected of it. check_made frees its bytes, so each one
       is checked once and then started anew. */
    const char* name;
    builder b;
    int want_open;         /* a wks_status; -1: any the header allows */
    int want_final;        /* a wks_status; -1: any */
    long want_cells;       /* -1: any */
    long want_text_length; /* of the first cell; 0: not checked */
} made_sheet;

static void check_made(made_sheet* m) {
    bytes file;
    reader r;
    run got, byte;
    heap h;
    wks_allocator alloc = allocator_of(&h);
    wks_options o;
    char path[1200];
    source s;
    set_context("made: %s", m->name);
    /* Taken from the builder only now, since its buffer may move as long as records are added. */
    file.data = m->b.data;
    file.size = m->b.size;
    heap_init(&h, "made", 0xA5);
    wks_options_init(&o);
    o.allocator = &alloc;
    reader_init(&r, &file);
    run_reader(&r, &o, &got);
    check_heap_clean(&h, "after close");
    if (m->want_open != -1)
        CHECK((int)got.open_status == m->want_open, "open gave %s, expected %s",
              name_of(got.open_status), name_of((wks_status)m->want_open));
    if (m->want_final != -1)
        CHECK((int)got.final_status == m->want_final, "ended with %s, expected %s",
              name_of(got.final_status), name_of((wks_status)m->want_final));
    if (m->want_cells >= 0)
        CHECK((long)got.count == m->want_cells, "%zu cells, expected %ld", got.count,
              m->want_cells);
    if (m->want_text_length > 0 && got.count > 0)
        CHECK(got.cells[0].text != NULL &&
                  (long)got.cells[0].cell.text_length == m->want_text_length,
              "the first cell's text is %u bytes long, expected %ld", got.cells[0].cell.text_length,
              m->want_text_length);
    note("open %s, %zu cells, then %s", name_of(got.open_status), got.count,
         name_of(got.final_status));
    reader_init(&r, &file);
    r.chunk = 1;
    run_reader(&r, &o, &byte);
    /* The run in one piece is the measure for the others, so even a sheet with nothing expected of
       it must read the same in every way. */
    compare_runs(&byte, &got, "a byte at a time");
    run_free(&byte);
    /* By path and by descriptor too. */
    scratch_path(path, sizeof path, "made.wks");
    if (CHECK(save_file(path, file.data, file.size), "(host) writing %s", path)) {
        s.how = VIA_PATH;
        s.path = path;
        do_run(&s, &o, &byte, 0);
        compare_runs(&byte, &got, "by path");
        run_free(&byte);
        s.how = VIA_FD;
        s.fd = open_descriptor(path);
        do_run(&s, &o, &byte, 0);
        compare_runs(&byte, &got, "by descriptor");
        CHECK(descriptor_open(s.fd, NULL), "the descriptor is closed after wks_close");
        close_descriptor(s.fd);
        run_free(&byte);
    }
    check_heap_clean(&h, "after close");
    {
        /* Every allocation failing in turn. */
        long calls, n;
        heap c;
        wks_allocator ca = allocator_of(&c);
        /* This heap only counts. The expected run already exists in got; here the number of
           allocations is found. */
        heap_init(&c, "count", 0xA5);
        o.allocator = &ca;
        reader_init(&r, &file);
        run_reader(&r, &o, &byte);
        calls = c.allocate_calls;
        run_free(&byte);
        heap_free(&c);
        /* Capped at 2000, as every allocation costs a whole run. */
        for (n = 1; n <= calls && n <= 2000; ++n) {
            char what[64];
            heap_init(&c, "fail", 0xA5);
            c.fail_at = n;
            reader_init(&r, &file);
            /* The options still point at ca, and ca at c, so setting up c again is enough to give
               each round a fresh heap. */
            run_reader(&r, &o, &byte);
            snprintf(what, sizeof what, "allocation %ld of %ld fails", n, calls);
            check_failed_allocation(NULL, &got, &byte, &c, what);
            run_free(&byte);
            heap_free(&c);
        }
    }
    run_free(&got);
    heap_free(&h);
    free(m->b.data);
}

/* A made sheet of that name, its bytes still to be put. */
static void made_start(made_sheet* m, const char* name) {
    /* Zeroing also empties the builder, and leaves the expected text length at 0, which means it
       is not checked. */
    memset(m, 0, sizeof *m);
    m->name = name;
}

/* Checks a made sheet against the statuses and count it must give (-1: any). */
static void check_made_as(made_sheet* m, int want_open, int want_final, long want_cells) {
    m->want_open = want_open;
    m->want_final = want_final;
    m->want_cells = want_cells;
    check_made(m);
}

static void case_made_sheets(void) {
    made_sheet m;
    unsigned i;
    char* big;

    made_start(&m, "a 0-byte file");
    check_made_as(&m, WKS_NOT_WORKS_SHEET, WKS_NOT_WORKS_SHEET, 0);

    made_start(&m, "three bytes");
    put_bytes(&m.b, "\0\0\2", 3);
    check_made_as(&m, WKS_NOT_WORKS_SHEET, WKS_NOT_WORKS_SHEET, 0);

    made_start(&m, "a first record cut inside its body");
    /* The header promises 2 bytes of body and only 1 follows, so the first record is never whole. */
    put_bytes(&m.b, "\0\0\2\0\4", 5);
    check_made_as(&m, WKS_NOT_WORKS_SHEET, WKS_NOT_WORKS_SHEET, 0);

    made_start(&m, "a version 4 sheet with one number and no end record");
    put_begin(&m.b);
    put_version(&m.b, 4);
    put_number_cell(&m.b, 0, 0, 42.0);
    check_made_as(&m, WKS_OK, WKS_END, 1);

    made_start(&m, "a cell record cut inside its body");
    put_begin(&m.b);
    put_version(&m.b, 4);
    put_number_cell(&m.b, 0, 0, 1.0);
    put_number_cell(&m.b, 1, 0, 2.0);
    /* The last cell takes 18 bytes, 4 of header and 14 of body. Taking away 5 leaves the header
       and 9 bytes, so the cut falls inside the number and that cell must not be given. */
    m.b.size -= 5;
    check_made_as(&m, WKS_OK, WKS_CUT_STREAM, 1);

    made_start(&m, "a record whose length claims 65535 bytes that are not there");
    put_begin(&m.b);
    put_version(&m.b, 4);
    put_number_cell(&m.b, 0, 0, 1.0);
    put16(&m.b, 0x000F);
    /* The header is written by hand, because put_record would make the length match the body. 11
       bytes follow where 65535 are promised. */
    put16(&m.b, 0xFFFF);
    put_bytes(&m.b, "\0\0\0\0\xFF\xFFshort", 11);
    check_made_as(&m, WKS_OK, WKS_CUT_STREAM, 1);

    made_start(&m, "a text of 65529 bytes with no NUL in the file");
    big = xmalloc(65529);
    memset(big, 'x', 65529);
    put_begin(&m.b);
    put_version(&m.b, 4);
    /* The six bytes of the cell head and 65529 of text make 65535, the largest body the length
       field can state, and no byte is left for a NUL. */
    put_text_cell(&m.b, 0x000F, 0, 0, big, 65529, 0);
    put_end(&m.b);
    free(big);
    /* No outcome is prescribed. The sheet must still read the same by every way in, keep the heap
       clean and stand up to failing allocations. */
    check_made_as(&m, -1, -1, -1);

    {
        static const size_t lengths[] = {100, 3000, 20000};
        static const char* const names[] = {"a text and its continuation of 100 bytes each",
                                            "a text and its continuation of 3000 bytes each",
                                            "a text and its continuation of 20000 bytes each"};
        size_t k;
        for (k = 0; k < 3; ++k) {
            char* part = xmalloc(lengths[k]);
            made_start(&m, names[k]);
            put_begin(&m.b);
            put_version(&m.b, 4);
            memset(part, 'a', lengths[k]);
            put_text_cell(&m.b, 0x000F, 0, 0, part, lengths[k], 1);
            memset(part, 'b', lengths[k]);
            put_text_cell(&m.b, 54, 0, 0, part, lengths[k], 1);
            put_number_cell(&m.b, 1, 0, 5.0);
            put_end(&m.b);
            free(part);
            m.want_open = WKS_OK;
            m.want_final = WKS_END;
            m.want_cells = 2;
            /* The two texts are joined without the NUL that ends the first, so 100 and 100 bytes
               give 200. */
            m.want_text_length = (long)(2 * lengths[k]);
            check_made(&m);
        }
    }

    made_start(&m, "a continuation with no text before it");
    put_begin(&m.b);
    put_version(&m.b, 4);
    put_text_cell(&m.b, 54, 3, 3, "orphan", 6, 1);
    put_number_cell(&m.b, 0, 0, 1.0);
    put_end(&m.b);
    check_made_as(&m, -1, -1, -1);

    made_start(&m, "records of every type 0 to 0x7F with empty bodies");
    put_begin(&m.b);
    put_version(&m.b, 4);
    /* Begins at 2, since type 0 is the begin record written above and type 1 would end the sheet.
       Bodies of cell types are empty here too, so too short for a cell. */
    for (i = 2; i < 0x80; ++i) put_record(&m.b, i, NULL, 0);
    put_number_cell(&m.b, 0, 0, 1.0);
    check_made_as(&m, -1, -1, -1);

    made_start(&m, "5000 number cells");
    put_begin(&m.b);
    put_version(&m.b, 4);
    /* 200 columns in 25 rows, filled row by row. */
    for (i = 0; i < 5000; ++i) put_number_cell(&m.b, i % 200, i / 200, i * 0.5);
    put_end(&m.b);
    check_made_as(&m, WKS_OK, WKS_END, 5000);
}

/* ---- Sheets made here for whole cases: a large one, calendar edges ------------------- */

static void put_style(builder* b, unsigned char format, unsigned char layout) {
    unsigned char body[10] = {0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0};
    body[0] = format;
    body[1] = layout;
    put_record(b, 0x545A, body, sizeof body);
}

static unsigned char format_byte(unsigned type, unsigned decimals) {
    /* The type goes into the low bits and the decimals into the top three: type 6 with 1 gives
       0x26, and type 5 with 2 gives 0x45. */
    return (unsigned char)(type | (decimals & 7) << 5);
}

/* The double as its bits: a signalling NaN passed or returned as a double on 32-bit x86
 * goes through the x87 stack, which makes it quiet. */
static void put_number_bits(builder* b, unsigned record, unsigned column, unsigned row,
                            unsigned style, uint64_t bits) {
    unsigned char body[16];
    int i;
    put_cell_head(body, column, row, style);
    for (i = 0; i < 8; ++i) body[6 + i] = (unsigned char)(bits >> (8 * i));
    /* A formula record, 0x0010, is written with two more bytes behind the double, both 0. A number
       record ends after 14 bytes and leaves them out. */
    body[14] = body[15] = 0;
    put_record(b, record, body, record == 0x0010 ? 16 : 14);
}

/* Takes an ordinary double and converts it to bits here; for NaN and infinity put_number_bits is
   used instead. */
static void put_styled_number(builder* b, unsigned record, unsigned column, unsigned row,
                              unsigned style, double value) {
    unsigned char body[16];
    uint64_t bits;
    int i;
    put_cell_head(body, column, row, style);
    memcpy(&bits, &value, 8);
    for (i = 0; i < 8; ++i) body[6 + i] = (unsigned char)(bits >> (8 * i));
    body[14] = body[15] = 0;
    put_record(b, record, body, record == 0x0010 ? 16 : 14);
}

/* Larger than any read-ahead: reads and allocations fail inside wks_next_cell too. */
static void make_big_sheet(builder* b) {
    unsigned row;
    char text[64];
    put_begin(b);
    put_version(b, 4);
    /* The comments behind these lines give the style numbers that the cells below use. */
    put_style(b, format_byte(6, 1), 3 << 2); /* 0: a date */
    put_style(b, format_byte(5, 2), 3 << 2); /* 1: a time */
    put_style(b, format_byte(2, 2), 3 << 2); /* 2: currency */
    put_style(b, format_byte(0, 3), 3 << 2); /* 3: fixed */
    for (row = 0; row < 3000; ++row) {
        int length = snprintf(text, sizeof text, "row %u, a text of some length", row + 1);
        put_text_cell(b, 0x000F, 0, row, text, (size_t)length, 1);
        /* Every tenth row gets its text in two records, which must not add a cell. */
        if (row % 10 == 0) put_text_cell(b, 54, 0, row, " and its continuation", 21, 1);
        /* The values give dates from 30000 to 38997, times as a fraction of a day below 1, and
           amounts that are 0 or negative. */
        put_styled_number(b, 0x000E, 1, row, 0, 30000.0 + row * 3.0);
        put_styled_number(b, 0x000E, 2, row, 1, row / 3000.0);
        put_styled_number(b, 0x0010, 3, row, 2, row * -1.25);
        put_styled_number(b, 0x000E, 4, row, 3, row * 1e-3);
        /* True for 429 of the 3000 rows. With the five cells each row has, that makes the 15429
           cells main expects. */
        if (row % 7 == 0) {
            unsigned char body[6];
            put_cell_head(body, 5, row, 2);
            put_record(b, 0x000C, body, 6);
        }
    }
    put_end(b);
}

static void case_calendar(void) {
    /* The expected fields are compared only where valid is 1. Around 29 February 1900, which did
       not exist, day 59 is 28 February, 60 has no date and 61 is 1 March. */
    struct {
        double value;
        unsigned style; /* 0 date, 1 time */
        int valid;
        int a, b, c; /* year month day, or hour minute second */
    } rows[] = {
        {36526.0, 0, 1, 2000, 1, 1},
        {1.0, 0, 1, 1900, 1, 1},
        {59.0, 0, 1, 1900, 2, 28},
        {60.0, 0, 0, 0, 0, 0}, /* 29 February 1900 */
        {61.0, 0, 1, 1900, 3, 1},
        {0.0, 0, 0, 0, 0, 0},  /* day 0 */
        {-1.0, 0, 0, 0, 0, 0}, /* the '*' fill */
        /* The formatter's split counts every fourth year a leap year (1900, 2100, ... too). */
        {36585.0, 0, 1, 2000, 2, 29},
        {73110.0, 0, 0, 0, 0, 0}, /* 29 February 2100 */
        {73111.0, 0, 1, 2100, 3, 1},
        {2958525.0, 0, 1, 9999, 12, 31},
        {2958526.0, 0, 0, 0, 0, 0}, /* year 10000 */
        {1e12, 0, 0, 0, 0, 0},      /* a whole part beyond 32 bits */
        {0.0, 0, 0, 0, 0, 0},       /* NaN, below */
        {0.0, 0, 0, 0, 0, 0},       /* infinity, below */
        {0.75, 1, 1, 18, 0, 0},
        {0.5 + 30.0 / 86400.0, 1, 1, 12, 0, 30},
        {0.999999, 1, 1, 0, 0, 0}, /* within half a second of the next day: midnight */
        {-0.25, 1, 0, 0, 0, 0},
        {1.25, 1, 1, 6, 0, 0},
    };
    size_t count = sizeof rows / sizeof rows[0], i;
    builder b = {NULL, 0, 0};
    bytes file;
    reader r;
    run got;
    set_context("made: calendar edges");
    put_begin(&b);
    put_version(&b, 4);
    put_style(&b, format_byte(6, 1), 3 << 2);
    put_style(&b, format_byte(5, 2), 3 << 2);
    for (i = 0; i < count; ++i) {
        /* Rows 13 and 14 of the table stand for NaN and infinity and are written by their bits.
           The positions are fixed here, so a row added before them means changing these numbers
           too. */
        if (i == 13)
            put_number_bits(&b, 0x000E, 0, (unsigned)i, rows[i].style,
                            0x7FF8000000000000ull); /* NaN */
        else if (i == 14)
            put_number_bits(&b, 0x000E, 0, (unsigned)i, rows[i].style,
                            0x7FF0000000000000ull); /* infinity */
        else
            put_styled_number(&b, 0x000E, 0, (unsigned)i, rows[i].style, rows[i].value);
    }
    put_end(&b);
    file.data = b.data;
    file.size = b.size;
    reader_init(&r, &file);
    run_reader(&r, NULL, &got);
    /* The cells are compared by position, so the loop is entered only when none is missing or
       extra. */
    if (CHECK(got.count == count, "%zu cells, not %zu", got.count, count)) {
        for (i = 0; i < count; ++i) {
            const wks_cell* c = &got.cells[i].cell;
            int kind = rows[i].style == 0 ? WKS_CALENDAR_DATE : WKS_CALENDAR_TIME;
            const char* text = got.cells[i].text ? got.cells[i].text : "(null)";
            /* The kind of calendar follows from the style and must be given even for a value that
               has no date or time. Whether there is one is told by calendar_valid. */
            CHECK(c->calendar == kind, "row %zu (%g): calendar %d, not %d; text \"%s\"", i + 1,
                  rows[i].value, c->calendar, kind, text);
            CHECK(c->calendar_valid == rows[i].valid,
                  "row %zu (%g): calendar_valid %d, not %d; text \"%s\"", i + 1, rows[i].value,
                  c->calendar_valid, rows[i].valid, text);
            /* For 0.999999 of a day the time is 86399.91 seconds, which rounds to 86400 and so to
               0:00:00 and not to 24:00:00. */
            if (rows[i].valid && rows[i].style == 0)
                CHECK(c->year == rows[i].a && c->month == rows[i].b && c->day == rows[i].c,
                      "row %zu (%g): %d-%d-%d, not %d-%d-%d; text \"%s\"", i + 1, rows[i].value,
                      c->year, c->month, c->day, rows[i].a, rows[i].b, rows[i].c, text);
            if (rows[i].valid && rows[i].style == 1)
                CHECK(c->hour == rows[i].a && c->minute == rows[i].b && c->second == rows[i].c,
                      "row %zu (%g): %d:%d:%d, not %d:%d:%d; text \"%s\"", i + 1, rows[i].value,
                      c->hour, c->minute, c->second, rows[i].a, rows[i].b, rows[i].c, text);
            note("row %zu (%g): \"%s\" calendar %d valid %d %d-%d-%d %d:%d:%d", i + 1,
                 rows[i].value, text, c->calendar, c->calendar_valid, c->year, c->month, c->day,
                 c->hour, c->minute, c->second);
        }
    }
    run_free(&got);
    free(b.data);
}

/* The double of a number or formula cell is the file's, bit for bit: signalling NaNs (which
 * an x87 load would quieten), payloads, -0, the smallest denormal. */
static void case_special_doubles(void) {
    static const uint64_t number_bits[] = {
        0x7FF0000000000001ull, 0x7FF4000000000000ull, 0xFFF0000000000001ull, 0x7FF8000000000001ull,
        0x7FF0000000000000ull, 0xFFF0000000000000ull, 0x8000000000000000ull, 0x0000000000000001ull,
        0x800FFFFFFFFFFFFFull, 0x7FEFFFFFFFFFFFFFull, 0x3FF0000000000001ull};
    /* The formulas leave out the NaNs and infinities of the first list and keep negative zero,
       denormals and the limits. */
    static const uint64_t formula_bits[] = {0x8000000000000000ull, 0x0000000000000001ull,
                                            0x800FFFFFFFFFFFFFull, 0x7FEFFFFFFFFFFFFFull,
                                            0x3FF0000000000001ull};
    size_t numbers = sizeof number_bits / sizeof number_bits[0];
    size_t formulas = sizeof formula_bits / sizeof formula_bits[0];
    size_t i;
    builder b = {NULL, 0, 0};
    bytes file;
    reader r;
    run got;
    set_context("made: the bits of special doubles");
    put_begin(&b);
    put_version(&b, 4);
    for (i = 0; i < numbers; ++i)
        put_number_bits(&b, 0x000E, 0, (unsigned)i, 0xFFFF, number_bits[i]);
    for (i = 0; i < formulas; ++i)
        put_number_bits(&b, 0x0010, 1, (unsigned)i, 0xFFFF, formula_bits[i]);
    put_end(&b);
    file.data = b.data;
    file.size = b.size;
    reader_init(&r, &file);
    run_reader(&r, NULL, &got);
    if (CHECK(got.count == numbers + formulas, "%zu cells, not %zu", got.count,
              numbers + formulas)) {
        for (i = 0; i < got.count; ++i) {
            const wks_cell* c = &got.cells[i].cell;
            /* The numbers were written first and the formulas after them, so the index tells which
               list a cell belongs to. */
            int is_number = i < numbers;
            uint64_t want = is_number ? number_bits[i] : formula_bits[i - numbers];
            uint64_t have;
            /* Taken out by its bytes, because loading it as a double could already change a
               signalling NaN. */
            memcpy(&have, &c->value, 8);
            CHECK(c->type == (is_number ? WKS_CELL_NUMBER : WKS_CELL_FORMULA), "cell %zu: type %d",
                  i, c->type);
            CHECK(have == want, "%s cell %zu: value bits %016llx, the file's %016llx (text \"%s\")",
                  is_number ? "number" : "formula", i, (unsigned long long)have,
                  (unsigned long long)want, got.cells[i].text ? got.cells[i].text : "(null)");
        }
    }
    run_free(&got);
    free(b.data);
}

/* ---- Main --------------------------------------------------------------------------- */

#if defined(__linux__)
static int count_open_descriptors(void) {
    /* The count includes the entries for the directory itself and its parent, and the descriptor
       opendir uses. That is the same on each call, so two counts can be compared although neither
       is exact. */
    DIR* dir = opendir("/proc/self/fd");
    struct dirent* entry;
    int count = 0;
    /* Without /proc the result is -1, and main then leaves the comparison out. */
    if (dir == NULL) return -1;
    while ((entry = readdir(dir)) != NULL) ++count;
    closedir(dir);
    return count;
}
#endif

/* Returns 0 when the file cannot be read; the record is then zero apart from its name and path.
   Otherwise it holds the bytes and the reference run, which main frees at the end. */
static int load_input(input* in, const char* name, const char* path) {
    source s;
    memset(in, 0, sizeof *in);
    in->name = name;
    in->path = path;
    set_context("%s: loading", name);
    /* A library that cannot open the file is no reason to give up: refused files are wanted as
       inputs too, with the refusal as their reference. */
    if (!CHECK(load_file(path, &in->file), "cannot read %s", path)) return 0;
    s.how = VIA_PATH;
    s.path = path;
    set_context("%s: the reference read by path", name);
    do_run(&s, NULL, &in->reference, 0);
    in->readable =
        in->reference.open_status == WKS_OK || in->reference.open_status == WKS_EMPTY_SHEET;
    {
        /* The cell handed in is filled differently: the cells must not change. */
        run other;
        do_run(&s, NULL, &other, 0xFF);
        compare_runs(&other, &in->reference, "the cell filled with 0xFF before each call");
        run_free(&other);
    }
    return 1;
}

int main(int argc, char** argv) {
    const char* showcase_path = NULL;
    const char* cut_path = NULL;
    const char* nocells_path = NULL;
    const char* old_path = NULL;
    const char* version = NULL;
    /* There cannot be more sheets than arguments, so the array needs no growth. */
    const char** sheets = xmalloc(sizeof(char*) * (size_t)(argc + 1));
    int sheet_count = 0, i;
    input showcase, cut, nocells, old;
    input* others;
#if defined(__linux__)
    /* Taken before anything is opened, to be compared with the count at the end. */
    int descriptors_before = count_open_descriptors();
#endif

    for (i = 1; i < argc; ++i) {
        /* Every option but --verbose takes the argument behind it, which the ++i at the end of the
           loop then skips. */
        const char* value = i + 1 < argc ? argv[i + 1] : NULL;
        if (strcmp(argv[i], "--verbose") == 0) {
            g_verbose = 1;
            continue;
        }
        if (value == NULL) {
            fprintf(stderr, "hostile_host: %s wants a value\n", argv[i]);
            return 2;
        }
        if (strcmp(argv[i], "--scratch") == 0)
            snprintf(g_scratch, sizeof g_scratch, "%s", value);
        else if (strcmp(argv[i], "--showcase") == 0)
            showcase_path = value;
        else if (strcmp(argv[i], "--cut") == 0)
            cut_path = value;
        else if (strcmp(argv[i], "--nocells") == 0)
            nocells_path = value;
        else if (strcmp(argv[i], "--old-version") == 0)
            old_path = value;
        else if (strcmp(argv[i], "--version") == 0)
            version = value;
        else if (strcmp(argv[i], "--sheet") == 0)
            sheets[sheet_count++] = value;
        else {
            fprintf(stderr, "hostile_host: unknown argument %s\n", argv[i]);
            return 2;
        }
        ++i;
    }
    if (showcase_path == NULL || g_scratch[0] == 0) {
        fprintf(stderr,
                "usage: hostile_host --scratch DIR --showcase FILE [--cut FILE] [--nocells FILE]\n"
                "       [--old-version FILE] [--sheet FILE]... [--version X.Y.Z] [--verbose]\n");
        return 2;
    }
    make_directory(g_scratch);

    case_statuses(version);
    /* Most cases need the showcase, so the program stops without it. The other inputs are
       optional, and a failed load of one counts as a failure but does not end the run. */
    if (!load_input(&showcase, "showcase.wks", showcase_path)) return 1;
    case_showcase(&showcase);
    case_bad_arguments(&showcase);
    memset(&cut, 0, sizeof cut);
    memset(&nocells, 0, sizeof nocells);
    memset(&old, 0, sizeof old);
    if (cut_path) load_input(&cut, "cut.wks", cut_path);
    if (nocells_path) load_input(&nocells, "nocells.wks", nocells_path);
    if (old_path) load_input(&old, "old-version.wks", old_path);
    case_known_fixtures(cut_path ? &cut : NULL, nocells_path ? &nocells : NULL,
                        old_path ? &old : NULL);

    /* Room for the showcase, the three optional files and the large made sheet, which are the 5,
       besides the sheets from the command line. */
    others = xmalloc(sizeof(input) * (size_t)(sheet_count + 5));
    /* Copied by assignment: the bytes and the reference are shared with showcase, which the cases
       below go on using. They are freed once, through others, after the last case. */
    others[0] = showcase;
    i = 1;
    /* An input that could not be loaded has no data and is left out of the cases that run over all
       files. */
    if (cut_path && cut.file.data) others[i++] = cut;
    if (nocells_path && nocells.file.data) others[i++] = nocells;
    if (old_path && old.file.data) others[i++] = old;
    {
        int n = i, k;
        char big_path[1200];
        builder big = {NULL, 0, 0};
        make_big_sheet(&big);
        scratch_path(big_path, sizeof big_path, "big.wks");
        set_context("big.wks: writing");
        if (CHECK(save_file(big_path, big.data, big.size), "(host) writing %s", big_path) &&
            load_input(&others[n], "big.wks (made)", big_path)) {
            set_context("big.wks (made)");
            CHECK(others[n].reference.open_status == WKS_OK &&
                      others[n].reference.final_status == WKS_END,
                  "open %s then %s", name_of(others[n].reference.open_status),
                  name_of(others[n].reference.final_status));
            /* The five cells of each row and 429 blank ones; the continuations do not count. */
            CHECK(others[n].reference.count == 3000 * 5 + 429, "%zu cells, not %d",
                  others[n].reference.count, 3000 * 5 + 429);
            ++n;
        }
        free(big.data);
        for (k = 0; k < sheet_count; ++k) {
            /* Takes the name behind the last slash for the messages, or the whole argument if
               there is none. */
            const char* base = strrchr(sheets[k], '/');
            if (load_input(&others[n], base ? base + 1 : sheets[k], sheets[k])) ++n;
        }
        /* These cases expect the contents of the showcase or take long, so they run once. The loop
           after them goes through every input. */
        case_utf8_path(&showcase);
        case_locale(&showcase);
        case_allocator(&showcase, NULL, VIA_PATH, "no options");
        case_allocator(&showcase, NULL, VIA_FD, "no options");
        case_threads(&showcase);
        case_parts(&showcase, 1);
        case_parts(&showcase, WKS_PART_BLOCK_RECORDS);
        case_options_padding(&showcase);
        case_odd_descriptors_and_paths(&showcase);
        for (k = 0; k < n; ++k) {
            case_ways_in(&others[k]);
            case_short_reads(&others[k]);
            case_failing_reads(&others[k]);
            case_cut_reads(&others[k]);
            case_allocator(&others[k], NULL, VIA_READ, "no options");
            case_copied_at_open(&others[k]);
            case_two_sheets(&others[k]);
            case_nested(&others[k]);
            case_parts(&others[k], 2);
        }
        case_made_sheets();
        case_calendar();
        case_special_doubles();
        for (k = 0; k < n; ++k) {
            run_free(&others[k].reference);
            free(others[k].file.data);
        }
    }
    free(others);
    free(sheets);

#if defined(__linux__)
    set_context("descriptors");
    /* Any descriptor the library left open, on any path through the cases above, makes the second
       count higher. */
    if (descriptors_before >= 0)
        CHECK(count_open_descriptors() == descriptors_before,
              "%d descriptors open at the start, %d at the end", descriptors_before,
              count_open_descriptors());
#endif
    printf("hostile_host: %ld checks, %ld failed\n", g_checks, g_failures);
    /* A count of failures could not be returned as it is, since only the low bits of an exit
       status survive and 256 would look like success. */
    return g_failures ? 1 : 0;
}
