// The PDF of zore-cli sheets as real readers see it: poppler's pdftotext
// against kept texts, pdfinfo's page count, pdffonts for embedded fonts, and
// zbarimg reading each page's QR code from a 150-dpi image. The font is
// loaded by path, so the texts do not depend on the fonts of the machine.
// ZORE_RECORD_SHEETS=1 writes the kept texts anew.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/sheet_fixture.h"
#include "support/test_support.h"

namespace zore {
namespace {

using test::TempDir;

struct Output {
    int status;
    std::string text;
};

// Runs a shell command of fixed words and paths made by the test.
Output Shell(const std::string& command) {
    std::string text;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {-1, {}};
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

std::string Quote(const std::string& path) {
    return "'" + path + "'";
}

// Runs of blanks as one, no blanks at line ends: the columns' widths are
// the layout's, not what the text must say.
std::string Collapsed(const std::string& text) {
    std::string out = std::regex_replace(text, std::regex(" {2,}"), " ");
    return std::regex_replace(out, std::regex(" +\n"), "\n");
}

std::vector<std::string> Pages(const std::string& text) {
    std::vector<std::string> pages;
    std::stringstream in(text);
    for (std::string page; std::getline(in, page, '\f');)
        if (!page.empty() && page != "\n") pages.push_back(page);
    return pages;
}

struct PdfCase {
    const char* name;
    bool with_spare_parts;
    const char* scope;  // --all-areas, or an area
    int pages;
};
constexpr PdfCase kPdfCases[] = {
    {"all_areas", true, "--all-areas", 5},
    {"werk_without_sps", false, "Werk", 2},
};

class SheetPdf : public ::testing::TestWithParam<PdfCase> {};

TEST_P(SheetPdf, ReadersSeeTheSheets) {
#ifndef ZORE_SHEET_RENDER
    GTEST_SKIP() << "this build's zore-cli has no PDF renderer";
#endif
    const PdfCase& c = GetParam();
    TempDir dir;
    const std::string set = dir.File("works.zo1"), pdf = dir.File("sheets.pdf");
    test::WriteSheetSet(set, c.with_spare_parts);
    const std::string scope =
        std::string(c.scope) == "--all-areas" ? std::string(c.scope) : "--area " + Quote(c.scope);
    const Output made = Shell(std::string(ZORE_CLI_PATH) + " sheets " + Quote(set) + " " + scope +
                              " --today 2026-12-10 --output " + Quote(pdf) + " 2>&1");
    ASSERT_EQ(made.status, 0) << made.text;

    const Output info = Shell("pdfinfo " + Quote(pdf));
    ASSERT_EQ(info.status, 0) << info.text;
    EXPECT_NE(info.text.find("Pages:          " + std::string(c.pages < 10 ? " " : "") +
                             std::to_string(c.pages) + "\n"),
              std::string::npos)
        << info.text;

    // Every font embedded: the column after the encoding says yes.
    const Output fonts = Shell("pdffonts " + Quote(pdf));
    ASSERT_EQ(fonts.status, 0);
    std::stringstream lines(fonts.text);
    int font_lines = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line.starts_with("name") || line.starts_with("---")) continue;
        std::vector<std::string> words;
        std::stringstream w(line);
        for (std::string word; w >> word;) words.push_back(word);
        ASSERT_GE(words.size(), 6u) << line;
        EXPECT_EQ(words[words.size() - 5], "yes") << line;
        ++font_lines;
    }
    EXPECT_GE(font_lines, 1);

    const Output text = Shell("pdftotext -layout " + Quote(pdf) + " -");
    ASSERT_EQ(text.status, 0);
    const std::string golden =
        std::string(ZORE_SOURCE_DIR) + "/tests/golden/sheets/" + c.name + ".txt";
    if (std::getenv("ZORE_RECORD_SHEETS")) test::WriteFileBytes(golden, Collapsed(text.text));
    EXPECT_EQ(Collapsed(text.text), test::ReadFileBytes(golden));

    // Each page's QR code holds exactly the number printed on it.
    const std::vector<std::string> pages = Pages(text.text);
    ASSERT_EQ(pages.size(), static_cast<std::size_t>(c.pages));
    ASSERT_EQ(Shell("pdftoppm -r 150 -png " + Quote(pdf) + " " + Quote(dir.File("page"))).status,
              0);
    const std::regex number("Sheet No\\. ([2-9A-Z]+)");
    for (std::size_t p = 0; p < pages.size(); ++p) {
        std::smatch printed;
        ASSERT_TRUE(std::regex_search(pages[p], printed, number)) << pages[p];
        const std::string image = dir.File("page-" + std::to_string(p + 1) + ".png");
        const Output scanned = Shell("zbarimg --raw -q " + Quote(image) + " 2>/dev/null");
        EXPECT_EQ(scanned.text, printed[1].str() + "\n") << "page " << p + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, SheetPdf, ::testing::ValuesIn(kPdfCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zore
