// A stop request ends a wait for more of a file list on a pipe whose writer stays, on both
// targets: the thread that waits is not the one the request comes to.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <future>
#include <string>
#include <thread>

#include "input/input_list.h"
#include "system/stop_signal.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#endif

namespace {

// The writer's end of a pipe the list is read from by name.
class ListPipe {
  public:
    ListPipe() {
#if defined(_WIN32)
        name_ = "\\\\.\\pipe\\wkscat-list-" + std::to_string(GetCurrentProcessId());
        server_ = CreateNamedPipeA(name_.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                                   1, 4096, 4096, 0, nullptr);
#else
        name_ =
            (std::filesystem::temp_directory_path() / ("wkscat-list-" + std::to_string(getpid())))
                .string();
        std::remove(name_.c_str());
        mkfifo(name_.c_str(), 0600);
#endif
    }
    ~ListPipe() {
        close();
#if !defined(_WIN32)
        std::remove(name_.c_str());
#endif
    }
    const std::string& name() const { return name_; }

    // Once the reader has opened the name.
    bool write(const std::string& text) {
#if defined(_WIN32)
        ConnectNamedPipe(server_, nullptr); // the reader may have connected already
        DWORD done = 0;
        return WriteFile(server_, text.data(), static_cast<DWORD>(text.size()), &done, nullptr) &&
               done == text.size();
#else
        if (writer_ < 0) writer_ = ::open(name_.c_str(), O_WRONLY | O_NONBLOCK);
        return writer_ >= 0 &&
               ::write(writer_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
#endif
    }
    void close() {
#if defined(_WIN32)
        if (server_ != INVALID_HANDLE_VALUE) CloseHandle(server_);
        server_ = INVALID_HANDLE_VALUE;
#else
        if (writer_ >= 0) ::close(writer_);
        writer_ = -1;
#endif
    }

  private:
    std::string name_;
#if defined(_WIN32)
    HANDLE server_ = INVALID_HANDLE_VALUE;
#else
    int writer_ = -1;
#endif
};

TEST(StopRequest, EndsTheWaitForMoreOfAListOnAPipe) {
    wkscat::CatchStopRequests();
    ListPipe pipe;
    const std::vector<std::string> named;
    wkscat::InputList list(named, false);
    // The FIFO's open waits for a writer, which comes once the open has begun.
    std::future<bool> opened = std::async(std::launch::async, [&] {
        std::string error;
        return list.openList(pipe.name(), error);
    });
    bool written = false;
    for (int attempt = 0; attempt < 500 && !written; ++attempt) {
        written = pipe.write("first.wks\n");
        if (!written) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(written);
    ASSERT_TRUE(opened.get());
    EXPECT_EQ(list.next(), "first.wks");

    std::future<std::optional<std::string>> waiting =
        std::async(std::launch::async, [&] { return list.next(); });
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    EXPECT_TRUE(wkscat::RequestStop(SIGINT));
    // A later request is not the one answered: the batch still reports the first.
    EXPECT_FALSE(wkscat::RequestStop(SIGTERM));
    EXPECT_EQ(wkscat::StopRequest(), SIGINT);
    const bool heard = waiting.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
    EXPECT_TRUE(heard) << "the reader did not hear the stop request";
    if (!heard) pipe.close(); // its end ends the read, so that the test ends
    EXPECT_EQ(waiting.get(), std::nullopt);
}

} // namespace
