/* libxlsxwriter prints its errors and warnings on standard error unless it is built for R,
 * when they go through R's REprintf instead. It is built so (xlsxwriter_project.cmake), and
 * wks_xlsx defines REprintf to keep the last message for the result of the write: no library
 * of ours prints. */
#ifndef WKS_XLSXWRITER_MESSAGES_H
#define WKS_XLSXWRITER_MESSAGES_H

#ifdef __cplusplus
extern "C" {
#endif

void REprintf(const char* format, ...);

#ifdef __cplusplus
}
#endif

#endif
