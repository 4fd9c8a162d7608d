// zore: the maintenance program.
#include <memory>

#include "cli/sheet_parts.h"
#include "desktop/run_program.h"
#include "maintenance/program.h"

namespace {

// Both programs keep their settings under the suite's name.
constexpr zore::desktop::DesktopIdentity kIdentity{
    .name = "zore",
    .version = ZORE_VERSION,
    .data_file = "DATA-SET.zo1",
    .desktop_id = ZORE_DESKTOP_ID,
    .settings_organisation = "zore",
    .icon = ":/icons/zore.svg",
};

// The spare parts on job sheets: the set's .sps as it is on disk.
class SparePartsOnDisk final : public zore::maint::SheetPartsSource {
  public:
    explicit SparePartsOnDisk(const std::string& path) : parts_(spares_) { spares_.Load(path); }
    std::vector<zore::maint::SheetPart> PartsOf(std::string_view code) const override {
        return parts_.PartsOf(code);
    }

  private:
    zore::spare::DataSet spares_;
    zore::cli::SpareCardParts parts_;
};

}  // namespace

int main(int argc, char* argv[]) {
    return zore::desktop::RunDesktopProgram(argc, argv, kIdentity, [](zore::Port& port) {
        auto program = std::make_unique<zore::maint::MaintenanceProgram>(port);
        program->SetSheetPartsReader(
            [](const std::string& path) { return std::make_unique<SparePartsOnDisk>(path); });
        return program;
    });
}
