// A host that loads the built module the way a real one does, by its file, and drives it
// only through the one export and include/wksreader.h.
//
//   wks_host check <module> [<corpus dir>]   the export, the string table, the sample files
//   wks_host dump <module> <out dir> <file>...  every delivered element of each file as text,
//                                            one <file stem>.txt per file
//
// Exit status: 0 passed, 1 failed, 2 usage, 77 the corpus directory is absent (after the
// module checks passed) or, for dump, the environment's locale is not installed.
#include <algorithm>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "host_frame.h"
#include "module_session.h"
#include "wksreader.h"

namespace {

// CheckCommand returns this value only once the module checks have passed, so a module that fails
// them ends in 1 even where no corpus is given. DumpCommand returns it before it loads the module.
constexpr int kSkipped = 77;
// Far more elements than any test file holds: a module that never reports the end stops here.
constexpr size_t kElementLimit = 1000000;

// Shared by everything below: Fail raises it, and both commands turn it into the exit status at
// the end. A failed check does not stop the run, so one run can report several faults.
int g_failures = 0;

void Fail(const std::string& what) {
    std::fprintf(stderr, "FAIL: %s\n", what.c_str());
    ++g_failures;
}

// The caller builds the message before the call, passed or not, so whatever goes into it must be
// valid in both cases.
void Check(bool ok, const std::string& what) {
    if (!ok) Fail(what);
}

// ---- the host's services -------------------------------------------------------------

// A heap that records every block, so a leak or a foreign free shows.
class RecordingHeap {
  public:
    RecordingHeap() = default;
    // Frees what the module left behind. RunFile reads live() while the heap still exists, so a
    // leak is counted there before this clears it up.
    ~RecordingHeap() {
        for (auto& entry : live_) std::free(entry.first);
    }
    WksHostServices* services() { return frame_.services(); }
    size_t live() const { return live_.size(); }
    unsigned badFrees() const { return badFrees_; }

    // Gives the module a block and remembers it under its address. malloc may return null for 0
    // bytes, so at least 1 byte is asked for and null keeps the one meaning of "out of memory".
    // The recorded size stays the size asked for.
    void* allocate(size_t size, bool zeroed) {
        void* block = std::malloc(size == 0 ? 1 : size);
        if (block == nullptr) return nullptr;
        live_[block] = size;
        // Not zero unless asked: the module must initialise what it asked for without zero fill.
        std::memset(block, zeroed ? 0 : 0xA5, size);
        return block;
    }
    void release(void* block) {
        // The block is looked up before it is freed. An address this heap did not give, or one it
        // has already taken back, is counted and left alone, because passing it to free would be
        // undefined. A null that reaches this method is counted in the same way, since null is not
        // stored in the map.
        auto it = live_.find(block);
        if (it == live_.end()) {
            ++badFrees_;
            return;
        }
        std::free(block);
        live_.erase(it);
    }

  private:
    wkshost::HeapFrame<RecordingHeap> frame_{this};
    std::map<void*, size_t> live_;
    unsigned badFrees_ = 0;
};

// The file's bytes in memory.
class FileStream {
  public:
    explicit FileStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    WksInputStream* stream() { return frame_.stream(); }
    unsigned opens() const { return opens_; }
    unsigned closes() const { return closes_; }

    // Rewinds as well as counts, so a stream opened twice would deliver the same bytes again and
    // the fault shows in RunFile's check of the count, not as a strangely empty file.
    int32_t open() {
        ++opens_;
        position_ = 0;
        return 1;
    }
    // Delivers what is left, at most count bytes, and 0 at the end. With 10 bytes and position_ at
    // 8, a request for 4 copies 2 and returns 2, and the next request returns 0. position_ never
    // passes the size, so the subtraction cannot wrap.
    int32_t read(void* dest, uint32_t count) {
        size_t n = bytes_.size() - position_;
        if (n > count) n = count;
        // An empty vector may have a null data(), which memcpy must not be given even for a length
        // of 0.
        if (n != 0) std::memcpy(dest, bytes_.data() + position_, n);
        position_ += n;
        return static_cast<int32_t>(n);
    }
    int32_t close() {
        ++closes_;
        return 0;
    }

  private:
    wkshost::StreamFrame<FileStream> frame_{this};
    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
    unsigned opens_ = 0;
    unsigned closes_ = 0;
};

// The text buffers; they are the host's, so the host frees them when it is done.
class TextStore {
  public:
    // Its high half set where the word is wider than 32 bits, so a cut word shows.
    static constexpr WksHostWord kUser =
        static_cast<WksHostWord>(0x7E57000000007E57ull & UINTPTR_MAX);
    // The allocation callback receives a fixed test word and no pointer to its store, so the store
    // announces itself here. One store can be current at a time: a second one made while the first
    // lives would take over its calls.
    TextStore() { current_ = this; }
    // The texts live until this point, so an element's text must be used before its store goes
    // away. With current_ cleared, a late call of the callback gets null instead of reaching a
    // dead object.
    ~TextStore() {
        for (void* text : texts_) std::free(text);
        current_ = nullptr;
    }
    static WksTextAllocFn function() { return &Allocate; }
    unsigned badCalls() const { return badCalls_; }

  private:
    static void* WKS_CALL Allocate(WksHostWord user, uint32_t flags, uint32_t size,
                                   uint32_t reserved) {
        TextStore* self = current_;
        if (self == nullptr) return nullptr;
        // A call with wrong arguments is counted but still served, so the file is read to its end
        // and RunFile reports the fault once, by its count.
        if (user != kUser || flags != 0 || reserved != 0) ++self->badCalls_;
        void* text = std::malloc(size == 0 ? 1 : size);
        if (text != nullptr) self->texts_.push_back(text);
        return text;
    }
    static TextStore* current_;
    std::vector<void*> texts_;
    unsigned badCalls_ = 0;
};
TextStore* TextStore::current_ = nullptr;

// ---- the module ----------------------------------------------------------------------

struct Module {
    // The module is not unloaded again: the handle, the export and the entry points stay usable
    // until the process ends.
    void* handle = nullptr;
    WksGetReaderInterfaceFn get = nullptr;
    WksReaderInterface api{};
};

#if defined(_WIN32)
bool LoadModule(const std::string& path, Module* module) {
    std::string windowsPath = path;
    // LoadLibrary wants backslashes in a path, so a path given with forward slashes is turned
    // round first.
    for (char& c : windowsPath) {
        if (c == '/') c = '\\';
    }
    HMODULE handle = LoadLibraryA(windowsPath.c_str());
    if (handle == nullptr) {
        Fail("LoadLibraryA(" + windowsPath + ") failed");
        return false;
    }
    module->handle = handle;
    FARPROC byName = GetProcAddress(handle, WKS_EXPORT_NAME);
    // An ordinal goes through the name parameter as a small integer, which is what
    // MAKEINTRESOURCEA makes of it. A wrong or absent ordinal is a failed check, but the load goes
    // on with the address found by name.
    FARPROC byOrdinal = GetProcAddress(handle, MAKEINTRESOURCEA(WKS_EXPORT_ORDINAL));
    Check(byName != nullptr, "the export is found by name");
    Check(byOrdinal != nullptr, "the export is found by ordinal 10");
    Check(byName == byOrdinal, "name and ordinal 10 give the same address");
    module->get = reinterpret_cast<WksGetReaderInterfaceFn>(reinterpret_cast<void*>(byName));
    return module->get != nullptr;
}

// The string table, read through the module handle as any program could.
void CheckStringTable(const Module& module) {
    static const char* const kMonths[] = {"January",   "February", "March",    "April",
                                          "May",       "June",     "July",     "August",
                                          "September", "October",  "November", "December"};
    HMODULE handle = static_cast<HMODULE>(module.handle);
    char buffer[128];
    // The ids start at 1 and the array at 0, hence id - 1. Both the returned length and the text
    // are compared.
    for (UINT id = 1; id <= 12; ++id) {
        const int length = LoadStringA(handle, id, buffer, sizeof(buffer));
        Check(length == static_cast<int>(std::strlen(kMonths[id - 1])) &&
                  std::strcmp(buffer, kMonths[id - 1]) == 0,
              "string " + std::to_string(id) + " is " + kMonths[id - 1]);
    }
    // LoadStringA returns 0 when there is no such string, so this pins down that the table ends at
    // 12.
    Check(LoadStringA(handle, 13, buffer, sizeof(buffer)) == 0, "no string 13");
}
#else
bool LoadModule(const std::string& path, Module* module) {
    // RTLD_NOW resolves the module's symbols at once, so an unresolved one fails here with a
    // message instead of in the middle of a later call. RTLD_LOCAL keeps its symbols from being
    // used by libraries loaded afterwards.
    module->handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module->handle == nullptr) {
        Fail("dlopen(" + path + "): " + dlerror());
        return false;
    }
    void* symbol = dlsym(module->handle, WKS_EXPORT_NAME);
    Check(symbol != nullptr, "the export is found by name");
    module->get = reinterpret_cast<WksGetReaderInterfaceFn>(symbol);
    return module->get != nullptr;
}

void CheckStringTable(const Module&) {
    std::printf("string table: none in a shared object; the month names are compiled in\n");
}
#endif

bool GetInterface(Module* module) {
    // Filling the record with 0xCC first means that slots 3 and 5 read as null only when the
    // module really wrote null there. Over zeroed memory a module that left them alone would pass
    // as well.
    std::memset(&module->api, 0xCC, sizeof(module->api));
    module->get(&module->api);
    const WksReaderInterface& api = module->api;
    const bool ok = api.CreateInstance != nullptr && api.DestroyInstance != nullptr &&
                    api.EmptyQuery != nullptr && api.slot3 == nullptr &&
                    api.InitReaderInfo != nullptr && api.slot5 == nullptr &&
                    api.OpenSheet != nullptr && api.ReadElement != nullptr &&
                    api.CloseSheet != nullptr;
    Check(ok, "the interface has seven entry points and nulls in slots 3 and 5");
    return ok;
}

// ---- one file, start to end ------------------------------------------------------------

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
    // Appends to bytes, so the caller passes an empty vector. False means that the file could not
    // be opened.
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    uint8_t chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        bytes->insert(bytes->end(), chunk, chunk + n);
    std::fclose(file);
    return true;
}

// Quotes a NUL-terminated text so that it stays on one line of plain ASCII. A quote or backslash
// gets a backslash before it, and other bytes outside 0x20 to 0x7E become \x and two digits: a
// newline is written as \x0a.
std::string Escaped(const char* text) {
    std::string out = "\"";
    // Read as unsigned: with a signed char a byte such as 0xE9 would be negative and print as a
    // long run of f digits instead of two.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != 0; ++c) {
        if (*c == '"' || *c == '\\') {
            out += '\\';
            out += static_cast<char>(*c);
        } else if (*c >= 0x20 && *c < 0x7F) {
            out += static_cast<char>(*c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof(hex), "\\x%02x", *c);
            out += hex;
        }
    }
    return out + "\"";
}

std::string Format(const char* format, ...) {
    // A result longer than 511 bytes is cut. Texts of unknown length, such as a cell's text or a
    // hex dump, are therefore joined on as strings and not passed through here.
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return buffer;
}

bool AllZero(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] != 0) return false;
    }
    return true;
}

std::string Hex(const void* data, size_t size) {
    std::string out;
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) out += Format("%02x", bytes[i]);
    return out;
}

// Bytes the header calls reserved: shown only when the module wrote something there (the
// host zeroes the element before each call), so a line stays readable and still shows every
// byte.
std::string Reserved(const char* name, const void* data, size_t size) {
    // Gives either nothing or a leading space, the name and the bytes, so calls can be chained
    // without separators between them.
    return AllZero(data, size) ? std::string() : Format(" %s=", name) + Hex(data, size);
}

std::string FontText(const WksFontBlock& f) {
    if (AllZero(&f, sizeof(f))) return "font=none";
    // One byte longer than the field and zeroed, so a face name that fills the field without a NUL
    // still ends before Escaped walks over it.
    char face[sizeof(f.faceName) + 1] = {};
    std::memcpy(face, f.faceName, sizeof(f.faceName));
    return "font=" + Escaped(face) +
           Format("/%u/styles=%u%u%u%u/pitch=0x%02x", f.size, f.styleFlags[0], f.styleFlags[1],
                  f.styleFlags[2], f.styleFlags[3], f.pitchAndFamily) +
           Reserved("fontReserved", &f.reserved, 1) + Reserved("fontPad", f.padding, 2);
}

// One line per element with every member of its kind, the text last.
std::string ElementText(const WksOutputElement& e) {
    switch (e.kind) {
    case WKS_ELEMENT_SHEET_INFO: {
        const WksSheetInfo& s = e.sheet;
        // The "beyond" part at the end covers the bytes of the element that lie past this kind's
        // own structure, so a module that writes outside its member shows in the text. The column
        // and row lines below do the same.
        return Format("sheet two=%u rows=%u columns=%u flag2=%u flag1=%u columnWidth=%u "
                      "rowHeight=%u margins=%u/%u/%u/%u orientation=%u hasFont=%u ",
                      s.two, s.rowCount, s.columnCount, s.sheetFlag2, s.sheetFlag1,
                      s.defaultColumnWidth, s.defaultRowHeight, s.margins[0], s.margins[1],
                      s.margins[2], s.margins[3], s.orientation, s.hasFont) +
               FontText(s.fontBlock) + Format(" last=0x%08x", s.minusOne) +
               Reserved("reserved4", &s.reserved4, 4) +
               Reserved("beyond", e.bytes + sizeof(s), sizeof(e.bytes) - sizeof(s));
    }
    case WKS_ELEMENT_COLUMN_WIDTH:
        return Format("column copy=%u index=%u width=%u", e.column.indexCopy, e.column.index,
                      e.column.width) +
               Reserved("reserved4", &e.column.reserved4, 4) +
               Reserved("beyond", e.bytes + sizeof(e.column), sizeof(e.bytes) - sizeof(e.column));
    case WKS_ELEMENT_ROW_HEIGHT:
        return Format("row copy=%u index=%u height=%u", e.row.indexCopy, e.row.index,
                      e.row.height) +
               Reserved("reserved4", &e.row.reserved4, 4) +
               Reserved("beyond", e.bytes + sizeof(e.row), sizeof(e.bytes) - sizeof(e.row));
    case WKS_ELEMENT_CELL: {
        const WksCell& c = e.cell;
        std::string line =
            Format("cell column=%u row=%u align=0x%04x shade=0x%08x colour=0x%08x "
                   "hasBorder=%u ",
                   c.column, c.row, c.alignFlags, c.shadeColour, c.textColour, c.hasBorder);
        // Four borders that are zero throughout shrink to one word. If a single byte is set, all
        // four are written as style:colour, so the line shows which side it belongs to.
        if (AllZero(c.borders, sizeof(c.borders))) {
            line += "borders=none";
        } else {
            line += "borders=";
            for (int i = 0; i < 4; ++i) {
                const WksBorder& b = c.borders[i];
                line += Format("%s%u:0x%08x", i == 0 ? "" : "/", b.style, b.colour) +
                        Reserved("r", b.reserved, sizeof(b.reserved));
            }
        }
        line += Format(" hasFont=%u ", c.hasFont) + FontText(c.fontBlock) +
                Format(" zero124=%u zero132=%u", c.zero124, c.zero132) +
                Reserved("reserved4", &c.reserved4, 4) + Reserved("reserved20", &c.reserved20, 4) +
                Reserved("reserved26", &c.reserved26, 2) +
                Reserved("reserved120", &c.reserved120, 4) +
                Reserved("reserved125", c.reserved125, sizeof(c.reserved125)) + " text=";
        // The text lies in the host's TextStore, so this must run while that store exists. RunFile
        // turns each element into text as soon as it arrives.
        return line + (c.text != nullptr ? Escaped(c.text) : std::string("null"));
    }
    // An unknown kind is no failure here: its bytes are dumped whole, and a comparison of the
    // dumps shows it.
    default: return Format("element kind=%u bytes=", e.kind) + Hex(e.bytes, sizeof(e.bytes));
    }
}

// What one run gave. The lines begin with "open" or "refused", go on with one line per element and
// finish with the totals. They stay empty when no instance could be created.
struct Outcome {
    bool opened = false;
    size_t elements = 0;
    size_t cells = 0;
    std::vector<std::string> lines;
};

// Creates an instance, opens the file, reads every element, closes, destroys, and checks that
// the module gave back every block and touched the stream as it should.
Outcome RunFile(const WksReaderInterface& api, const std::string& name,
                std::vector<uint8_t> bytes) {
    Outcome outcome;
    // The heap, stream and text store stand outside the inner block and so outlive the session,
    // which may call them until it ends. Their counts are read only after that block.
    RecordingHeap heap;
    FileStream stream(std::move(bytes));
    TextStore texts;
    {
        wkshost::ModuleSession session(api);
        if (!session.create(stream.stream(), heap.services())) {
            Fail(name + ": CreateInstance gave null");
            return outcome;
        }
        WksReaderInfo info;
        std::memset(&info, 0, sizeof(info));
        // The conditions run in order, so the block is tested for null before its capabilities are
        // read. The info was zeroed just above, so the value 1 must come from the module.
        Check(api.InitReaderInfo(session.instance(), &info, nullptr) == 1 &&
                  info.initialised == 1 && info.block != nullptr &&
                  info.block->capabilities == 0x4000,
              name + ": InitReaderInfo fills the info and its block");
        // A refusal is recorded and not reported: whether a file should open is for the caller to
        // judge. The checks of the stream and heap below hold for refused files too.
        outcome.opened = session.open(TextStore::kUser, TextStore::function());
        outcome.lines.push_back(outcome.opened ? "open" : "refused");
        if (outcome.opened) {
            WksOutputElement element;
            // Called for every element read. It formats the element at once, because the same
            // element record is used again for the next call.
            const auto dump = [&](const WksOutputElement& e) {
                ++outcome.elements;
                if (e.kind == WKS_ELEMENT_CELL) ++outcome.cells;
                outcome.lines.push_back(ElementText(e));
            };
            if (session.read(element, dump, kElementLimit, 0) ==
                wkshost::ModuleSession::ReadEnd::Limit) {
                Fail(name + ": the module never reports the end");
            }
            // One more call after the end must give the end again. A module that ran on past its
            // last record would show here.
            Check(api.ReadElement(session.sheet(), &element) == 1,
                  name + ": the end stays the end");
            // Closed explicitly so that the result can be checked.
            Check(session.close() == 0, name + ": CloseSheet gives 0");
        }
    }
    Check(stream.opens() == 1, name + ": the stream is opened once");
    Check(stream.closes() == 1, name + ": the stream is closed once");
    Check(heap.live() == 0,
          name + ": every block is freed (" + std::to_string(heap.live()) + " left)");
    Check(heap.badFrees() == 0, name + ": no block the heap did not give out is freed");
    Check(texts.badCalls() == 0, name + ": every text is asked for as (user, 0, size, 0)");
    outcome.lines.push_back(Format("end elements=%u cells=%u",
                                   static_cast<unsigned>(outcome.elements),
                                   static_cast<unsigned>(outcome.cells)));
    return outcome;
}

// ---- check: the sample files -------------------------------------------------------------

struct Record {
    size_t offset;
    uint32_t type;
    uint32_t length;
};

// The file's records as far as they are whole.
std::vector<Record> Records(const std::vector<uint8_t>& bytes) {
    std::vector<Record> records;
    size_t offset = 0;
    // offset moves only by records known to fit, so it never exceeds the size and the subtraction
    // cannot wrap. The length test below subtracts for the same reason. A record whose body is cut
    // short ends the list.
    while (bytes.size() - offset >= 4) {
        const uint32_t type = bytes[offset] | bytes[offset + 1] << 8;
        const uint32_t length = bytes[offset + 2] | bytes[offset + 3] << 8;
        if (bytes.size() - offset - 4 < length) break;
        records.push_back({offset, type, length});
        offset += 4 + length;
    }
    return records;
}

enum class Expect { Opens, RefusedForItsVersion, RefusedForEndBeforeCell };

// Files a real program wrote. Any other .wks file in the folder must open.
const std::map<std::string, Expect> kCorpus = {
    {"works2-refused.wks", Expect::RefusedForItsVersion},
    {"works4-empty-sheet.wks", Expect::RefusedForEndBeforeCell},
    {"works4-text-cells.wks", Expect::Opens},
    {"foreign-quattro.wks", Expect::Opens},
    {"foreign-lotus.wks", Expect::Opens},
};

void CheckCorpusFile(const WksReaderInterface& api, const std::string& name, Expect expect,
                     const std::vector<uint8_t>& bytes) {
    // The file is first run as it is. For an expected refusal, an edited copy is then run as well,
    // to show that the file was refused for the stated reason and no other.
    const Outcome outcome = RunFile(api, name, bytes);
    const std::vector<Record> records = Records(bytes);
    switch (expect) {
    case Expect::Opens:
        Check(outcome.opened, name + " opens");
        std::printf("%s: opened, %u elements, %u cells\n", name.c_str(),
                    static_cast<unsigned>(outcome.elements), static_cast<unsigned>(outcome.cells));
        break;
    case Expect::RefusedForItsVersion: {
        Check(!outcome.opened, name + " is refused");
        // The reason is the version: raised to 4, the same file opens.
        std::vector<uint8_t> raised = bytes;
        bool found = false;
        for (const Record& r : records) {
            // The version byte is the second of the body: 4 bytes of header plus 1, hence offset +
            // 5 and the demand for 2 bytes.
            if (r.type == 0x5405 && r.length >= 2) {
                uint8_t& versionByte = raised[r.offset + 5];
                Check(((versionByte >> 2) & 7) < 3, name + ": its version record gives below 3");
                // The version sits in bits 2 to 4. The mask 0x1C clears them and 4 << 2 sets them
                // to 4, leaving the other bits alone: 0x08, version 2, becomes 0x10.
                versionByte = static_cast<uint8_t>((versionByte & ~0x1C) | 4 << 2);
                found = true;
            }
        }
        Check(found, name + " has a version record");
        Check(RunFile(api, name + " (version raised)", raised).opened,
              name + " opens once its version is raised");
        std::printf("%s: refused for its version\n", name.c_str());
        break;
    }
    case Expect::RefusedForEndBeforeCell: {
        Check(!outcome.opened, name + " is refused");
        // The reason is the end-of-file record: cut just before it, the file opens and has
        // no cell.
        size_t end = bytes.size();
        for (const Record& r : records) {
            // An end record at offset 0 is passed over, as cutting there would leave an empty
            // file. end keeps the file's size when nothing is found, which the check after the
            // loop relies on.
            if (r.type == 1 && r.offset > 0) {
                end = r.offset;
                break;
            }
        }
        Check(end < bytes.size(), name + " has an end-of-file record");
        const Outcome cut =
            RunFile(api, name + " (cut)", std::vector<uint8_t>(bytes.begin(), bytes.begin() + end));
        Check(cut.opened && cut.cells == 0,
              name + " opens without cells when cut before its end record");
        std::printf("%s: refused for its end-of-file record before any cell\n", name.c_str());
        break;
    }
    }
}

int CheckCommand(const std::string& modulePath, const char* corpusDir) {
    Module module;
    if (!LoadModule(modulePath, &module) || !GetInterface(&module)) return 1;
    CheckStringTable(module);
    // Preset to a value other than 0, so a module that returns 0 without writing the result fails
    // the check.
    uint32_t out = 0xFFFFFFFF;
    Check(module.api.EmptyQuery(0, &out) == 0 && out == 0, "EmptyQuery writes and gives 0");
    // The sample files are not tried with a module that already failed.
    if (g_failures != 0) return 1;

    namespace fs = std::filesystem;
    std::error_code error;
    // The overload with an error code does not throw, so a missing or unreadable directory simply
    // counts as absent and leads to the skip.
    if (corpusDir == nullptr || !fs::is_directory(corpusDir, error)) {
        std::printf("SKIP: no corpus directory (%s)\n",
                    corpusDir != nullptr ? corpusDir : "none given");
        return kSkipped;
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(corpusDir, error)) {
        if (entry.path().extension() == ".wks") names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no fixed order; sorting makes the output the same from run to run.
    std::sort(names.begin(), names.end());
    // A known sample that is missing is a failure, so a corpus cannot shrink unnoticed. Files
    // outside the table are run too, by the loop below, and are expected to open.
    for (const auto& [name, expect] : kCorpus) {
        bool present = false;
        for (const std::string& n : names) present = present || n == name;
        Check(present, name + " is in the corpus");
    }
    for (const std::string& name : names) {
        std::vector<uint8_t> bytes;
        if (!ReadFile((fs::path(corpusDir) / name).string(), &bytes)) {
            Fail(name + ": cannot be read");
            continue;
        }
        auto it = kCorpus.find(name);
        CheckCorpusFile(module.api, name, it != kCorpus.end() ? it->second : Expect::Opens, bytes);
    }
    std::printf("%s\n", g_failures == 0 ? "passed" : "FAILED");
    return g_failures == 0 ? 0 : 1;
}

// ---- dump: the canonical text of every element ---------------------------------------------

int DumpCommand(const std::string& modulePath, const std::string& outDir,
                const std::vector<std::string>& files) {
    // On POSIX the module takes its settings from the process's locale: the one the
    // environment names, as a host's user would have it.
    if (std::setlocale(LC_ALL, "") == nullptr) {
        std::fprintf(stderr, "skipped: the locale the environment names is not installed\n");
        return kSkipped;
    }
    Module module;
    if (!LoadModule(modulePath, &module) || !GetInterface(&module)) return 1;
    namespace fs = std::filesystem;
    std::error_code error;
    // The error is not looked at here: when the directory cannot be made, opening the output file
    // fails further down and is reported with its path.
    fs::create_directories(outDir, error);
    for (const std::string& path : files) {
        std::vector<uint8_t> bytes;
        if (!ReadFile(path, &bytes)) {
            Fail(path + ": cannot be read");
            continue;
        }
        // The output is named by the stem alone, so the inputs need different stems: a/x.wks and
        // b/x.wks would both be written to x.txt.
        const std::string stem = fs::path(path).stem().string();
        // A refused file is dumped as well. Its text then holds the line "refused" and the totals,
        // and the refusal does not change the exit status.
        const Outcome outcome = RunFile(module.api, stem, bytes);
        const std::string outPath = (fs::path(outDir) / (stem + ".txt")).string();
        // Binary, so the lines end in a bare newline on every target.
        FILE* out = std::fopen(outPath.c_str(), "wb");
        if (out == nullptr) {
            Fail(outPath + ": cannot be written");
            continue;
        }
        // Writes the file's name without its directory, so dumps of the same file taken from
        // different places are identical.
        std::fprintf(out, "file %s\n", fs::path(path).filename().string().c_str());
        for (const std::string& line : outcome.lines) std::fprintf(out, "%s\n", line.c_str());
        std::fclose(out);
    }
    return g_failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    // A wrong number of arguments for a known command falls through to the usage text, as an
    // unknown command does.
    if (command == "check" && (argc == 3 || argc == 4)) {
        return CheckCommand(argv[2], argc == 4 ? argv[3] : nullptr);
    }
    if (command == "dump" && argc >= 5) {
        return DumpCommand(argv[2], argv[3], std::vector<std::string>(argv + 4, argv + argc));
    }
    std::fprintf(stderr, "usage: wks_host check <module> [<corpus dir>]\n"
                         "       wks_host dump <module> <out dir> <file>...\n");
    return 2;
}
