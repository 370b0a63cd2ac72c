#include "resources/month_table.h"

namespace wks {

// The macro keeps each name and drops its id; order matters.
const char kBuiltInMonthNames[kMonthCount][kMonthNameSlot] = {
#define WKS_MONTH(id, name) name,
#include "resources/month_names.def"
#undef WKS_MONTH
};

} // namespace wks
