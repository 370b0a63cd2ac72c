/* libwks: the cells of a Works spreadsheet file (.wks) as typed values.
 *
 * The same reading core as the reader module (wksreader.h), with a plain C face for programs
 * that want the values rather than the texts: each cell comes with its type, the double the
 * file holds, its number format, its calendar fields where the format is a date or a time,
 * the text the module would deliver for it, and its style. Nothing is read from the process:
 * the locale characters and month names are options, and every byte the library holds comes
 * from the allocator the caller gives (or malloc).
 *
 *     wks_sheet* sheet;
 *     wks_status status = wks_open_path("budget.wks", NULL, &sheet);
 *     if (status == WKS_OK || status == WKS_EMPTY_SHEET) {
 *         wks_cell cell;
 *         while ((status = wks_next_cell(sheet, &cell)) == WKS_OK) {
 *             if (cell.type == WKS_CELL_NUMBER) printf("%.17g\n", cell.value);
 *         }
 *         wks_close(sheet);
 *     }
 *
 * Threads: a sheet serves one call at a time; separate sheets may be read on separate
 * threads at once. No function throws, none prints, none exits. Every function that takes a
 * pointer checks it: a null or malformed argument is WKS_BAD_ARGUMENT, never a crash. */
#ifndef WKS_H
#define WKS_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32) && !defined(WKS_STATIC)
#if defined(WKS_BUILDING_LIBRARY)
#define WKS_API __declspec(dllexport)
#else
#define WKS_API __declspec(dllimport)
#endif
#elif defined(WKS_BUILDING_LIBRARY)
#define WKS_API __attribute__((visibility("default")))
#else
#define WKS_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Statuses ----------------------------------------------------------------------- */

typedef enum wks_status {
    WKS_OK = 0,              /* done; for wks_next_cell: *cell holds the next cell */
    WKS_END = 1,             /* wks_next_cell: the sheet has no more cells */
    WKS_EMPTY_SHEET = 2,     /* wks_open_*: the file holds a sheet's settings and no cell;
                                the sheet is open (close it), its information is there and
                                wks_next_cell gives WKS_END */
    WKS_NOT_WORKS_SHEET = 3, /* wks_open_*: a refused version, or no first record */
    WKS_IO_ERROR = 4,        /* reading failed; wks_sheet_errno or wks_open_errno tells why */
    WKS_OUT_OF_MEMORY = 5,   /* the allocator gave no room */
    WKS_CUT_STREAM = 6,      /* wks_next_cell: the data ended inside a record; every cell
                                before it has been given */
    WKS_BAD_ARGUMENT = 7     /* a null pointer, an options record of unknown size, ... */
} wks_status;

/* A sentence for the status, static, never null (an unknown value has one too). */
WKS_API const char* wks_status_message(wks_status status);
/* The status's name as it stands above ("WKS_OK", ...), static, never null. */
WKS_API const char* wks_status_name(wks_status status);

/* ---- Options ------------------------------------------------------------------------ */

/* Where every byte a sheet holds comes from. allocate returns a block of at least size
 * bytes aligned for any object, or null; release takes back a block allocate gave (never
 * null). Both receive user. A bound on what allocate gives bounds what a sheet holds. */
typedef struct wks_allocator {
    void* (*allocate)(void* user, size_t size);
    void (*release)(void* user, void* block);
    void* user;
} wks_allocator;

#define WKS_MONTH_COUNT 12

/* Every text is the module's 8-bit code-page text (Windows-1252 unless the file's texts are
 * in another page), NUL-terminated. A field left 0 or null takes the module's default. The
 * texts are copied when the sheet is opened: they need live only during the wks_open_* call. */
typedef struct wks_options {
    uint32_t size;                            /* sizeof(wks_options); wks_options_init sets it */
    char currency;                            /* 0: '$' */
    char thousands;                           /* 0: ',', or '.' when the decimal separator is ',' */
    char decimal;                             /* 0: '.' */
    const char* am_text;                      /* null: "AM" (longer texts are cut to 127 bytes) */
    const char* pm_text;                      /* null: "PM" */
    const char* month_names[WKS_MONTH_COUNT]; /* January first; null: the built-in name */
    const wks_allocator* allocator;           /* null: malloc and free; copied at open */
    uint32_t flags; /* WKS_SKIP_NUMBER_TEXTS or 0; another bit is WKS_BAD_ARGUMENT */
    /* Reading in parts (see below): 0 or 1 reads the whole sheet; otherwise part_index is
     * below part_count (else WKS_BAD_ARGUMENT), and part_block the cell records of a block
     * (0: WKS_PART_BLOCK_RECORDS). */
    uint32_t part_count;
    uint32_t part_index;
    uint32_t part_block;
} wks_options;

/* Reading a sheet in parts, on several threads at once: the file is opened part_count
 * times, each sheet with its own part_index from 0 on and the same part_block, and read on
 * a thread of its own. Its cell records are counted in file order in blocks of part_block;
 * the sheet of part_index gives the cells of blocks part_index, part_index + part_count, and
 * so on, and steps over the records of the others unread (a text's continuation goes with
 * its text). Every part reads the settings, so a cell is given by its part exactly as the
 * whole reading gives it; wks_cell_block says which block a given cell came from, and the
 * parts' cells taken block by block in order are the whole reading's cells in its order.
 * WKS_EMPTY_SHEET then says the part holds no cell: the sheet holds none when no part does.
 * The parts end alike (WKS_END or WKS_CUT_STREAM), since each walks every record. */
#define WKS_PART_BLOCK_RECORDS 4096u

/* Number and formula cells come without their text (text null), for a caller that wants
 * the values only: the rendering is most of a number's cost. Their calendar fields and the
 * red of a negative under codes 26 and 27 are as without it. */
#define WKS_SKIP_NUMBER_TEXTS 1u

/* Fills *options with the defaults: size set, everything else 0 or null. */
WKS_API void wks_options_init(wks_options* options);

/* ---- Opening and closing ------------------------------------------------------------ */

typedef struct wks_sheet wks_sheet;

/* The read callback of wks_open_read: stores at most size bytes at buffer and returns how
 * many (0 at the end of the data), or -1 when the read failed, with errno set (0 is taken
 * as EIO). Any other negative value, or a return above size, counts as a failed read. A
 * short return is no end: the library calls again until it has what it asked for or gets 0.
 * The library reads ahead of the cells it gives (the open reads up to some 32 KiB). */
typedef long (*wks_read_fn)(void* user, void* buffer, size_t size);

/* Each opens the sheet and reads its settings. On WKS_OK and WKS_EMPTY_SHEET *sheet is the
 * open sheet, to be given to wks_close; on any other status *sheet is null and nothing is
 * held. options may be null for every default. */

/* path: a file name (UTF-8 on Windows). */
WKS_API wks_status wks_open_path(const char* path, const wks_options* options, wks_sheet** sheet);
/* fd: an open descriptor, read from where it stands; never closed by the library. */
WKS_API wks_status wks_open_fd(int fd, const wks_options* options, wks_sheet** sheet);
/* read with user: the bytes of the file in order. */
WKS_API wks_status wks_open_read(wks_read_fn read, void* user, const wks_options* options,
                                 wks_sheet** sheet);

/* For the last wks_open_* call of this thread: its error number (of the path's open or of a
 * read) when it returned WKS_IO_ERROR, else 0. */
WKS_API int wks_open_errno(void);

/* Why the last wks_open_* call of this thread returned WKS_NOT_WORKS_SHEET. */
typedef enum wks_refusal {
    WKS_REFUSAL_NONE = 0,      /* it did not */
    WKS_REFUSAL_VERSION = 1,   /* a version record gives a version before 3 */
    WKS_REFUSAL_NO_RECORDS = 2 /* the data end within the first record (an empty file too) */
} wks_refusal;
WKS_API wks_refusal wks_open_refusal(void);

/* Returns everything the sheet holds to its allocator; closes the file the library opened.
 * Null is allowed and does nothing. */
WKS_API void wks_close(wks_sheet* sheet);

/* ---- The sheet ---------------------------------------------------------------------- */

/* Lengths share one unit: a default column is 960 wide, one character of width 96, a
 * default row 240 high; margins in twentieths of a point as the module delivers them. */

typedef struct wks_font {
    char face[32];          /* NUL-terminated */
    uint32_t size;          /* points */
    uint8_t style_flags[4]; /* 0 or 1 each: the font record's bits 0 to 3 as the module
                               delivers them (its byte 36 onwards) */
    uint8_t pitch_and_family;
} wks_font;

typedef struct wks_index_length {
    uint32_t index;  /* 1-based column or row */
    uint32_t length; /* width or height */
} wks_index_length;

typedef struct wks_sheet_info {
    uint32_t row_count;    /* the extent the sheet record declares (32700 and 256 */
    uint32_t column_count; /* when it has none) */
    uint32_t default_column_width;
    uint32_t default_row_height;
    uint32_t margins[4];  /* as the module's sheet description gives them */
    uint32_t orientation; /* 0 no page setup, 1 portrait, 2 landscape */
    uint32_t sheet_flag1; /* the module's sheetFlag1 and sheetFlag2, 0 or 1 */
    uint32_t sheet_flag2;
    wks_font default_font;                 /* Times 12, as the module describes the sheet */
    uint32_t column_width_count;           /* the columns whose width is not the default, */
    const wks_index_length* column_widths; /* in the order the module delivers them */
    uint32_t row_height_count;             /* the rows with a height of their own, */
    const wks_index_length* row_heights;   /* in the order the module delivers them */
    int32_t has_version_record;            /* 1 when the file held a Works version record */
    uint32_t version;                      /* its version number, 0 without one */
    int32_t has_extent_record;             /* 1 when a sheet extent record gave row_count and
                                              column_count, 0 when they are the defaults */
} wks_sheet_info;

/* The sheet's information, owned by the sheet and valid until wks_close; null for a null
 * sheet. */
WKS_API const wks_sheet_info* wks_get_sheet_info(const wks_sheet* sheet);

/* ---- Cells -------------------------------------------------------------------------- */

typedef enum wks_cell_type {
    WKS_CELL_BLANK = 0,
    WKS_CELL_TEXT = 1,
    WKS_CELL_NUMBER = 2,
    WKS_CELL_FORMULA = 3, /* a formula's result; the formula itself is not decoded */
    WKS_CELL_ERROR = 4
} wks_cell_type;

typedef enum wks_error_value {
    WKS_ERROR_NONE = 0,
    WKS_ERROR_NA = 1, /* N/A */
    WKS_ERROR_ERR = 2 /* ERR */
} wks_error_value;

typedef enum wks_calendar_kind {
    WKS_CALENDAR_NONE = 0, /* the format code is neither a date nor a time */
    WKS_CALENDAR_DATE = 1, /* codes 11 to 22 */
    WKS_CALENDAR_TIME = 2  /* codes 7 to 10 */
} wks_calendar_kind;

/* The general form of a cell without a style, as the formatter takes it. */
#define WKS_FORMAT_GENERAL (-1)
#define WKS_UNSTYLED_DECIMALS 2u

typedef struct wks_border {
    uint8_t style;   /* 0 none, 1 to 8 */
    uint32_t colour; /* 0x00BBGGRR */
} wks_border;

/* What a cell takes from its style, with the module's values: one read-only record per style
 * the sheet's cells name, and one for the cells without a style. Owned by the sheet, made
 * when a cell first names the style and unchanged from then on: a cell's style pointer stays
 * valid, and its record's fields as they are, until wks_close on the sheet. Cells with the
 * same style point to the same record, so a caller may key what it derives from a style (a
 * converter's style table) on the pointer itself. */
typedef struct wks_style {
    int32_t format_code;   /* the style's code; WKS_FORMAT_GENERAL in the record without style */
    uint32_t decimals;     /* the style's decimals; WKS_UNSTYLED_DECIMALS without style */
    uint32_t shade_colour; /* 0x00BBGGRR, 0xFFFFFFFF for none */
    int32_t has_border;    /* 1 when the style draws a border; borders are all 0 when 0 */
    wks_border borders[4];
    int32_t has_font; /* 1 when the style names a font the sheet holds; font is all 0 when 0 */
    wks_font font;
    uint32_t number; /* the file's style records counted from 0; WKS_NO_STYLE in the record
                        without a style */
} wks_style;

/* wks_style's number in the record of the cells without a style. */
#define WKS_NO_STYLE 0xFFFFFFFFu

typedef struct wks_cell {
    uint32_t column; /* 1-based */
    uint32_t row;    /* 1-based */
    int32_t type;    /* a wks_cell_type */
    int32_t error;   /* a wks_error_value: set for WKS_CELL_ERROR only */
    double value;    /* number and formula cells: the double as the file holds it (a compact
                        number decoded as the module decodes it); else 0 */

    /* The cell's style, never null: the sheet's record of the style the cell names, or its
     * record of the cells without a style (see wks_style for how long it lives). */
    const wks_style* style;

    /* What the cell's kind and value change of its style, so kept in the cell itself. */
    uint32_t text_colour; /* 0x00BBGGRR: the font's (0 without one), red where the format
                             turns a negative red (codes 26 and 27) */
    uint16_t align_flags; /* the style's alignment word with the defaults of the cell's kind */

    /* The text the module delivers for the cell (the rendered number, the text, "N/A "),
     * null when it delivers none; text_length its bytes before the terminator, 0 without
     * one. Owned by the sheet: valid until the next wks_next_cell or wks_close on it. */
    const char* text;
    uint32_t text_length;

    /* Number and formula cells whose format code is a date or a time: the result of the
     * formatter's own split of the value (a date's year, month and day; a time's hour,
     * minute and second, seconds included whatever the form prints; a time within half a
     * second of the next day is the midnight the text shows). calendar_valid is 0 when
     * there is no such value: the text is no date or time form (the '*' fill of a value
     * below zero; the general form of a NaN, an infinity or a whole part beyond 32 bits),
     * the calendar has no such day (day 0; 29 February of 1900 and of any later century
     * year not divisible by 400) or the year is above 9999. Fields not given are 0. The
     * sheet's calendar counts day 1 as 1 January 1900 and every fourth year, the century
     * years included, as a leap year: from 1 March 2100 on its day numbers run one ahead of
     * a Gregorian count for each such century year, while the fields name the day as the
     * cell's text does (day 2958465 is 1 November 9999). */
    int32_t calendar; /* a wks_calendar_kind */
    int32_t calendar_valid;
    int32_t year, month, day;
    int32_t hour, minute, second;
} wks_cell;

/* The layouts a binding that declares these records itself (ctypes, cffi) relies on: the
 * same at both widths and on Windows, pointers apart. */
#if defined(__cplusplus)
#define WKS_LAYOUT_CHECK(condition, why) static_assert(condition, why)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define WKS_LAYOUT_CHECK(condition, why) _Static_assert(condition, why)
#else
#define WKS_LAYOUT_CHECK(condition, why)
#endif
WKS_LAYOUT_CHECK(sizeof(wks_font) == 44, "wks_font: 32 face bytes, size, 4 flags, pitch");
WKS_LAYOUT_CHECK(sizeof(wks_border) == 8, "wks_border: a style byte, then the colour at 4");
WKS_LAYOUT_CHECK(sizeof(wks_style) == 100, "wks_style: no pointer, one size everywhere");
WKS_LAYOUT_CHECK(offsetof(wks_style, font) == 52, "wks_style: the font after the borders");
WKS_LAYOUT_CHECK(offsetof(wks_cell, value) == 16, "wks_cell: the double after four words");
WKS_LAYOUT_CHECK(offsetof(wks_cell, style) == 24, "wks_cell: the style right after it");

/* The next cell in file order, exactly those the module delivers as cells. WKS_OK with
 * *cell filled; WKS_END after the last; WKS_CUT_STREAM when the data ended inside a record;
 * WKS_IO_ERROR, WKS_OUT_OF_MEMORY (a cell during whose reading a read failed or memory ran
 * out, for its style's record too, is not given). Once it has returned one of these but
 * WKS_OK, it returns the same again. A null argument is WKS_BAD_ARGUMENT and changes nothing.
 * Every field of *cell is written for each cell given. */
WKS_API wks_status wks_next_cell(wks_sheet* sheet, wks_cell* cell);

/* The most bytes a number's text takes, its terminator included. */
#define WKS_NUMBER_TEXT_ROOM 512u

/* The text wks_next_cell gives a number or formula cell when the sheet is opened without
 * WKS_SKIP_NUMBER_TEXTS, rendered now: the same bytes, from the cell's value, column and
 * style (its format code and decimals), the column's width and the sheet's locale options.
 * For a caller that reads with the flag and wants the texts of a few cells only. cell is one
 * this sheet gave, read with or without the flag, and may be rendered at any time until
 * wks_close (after WKS_END too); its value, column and style as given. On WKS_OK buffer holds
 * the text, NUL-terminated, and *length (length may be null) its bytes before the
 * terminator: 0 and "" where the reading gives the cell no text (text null). Size
 * WKS_NUMBER_TEXT_ROOM is always enough. WKS_BAD_ARGUMENT for a null sheet, cell or buffer,
 * a cell of another type, a column outside 1 to 256, a style that is none of this sheet's
 * records, or a size the text does not fit (*length then says how many bytes it has,
 * terminator not counted; buffer is unchanged). The sheet is not changed. A cell of the
 * last cell's style or of none is checked at once; any other's style is looked for among
 * the sheet's records. */
WKS_API wks_status wks_cell_render_text(const wks_sheet* sheet, const wks_cell* cell, char* buffer,
                                        size_t size, uint32_t* length);

/* The block (see "Reading a sheet in parts") of the last cell wks_next_cell gave; 0 for a
 * sheet read whole, before its first cell, or for a null sheet. */
WKS_API uint64_t wks_cell_block(const wks_sheet* sheet);

/* The error number behind a WKS_IO_ERROR of wks_next_cell, else 0. */
WKS_API int wks_sheet_errno(const wks_sheet* sheet);

/* The library's version, "MAJOR.MINOR.PATCH", static. */
WKS_API const char* wks_version(void);

#ifdef __cplusplus
}
#endif

#endif /* WKS_H */
