/*
 * wks_values FILE: the smallest program on libwks (wks.h). It prints each cell of the sheet
 * as column,row,type,value: the double the file holds for a number or a formula's result,
 * N/A or ERR for an error, nothing for a text or a blank.
 */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "wks.h"

enum { STATUS_USAGE = 1, STATUS_FAILED = 2 };

static const char* const kTypeNames[] = {[WKS_CELL_BLANK] = "blank",
                                         [WKS_CELL_TEXT] = "text",
                                         [WKS_CELL_NUMBER] = "number",
                                         [WKS_CELL_FORMULA] = "formula",
                                         [WKS_CELL_ERROR] = "error"};
#define TYPE_COUNT (sizeof kTypeNames / sizeof kTypeNames[0])

static void PrintCell(const wks_cell* cell) {
    /* A type this program does not know yet (a later library's) still gets its line. */
    const char* type =
        cell->type >= 0 && (size_t)cell->type < TYPE_COUNT ? kTypeNames[cell->type] : "unknown";
    printf("%u,%u,%s,", (unsigned)cell->column, (unsigned)cell->row, type);
    if (cell->type == WKS_CELL_NUMBER || cell->type == WKS_CELL_FORMULA) {
        printf("%.17g", cell->value); /* 17 digits read back as the same double */
    } else if (cell->type == WKS_CELL_ERROR) {
        fputs(cell->error == WKS_ERROR_NA ? "N/A" : "ERR", stdout);
    }
    putchar('\n');
}

/* error: the errno behind a WKS_IO_ERROR, else 0. */
static void Say(const char* path, wks_status status, int error) {
    fprintf(stderr, "wks_values: %s: %s%s%s\n", path, wks_status_message(status), error ? ": " : "",
            error ? strerror(error) : "");
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: wks_values FILE\n");
        return STATUS_USAGE;
    }
    const char* path = argv[1];
    wks_sheet* sheet;
    wks_status status = wks_open_path(path, NULL, &sheet);
    if (status == WKS_EMPTY_SHEET) {
        Say(path, status, 0); /* open all the same: its first wks_next_cell is WKS_END */
    } else if (status != WKS_OK) {
        Say(path, status, status == WKS_IO_ERROR ? wks_open_errno() : 0);
        return STATUS_FAILED;
    }

    wks_cell cell;
    /* Stopped by the first failed write: a full disk need not take the whole sheet. */
    while (!ferror(stdout) && (status = wks_next_cell(sheet, &cell)) == WKS_OK) PrintCell(&cell);
    if (fflush(stdout) != 0 || ferror(stdout)) {
        fprintf(stderr, "wks_values: cannot write the cells: %s\n", strerror(errno));
        wks_close(sheet);
        return STATUS_FAILED;
    }
    int error = status == WKS_IO_ERROR ? wks_sheet_errno(sheet) : 0;
    wks_close(sheet);
    if (status == WKS_END) return EXIT_SUCCESS;
    Say(path, status, error);
    /* A cut file still gave every cell before the cut: that is a result, not a failure. */
    return status == WKS_CUT_STREAM ? EXIT_SUCCESS : STATUS_FAILED;
}
