// Putting an output under its name without replacing one there, on a file system that can
// neither rename without replacing nor link: the two operations are the seam.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "output/place_output.h"

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

struct Place : testing::Test {
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("wkscat-place-" + std::to_string(testing::UnitTest::GetInstance()->random_seed()) +
               "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        from = (dir / ".out.csv.part").string();
        to = (dir / "out.csv").string();
        Write(from, "new");
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::function<int()> Failing(int error) {
        return [error] {
            errno = error;
            return -1;
        };
    }

    fs::path dir;
    std::string from, to, why;
};

TEST_F(Place, NeitherOperationOfTheFileSystemFallsBackToAnExclusivePlaceholder) {
    // renameat2 refused as unknown, link as CIFS refuses it; the others as well.
    for (const int linkError : {EPERM, EOPNOTSUPP}) {
        SCOPED_TRACE(linkError);
        Write(from, "new");
        fs::remove(to);
        EXPECT_EQ(wkscat::PlaceWithoutReplacing(from, to, Failing(EINVAL), Failing(linkError), why),
                  wkscat::Placed::Done);
        EXPECT_EQ(Contents(to), "new");
        EXPECT_FALSE(fs::exists(from));
    }
    // An output already there stays, with the fallback as with the others.
    Write(from, "new");
    Write(to, "old");
    EXPECT_EQ(wkscat::PlaceWithoutReplacing(from, to, Failing(EINVAL), Failing(EPERM), why),
              wkscat::Placed::Exists);
    EXPECT_EQ(Contents(to), "old");
    EXPECT_EQ(Contents(from), "new");
}

TEST_F(Place, AFailureOtherThanAMissingOperationIsReportedAndLeavesNothing) {
    // Rename refused for real: no fallback that might get round the refusal.
    EXPECT_EQ(wkscat::PlaceWithoutReplacing(from, to, Failing(EPERM), Failing(EPERM), why),
              wkscat::Placed::Failed);
    EXPECT_EQ(why, std::strerror(EPERM));
    EXPECT_FALSE(fs::exists(to));
    // The fallback's placeholder cannot be made (no such folder): why says what was tried.
    const std::string nowhere = (dir / "missing" / "out.csv").string();
    EXPECT_EQ(
        wkscat::PlaceWithoutReplacing(from, nowhere, Failing(ENOSYS), Failing(EOPNOTSUPP), why),
        wkscat::Placed::Failed);
    EXPECT_NE(why.find("neither rename without replacing nor link"), std::string::npos) << why;
    EXPECT_EQ(Contents(from), "new");
}

} // namespace
