// libwks's cells against the module's Cell elements, one to one, on every sheet the project
// has: the end-to-end fixtures, the showcase, the host's fixtures, the corpus of real
// programs' files and the sheets made here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "agreement.h"
#include "value_sheets.h"

namespace wksvalues {

namespace {

namespace fs = std::filesystem;

Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> SheetFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".wks") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void ExpectAgreementOnFiles(const std::vector<fs::path>& files) {
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const Bytes bytes = ReadFile(file);
        ASSERT_FALSE(bytes.empty());
        ExpectAgreement(bytes);
    }
}

class Agreement : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(TheModule().loaded()) << TheModule().error(); }
};

} // namespace

TEST_F(Agreement, FixtureFiles) {
    std::vector<fs::path> files = SheetFiles(WKS_VALUES_E2E_FIXTURES);
    const std::vector<fs::path> host = SheetFiles(WKS_VALUES_HOST_FIXTURES);
    // The host's fixtures are written by the test that sets this one up.
    ASSERT_FALSE(host.empty()) << "no sheet in " << WKS_VALUES_HOST_FIXTURES;
    files.insert(files.end(), host.begin(), host.end());
    files.push_back(WKS_VALUES_SHOWCASE);
    EXPECT_GE(files.size(), 18u); // ten of the end-to-end tests, seven of the host, the showcase
    ExpectAgreementOnFiles(files);
}

TEST_F(Agreement, Corpus) {
    std::error_code error;
    if (!fs::is_directory(WKS_VALUES_CORPUS, error)) {
        GTEST_SKIP() << "no corpus at " << WKS_VALUES_CORPUS;
    }
    const std::vector<fs::path> files = SheetFiles(WKS_VALUES_CORPUS);
    ASSERT_FALSE(files.empty());
    ExpectAgreementOnFiles(files);
}

TEST_F(Agreement, EveryKindAndFormat) {
    const ValueSheet sheet = EveryKindSheet();
    const LibrarySheet library = ExpectAgreement(sheet.bytes);
    EXPECT_EQ(library.opened, WKS_OK);
    EXPECT_EQ(library.cells.size(), sheet.cells.size());
}

} // namespace wksvalues
