/*
 * Answers the platform calls from one in-memory state that tests set up and inspect. Setters on
 * FakePlatform fill the profile and month maps; the two wks functions log each request, then look
 * it up and copy the result out, cut to the caller's buffer. All of them take the same lock, so
 * calls may come from several threads. State persists between tests until reset() restores the
 * defaults and clears the logs.
 */
#include "fake_platform.h"

#include <cstring>
#include <map>
#include <mutex>

#include "platform/platform.h"
#include "resources/month_table.h"

namespace wkstest {

namespace {

struct State {
    std::mutex lock;
    std::map<std::string, std::string> profile;
    std::map<uint32_t, std::string> months;
    std::vector<std::string> keys;
    std::vector<uint32_t> sizes;
    std::vector<uint32_t> monthIds;
    State() { ResetLocked(); }
    // Caller holds the lock, which is not recursive; the constructor needs none, as no other
    // thread can reach the object yet.
    void ResetLocked() {
        profile.clear();
        months.clear();
        keys.clear();
        sizes.clear();
        monthIds.clear();
        // Ids start at 1, so table entry 0 is stored under id 1.
        for (uint32_t i = 0; i < wks::kMonthCount; ++i) months[i + 1] = wks::kBuiltInMonthNames[i];
    }
};

State& state() {
    static State s;
    return s;
}

// Returns the length without the NUL: "September" with size 5 gives "Sept" and 4. Size 0 must
// leave first, since size - 1 would wrap round and the buffer has no room for the NUL.
uint32_t CopyCut(const std::string& text, char* buffer, uint32_t size) {
    if (size == 0) return 0;
    const uint32_t length = text.size() < size - 1 ? static_cast<uint32_t>(text.size()) : size - 1;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return length;
}

} // namespace

void FakePlatform::reset() {
    std::lock_guard<std::mutex> guard(state().lock);
    state().ResetLocked();
}
void FakePlatform::setProfile(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> guard(state().lock);
    state().profile[key] = value;
}
void FakePlatform::setMonth(uint32_t id, const std::string& name) {
    std::lock_guard<std::mutex> guard(state().lock);
    state().months[id] = name;
}
void FakePlatform::removeMonth(uint32_t id) {
    std::lock_guard<std::mutex> guard(state().lock);
    state().months.erase(id);
}
std::vector<std::string> FakePlatform::profileKeys() {
    std::lock_guard<std::mutex> guard(state().lock);
    return state().keys;
}
std::vector<uint32_t> FakePlatform::profileBufferSizes() {
    std::lock_guard<std::mutex> guard(state().lock);
    return state().sizes;
}
std::vector<uint32_t> FakePlatform::monthIds() {
    std::lock_guard<std::mutex> guard(state().lock);
    return state().monthIds;
}

} // namespace wkstest

namespace wks {

// As the Windows call: a present key gives its value (0 for an empty one), an absent key
// gives the fallback.
uint32_t PlatformGetProfileString(const char* section, const char* key, const char* fallback,
                                  char* buffer, uint32_t size) {
    auto& s = wkstest::state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.keys.push_back(std::string(section) + "/" + key);
    s.sizes.push_back(size);
    // The section goes only into the log, as in "intl/sDecimal"; values are found by key alone.
    auto it = s.profile.find(key);
    return wkstest::CopyCut(it != s.profile.end() ? it->second : std::string(fallback), buffer,
                            size);
}

uint32_t PlatformLoadString(uint32_t id, char* buffer, uint32_t size) {
    auto& s = wkstest::state();
    std::lock_guard<std::mutex> guard(s.lock);
    // Logged before the lookup, so ids without a name show up in monthIds() too.
    s.monthIds.push_back(id);
    auto it = s.months.find(id);
    if (it == s.months.end()) {
        if (size > 0) buffer[0] = '\0';
        return 0;
    }
    return wkstest::CopyCut(it->second, buffer, size);
}

} // namespace wks
