#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/app_context.h"
#include "export/export_data.h"

namespace corvane::exports {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("corvane_export_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        table_.columns = {"PlayerID", "LastName", "IP"};
        table_.rows = {{Variant(7), Variant(std::string("O\"Neil, <b>& Sons\nZo\xC3\xAB")), Variant(200.1)},
                       {Variant(8), Variant(), Variant(0.0)}};
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Refused before anything is written: the file stays as it was, or absent.
    void expectRefused(const fs::path& target) {
        SCOPED_TRACE(target.string());
        const bool existed = fs::exists(target);
        const std::string before = existed ? slurp(target) : std::string();
        EXPECT_NE(writeExport(table_, ExportFormat::Csv, target.string(), "T").find("Invalid file name"),
                  std::string::npos);
        EXPECT_EQ(fs::exists(target), existed);
        if (existed) EXPECT_EQ(slurp(target), before);
    }
    fs::path dir_;
    ExportTable table_;
};

TEST_F(ExportTest, TextFormatsQuoteAndEscapeNamesExactly) {
    ASSERT_EQ(writeExport(table_, ExportFormat::Csv, (dir_ / "a.csv").string(), "T"), "");
    EXPECT_EQ(slurp(dir_ / "a.csv"),
              "PlayerID,LastName,IP\r\n7,\"O\"\"Neil, <b>& Sons\nZo\xC3\xAB\",200.1\r\n8,,0\r\n");
    ASSERT_EQ(writeExport(table_, ExportFormat::Html, (dir_ / "a.html").string(), "T & <U>"), "");
    const std::string html = slurp(dir_ / "a.html");
    EXPECT_NE(html.find("<td>O&quot;Neil, &lt;b&gt;&amp; Sons\nZo\xC3\xAB</td>"), std::string::npos) << html;
    EXPECT_NE(html.find("<title>T &amp; &lt;U&gt;</title>"), std::string::npos);
}

TEST_F(ExportTest, AFailedExportLeavesTheExistingFileAndNoPartOfItself) {
    const fs::path target = dir_ / "kept.csv";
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
    core::session().currentAssociationFile = assoc.string();
    for (const fs::path& refused : {assoc, dir_ / "lahmankv.mdb"}) {
        EXPECT_NE(writeExport(table_, ExportFormat::Sqlite, refused.string(), "T").find("Invalid file name"),
                  std::string::npos)
            << refused;
    }
    core::session().currentAssociationFile.clear();
    EXPECT_EQ(slurp(assoc), "association");
    EXPECT_FALSE(fs::exists(dir_ / "lahmankv.mdb"));

    // Replacing a file goes through a whole new one.
    ASSERT_EQ(writeExport(table_, ExportFormat::Csv, (dir_ / "a.csv").string(), "T"), "");
    std::ofstream(dir_ / "b.csv") << "old";
    ASSERT_EQ(writeExport(table_, ExportFormat::Csv, (dir_ / "b.csv").string(), "T"), "");
    EXPECT_EQ(slurp(dir_ / "b.csv"), slurp(dir_ / "a.csv"));
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().extension() == ".part" && entry.is_regular_file(), false) << entry.path();
}

// No export lands on a file of the open association: the file, its history
// files (also the next one, not made yet), their backups, safety copies and
// journals, under any spelling of the path or through a link.
TEST_F(ExportTest, EveryFileOfTheOpenAssociationIsRefused) {
    const fs::path kva = dir_ / "kva";
    fs::create_directories(kva);
    const fs::path assoc = kva / "Open League.kva";
    for (const char* name : {"Open League.kva", "Open League.kvx", "Open League.kvx_1"})
        std::ofstream(kva / name) << name;
    fs::create_symlink(kva / "Open League.kvx", dir_ / "link.csv");
    core::session().currentAssociationFile = assoc.string();
    const fs::path refused[] = {
        kva / "Open League.kvx",
        kva / "Open League.kvx_1",
        kva / "Open League.kvx_2",
        kva / ".." / "kva" / "Open League.kvx",
        dir_ / "link.csv",
        kva / "Open League.kva.backup",
        kva / "Open League.kvx.backup",
        kva / "Open League.kvx_1.backup_2",
        kva / "Open League.kva.backup.bad",
        kva / "Open League.kva_tempBackup",
        kva / "Open League.kva-wal",
    };
    for (const fs::path& target : refused) expectRefused(target);
    // Names that only look alike are the user's.
    for (const char* name : {"Open League.csv", "Open League.kvx_100", "Other.kvx"})
        EXPECT_EQ(writeExport(table_, ExportFormat::Csv, (kva / name).string(), "T"), "") << name;
    core::session().currentAssociationFile.clear();
}

// Nor on a file of another association of the home (its file, its history
// files, their backups), nor on the home's settings: an export there would
// replace an association or the settings by a table.
TEST_F(ExportTest, EveryAssociationAndSettingsFileOfTheHomeIsRefused) {
    const fs::path kva = dir_ / "kva";
    fs::create_directories(kva);
    for (const char* name : {"Open League.kva", "Other.kva", "Other.kvx", "Other.kvx_1", "Stray.kvx"})
        std::ofstream(kva / name) << name;
    for (const char* name : {"user.xml", "settings.conf"}) std::ofstream(dir_ / name) << name;
    const std::string home = core::process().homeFolder;
    core::process().homeFolder = dir_.string();
    core::session().currentAssociationFile = (kva / "Open League.kva").string();
    const fs::path refused[] = {
        kva / "Other.kva",        kva / "Other.kvx",    kva / "Other.kvx_1", kva / "Other.kvx_2",
        kva / "Other.kva.backup", kva / "Other.kva-wal", dir_ / "user.xml",  dir_ / "settings.conf",
        kva / ".." / "user.xml",
    };
    for (const fs::path& target : refused) expectRefused(target);
    // A history file without its association, and other names, are the user's.
    for (const fs::path& target : {kva / "Stray.kvx", kva / "Other.csv", dir_ / "user.csv"})
        EXPECT_EQ(writeExport(table_, ExportFormat::Csv, target.string(), "T"), "") << target;
    core::session().currentAssociationFile.clear();
    core::process().homeFolder = home;
}

}  // namespace
}  // namespace corvane::exports
