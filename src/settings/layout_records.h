// Handlers of the layout records met before the first cell. Each takes the sheet's settings
// part, whose current record is of its type and whole in the buffer; each consumes the
// record and says whether the scan goes on or the file is refused. A record shorter than the
// fields its handler reads (the record table says how long) is consumed and changes nothing.
#pragma once

#include <cstdint>

#include "settings/sheet_settings.h"

namespace wks {

SettingsVerdict ReadSheetExtent(SheetSettings* context);
SettingsVerdict ReadDefaultColumnWidth(SheetSettings* context);
SettingsVerdict ReadColumnWidthInChars(SheetSettings* context);
// Refuses a file older than the first version the reader accepts.
SettingsVerdict CheckFileVersion(SheetSettings* context);
SettingsVerdict ReadPageSetup(SheetSettings* context);
SettingsVerdict ReadSheetFlags(SheetSettings* context);
SettingsVerdict ReadRowHeight(SheetSettings* context);
SettingsVerdict ReadDefaultRowHeight(SheetSettings* context);
SettingsVerdict ReadColumnWidth(SheetSettings* context);

} // namespace wks
