/*
 * Checks writeExport against real files in a scratch folder: the exact CSV and HTML text, the
 * refusals, and that a failed export leaves an existing file untouched. An empty return value
 * means success, and otherwise the returned text is the error the tests search for.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/globals.h"
#include "ui/stats/export_data.h"

namespace corvane::ui {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as written, so the \r\n between records can be compared exactly.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder;
        // whatever an earlier run left there is removed first.
        dir_ = fs::temp_directory_path() / ("corvane_export_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        table_.columns = {"PlayerID", "LastName", "IP"};
        // The name holds a quote, a comma, markup characters, a line break and a non-ASCII letter,
        // so one value exercises the quoting and escaping. The second row adds an empty value and
        // a zero.
        table_.rows = {{Variant(7), Variant(std::string("O\"Neil, <b>& Sons\nZo\xC3\xAB")), Variant(200.1)},
                       {Variant(8), Variant(), Variant(0.0)}};
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
    ExportTable table_;
};

TEST_F(ExportTest, TextFormatsQuoteAndEscapeNamesExactly) {
    ASSERT_EQ(writeExport(table_, ExportFormat::Csv, (dir_ / "a.csv").string(), "T"), "");
    // Only the name is quoted, with its inner quote doubled and its bare \n kept. The empty value
    // leaves nothing between its commas, and 0.0 is written as 0.
    EXPECT_EQ(slurp(dir_ / "a.csv"),
              "PlayerID,LastName,IP\r\n7,\"O\"\"Neil, <b>& Sons\nZo\xC3\xAB\",200.1\r\n8,,0\r\n");
    ASSERT_EQ(writeExport(table_, ExportFormat::Html, (dir_ / "a.html").string(), "T & <U>"), "");
    const std::string html = slurp(dir_ / "a.html");
    EXPECT_NE(html.find("<td>O&quot;Neil, &lt;b&gt;&amp; Sons\nZo\xC3\xAB</td>"), std::string::npos) << html;
    EXPECT_NE(html.find("<title>T &amp; &lt;U&gt;</title>"), std::string::npos);
}

TEST_F(ExportTest, AFailedExportLeavesTheExistingFileAndNoPartOfItself) {
    const fs::path target = dir_ / "kept.csv";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // export starts.
    std::ofstream(target) << "keep";
    // The file beside it that the export writes first cannot be made.
    fs::create_directories(dir_ / ".kept.csv.part" / "x");
    const std::string error = writeExport(table_, ExportFormat::Csv, target.string(), "T");
    EXPECT_NE(error.find("Error Exporting Data."), std::string::npos) << error;
    EXPECT_EQ(slurp(target), "keep");

    // Refused before anything is written: a missing folder, the open
    // association, the historical database's name.
    EXPECT_NE(writeExport(table_, ExportFormat::Csv, (dir_ / "no" / "x.csv").string(), "T").find("There is no folder"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "no"));
    const fs::path assoc = dir_ / "Open.kva";
    std::ofstream(assoc) << "association";
    // The open association is known through this global, which is cleared again below so that
    // later tests do not see it.
    modGlobals::g().currentAssociationFile = assoc.string();
    // The first name exists and must keep its content; the second does not exist and must not be
    // created.
    for (const fs::path& refused : {assoc, dir_ / "lahmankv.mdb"}) {
        EXPECT_NE(writeExport(table_, ExportFormat::Sqlite, refused.string(), "T").find("Invalid file name"),
                  std::string::npos)
            << refused;
    }
    modGlobals::g().currentAssociationFile.clear();
    EXPECT_EQ(slurp(assoc), "association");
    EXPECT_FALSE(fs::exists(dir_ / "lahmankv.mdb"));

    // Replacing a file goes through a whole new one.
    ASSERT_EQ(writeExport(table_, ExportFormat::Csv, (dir_ / "a.csv").string(), "T"), "");
    std::ofstream(dir_ / "b.csv") << "old";
    ASSERT_EQ(writeExport(table_, ExportFormat::Csv, (dir_ / "b.csv").string(), "T"), "");
    EXPECT_EQ(slurp(dir_ / "b.csv"), slurp(dir_ / "a.csv"));
    // The folder made above also ends in .part, so only regular files count as leftovers.
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().extension() == ".part" && entry.is_regular_file(), false) << entry.path();
}

}  // namespace
}  // namespace corvane::ui
