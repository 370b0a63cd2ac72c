/*
 * minimal_host MODULE FILE: the smallest honest host of the reader module. It loads the
 * module from the path MODULE, lends it a heap, the file and buffers for its texts, and
 * prints each cell that has a text as column,row,text.
 *
 * The module calls back with the address of a record the host lent it (for the heap, the
 * address of the heap word inside the services), so each record sits in a struct of the
 * host's own, and the host steps back from that address to the struct.
 */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "wksreader.h"

struct Heap {
    WksHostServices services;
    long live; /* blocks the module holds */
};

struct File {
    WksInputStream stream;
    FILE* file;
};

/* The module never frees a text: the host keeps them all until the sheet is closed. */
struct Text {
    struct Text* next;
    char bytes[];
};

static struct Heap* HeapOf(void* heapWord) {
    return (struct Heap*)((char*)heapWord - offsetof(struct Heap, services.heap));
}

static void* WKS_CALL Allocate(void* heapWord, uint32_t size) {
    void* block = malloc(size ? size : 1); /* malloc(0) may be null, which means failure */
    if (block) HeapOf(heapWord)->live++;
    return block;
}

static void* WKS_CALL AllocateZeroed(void* heapWord, uint32_t count, uint32_t size) {
    void* block = calloc(count ? count : 1, size ? size : 1);
    if (block) HeapOf(heapWord)->live++;
    return block;
}

static void WKS_CALL Free(void* heapWord, void* block) {
    if (!block) return;
    free(block);
    HeapOf(heapWord)->live--;
}

static int32_t WKS_CALL OpenStream(WksInputStream* stream) {
    return fseek(((struct File*)stream)->file, 0, SEEK_SET) == 0;
}

static int32_t WKS_CALL ReadStream(WksInputStream* stream, void* dest, uint32_t count) {
    return (int32_t)fread(dest, 1, count, ((struct File*)stream)->file);
}

static int32_t WKS_CALL CloseStream(WksInputStream* stream) {
    (void)stream; /* the file stays open until the host is done */
    return 0;
}

static void* WKS_CALL AllocateText(WksHostWord user, uint32_t flags, uint32_t size,
                                   uint32_t reserved) {
    struct Text** texts = (struct Text**)user;
    /* One byte more, kept 0, so that even a text the module fails to end stops inside. */
    struct Text* text = calloc(1, sizeof *text + (size_t)size + 1);
    (void)flags, (void)reserved;
    if (!text) return NULL;
    text->next = *texts;
    *texts = text;
    return text->bytes;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: minimal_host MODULE FILE\n");
        return 1;
    }
#if defined(_WIN32)
    HMODULE module = LoadLibraryA(argv[1]);
    WksGetReaderInterfaceFn get =
        module ? (WksGetReaderInterfaceFn)(void*)GetProcAddress(module, WKS_EXPORT_NAME) : NULL;
#else
    void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    WksGetReaderInterfaceFn get =
        module ? (WksGetReaderInterfaceFn)dlsym(module, WKS_EXPORT_NAME) : NULL;
#endif
    if (!get) {
        fprintf(stderr, "minimal_host: cannot load the reader module %s\n", argv[1]);
        return 2;
    }
    WksReaderInterface api;
    get(&api);

    struct File file = {.stream = {.Open = OpenStream, .Read = ReadStream, .Close = CloseStream},
                        .file = fopen(argv[2], "rb")};
    if (!file.file) {
        fprintf(stderr, "minimal_host: cannot open %s\n", argv[2]);
        return 2;
    }
    struct Heap heap = {
        .services = {.Allocate = Allocate, .Free = Free, .AllocateZeroed = AllocateZeroed}};
    struct Text* texts = NULL;
    int status = 0;

    WksReaderInstance* instance = api.CreateInstance(0, 0, &file.stream, &heap.services, 0, 0);
    WksSheet* sheet =
        instance ? api.OpenSheet(instance, (WksHostWord)&texts, 0, AllocateText, 0) : NULL;
    if (sheet) {
        WksOutputElement element;
        while (api.ReadElement(sheet, &element) == 0) {
            if (element.kind == WKS_ELEMENT_CELL && element.cell.text) {
                printf("%u,%u,%s\n", (unsigned)element.cell.column, (unsigned)element.cell.row,
                       element.cell.text);
            }
        }
        api.CloseSheet(sheet);
    } else {
        fprintf(stderr, "minimal_host: the reader cannot open %s\n", argv[2]);
        status = 2;
    }
    if (instance) api.DestroyInstance(instance);

    while (texts) {
        struct Text* next = texts->next;
        free(texts);
        texts = next;
    }
    fclose(file.file);
    if (fflush(stdout) != 0 || ferror(stdout)) {
        fprintf(stderr, "minimal_host: cannot write the cells\n");
        status = 2;
    }
    if (heap.live != 0) {
        fprintf(stderr, "minimal_host: the module kept %ld blocks\n", heap.live);
        status = 2;
    }
    return status;
}
