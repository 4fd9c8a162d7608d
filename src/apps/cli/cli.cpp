/*
 * Builds a fresh root CLI11 app on each call and lets every entry of kCommands add its subcommand,
 * all bound to one Io. It checks the subcommand name itself, then parses. Help, all-help and
 * version requests print to out and give 0, and a parse error goes to err with kUsageError.
 * Otherwise the status that the chosen subcommand's callback left in io.status is returned.
 */
#include "cli/cli.h"

#include <optional>
#include <ostream>

#include "cli/command.h"

namespace zore::cli {

namespace {

// Each entry is called once per Run, in this order, on the same app and Io.
constexpr Registration kCommands[] = {
    RegisterDump,    RegisterSaveAs, RegisterCheck,  RegisterReport,    RegisterDone,
    RegisterHistory, RegisterExport, RegisterImport, RegisterJobSheets,
};

// The root takes no option with a value, so its first argument that is no
// option names the subcommand; nothing when that one is known or missing.
std::optional<std::string> UnknownSubcommand(CLI::App& app, const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        // Anything starting with "-" is passed over, so ["--version"] yields nothing and is left
        // to the parser.
        if (arg.starts_with("-")) continue;
        auto named = [&arg](CLI::App* command) { return command->check_name(arg); };
        // Only the first non-option argument is checked: ["repport", "x"] gives "repport", while
        // ["dump", "bogus"] gives nothing because dump is known.
        if (app.get_subcommands(named).empty()) return arg;
        return std::nullopt;
    }
    return std::nullopt;
}

// Unlike the UsageError of arguments.h, this one writes the message and returns the status instead
// of throwing.
int UsageError(std::ostream& err, const std::string& what) {
    err << "zore-cli: " << what << '\n';
    err << "Run 'zore-cli --help' for usage.\n";
    return kUsageError;
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, int out_fd,
        PdfWriter pdf) {
    CLI::App app{"zore-cli: the maintenance data sets and their listings without a window",
                 "zore-cli"};
    app.set_version_flag("--version", std::string("zore-cli ") + ZORE_VERSION);
    // Exactly one subcommand; none at all is a parse error, answered with status 2.
    app.require_subcommand(1);
    Io io{out, err, out_fd};
    io.pdf = pdf;
    // The callbacks keep a reference to io, which lives on this frame as long as app does.
    for (Registration reg : kCommands) reg(app, io);
    if (std::optional<std::string> unknown = UnknownSubcommand(app, args))
        return UsageError(err, "Unknown subcommand: " + *unknown);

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
        return UsageError(err, e.what());
    }
    // Set by Guarded inside the subcommand's callback during parse.
    return io.status;
}

}  // namespace zore::cli
