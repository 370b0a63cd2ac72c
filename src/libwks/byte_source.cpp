#include "libwks/byte_source.h"

#include <cerrno>
#include <new>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cwchar>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace wks {

namespace {

#if defined(_WIN32)
// The name is UTF-8, as every name this library takes; Windows opens it by its UTF-16 form.
int OpenForReading(const char* path) {
    const int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
    if (wide <= 0) {
        errno = ENOENT;
        return -1;
    }
    wchar_t* name = new (std::nothrow) wchar_t[static_cast<size_t>(wide)];
    if (name == nullptr) {
        errno = ENOMEM;
        return -1;
    }
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, name, wide);
    const int fd = _wopen(name, _O_RDONLY | _O_BINARY);
    delete[] name;
    return fd;
}
long ReadDescriptor(int fd, void* buffer, uint32_t size) { return _read(fd, buffer, size); }
void CloseDescriptor(int fd) { _close(fd); }
#else
int OpenForReading(const char* path) { return open(path, O_RDONLY | O_CLOEXEC); }
long ReadDescriptor(int fd, void* buffer, uint32_t size) {
    for (;;) {
        const ssize_t stored = read(fd, buffer, size);
        if (stored >= 0 || errno != EINTR) return static_cast<long>(stored);
    }
}
void CloseDescriptor(int fd) { close(fd); }
#endif

// One read of the source: the bytes stored, 0 at the end, -1 on failure with errno set.
long ReadOnce(ByteSource* source, uint8_t* buffer, uint32_t size) {
    if (source->read == nullptr) return ReadDescriptor(source->fd, buffer, size);
    errno = 0;
    const long stored = source->read(source->user, buffer, size);
    // A callback that claims more than it was given room for has written past the buffer or
    // lost count: either way its bytes cannot be trusted.
    if (stored > static_cast<long>(size)) {
        errno = EIO;
        return -1;
    }
    if (stored < 0 && errno == 0) errno = EIO;
    return stored < 0 ? -1 : stored;
}

} // namespace

int OpenPathSource(ByteSource* source, const char* path) {
    *source = ByteSource{nullptr, nullptr, -1, false, 0};
    const int fd = OpenForReading(path);
    if (fd < 0) return errno != 0 ? errno : EIO;
    source->fd = fd;
    source->ownsFd = true;
    return 0;
}

void DescriptorSource(ByteSource* source, int fd) {
    *source = ByteSource{nullptr, nullptr, fd, false, 0};
}

void CallbackSource(ByteSource* source, wks_read_fn read, void* user) {
    *source = ByteSource{read, user, -1, false, 0};
}

uint32_t ReadSource(ByteSource* source, uint8_t* buffer, uint32_t size) {
    uint32_t filled = 0;
    while (filled < size && source->failure == 0) {
        const long stored = ReadOnce(source, buffer + filled, size - filled);
        if (stored == 0) break;
        if (stored < 0) {
            source->failure = errno != 0 ? errno : EIO;
            break;
        }
        filled += static_cast<uint32_t>(stored);
    }
    return filled;
}

void CloseSource(ByteSource* source) {
    if (source->ownsFd) CloseDescriptor(source->fd);
    source->ownsFd = false;
    source->fd = -1;
}

} // namespace wks
