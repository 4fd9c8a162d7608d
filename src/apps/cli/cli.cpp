#include "cli/cli.h"

#include <ostream>

#include "cli/command.h"

namespace zore::cli {

namespace {

constexpr Registration kCommands[] = {RegisterDump, RegisterSaveAs, RegisterCheck, RegisterReport};

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app{"zore-cli: the maintenance data sets and their listings without a window",
                 "zore-cli"};
    app.set_version_flag("--version", std::string("zore-cli ") + ZORE_VERSION);
    app.require_subcommand(1);
    Io io{out, err};
    for (Registration reg : kCommands) reg(app, io);

    // CLI11 parses the arguments last to first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp& e) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp& e) {
        out << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::CallForVersion& e) {
        out << app.version() << '\n';
        return 0;
    } catch (const CLI::ParseError& e) {
        err << "zore-cli: " << e.what() << '\n';
        err << "Run 'zore-cli --help' for usage.\n";
        return kUsageError;
    }
    return io.status;
}

}  // namespace zore::cli
