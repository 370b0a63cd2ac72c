// The export, the instance records and the small entry points.
#include "interface/reader_interface.h"

#include <cstring>

#include "elements/read_element.h"
#include "host/host_calls.h"
#include "interface/open_sheet.h"

namespace {

// The capability word the module reports in the info block it allocates.
constexpr uint32_t kReaderCapabilities = 0x4000;

} // namespace

extern "C" {

void WKS_CALL tprGetSSReaderInterface(WksReaderInterface* table) {
    table->CreateInstance = CreateInstance;
    table->DestroyInstance = DestroyInstance;
    table->EmptyQuery = EmptyQuery;
    table->slot3 = nullptr;
    table->InitReaderInfo = InitReaderInfo;
    table->slot5 = nullptr;
    table->OpenSheet = OpenSheet;
    table->ReadElement = ReadElement;
    table->CloseSheet = CloseSheet;
}

WksReaderInstance* WKS_CALL CreateInstance(WksHostWord argument1, uint32_t /*argument2*/,
                                           WksInputStream* stream, WksHostServices* host,
                                           WksHostWord argument5, WksHostWord argument6) {
    auto* instance = static_cast<WksReaderInstance*>(
        wks::HostAllocateZeroed(host, 1, sizeof(WksReaderInstance)));
    if (instance == nullptr) return nullptr;
    instance->argument1 = argument1;
    instance->stream = stream;
    instance->host = host;
    // The instance keeps the two trailing arguments in the reverse of their call order.
    instance->argument6 = argument6;
    instance->argument5 = argument5;
    return instance;
}

void WKS_CALL DestroyInstance(WksReaderInstance* instance) {
    if (instance == nullptr || instance->host == nullptr) return;
    WksHostServices* host = instance->host;
    if (instance->info.block != nullptr) wks::HostFree(host, instance->info.block);
    wks::HostFree(host, instance);
}

int32_t WKS_CALL EmptyQuery(uint32_t /*argument1*/, uint32_t* out) {
    *out = 0;
    return 0;
}

int32_t WKS_CALL InitReaderInfo(WksReaderInstance* instance, WksReaderInfo* info, void* argument3) {
    if (argument3 != nullptr) return 1;
    if (instance == nullptr) return 0;
    info->initialised = 1;
    // The instance owns one block and DestroyInstance frees only the one it records, so a
    // second call on the same instance reuses that block rather than losing it.
    WksReaderInfoBlock* block = instance->info.block;
    if (block != nullptr) {
        std::memset(block, 0, sizeof(*block));
    } else {
        block = static_cast<WksReaderInfoBlock*>(
            wks::HostAllocateZeroed(instance->host, 1, sizeof(WksReaderInfoBlock)));
    }
    info->block = block;
    if (block == nullptr) return 0;
    block->capabilities = kReaderCapabilities;
    std::memcpy(&instance->info, info, sizeof(WksReaderInfo));
    return 1;
}

} // extern "C"
