// The platform calls as the unit tests want them: a profile and a string table held in
// memory. Linked in place of the real platform layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wkstest {

struct FakePlatform {
    // Every key absent and the twelve English month names present.
    static void reset();
    static void setProfile(const std::string& key, const std::string& value);
    static void setMonth(uint32_t id, const std::string& name);
    static void removeMonth(uint32_t id);
    // The keys asked for, in order, with the buffer sizes given.
    static std::vector<std::string> profileKeys();
    static std::vector<uint32_t> profileBufferSizes();
    static std::vector<uint32_t> monthIds();
};

} // namespace wkstest
