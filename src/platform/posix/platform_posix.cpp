// POSIX: the locale settings come from the calling thread's locale (the one uselocale set,
// else the process's), the month names from the compiled-in table that the Windows string
// table is made from too.
#include <langinfo.h>
#include <locale.h>

#include <cstring>

#include "platform/platform.h"
#include "platform/posix/locale_cp1252.h"
#include "resources/month_table.h"

namespace wks {

namespace {

struct LocaleKey {
    const char* key;
    nl_item item;
    bool text;         // a designator text rather than a single character
    bool skipPosition; // the currency string opens with a position character
};

constexpr LocaleKey kLocaleKeys[] = {
    {kCurrencyKey, CRNCYSTR, false, true},   {kThousandsKey, THOUSEP, false, false},
    {kDecimalKey, RADIXCHAR, false, false},  {kAmDesignatorKey, AM_STR, true, false},
    {kPmDesignatorKey, PM_STR, true, false},
};

// A host that reads under a locale of its own sets it on its thread only, so that other
// threads of the process keep theirs; the thread's locale is asked for by name, since
// nl_langinfo_l does not take the global one.
const char* ThreadLangInfo(nl_item item) {
    const locale_t current = uselocale(static_cast<locale_t>(0));
    return current == LC_GLOBAL_LOCALE ? nl_langinfo(item) : nl_langinfo_l(item, current);
}

// Windows hands the module its settings in Windows-1252, so the locale's are converted to
// it from the locale's own character set; a value that cannot be counts as absent.
uint32_t LocaleValue(const LocaleKey& key, char* buffer, uint32_t size) {
    const char* value = ThreadLangInfo(key.item);
    if (value == nullptr) return 0;
    if (key.skipPosition && value[0] != '\0') ++value;
    return LocaleValueToWindows1252(value, ThreadLangInfo(CODESET), key.text, buffer, size);
}

uint32_t CopyCut(const char* text, char* buffer, uint32_t size) {
    if (size == 0) return 0;
    uint32_t length = static_cast<uint32_t>(std::strlen(text));
    if (length > size - 1) length = size - 1;
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return length;
}

} // namespace

uint32_t PlatformGetProfileString(const char* section, const char* key, const char* fallback,
                                  char* buffer, uint32_t size) {
    if (std::strcmp(section, kLocaleSection) == 0) {
        for (const LocaleKey& entry : kLocaleKeys) {
            if (std::strcmp(entry.key, key) != 0) continue;
            const uint32_t length = LocaleValue(entry, buffer, size);
            if (length > 0) return length;
        }
    }
    return CopyCut(fallback, buffer, size);
}

uint32_t PlatformLoadString(uint32_t id, char* buffer, uint32_t size) {
    if (id < 1 || id > kMonthCount) {
        if (size > 0) buffer[0] = '\0';
        return 0;
    }
    return CopyCut(kBuiltInMonthNames[id - 1], buffer, size);
}

} // namespace wks
